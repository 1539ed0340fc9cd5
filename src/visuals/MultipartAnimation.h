#pragma once
// A cut-out skeletal animation on an object: bones from a skeleton file, one looping animation
// from an animation file, played by sequences and drawn through a child image list that holds
// one image per bone, named after the bone.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "visuals/BonePose.h"
#include "visuals/SkeletonData.h"

class ImageAttach;
class ImageAttachList;
class Spacial;

class MultipartAnimation : public Orvane::Component {
public:
    int imageSize = 0;                         // side of every bone image, and twice its pivot
    bool restartRequested = false;             // set when the animation has run its length
    std::unique_ptr<ImageAttachList> images;   // the child list; not one of the object's
    int loopSequence = 0;                      // 0 = none
    std::vector<std::unique_ptr<Bone>> bones;  // in the skeleton file's order
    float speedModifier = 1;                   // 2 plays at half speed

    MultipartAnimation();
    ~MultipartAnimation() override;
    MultipartAnimation(const MultipartAnimation&) = delete;
    MultipartAnimation& operator=(const MultipartAnimation&) = delete;

    std::string Name() const override { return "MultipartAnimation"; }
    void Reset() override;
    // "SkeletonData" and "AnimationData" children name the files (opened as written, from the
    // working folder); properties "imageSize" and "speedModifier". Then the images are built.
    void Read(rapidxml::xml_node<>* element) override;
    // Rebuilds the timeline once the loop has run out.
    void Update() override;
    // Cancels every sequence; the bones keep their last pose.
    void Shutdown() override;
    // Places every bone's image, then draws the child list.
    void Draw() override;
    // Starts the child list and builds the timeline.
    void Start() override;

    Skeleton ReadSkeleton(const std::string& path);
    // The skeleton's bones become the bone list.
    void LinkSkeleton(Skeleton& skeleton);
    // A timeline for every animated bone of the bone list.
    void ReadAnimation(const std::string& path);
    // A new child list with an image per bone that shows one; requests every image the
    // animation can switch to (loader thread for room objects).
    void BuildImages();
    // Poses the bones at their first keys and starts their sequences and the loop (main
    // thread).
    void BuildTimeline();
    BoneTransform BoneWorldTransform(const Bone& bone) const;

private:
    void CancelSequences(Bone& bone);
    void BuildBoneSequences(Bone& bone, float& longest);
    void DropImages();
    void PlaceImage(const Bone& bone, ImageAttach& image, const SpacialTransform& object);
    // The texture id of an attachment's image when BuildImages requested it.
    const uint32_t* RequestedTexture(const std::string& attachment) const;
    void ReportUnrequestedKeys() const;
    std::string Who() const;

    Spacial* spacial_ = nullptr;                 // found in Start; none: nothing is drawn or played
    std::map<std::string, uint32_t> requested_;  // attachment name to texture id
    std::vector<ImageAttach*> boneImages_;       // per bone, its image in the child list or null
};
