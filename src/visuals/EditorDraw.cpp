/*
 * Sets the sibling Visual's visibility once, in Start, from whether the level editor is open;
 * opening it later changes nothing here.
 */
#include "visuals/EditorDraw.h"

#include "engine/ComponentFactory.h"
#include "engine/EngineState.h"
#include "engine/Object.h"
#include "visuals/Visual.h"

void EditorDraw::Start() {
    Visual* visual = owner ? owner->GetComponentAs<Visual>("Visual") : nullptr;
    if (visual) visual->sprite.visible = Orvane::gEngine && Orvane::gEngine->editorOpen;
}

namespace Orvane {

Component* MakeEditorDraw() {
    return new EditorDraw;
}

}  // namespace Orvane
