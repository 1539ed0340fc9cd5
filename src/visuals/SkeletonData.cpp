/*
 * Resolves a bone's shown image by index at call time, and puts keyframe tracks in time order.
 */
#include "visuals/SkeletonData.h"

#include <algorithm>

const SkinAttachment* Bone::CurrentAttachment() const {
    const BoneSlot* slot = FirstSlot();
    // A slot without attachments ends here too, since index 0 is not below size 0.
    if (!slot || attachmentIndex >= slot->attachments.size()) return nullptr;
    return slot->attachments[attachmentIndex].get();
}

namespace {

template <class Key>
void ByTime(std::vector<Key>& keys) {
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

void SortKeys(BoneTimeline& timeline) {
    ByTime(timeline.translate);
    ByTime(timeline.rotate);
    ByTime(timeline.scale);
    ByTime(timeline.attachment);
}
