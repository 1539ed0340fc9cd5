#pragma once
// The head of the animated flower that carries the player. It sits on the bone "bone5" of the
// skeleton object "mpaTestObj" and turns with it, holding the player at an offset that turns
// with the head. Activate opens it: the player is shaken along a zigzag of `rustles` points
// beside the head, and where the zigzag ends becomes the new offset (`opened`, which the
// WaitForFlower action waits for). Deactivate, or clearing `enabled`, lets go of the player.

#include <vector>

#include "core/Component.h"
#include "core/VectorMath.h"

class ImageAttach;
class Spacial;

class FlowerOpening : public Orvane::Component {
public:
    Spacial* ownSpacial = nullptr;
    int skeletonId = 0;  // the object "mpaTestObj", looked up again every step
    int playerId = 0;    // the object "player"
    float playerOffsetX = 0, playerOffsetY = 0;  // the player's place relative to the head
    int rustleSequence = 0;
    bool rustleDue = false;
    int rustles = 5;                           // points of the zigzag
    static constexpr int kMostRustles = 1000;  // each point is a step of at least one frame
    float rustleStrength = 10;                 // sideways swing of the first point
    float rustleLength = 20;                   // length of the zigzag along its direction
    std::vector<Orvane::Point> rustlePoints;   // of the latest rustle
    float rustleAngle = 45;      // direction of the zigzag relative to the head, degrees
    Orvane::Point carriedPoint;  // where the player is held
    bool rustleEnded = false;
    bool onPath = false;          // the carried point follows the zigzag instead of the head
    float rustleTime = 1;         // seconds per zigzag point
    float referenceRotation = 0;  // head rotation when the offset was taken
    float offsetAngle = 0;        // direction of the offset when it was taken, degrees
    bool enabled = true;          // the player is held at the carried point
    bool opened = false;          // a rustle has ended; read by WaitForFlower

    std::string Name() const override { return "FlowerOpening"; }
    void Reset() override;
    // "playerOffset" {x, y}, "rustles", "rustleStrength", "rustleLength", "rustleAngle",
    // "rustleTime".
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    // Activate starts a rustle; Deactivate lets go of the player.
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // The bone's image the head follows, or none.
    ImageAttach* BoneImage() const;

private:
    // The count, held to kMostRustles with a line naming the file.
    void ReadRustles(rapidxml::xml_node<>* property);
    // Head position from the skeleton and its bone; false (the head stays) without them.
    bool HeadPlace(float& x, float& y, float& rotation) const;
    void PlaceHead();
    void BuildRustle();
    void TakeOffset();
    void Ride();
    Spacial* PlayerSpacial() const;
    void ReportOnce(unsigned bit, const char* what);

    unsigned reported_ = 0;
};
