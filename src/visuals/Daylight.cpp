/*
 * Recolours the frame through two palette slots and moves the wipe between them as play goes from
 * area to area. Read fills the palette queue, Activate loads the first two into the slots, and
 * each Trigger starts a timed fade that ends by setting switchRequested. Update does the rest in a
 * fixed order: it places the sun, completes a finished fade, then hands the wipe, mix, image
 * opacity and textures to the renderer. The fronts of palettes and areas both stand for the
 * current area, so the two queues must advance together.
 */
#include "visuals/Daylight.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectLookup.h"
#include "core/Spacial.h"
#include "core/VectorMath.h"
#include "core/XmlProperties.h"
#include "graphics/Graphics.h"
#include "visuals/ImageAttachList.h"
#include "visuals/Particles.h"
#include "visuals/TextureIds.h"
#include "visuals/VisualsComponents.h"

using Orvane::NameOf;

namespace {

// Atomic because components can be reset and shut down on the loader thread while others live on
// the main one.
std::atomic<int> gLiveDaylights{0};

// The sun's scale is the view diagonal over this.
constexpr float kSunScaleDivisor = 5000;

// Upper-cases just the first letter, so "field" gives "Palette_Field.png". The cast to unsigned
// char is needed because toupper is undefined for negative char values.
std::string PaletteFile(const std::string& area) {
    std::string name = area;
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return "Palette_" + name + ".png";
}

// The object of that id, or, once it has gone, the live object of that name (the id is
// updated). Null when there is none.
Orvane::Object* Refind(int& id, const char* name) {
    Orvane::Object* object = Orvane::FindLive(id);
    if (!object) {
        id = Orvane::FindLiveId(name);
        object = Orvane::FindLive(id);
    }
    return object;
}

}  // namespace

// The order is the order of play. Each name serves three times: as the palette file's name, as the
// key of the image in the ImageAttachList, and as a value of "startArea".
const char* const Daylight::kAreas[7] = {"indust", "field",  "cliff", "trellis",
                                         "forest", "street", "hedge"};

// Shutdown clears counted_, so a component that was shut down before its destruction is not
// counted out twice.
Daylight::~Daylight() {
    if (counted_) --gLiveDaylights;
}

int Daylight::LiveCount() {
    return gLiveDaylights;
}

void Daylight::Reset() {
    // counted_ keeps a repeated Reset from counting the same component again.
    if (!counted_) ++gLiveDaylights;
    counted_ = true;
    palettes.clear();
    areaPalettes_.clear();
    passedAreas_.clear();
    areas.assign(std::begin(kAreas), std::end(kAreas));
    nextIsB = true;
    preference = 0;
    fadeSequence = 0;
    switchRequested = false;
    spacial = nullptr;
    areaAlpha = 1;
    list = nullptr;
    cameraId = daylightId = 0;
    enabled = stopped = false;
    effectWidth = 100;
    fadeTime = 1;
    sparkleEmitter = 0;
    particles = nullptr;
    slotA = slotB = 0;
}

void Daylight::Read(rapidxml::xml_node<>* element) {
    // The palettes load once, on the first Read, and before the keys are handled, because StartIn
    // rotates them. A later Read reuses them and changes just the keys it finds.
    if (areaPalettes_.empty()) {
        for (const char* area : kAreas)
            areaPalettes_.push_back(Orvane::LoadPalette(PaletteFile(area)));
        palettes = areaPalettes_;
    }
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "effectWidth") {
            effectWidth = Orvane::ReadFloat(p);
        } else if (key == "fadeTime") {
            fadeTime = Orvane::ReadFloat(p);
        } else if (key == "startArea") {
            StartIn(Orvane::ReadText(p));
        }
    });
}

// Rotates the palettes but drops the areas. For "cliff" the loop runs twice: palettes then begin
// cliff, trellis and end indust, field; areas holds the five from cliff on, and passedAreas_ holds
// indust and field. An unknown name returns before anything is changed.
void Daylight::StartIn(const std::string& area) {
    const auto found = std::find(std::begin(kAreas), std::end(kAreas), area);
    if (found == std::end(kAreas)) {
        std::fprintf(stderr, "daylight: \"%s\" of \"%s\" is no area; the light starts in \"%s\"\n",
                     area.c_str(), NameOf(owner), kAreas[0]);
        return;
    }
    // From the first area again, so a room's key read over its archetype's gives its own area.
    palettes = areaPalettes_;
    areas.assign(std::begin(kAreas), std::end(kAreas));
    passedAreas_.clear();
    for (auto skip = std::begin(kAreas); skip != found; ++skip) {
        if (!palettes.empty()) {
            palettes.push_back(palettes.front());
            palettes.pop_front();
        }
        passedAreas_.push_back(areas.front());
        areas.pop_front();
    }
}

void Daylight::HidePassedAreas() {
    if (!list) return;
    for (const std::string& area : passedAreas_) {
        if (ImageAttach* image = list->Find(area)) image->sprite.command.opacity = 0;
    }
}

void Daylight::Start() {
    // Set even when the Spacial turns out to be missing; Shutdown reads it to decide whether it
    // may touch the renderer.
    started_ = true;
    if (Orvane::gGraphics) Orvane::gGraphics->palettePreference = 0;
    spacial = Orvane::SpacialOf(owner);
    if (!spacial) {
        Orvane::ReportMissing("daylight", owner, "Spacial", "the Daylight does nothing");
        return;
    }
    list = owner->GetComponentAs<ImageAttachList>("ImageAttachList");
    if (!list) {
        Orvane::ReportMissing("daylight", owner, "ImageAttachList", "no area images are faded");
    }
    particles = owner->GetComponentAs<Particles>("Particles");
    sparkleEmitter = particles ? particles->FindEmittor("sparklies") : 0;
    if (!sparkleEmitter) {
        Orvane::ReportMissing("daylight", owner, "Particles emitter \"sparklies\"",
                              "no sparkles follow the view");
    }
    cameraId = Orvane::FindLiveId("camera");
    daylightId = Orvane::FindLiveId("daylight");
    View view;
    if (FindView(view)) SetWipeOrigin(view);
}

// A stopped component returns before touching the renderer, while one not yet enabled holds the
// post-pass off every step. Without a view the sun and the wipe keep their last values, but
// palettes, image opacity and the post-pass are still kept up.
void Daylight::Update() {
    if (stopped) return;
    if (!enabled) {
        if (Orvane::gGraphics) Orvane::gGraphics->postPass = false;
        return;
    }
    if (!spacial) return;
    View view;
    const bool seen = FindView(view);
    if (seen) PlaceSun(view);
    // Must come before areaAlpha is written below: the switch pops the faded area and sets
    // areaAlpha back to 1, which then belongs to the new front image.
    if (switchRequested) SwitchPalettes();
    if (seen) SetWipe(view);
    if (Orvane::gGraphics) Orvane::gGraphics->palettePreference = preference;
    // Measured from the sun's position, so it has to follow PlaceSun.
    if (seen) SetWipeOrigin(view);
    if (!areas.empty() && list) {
        if (ImageAttach* image = list->Find(areas.front()))
            image->sprite.command.opacity = areaAlpha;
    }
    HidePassedAreas();
    AssertPostPass();
}

bool Daylight::FindView(View& view) {
    const Spacial* camera = Orvane::SpacialOf(Refind(cameraId, "camera"));
    if (!camera) {
        if (!missingCamera_) {
            missingCamera_ = true;
            std::fprintf(stderr,
                         "daylight: no object named \"camera\" with a Spacial for \"%s\"; the "
                         "sun and the wipe stay where they are\n",
                         NameOf(owner));
        }
        return false;
    }
    const SpacialTransform& c = camera->working;
    view.x = c.x;
    view.y = c.y;
    // The camera's scale multiplies its base size: a width of 1000 at scale 2 sees 2000 world
    // units.
    view.w = c.scaleX * c.w;
    view.h = c.scaleY * c.h;
    return true;
}

// Moves the sun to the point of the light line nearest the view's centre. If the line's object is
// missing the position stays, yet the scale and the sparkle radius still follow the view.
void Daylight::PlaceSun(const View& view) {
    SpacialTransform& own = spacial->working;
    const Spacial* line = Orvane::SpacialOf(Refind(daylightId, "daylight"));
    if (line) {
        // Straight onto the line through the anchor along the light direction: no end points
        // are derived from it, so a level light line (rotation +-90) works too.
        const Orvane::Point direction = Orvane::DirectionFromDegrees(own.rotation + 90);
        const Orvane::Point anchor{line->working.x, line->working.y, 0};
        const Orvane::Point along{anchor.x + direction.x, anchor.y + direction.y, 0};
        const Orvane::Point foot = Orvane::ProjectOntoLine({view.x, view.y, 0}, along, anchor);
        own.x = foot.x;
        own.y = foot.y;
    } else if (!missingLine_) {
        missingLine_ = true;
        std::fprintf(stderr,
                     "daylight: no object named \"daylight\" with a Spacial for \"%s\"; the sun "
                     "stays where it is\n",
                     NameOf(owner));
    }
    // A view of 4000 by 3000 has a diagonal of 5000, giving a sun scale of 1 and a sparkle radius
    // of 2500.
    const float diagonal = std::sqrt(view.w * view.w + view.h * view.h);
    own.scaleX = own.scaleY = diagonal / kSunScaleDivisor;
    if (Emittor* sparkles = particles ? particles->GetEmittor(sparkleEmitter) : nullptr)
        sparkles->verticalRadius = diagonal / 2;
}

// Completes a fade. The mix now rests fully on the slot just faded to, so the other slot can be
// refilled unseen with the palette after it. Example: after the first fade B shows field, nextIsB
// turns false and slotA takes cliff, ready for the next Trigger. Palettes go round in a circle,
// whereas areas run out.
void Daylight::SwitchPalettes() {
    if (!palettes.empty()) {
        palettes.push_back(palettes.front());
        palettes.pop_front();
    }
    nextIsB = !nextIsB;
    if (palettes.size() >= 2) (nextIsB ? slotB : slotA) = palettes[1];
    if (!areas.empty()) areas.pop_front();
    switchRequested = false;
    areaAlpha = 1;
}

// Turns the sun's rotation into a wipe direction corrected for the view's aspect ratio. With
// rotation 0, a view of 1600 by 800 and effectWidth 100, c becomes -2, length is 2 and k is 100 /
// 800 / 2 = 0.0625, so the direction is (-0.0625, 0). The length is taken before the second
// Normalize because k still needs it.
void Daylight::SetWipe(const View& view) {
    if (!Orvane::gGraphics || view.h == 0) return;
    const float r = static_cast<float>(spacial->working.rotation * Orvane::PI / 180.0);
    float c = std::cos(r), s = std::sin(r);
    Orvane::Normalize(c, s);
    c = -(view.w / view.h) * c;
    const float length = std::sqrt(c * c + s * s);
    // Happens with a view of no width when the sine is zero too; k would divide by zero.
    if (length == 0) return;
    Orvane::Normalize(c, s);
    const float k = effectWidth / view.h / length;
    Orvane::gGraphics->wipeDirectionX = c * k;
    Orvane::gGraphics->wipeDirectionY = s * k;
}

// Expresses the sun's position as a fraction of the view, with y flipped. A sun at the view's
// centre gives (0.5, 0.5); one half a view height further along y gives a y of 0. Values are not
// clamped, so a sun outside the view falls outside 0 to 1.
void Daylight::SetWipeOrigin(const View& view) {
    if (!Orvane::gGraphics || !spacial || view.w == 0 || view.h == 0) return;
    const SpacialTransform& own = spacial->working;
    Orvane::gGraphics->wipeOriginX = (view.w * 0.5f + (own.x - view.x)) / view.w;
    Orvane::gGraphics->wipeOriginY = 1 - (view.h * 0.5f + (own.y - view.y)) / view.h;
}

void Daylight::AssertPostPass() {
    Orvane::Graphics* g = Orvane::gGraphics;
    // With both slots still empty there is nothing to assert, and the renderer's flag is left as
    // it was.
    if (!g || (slotA == 0 && slotB == 0)) return;
    // GL names change with every new context; a slot whose image is missing borrows the
    // other one rather than sampling nothing (black).
    unsigned a = Orvane::GLTextureOf(slotA), b = Orvane::GLTextureOf(slotB);
    if (a == 0) a = b;
    if (b == 0) b = a;
    g->paletteA = a;
    g->paletteB = b;
    // Zero here means neither slot has a texture at the moment; Update tries again next step.
    g->postPass = a != 0;
}

void Daylight::HandleMessage(const Orvane::Message& message) {
    switch (message.type) {
        case Orvane::MessageType::Trigger:
            Trigger();
            break;
        case Orvane::MessageType::Activate:
            Activate();
            break;
        case Orvane::MessageType::Deactivate:
            if (Orvane::gGraphics) Orvane::gGraphics->postPass = false;
            stopped = true;
            break;
        default:
            break;
    }
}

// Runs the palette mix and the image's fade side by side, and raises switchRequested once both are
// done. nextIsB flips in SwitchPalettes, after a fade has ended, so a Trigger in mid-fade heads
// for the same slot again.
void Daylight::Trigger() {
    using Orvane::Transition;
    CancelFade();
    auto* chord = new Orvane::Chord;
    chord->Add(
        new Transition<float>(&preference, nextIsB ? 1.0f : 0.0f, fadeTime, Orvane::kLinear));
    chord->Add(new Transition<float>(&areaAlpha, 0.0f, fadeTime, Orvane::kLinear));
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(chord);
    sequence->AddStep(new Orvane::SetProperty<bool>(&switchRequested, true));
    // The sequencer takes over the sequence; without one it is deleted here, and neither the fade
    // nor the switch takes place.
    if (Orvane::gSequencer) {
        fadeSequence = Orvane::gSequencer->Add(sequence);
    } else {
        delete sequence;
    }
}

// Current palette in A and next in B matches the state Reset leaves: preference 0 and nextIsB
// true.
void Daylight::Activate() {
    enabled = true;
    if (!palettes.empty()) slotA = palettes[0];
    if (palettes.size() >= 2) slotB = palettes[1];
    AssertPostPass();
}

void Daylight::CancelFade() {
    if (fadeSequence && Orvane::gSequencer) Orvane::gSequencer->Remove(fadeSequence);
    fadeSequence = 0;
}

void Daylight::Shutdown() {
    // The sequence writes to this object's members through pointers, so it must be gone before the
    // object is.
    CancelFade();
    if (!counted_) return;
    // Cleared before the count drops, so a second Shutdown or the destructor leaves the count
    // alone. The decrement below stands first in its condition and therefore happens whatever the
    // other tests give.
    counted_ = false;
    // Only a Daylight that went live touches the renderer: one thrown away by the loader
    // never switched the post-pass on, and may be shut down on the loader thread.
    if (--gLiveDaylights == 0 && started_ && Orvane::gGraphics) Orvane::gGraphics->postPass = false;
}

namespace Orvane {

Component* MakeDaylight() {
    return new Daylight;
}

}  // namespace Orvane
