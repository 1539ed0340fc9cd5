// The timeline of a MultipartAnimation: each bone's tracks become sequences that write its pose,
// attachment and texture, and one loop sequence asks for a rebuild when the animation has run.
#include <algorithm>
#include <type_traits>

#include "core/Dostep.h"
#include "core/Object.h"
#include "core/Spacial.h"
#include "visuals/MultipartAnimation.h"
#include "visuals/Sprite.h"

using Orvane::BezierCurve;
using Orvane::Chord;
using Orvane::Delay;
using Orvane::Dostep;
using Orvane::Sequence;
using Orvane::SetProperty;

// The texture step must write exactly the field's width: a wider write would run over the
// attachment index beside it.
using TextureId = decltype(Bone::textureId);
static_assert(std::is_same<TextureId, decltype(Sprite::textureId)>::value,
              "a bone's texture id is copied into its image's sprite");
static_assert(std::is_same<decltype(Bone::attachmentIndex), unsigned int>::value,
              "the attachment index is written by a SetProperty<unsigned int>");

namespace {

// The step's type is the field's own, so no write can be wider than its target.
template <class T>
Dostep* Write(T* field, T value) {
    return new SetProperty<T>(field, value);
}

// Registers a sequence with steps; an empty one (or no sequencer) is dropped and gives 0.
int Register(Sequence* sequence, bool hasSteps) {
    if (!hasSteps || !Orvane::gSequencer) {
        delete sequence;
        return 0;
    }
    return Orvane::gSequencer->Add(sequence);
}

void Cancel(int& id) {
    if (id != 0 && Orvane::gSequencer) Orvane::gSequencer->Remove(id);
    id = 0;
}

}  // namespace

void MultipartAnimation::CancelSequences(Bone& bone) {
    Cancel(bone.translateSequence);
    Cancel(bone.rotateSequence);
    Cancel(bone.attachmentSequence);
}

const uint32_t* MultipartAnimation::RequestedTexture(const std::string& attachment) const {
    auto it = requested_.find(attachment);
    return it == requested_.end() ? nullptr : &it->second;
}

void MultipartAnimation::BuildBoneSequences(Bone& bone, float& longest) {
    const BoneTimeline& t = *bone.timeline;
    const float speed = speedModifier;

    bone.x = bone.setupX + (t.translate.empty() ? 0 : t.translate.front().x);
    bone.y = bone.setupY + (t.translate.empty() ? 0 : t.translate.front().y);
    bone.rotation = bone.setupRotation + (t.rotate.empty() ? 0 : t.rotate.front().angle);

    // Each segment eases with the curve of its later key.
    auto* translate = new Sequence(owner);
    for (size_t i = 1; i < t.translate.size(); ++i) {
        const TranslateKey& k = t.translate[i];
        const float duration = (k.time - t.translate[i - 1].time) * speed;
        longest = std::max(longest, k.time);
        const KeyCurve& c = k.curve;
        auto* both = new Chord;
        both->Add(
            new BezierCurve(&bone.x, bone.setupX + k.x, duration, c.c1x, c.c1y, c.c2x, c.c2y));
        both->Add(
            new BezierCurve(&bone.y, bone.setupY + k.y, duration, c.c1x, c.c1y, c.c2x, c.c2y));
        translate->AddStep(both);
    }
    bone.translateSequence = Register(translate, t.translate.size() > 1);

    auto* rotate = new Sequence(owner);
    for (size_t i = 1; i < t.rotate.size(); ++i) {
        const RotateKey& k = t.rotate[i];
        longest = std::max(longest, k.time);
        const KeyCurve& c = k.curve;
        rotate->AddStep(new BezierCurve(&bone.rotation, bone.setupRotation + k.angle,
                                        (k.time - t.rotate[i - 1].time) * speed, c.c1x, c.c1y,
                                        c.c2x, c.c2y));
    }
    bone.rotateSequence = Register(rotate, t.rotate.size() > 1);

    // Attachment keys are timed from 0, not from the first key.
    auto* attach = new Sequence(owner);
    const BoneSlot* slot = bone.FirstSlot();
    float previous = 0;
    for (const AttachmentKey& k : t.attachment) {
        longest = std::max(longest, k.time);
        attach->AddStep(new Delay((k.time - previous) * speed));
        previous = k.time;
        auto* change = new Chord;
        for (size_t j = 0; slot && j < slot->attachments.size(); ++j) {
            if (slot->attachments[j]->name == k.name)
                change->Add(Write(&bone.attachmentIndex, static_cast<unsigned int>(j)));
        }
        // Only images requested while the object loaded: a new one may not be loaded here.
        if (const TextureId* id = RequestedTexture(k.name))
            change->Add(Write(&bone.textureId, *id));
        attach->AddStep(change);
    }
    bone.attachmentSequence = Register(attach, !t.attachment.empty());
}

void MultipartAnimation::BuildTimeline() {
    float longest = 0;
    for (auto& bone : bones) {
        if (!bone->timeline) continue;
        CancelSequences(*bone);
        BuildBoneSequences(*bone, longest);
    }
    Cancel(loopSequence);
    restartRequested = false;
    // Without a length the delay ends at once and the timeline is rebuilt as often as the
    // loop can finish.
    auto* loop = new Sequence(owner);
    loop->AddStep(new Delay(speedModifier * longest));
    loop->AddStep(Write(&restartRequested, true));
    loopSequence = Register(loop, true);
}

BoneTransform MultipartAnimation::BoneWorldTransform(const Bone& bone) const {
    static const SpacialTransform kIdentity = [] {
        SpacialTransform t;
        t.scaleX = t.scaleY = 1;
        return t;
    }();
    const Spacial* spacial = spacial_;
    if (!spacial && owner) spacial = owner->GetComponentAs<Spacial>("Spacial");  // before Start
    return BoneWorldTransformIn(bone, spacial ? spacial->committed : kIdentity);
}
