/*
 * Shows an object's image by passing drawing on to its sprite, unless a Text has taken that over.
 * Messages from activation switch only the sprite's visible flag, which the Text also obeys.
 */
#include "visuals/Visual.h"

#include <cstdio>

#include "core/EngineState.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectLookup.h"
#include "core/Spacial.h"
#include "visuals/VisualsComponents.h"

namespace {

bool EditorOpen() {
    return Orvane::gEngine && Orvane::gEngine->editorOpen;
}

}  // namespace

void Visual::Reset() {
    drawnElsewhere = false;
    sprite.spacial = owner ? owner->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (owner && !sprite.spacial) {
        Orvane::ReportMissing("visual", owner, "Spacial before its Visual", "it is not drawn");
    }
}

void Visual::Read(rapidxml::xml_node<>* element) {
    sprite.Read(element);
}

void Visual::Draw() {
    if (!drawnElsewhere) sprite.Draw();
}

void Visual::HandleMessage(const Orvane::Message& message) {
    // With an EditorDraw on the object, Activate falls through to the next test and shows the
    // image only while the editor is open.
    if (message.type == Orvane::MessageType::Activate &&
        !(owner && owner->GetComponent("EditorDraw"))) {
        sprite.visible = true;
    } else if (EditorOpen()) {
        sprite.visible = true;
    } else if (message.type == Orvane::MessageType::Deactivate) {
        sprite.visible = false;
    }
}

void Visual::Start() {
    if (!owner || !owner->GetComponent("Activator") || EditorOpen()) return;
    // Overrides a "visible" value read earlier. Objects without an Activator return above, keeping
    // that value and subscribing to nothing here.
    sprite.visible = false;
    if (Orvane::gMessageManager) {
        Orvane::gMessageManager->Subscribe(this, Orvane::MessageType::Activate);
        Orvane::gMessageManager->Subscribe(this, Orvane::MessageType::Deactivate);
    }
}

namespace Orvane {

Component* MakeVisual() {
    return new Visual;
}

}  // namespace Orvane
