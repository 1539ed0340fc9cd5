/*
 * Decides once, in Start, whether the object's Visual is visible; without an engine state it is
 * hidden, and later editor changes are not followed.
 */
#include "visuals/EditorDraw.h"

#include "core/EngineState.h"
#include "core/Object.h"
#include "visuals/Visual.h"
#include "visuals/VisualsComponents.h"

void EditorDraw::Start() {
    Visual* visual = owner ? owner->GetComponentAs<Visual>("Visual") : nullptr;
    if (visual) visual->sprite.visible = Orvane::gEngine && Orvane::gEngine->editorOpen;
}

namespace Orvane {

Component* MakeEditorDraw() {
    return new EditorDraw;
}

}  // namespace Orvane
