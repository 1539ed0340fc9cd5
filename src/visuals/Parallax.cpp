/*
 * Computes each layer's committed transform from the transform its parent or camera reports, while
 * working stays untouched as the placement every result is measured from. Read fills the settings,
 * Start tints the sibling Visual and subscribes, and from then on HandleMessage does the moving
 * and posts the layer's own change. Update moves nothing: it resolves the parent's name to an id,
 * checks that the id is still live and refuses loops. The haze is the one state shared between
 * layers, reached under a mutex as whole copies.
 */
#include "visuals/Parallax.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectLookup.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "visuals/Visual.h"
#include "visuals/VisualsComponents.h"

using Orvane::NameOf;

namespace {

// Read runs on the loader thread, Start on the main thread.
std::mutex& HazeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Callers hold HazeMutex() for as long as they use the reference.
ParallaxHaze& SharedHaze() {
    static ParallaxHaze haze;
    return haze;
}

// Parents are followed at most this far when looking for a loop.
constexpr int kMaxChain = 64;

}  // namespace

float ParallaxHaze::TintAt(float depth) const {
    // With the defaults (blendMax 0.4, strength 5) depth 3.5 gives 0.4 * 2.5 / 5 = 0.2, and from
    // depth 6 on the result is held at 0.4. A strength of 0 or less skips the division and gives
    // the full tint to anything beyond depth 1.
    if (depth <= 1) return 0;
    if (strength <= 0) return blendMax;
    return std::min(blendMax, blendMax * (depth - 1) / strength);
}

ParallaxHaze Parallax::Haze() {
    std::lock_guard<std::mutex> lock(HazeMutex());
    return SharedHaze();
}

void Parallax::SetHaze(const ParallaxHaze& haze) {
    std::lock_guard<std::mutex> lock(HazeMutex());
    SharedHaze() = haze;
}

// Parallax

void Parallax::Reset() {
    parentId = 0;
    parent.clear();
    spacial = Orvane::SpacialOf(owner);
    zDepth = 0;
    fadeOut = true;
    complained_ = cyclic_ = false;
}

void Parallax::Read(rapidxml::xml_node<>* element) {
    bool hazeRead = false;
    // A working copy, so properties missing from this element keep their shared values. It is
    // written back only if a haze property was read; otherwise a plain layer would overwrite the
    // shared set with what it copied here.
    ParallaxHaze haze = Haze();
    Orvane::ForEachProperty(element, [&](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "parent") {
            parent = Orvane::ReadText(p);
        } else if (key == "zDepth") {
            zDepth = Orvane::ReadFloat(p);
        } else if (key == "fadeOut") {
            fadeOut = Orvane::ReadBool(p);
        } else {
            float* field = key == "fadeRed"        ? &haze.red
                           : key == "fadeGreen"    ? &haze.green
                           : key == "fadeBlue"     ? &haze.blue
                           : key == "fadeBlendMax" ? &haze.blendMax
                           : key == "fadeStrength" ? &haze.strength
                                                   : nullptr;
            if (field) {
                *field = Orvane::ReadFloat(p);
                hazeRead = true;
            }
        }
    });
    if (hazeRead) SetHaze(haze);
}

void Parallax::Start() {
    if (!spacial) spacial = Orvane::SpacialOf(owner);
    if (!spacial) {
        Orvane::ReportMissing("parallax", owner, "Spacial", "the layer does nothing");
        return;
    }
    // Done before the parent is looked at, so a layer without a parent is tinted too.
    if (fadeOut) {
        Visual* visual = owner->GetComponentAs<Visual>("Visual");
        if (visual) {
            const ParallaxHaze haze = Haze();
            DrawCommand& c = visual->sprite.command;
            c.red = haze.red;
            c.green = haze.green;
            c.blue = haze.blue;
            c.tint = haze.TintAt(zDepth);
        } else {
            std::fprintf(stderr, "parallax: object \"%s\" has no Visual to haze\n", NameOf(owner));
        }
    }
    if (parent.empty()) {
        std::fprintf(stderr,
                     "parallax: object \"%s\" names no parent; the layer stays where it is "
                     "placed\n",
                     NameOf(owner));
        return;
    }
    if (Orvane::gMessageManager)
        Orvane::gMessageManager->Subscribe(this, Orvane::MessageType::TransformChanged);
    // Resolves the parent now rather than at the next step: HandleMessage drops every message
    // while parentId is 0.
    Update();
}

void Parallax::Update() {
    if (!spacial || parent.empty() || cyclic_ || !owner) return;
    // The loop check walks a whole chain of objects, so it runs only in the call that turns the
    // name into an id. Later calls just confirm that the id is still live.
    const bool resolving = parentId == 0;
    if (resolving) parentId = Orvane::FindLiveId(parent);
    Orvane::Object* parentObject = Orvane::FindLive(parentId);
    if (!parentObject) {
        // The parent has gone (or never was): the layer goes with it.
        parentId = 0;
        if (!owner->markedForDeletion && Orvane::gObjectManager)
            Orvane::gObjectManager->DeleteObject(owner);
        return;
    }
    if (resolving && LeadsBackHere(parentObject)) {
        // Stays set until Reset, so the name is not looked up again, and with parentId back at 0
        // HandleMessage ignores the parent.
        cyclic_ = true;
        parentId = 0;
        std::fprintf(stderr,
                     "parallax: the parents of object \"%s\" lead back to it; the layer stays "
                     "where it is placed\n",
                     NameOf(owner));
        return;
    }
    if (!Orvane::SpacialOf(parentObject)) Complain("has a parent without a Spacial");
}

// Walks from parent to parent. If A names B and B names A, the check for A visits B, then reaches
// A, its owner, and returns true. The walk ends with false at an object without a Parallax or at a
// parent that is not live.
bool Parallax::LeadsBackHere(const Orvane::Object* parentObject) const {
    const Orvane::Object* object = parentObject;
    for (int hops = 0; object && hops < kMaxChain; ++hops) {
        if (object == owner) return true;
        const auto* layer = object->GetComponentAs<Parallax>("Parallax");
        if (!layer) return false;
        // A layer that has not resolved its parent yet is followed by name, so the answer does not
        // depend on which layer starts first.
        const int next = layer->parentId ? layer->parentId : Orvane::FindLiveId(layer->parent);
        object = Orvane::FindLive(next);
    }
    // Still on an object after kMaxChain hops: either a loop further up that does not pass through
    // the owner, or a chain too long to follow. Both count as a loop.
    return object != nullptr;
}

void Parallax::HandleMessage(const Orvane::Message& message) {
    // The subscription names only a message type, so changes of other objects arrive here too and
    // are sorted out by sender id.
    if (message.type != Orvane::MessageType::TransformChanged || !spacial || parentId == 0 ||
        message.senderId != parentId) {
        return;
    }
    const Spacial* parentSpacial = Orvane::SpacialOf(message.sender);
    if (!parentSpacial) return;
    Recompute(*parentSpacial);
    // Reported even when the layer could not be placed, so layers chained to it go on.
    if (Orvane::gMessageManager)
        Orvane::gMessageManager->Post(this, Orvane::MessageType::TransformChanged, "");
}

// The checks come before any write, so a refused layer keeps its last committed transform.
bool Parallax::Recompute(const Spacial& parentSpacial) {
    const SpacialTransform& p = parentSpacial.committed;
    const SpacialTransform& w = spacial->working;
    const float d = zDepth;
    if (d == 0) {
        Complain("has zDepth 0");
        return false;
    }
    if (d == p.z) {
        Complain("has the zDepth of its parent's depth");
        return false;
    }
    if (w.scaleX == 0 || w.scaleY == 0) {
        Complain("has a scale of 0");
        return false;
    }
    // Depth 2 follows half of the parent's movement: with the layer placed at 0 and the parent at
    // 100, lx is 50. Depth 1 gives 0 and stays put; a depth between 0 and 1 gives a negative share
    // and moves against the parent.
    const float follow = 1 - 1 / d;
    const float lx = w.x + (p.x - w.x) * follow;
    const float ly = w.y + (p.y - w.y) * follow;
    const float zoom = p.scaleX * d / (d - p.z);  // the parent's zoom seen from depth d

    // Drawn at the position minus offset x scale, the pivot lands on (lx, ly) at zoom 1, and
    // any other zoom scales the whole layer about the parent's position.
    SpacialTransform& c = spacial->committed;
    c.x = p.x;
    c.y = p.y;
    c.z = w.z;
    c.rotation = w.rotation;
    c.w = w.w;
    c.h = w.h;
    c.scaleX = w.scaleX * zoom;
    c.scaleY = w.scaleY * zoom;
    // Divided by the layer's own scale because drawing multiplies the offset by the scale again.
    // With parent 100, lx 50 and scale 1 the offset is 50: zoom 1 draws the pivot at 100 - 50 =
    // 50, zoom 2 at 100 - 100 = 0, twice as far from the parent.
    c.offsetX = (p.x - lx) / w.scaleX + w.offsetX;
    c.offsetY = (p.y - ly) / w.scaleY + w.offsetY;
    return true;
}

void Parallax::Complain(const char* what) {
    if (complained_) return;
    complained_ = true;
    std::fprintf(stderr, "parallax: layer \"%s\" %s; it is not moved\n", NameOf(owner), what);
}

// DumbParallax

void DumbParallax::Reset() {
    amount = 0;
    cameraId = 0;
    spacial = Orvane::SpacialOf(owner);
}

void DumbParallax::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "amount") amount = Orvane::ReadFloat(p);
    });
}

void DumbParallax::Start() {
    if (!spacial) spacial = Orvane::SpacialOf(owner);
    if (!spacial) {
        Orvane::ReportMissing("dumbparallax", owner, "Spacial", "the layer does nothing");
        return;
    }
    // Looked up this once; without a camera now, cameraId stays 0 and the layer never subscribes.
    cameraId = Orvane::FindLiveId("camera");
    if (!cameraId) {
        std::fprintf(stderr,
                     "dumbparallax: no object named \"camera\" for layer \"%s\"; it stays where "
                     "it is placed\n",
                     NameOf(owner));
        return;
    }
    startX = spacial->working.x;
    startY = spacial->working.y;
    startZ = spacial->working.z;
    if (Orvane::gMessageManager)
        Orvane::gMessageManager->Subscribe(this, Orvane::MessageType::TransformChanged);
}

void DumbParallax::HandleMessage(const Orvane::Message& message) {
    if (message.type != Orvane::MessageType::TransformChanged || !spacial || cameraId == 0 ||
        message.senderId != cameraId) {
        return;
    }
    const Spacial* camera = Orvane::SpacialOf(message.sender);
    if (!camera) return;
    const SpacialTransform& w = spacial->working;
    SpacialTransform& c = spacial->committed;
    // Takes rotation, scale and the rest from working, then replaces x and y. Measuring from the
    // start position keeps steps from adding up: start 100, camera at 300 and amount 0.25 give
    // 150, however often the message comes.
    c = w;
    c.x = startX + amount * (camera->committed.x - startX);
    c.y = startY + amount * (camera->committed.y - startY);
    if (Orvane::gMessageManager)
        Orvane::gMessageManager->Post(this, Orvane::MessageType::TransformChanged, "");
}

namespace Orvane {

Component* MakeParallax() {
    return new Parallax;
}

Component* MakeDumbParallax() {
    return new DumbParallax;
}

}  // namespace Orvane
