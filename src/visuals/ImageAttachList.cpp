/*
 * Keeps a set of named images that are drawn relative to their object's Spacial and can fade in or
 * out one after another. Read creates the images, Start links them to the Spacial, and drawing and
 * messages are ignored until that link exists. A fade runs in the sequencer, which writes
 * fadeAlpha and the flags of an image through pointers; Update copies fadeAlpha to the sprite.
 * Fades must therefore be cancelled before their images are destroyed.
 */
#include "visuals/ImageAttachList.h"

#include <cstdio>

#include "core/Dostep.h"
#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectLookup.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "visuals/VisualsComponents.h"

namespace {

float TimeScale() {
    return Orvane::gFrameClock ? Orvane::gFrameClock->timeScale : 1.0f;
}

// An object with an Activator waits for its Activate message before showing images, except in the
// open editor, where they need to be seen.
bool StartsSwitchedOff(const Orvane::Object* object) {
    return object && object->GetComponent("Activator") &&
           !(Orvane::gEngine && Orvane::gEngine->editorOpen);
}

}  // namespace

// ImageAttach

ImageAttach::ImageAttach() {
    sprite.relative = true;
}

// Links the sprite to the Spacial and fills in what was not configured. A width of 0 counts as
// unset and takes both width and height from the Spacial; an x offset of 0 does the same for both
// offsets.
bool ImageAttach::Start() {
    Orvane::Object* object = list ? list->owner : nullptr;
    Spacial* spacial = object ? object->GetComponentAs<Spacial>("Spacial") : nullptr;
    sprite.spacial = spacial;
    // Recorded before the list's Start may hide the sprite; SetShown and FadeAll use it to leave
    // images alone that were configured invisible.
    initiallyVisible = sprite.visible;
    if (!spacial) return false;
    if (sprite.localW == 0) {
        sprite.localW = spacial->working.w;
        sprite.localH = spacial->working.h;
    }
    if (sprite.localOffsetX == 0) {
        sprite.localOffsetX = spacial->working.offsetX;
        sprite.localOffsetY = spacial->working.offsetY;
    }
    return true;
}

void ImageAttach::CancelFade() {
    if (fadeSequence && Orvane::gSequencer) Orvane::gSequencer->Remove(fadeSequence);
    fadeSequence = 0;
}

// The duration is in real seconds, but the delay goes to the sequencer as it is, so the caller has
// to scale it. The time scale is read once here; a later change does not adjust a running fade.
void ImageAttach::Fade(float delay, float duration, bool in) {
    using Orvane::SetProperty;
    using Orvane::Transition;
    CancelFade();
    fading = true;
    auto* sequence = new Orvane::Sequence(list ? list->owner : nullptr);
    sequence->AddStep(new Orvane::Delay(delay));
    // The sequencer runs on scaled time; scaling the duration keeps the fade in real seconds.
    const float scaled = duration * TimeScale();
    if (in) {
        fadeAlpha = 0;
        sequence->AddStep(new Transition<float>(&fadeAlpha, sprite.baseAlpha, scaled, 0));
    } else {
        fadeAlpha = sprite.baseAlpha;
        sequence->AddStep(new Transition<float>(&fadeAlpha, 0.0f, scaled, 0));
        // The image is hidden after the transition, not before, or the fade-out would not be seen.
        sequence->AddStep(new SetProperty<bool>(&shown, false));
        sequence->AddStep(new SetProperty<bool>(&sprite.visible, false));
    }
    sequence->AddStep(new SetProperty<bool>(&fading, false));
    if (Orvane::gSequencer) {
        fadeSequence = Orvane::gSequencer->Add(sequence);
    } else {
        // Nothing will run the steps, so the sequence is freed here and fading is taken back,
        // which keeps Update from writing fadeAlpha.
        delete sequence;
        fading = false;
    }
}

// ImageAttachList

ImageAttachList::~ImageAttachList() {
    // A list held in code (not one of the object's components) may never see Shutdown; its
    // fades must not outlive the images they write.
    for (auto& entry : images)
        entry.second->CancelFade();
}

void ImageAttachList::Reset() {
    cascadeDelay = 0.1f;
    fadeTime = 0.5f;
}

void ImageAttachList::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "cascadeDelay") {
            cascadeDelay = Orvane::ReadFloat(p);
        } else if (key == "fadeTime") {
            fadeTime = Orvane::ReadFloat(p);
        } else {
            // Every other key is the name of an image. Add returns an existing image, so a second
            // Read changes its settings rather than creating a duplicate.
            Add(key)->sprite.Read(p);
        }
    });
}

void ImageAttachList::Update() {
    for (auto& entry : images) {
        ImageAttach& image = *entry.second;
        // Images that are not fading keep the opacity others gave them, such as through SetAlpha.
        if (image.fading) image.sprite.command.opacity = image.fadeAlpha;
    }
}

void ImageAttachList::Shutdown() {
    for (auto& entry : images)
        entry.second->CancelFade();
    images.clear();
    order.clear();
}

void ImageAttachList::Draw() {
    if (!linked_) return;
    for (auto& entry : images)
        entry.second->sprite.Draw();
}

void ImageAttachList::HandleMessage(const Orvane::Message& message) {
    if (!linked_) return;
    if (message.type == Orvane::MessageType::Activate) FadeAll(true);
    if (message.type == Orvane::MessageType::Deactivate) FadeAll(false);
}

// Each image starts before it is hidden, so that initiallyVisible keeps the configured value. Only
// a list that begins switched off subscribes to the two messages here.
void ImageAttachList::Start() {
    linked_ = owner && owner->GetComponent("Spacial");
    if (!linked_) {
        Orvane::ReportMissing("ImageAttachList", owner, "Spacial", "its images are not drawn");
        return;
    }
    const bool switchedOff = StartsSwitchedOff(owner);
    for (auto& entry : images) {
        ImageAttach& image = *entry.second;
        image.Start();
        if (switchedOff) image.shown = image.sprite.visible = false;
    }
    if (switchedOff && Orvane::gMessageManager) {
        Orvane::gMessageManager->Subscribe(this, Orvane::MessageType::Activate);
        Orvane::gMessageManager->Subscribe(this, Orvane::MessageType::Deactivate);
    }
}

ImageAttach* ImageAttachList::Find(const std::string& name) const {
    auto it = images.find(name);
    return it == images.end() ? nullptr : it->second.get();
}

// Records a new name in both images and order; order keeps the sequence of creation, which sets
// the cascade in FadeAll.
ImageAttach* ImageAttachList::Add(const std::string& name) {
    if (ImageAttach* found = Find(name)) return found;
    auto image = std::make_unique<ImageAttach>();
    image->list = this;
    image->name = name;
    ImageAttach* added = image.get();
    images.emplace(name, std::move(image));
    order.push_back(name);
    return added;
}

void ImageAttachList::SetShown(bool show) {
    for (auto& entry : images) {
        ImageAttach& image = *entry.second;
        image.shown = show;
        image.sprite.visible = image.initiallyVisible && show;
    }
}

// Starts the fades in order of creation, each a little later than the last. With a cascadeDelay of
// 0.1 and a time scale of 1 the delays are 0, 0.1 and 0.2. Images configured invisible are skipped
// and take up no delay.
void ImageAttachList::FadeAll(bool in) {
    float delay = 0;
    for (const std::string& name : order) {
        ImageAttach* image = Find(name);
        if (!image) continue;
        if (in) {
            image->shown = true;
            image->sprite.visible = image->initiallyVisible;
        }
        if (!image->initiallyVisible) continue;
        image->sprite.command.opacity = 0;
        image->Fade(delay, fadeTime, in);
        // Scaled here because Fade passes the delay on unscaled.
        delay += TimeScale() * cascadeDelay;
    }
}

// On an image that is fading, the next Update overwrites this value.
void ImageAttachList::SetAlpha(float alpha) {
    for (auto& entry : images)
        entry.second->sprite.command.opacity = alpha;
}

// RotateImageAttach

void RotateImageAttach::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        // The key is an image's name, and a repeated key replaces the earlier rate.
        rates[key] = Orvane::ReadFloat(p);
    });
}

void RotateImageAttach::Start() {
    list_ = owner ? owner->GetComponentAs<ImageAttachList>("ImageAttachList") : nullptr;
    if (!list_) {
        Orvane::ReportMissing("RotateImageAttach", owner, "ImageAttachList", "nothing turns");
    }
}

// The rate is added once per step and not multiplied by elapsed time: a rate of 2 adds 60 over 30
// steps. Names are looked up each time, so a rate without an image does nothing until one is
// added.
void RotateImageAttach::Update() {
    if (!list_) return;
    for (const auto& entry : rates) {
        if (ImageAttach* image = list_->Find(entry.first))
            image->sprite.localRotation += entry.second;
    }
}

namespace Orvane {

Component* MakeImageAttachList() {
    return new ImageAttachList;
}

Component* MakeRotateImageAttach() {
    return new RotateImageAttach;
}

}  // namespace Orvane
