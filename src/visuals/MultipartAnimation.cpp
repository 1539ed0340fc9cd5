/*
 * Loads a skeleton with its animation and draws it as a set of images that follow the bones. Read
 * links the bones, reads the animation into them and builds the child image list; Start finds the
 * Spacial, starts that list and builds the timeline. From then on sequences write into the bones,
 * and Draw copies each bone's pose and texture into its sprite before the list draws. Sequences
 * point into the bones and boneImages_ into the child list, so replacing either also cancels or
 * clears what refers to it.
 */
#include "visuals/MultipartAnimation.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/Spacial.h"
#include "core/TextFile.h"
#include "core/XmlProperties.h"
#include "visuals/AnimationFile.h"
#include "visuals/ImageAttachList.h"
#include "visuals/SkeletonFile.h"
#include "visuals/TextureIds.h"
#include "visuals/VisualsComponents.h"

namespace {

std::string ImageFile(const std::string& attachment) {
    return "MPA/" + attachment + ".png";
}

// rapidxml names need not end in a NUL, so the lengths are compared first and memcmp stays within
// both names.
bool NamedElement(const rapidxml::xml_node<>* node, const char* name) {
    return node->name_size() == std::strlen(name) &&
           std::memcmp(node->name(), name, node->name_size()) == 0;
}

}  // namespace

// Constructor and destructor are defined here, where ImageAttachList is a complete type: the
// header just declares it, and unique_ptr needs the full type to delete the list.
MultipartAnimation::MultipartAnimation() = default;

MultipartAnimation::~MultipartAnimation() {
    Shutdown();  // sequences write into the bones
    DropImages();
}

std::string MultipartAnimation::Who() const {
    return "MultipartAnimation on \"" + (owner ? owner->name : std::string()) + "\"";
}

void MultipartAnimation::Reset() {
    restartRequested = false;
    speedModifier = 1;
}

void MultipartAnimation::Read(rapidxml::xml_node<>* element) {
    // Children are handled in file order, and AnimationData is read into the bones linked so far,
    // so SkeletonData has to stand before it. The images wait until after the loop, when imageSize
    // is known wherever it stood.
    for (auto* child = Orvane::FirstElement(element); child; child = Orvane::NextElement(child)) {
        const std::string text = Orvane::ForwardSlashes(Orvane::ReadText(child));
        if (NamedElement(child, "SkeletonData")) {
            Skeleton skeleton = ReadSkeleton(text);
            LinkSkeleton(skeleton);
        } else if (NamedElement(child, "AnimationData")) {
            ReadAnimation(text);
        } else if (!Orvane::IsSkippable(child)) {
            const std::string key = Orvane::PropertyKey(child);
            if (key == "imageSize") imageSize = Orvane::ReadInt(child);
            if (key == "speedModifier") speedModifier = Orvane::ReadFloat(child);
        }
    }
    BuildImages();
}

Skeleton MultipartAnimation::ReadSkeleton(const std::string& path) {
    return ReadSkeletonFile(path);
}

void MultipartAnimation::LinkSkeleton(Skeleton& skeleton) {
    // Running sequences write into the old bones, so they are cancelled before the bone list is
    // replaced.
    for (auto& bone : bones)
        CancelSequences(*bone);
    boneImages_.clear();  // until the images are built for the new bones
    ::LinkSkeleton(skeleton, bones);
}

void MultipartAnimation::ReadAnimation(const std::string& path) {
    ReadAnimationFile(path, bones);
}

void MultipartAnimation::DropImages() {
    if (!images) return;
    // The list is not one of the object's components, so nobody else unsubscribes it.
    if (Orvane::gMessageManager) {
        Orvane::gMessageManager->UnsubscribeAll(images.get());
        Orvane::gMessageManager->ComponentDestroyed(images.get());
    }
    images.reset();
    boneImages_.clear();
}

void MultipartAnimation::BuildImages() {
    DropImages();
    images = std::make_unique<ImageAttachList>();
    images->owner = owner;
    requested_.clear();

    const Spacial* spacial = owner ? owner->GetComponentAs<Spacial>("Spacial") : nullptr;
    const float z = spacial ? spacial->committed.z : 0;
    const int side = imageSize > 0 ? imageSize : 0;
    if (imageSize <= 0 && !bones.empty()) {
        std::fprintf(stderr,
                     "%s: imageSize %d is not a positive size; images take the size "
                     "of the object\n",
                     Who().c_str(), imageSize);
    }
    // The pivot is halved as an unsigned number: an odd size drops the half unit.
    const float pivot = static_cast<float>(static_cast<unsigned>(side) / 2u);

    for (auto& bone : bones) {
        for (const auto& slot : bone->slots) {
            if (!slot->defaultAttachment.empty()) {
                // Several slots of a bone, or bones of the same name, share one image. The first
                // slot with a default attachment sets it up; later ones still change the textureId
                // of their bone.
                const bool fresh = !images->Find(bone->name);  // the first image of a name stays
                bone->textureId = Orvane::LoadTexture(ImageFile(slot->defaultAttachment));
                requested_[slot->defaultAttachment] = bone->textureId;
                if (fresh) {
                    Sprite& s = images->Add(bone->name)->sprite;
                    s.textureId = bone->textureId;
                    s.hasTexture = true;
                    s.localOffsetX = s.localOffsetY = pivot;
                    // The count already includes the image just added: with the object at z 10 the
                    // first image gets 9 and the second 8, so each has its own depth.
                    s.localZ = z - static_cast<float>(images->images.size());
                    s.localW = s.localH = static_cast<float>(side);
                    const BoneSlot* first = bone->FirstSlot();
                    if (!first->attachments.empty()) {
                        // This is a starting scale; PlaceImage sets it anew from the current
                        // attachment when the list is drawn.
                        s.localScaleX = first->attachments.front()->scaleX;
                        s.localScaleY = first->attachments.front()->scaleY;
                    } else {
                        std::fprintf(stderr,
                                     "%s: slot \"%s\" of bone \"%s\" shows \"%s\", which has no "
                                     "entry in the skin; it is drawn without offsets\n",
                                     Who().c_str(), first->name.c_str(), bone->name.c_str(),
                                     first->defaultAttachment.c_str());
                    }
                    s.visible = true;
                    s.relative = true;
                }
            }
            // Everything the animation can switch to is requested now, while the object loads.
            for (const auto& attachment : slot->attachments)
                requested_[attachment->name] = Orvane::LoadTexture(ImageFile(attachment->name));
        }
    }
    // The list's images stay put until it is rebuilt, so each bone's is looked up once.
    for (const auto& bone : bones)
        boneImages_.push_back(images->Find(bone->name));
    // Runs last, because it compares the animation's keys with the finished requested_ map.
    ReportUnrequestedKeys();
}

void MultipartAnimation::ReportUnrequestedKeys() const {
    for (const auto& bone : bones) {
        if (!bone->timeline) continue;
        // The set is made anew for each bone: a name used by three keys of one bone gives one
        // line, and the same name on another bone gives its own.
        std::set<std::string> told;
        for (const AttachmentKey& key : bone->timeline->attachment) {
            if (RequestedTexture(key.name) || !told.insert(key.name).second) continue;
            std::fprintf(stderr,
                         "%s: the attachment key \"%s\" of bone \"%s\" names no attachment of "
                         "the skeleton; the bone keeps the image it shows\n",
                         Who().c_str(), key.name.c_str(), bone->name.c_str());
        }
    }
}

void MultipartAnimation::Start() {
    spacial_ = owner ? owner->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (!spacial_) {
        std::fprintf(stderr, "%s: the object has no Spacial; the animation does nothing\n",
                     Who().c_str());
        return;
    }
    if (images) images->Start();
    // A skeleton that could not be read has nothing to play.
    if (!bones.empty()) BuildTimeline();
}

void MultipartAnimation::Update() {
    if (spacial_ && restartRequested) BuildTimeline();
}

void MultipartAnimation::Shutdown() {
    for (auto& bone : bones)
        CancelSequences(*bone);
    // Shutdown can run on its own and again from the destructor; clearing loopSequence afterwards
    // makes the second call skip the removal.
    if (loopSequence && Orvane::gSequencer) Orvane::gSequencer->Remove(loopSequence);
    loopSequence = 0;
}

void MultipartAnimation::PlaceImage(const Bone& bone, ImageAttach& image,
                                    const SpacialTransform& object) {
    const SkinAttachment* attachment = bone.CurrentAttachment();
    const BoneImagePlace place = PlaceBoneImage(BoneWorldTransform(bone), attachment, object);
    Sprite& s = image.sprite;
    s.localX = place.x;
    s.localY = place.y;
    s.localRotation = place.rotation;
    s.localScaleX = attachment ? attachment->scaleX : 1;
    s.localScaleY = attachment ? attachment->scaleY : 1;
    s.hasTexture = true;
    // Taken from the bone at each draw, so a change of its textureId shows in the next one.
    s.textureId = bone.textureId;
}

void MultipartAnimation::Draw() {
    if (!spacial_ || !images) return;
    // Both lists share their index, and a bone without an image has a null entry. After
    // LinkSkeleton boneImages_ is empty until the images are built, so the second bound keeps the
    // loop inside it.
    for (size_t i = 0; i < bones.size() && i < boneImages_.size(); ++i) {
        if (boneImages_[i]) PlaceImage(*bones[i], *boneImages_[i], spacial_->committed);
    }
    images->Draw();
}

namespace Orvane {

Component* MakeMultipartAnimation() {
    return new MultipartAnimation;
}

}  // namespace Orvane
