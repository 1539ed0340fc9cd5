#pragma once
// Catches a touching object whose Attracted mask shares a bit with its own, pulls it to its
// centre along a short eased path (one quadratic ease, or a spring that overshoots and swings
// back) and pins it there until it is released.

#include <cstdint>

#include "core/Component.h"
#include "core/VectorMath.h"

class Spacial;
namespace Orvane {
class AttachedCount;
class Sequence;
}  // namespace Orvane

class Attractor : public Orvane::Component {
public:
    uint32_t attracts = 0;  // bits of the Attracted masks that it catches
    int captive = 0;        // id of the object held, 0 for none
    Spacial* ownSpacial = nullptr;
    Spacial* captiveSpacial = nullptr;  // set at each capture; valid while captive is live
    float attractTime = 1;              // seconds of the whole pull
    float springStrength = 1;           // scale of the overshoot
    Orvane::Point capturePoint;
    Orvane::Point waypoint1, waypoint2, waypoint3, endPoint;  // spring targets
    Orvane::Point offset1, offset2, offset3;                  // from the own position
    bool settled = false;  // the pull has ended: the captive is pinned
    int pullSequence = 0;
    bool spring = true;
    Orvane::AttachedCount* attachCount = nullptr;  // owned by the Logger's room record
    bool enabled = true;

    std::string Name() const override { return "Attractor"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // Whether the rules let this attractor take the object touching it.
    bool MayCapture(Orvane::Object& touching) const;

private:
    void Contact(Orvane::Object& touching);
    void Capture(Orvane::Object& touching);
    void BuildSpringPull(Orvane::Sequence& sequence, Orvane::Object& touching);
    void BuildPlainPull(Orvane::Sequence& sequence);
    void PlaceSpringPoints();
    void LogCapture();
    void LetGo();
};
