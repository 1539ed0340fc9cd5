/*
 * Keeps a flower head on a bone of a skeleton object and carries the player along with it.
 * Activate makes a rustle due: a sequence moves carriedPoint along a zigzag, then raises a flag on
 * which Update takes the player's new offset from the head. Outside a rustle, Ride turns that
 * offset with the head. The sequence and Ride both write carriedPoint, and onPath decides whose
 * turn it is; Update copies the point to the player last.
 */
#include "gameplay/FlowerOpening.h"

#include <algorithm>
#include <cmath>

#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "visuals/ImageAttachList.h"
#include "visuals/MultipartAnimation.h"

using Orvane::MessageType;

namespace {

const char* const kSkeletonName = "mpaTestObj";
const char* const kBoneName = "bone5";

// Each value is a separate bit, so reported_ can remember the problems independently.
enum Problem : unsigned {
    kNoSkeleton = 1,
    kNoBone = 2,
    kNoPlayer = 4,
};

float Degrees(float y, float x) {
    return Orvane::RadiansToDegrees(std::atan2(y, x));
}

}  // namespace

void FlowerOpening::Reset() {
    playerOffsetX = playerOffsetY = 0;
    rustleSequence = 0;
    rustleDue = false;
    rustles = 5;
    rustleStrength = 10;
    rustleLength = 20;
    rustleAngle = 45;
    rustleEnded = false;
    onPath = false;
    rustleTime = 1;
    enabled = true;
    opened = false;
}

void FlowerOpening::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "playerOffset") Orvane::ReadPoint(p, playerOffsetX, playerOffsetY);
        if (key == "rustles") ReadRustles(p);
        if (key == "rustleStrength") rustleStrength = Orvane::ReadFloat(p);
        if (key == "rustleLength") rustleLength = Orvane::ReadFloat(p);
        if (key == "rustleAngle") rustleAngle = Orvane::ReadFloat(p);
        if (key == "rustleTime") rustleTime = Orvane::ReadFloat(p);
    });
}

void FlowerOpening::ReadRustles(rapidxml::xml_node<>* property) {
    rustles = Orvane::ReadInt(property);
    // Only the upper end is limited here; BuildRustle raises a negative count to 0.
    if (rustles <= kMostRustles) return;
    Orvane::ReportProperty(
        property, "\"" + Orvane::ReadText(property) + "\" is more than " +
                      std::to_string(kMostRustles) + " points; FlowerOpening on object \"" +
                      Orvane::NameOf(owner) + "\" uses " + std::to_string(kMostRustles));
    rustles = kMostRustles;
}

void FlowerOpening::Start() {
    ownSpacial = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    if (!ownSpacial) {
        Orvane::ReportMissingSibling(*this, "Spacial");
        return;
    }
    if (Orvane::gObjectManager) {
        skeletonId = Orvane::gObjectManager->FindIdByName(kSkeletonName);
        playerId = Orvane::gObjectManager->FindIdByName("player");
    }
    // Read before PlaceHead changes the rotation, so the offset from the room file belongs to the
    // rotation the room gave. Any turn PlaceHead then applies already swings the offset.
    referenceRotation = ownSpacial->working.rotation;
    offsetAngle = Degrees(playerOffsetY, playerOffsetX);
    PlaceHead();
}

ImageAttach* FlowerOpening::BoneImage() const {
    const Orvane::Object* skeleton = Orvane::FindLive(skeletonId);
    const auto* animation =
        skeleton ? skeleton->GetComponentAs<MultipartAnimation>("MultipartAnimation") : nullptr;
    return animation && animation->images ? animation->images->Find(kBoneName) : nullptr;
}

// Writes the outputs only on success. Ride relies on this: it fills in the head's own position
// first and keeps it if the skeleton or bone is not found.
bool FlowerOpening::HeadPlace(float& x, float& y, float& rotation) const {
    const Orvane::Object* skeleton = Orvane::FindLive(skeletonId);
    const Spacial* place = skeleton ? skeleton->GetComponentAs<Spacial>("Spacial") : nullptr;
    const ImageAttach* bone = BoneImage();
    if (!place || !bone) return false;
    // The bone's local offset is added as it is, not turned by the skeleton's rotation: a skeleton
    // at x 300 with localX 40 gives 340.
    x = place->working.x + bone->sprite.localX;
    y = place->working.y + bone->sprite.localY;
    rotation = place->working.rotation + bone->sprite.localRotation;
    return true;
}

// Without its skeleton or bone the head stays where the room put it.
void FlowerOpening::PlaceHead() {
    float x, y, rotation;
    if (!HeadPlace(x, y, rotation)) {
        const bool noSkeleton = !Orvane::FindLive(skeletonId);
        ReportOnce(noSkeleton ? kNoSkeleton : kNoBone,
                   noSkeleton ? "no object \"mpaTestObj\"; the head stays where it is"
                              : "\"mpaTestObj\" has no MultipartAnimation image \"bone5\"; the "
                                "head stays where it is");
        return;
    }
    ownSpacial->working.x = x;
    ownSpacial->working.y = y;
    ownSpacial->working.rotation = rotation;
}

Spacial* FlowerOpening::PlayerSpacial() const {
    Orvane::Object* player = Orvane::FindLive(playerId);
    return player ? player->GetComponentAs<Spacial>("Spacial") : nullptr;
}

void FlowerOpening::Update() {
    if (!ownSpacial) return;
    // The head is placed first because the steps below measure from it. The offset is taken before
    // Ride, which then already uses the new one.
    PlaceHead();
    if (rustleDue) BuildRustle();
    if (rustleEnded) TakeOffset();
    if (!onPath) Ride();
    // After Deactivate the head still follows its bone and carriedPoint is still kept up; only the
    // player is no longer moved.
    if (!enabled) return;
    if (Spacial* player = PlayerSpacial()) {
        player->working.x = carriedPoint.x;
        player->working.y = carriedPoint.y;
        player->working.z = carriedPoint.z;
    } else {
        ReportOnce(kNoPlayer, "no object \"player\" with a Spacial to carry");
    }
}

void FlowerOpening::BuildRustle() {
    // Cleared even if no player is found, so that request is dropped and not retried in each step.
    rustleDue = false;
    Spacial* player = PlayerSpacial();
    if (!player) {
        ReportOnce(kNoPlayer, "no object \"player\" with a Spacial to rustle");
        return;
    }
    const int n = std::clamp(rustles, 0, kMostRustles);
    // One point swings the full strength; none has no length to share.
    const float stepLength = n > 0 ? rustleLength / static_cast<float>(n) : 0;
    // The swing shrinks evenly to 0 at the last point, which so lies on the line of d1. The guard
    // avoids dividing by 0 when there is a single point.
    const float strengthStep = n > 1 ? rustleStrength / static_cast<float>(n - 1) : 0;
    const float a = ownSpacial->working.rotation + rustleAngle;
    const Orvane::Point d1 = Orvane::DirectionFromDegrees(a);
    Orvane::Point d2 = Orvane::DirectionFromDegrees(a + 90);

    // The path starts where the player is, so the carrying begins without a jump.
    carriedPoint = {player->working.x, player->working.y, player->working.z};
    rustlePoints.clear();
    for (int i = 0; i < n; ++i) {
        // With 5 points, length 20 and strength 10, the distances along are 4, 8, 12, 16 and 20
        // and the swings 10, 7.5, 5, 2.5 and 0.
        const float along = stepLength * static_cast<float>(i + 1);
        const float swing = rustleStrength - strengthStep * static_cast<float>(i);
        rustlePoints.push_back({carriedPoint.x + d1.x * along + d2.x * swing,
                                carriedPoint.y + d1.y * along + d2.y * swing, carriedPoint.z});
        // Flips the side for the next point, which makes the zigzag.
        d2 = {-d2.x, -d2.y, 0};
    }

    // A rustle still running would go on writing carriedPoint and the two flags alongside the new
    // one.
    Orvane::RemoveSequence(rustleSequence);
    auto* sequence = new Orvane::Sequence(owner);
    for (int i = 0; i < n; ++i) {
        // Eases in on the first leg and out on the last; a single leg only eases in. Each leg
        // takes the full rustleTime, so more points make a longer rustle.
        const int easing = i == 0       ? Orvane::kQuadIn
                           : i == n - 1 ? Orvane::kQuadOut
                                        : Orvane::kLinear;
        const Orvane::Point& end = rustlePoints[i];
        sequence->AddStep(new Orvane::Transition<Orvane::Point>(&carriedPoint, end.x, end.y, end.z,
                                                                rustleTime, easing));
    }
    // Runs after the last leg. With no points these two steps are the whole sequence, and the
    // offset is simply taken where the player stands.
    sequence->AddStep(new Orvane::SetProperty<bool>(&rustleEnded, true));
    sequence->AddStep(new Orvane::SetProperty<bool>(&onPath, false));
    rustleSequence = Orvane::RegisterSequence(sequence);
    onPath = true;
}

void FlowerOpening::TakeOffset() {
    playerOffsetX = carriedPoint.x - ownSpacial->working.x;
    playerOffsetY = carriedPoint.y - ownSpacial->working.y;
    // The present rotation becomes the zero for later turns, so Ride starts from exactly this
    // offset.
    referenceRotation = ownSpacial->working.rotation;
    offsetAngle = Degrees(playerOffsetY, playerOffsetX);
    rustleEnded = false;
    opened = true;
}

void FlowerOpening::Ride() {
    const float r = Orvane::VectorLength(playerOffsetX, playerOffsetY);
    const float b =
        Orvane::DegreesToRadians(ownSpacial->working.rotation - referenceRotation + offsetAngle);
    playerOffsetX = r * std::cos(b);
    playerOffsetY = r * std::sin(b);
    float x = ownSpacial->working.x, y = ownSpacial->working.y, rotation = 0;
    HeadPlace(x, y, rotation);
    carriedPoint.x = x + playerOffsetX;
    carriedPoint.y = y + playerOffsetY;
}

// Only sets flags; the work waits for the next Update, after the head has been placed.
void FlowerOpening::HandleMessage(const Orvane::Message& message) {
    if (message.type == MessageType::Activate)
        rustleDue = true;
    else if (message.type == MessageType::Deactivate)
        enabled = false;
}

void FlowerOpening::Shutdown() {
    // The sequence holds pointers to carriedPoint, rustleEnded and onPath, so it must not outlive
    // this component.
    Orvane::RemoveSequence(rustleSequence);
}

void FlowerOpening::ReportOnce(unsigned bit, const char* what) {
    // PlaceHead and the carrying run in each Update and would otherwise repeat their report every
    // time. The two player messages share one bit, so only the first of them appears.
    if (reported_ & bit) return;
    reported_ |= bit;
    Orvane::ReportProblem(*this, what);
}

namespace Orvane {

Component* MakeFlowerOpening() {
    return new ::FlowerOpening;
}

}  // namespace Orvane
