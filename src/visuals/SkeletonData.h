#pragma once
// The records of a cut-out skeleton and its animation: bones, the slots that hang images on
// them, the attachments of the skin "default" and each bone's keyframe tracks.
// Angles are degrees, times seconds.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Bone;
struct BoneSlot;

struct SkinAttachment {
    std::string name;
    std::string slotName;
    BoneSlot* slot = nullptr;  // set by linking
    float x = 0, y = 0;        // image centre from the bone's origin, in the bone's frame
    float rotation = 0;        // added to the bone's world rotation
    float scaleX = 1, scaleY = 1;
    int width = 0, height = 0;  // read, not used: images are drawn at the component's size
};

struct BoneSlot {
    std::string name;
    std::string defaultAttachment;  // empty: the slot shows no image
    std::string boneName;
    Bone* bone = nullptr;  // set by linking
    // The slot's attachments in file order; the position is the bone's attachment index.
    std::vector<std::unique_ptr<SkinAttachment>> attachments;
};

// Easing control points of a key: the timing curve runs (0,0), (c1x,c1y), (c2x,c2y), (1,1).
struct KeyCurve {
    float c1x = 0.25f, c1y = 0.25f, c2x = 0.75f, c2y = 0.75f;
};

struct TranslateKey {
    float time = 0;
    float x = 0, y = 0;  // added to the setup position
    KeyCurve curve;
};

struct RotateKey {
    float time = 0;
    float angle = 0;  // added to the setup rotation
    KeyCurve curve;
};

struct ScaleKey {  // read and sorted, never played
    float time = 0;
    float x = 1, y = 1;
};

struct AttachmentKey {
    float time = 0;
    std::string name;  // a skin attachment
};

// Each list sorted by time once the bone's tracks are read.
struct BoneTimeline {
    std::vector<TranslateKey> translate;
    std::vector<RotateKey> rotate;
    std::vector<ScaleKey> scale;
    std::vector<AttachmentKey> attachment;
};

// Each list ascending by time (keys of equal time in no defined order).
void SortKeys(BoneTimeline& timeline);

struct Bone {
    std::string name;
    std::string parentName;  // empty: a root
    Bone* parent = nullptr;  // set by linking
    std::unique_ptr<BoneTimeline> timeline;
    float length = 0;  // read, not used
    // The current pose, written by the animation.
    float x = 0, y = 0, rotation = 0;
    float setupX = 0, setupY = 0, setupRotation = 0;
    uint32_t textureId = 0;        // resource id of the image shown now
    uint32_t attachmentIndex = 0;  // in the first slot's attachments
    int translateSequence = 0, rotateSequence = 0, attachmentSequence = 0;  // 0 = none
    std::vector<Bone*> children;                                            // set by linking
    std::vector<std::unique_ptr<BoneSlot>> slots;  // in slot-file order; the first one counts

    BoneSlot* FirstSlot() const { return slots.empty() ? nullptr : slots.front().get(); }
    // The attachment of the first slot at the attachment index; null when there is none.
    const SkinAttachment* CurrentAttachment() const;
};

// What the skeleton file gives, before linking hands the records to the bones.
struct Skeleton {
    std::string file;  // for messages
    std::vector<std::unique_ptr<Bone>> bones;
    std::vector<std::unique_ptr<BoneSlot>> slots;
    std::vector<std::unique_ptr<SkinAttachment>> attachments;
};
