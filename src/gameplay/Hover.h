#pragma once
// Bobs the object around a centre: x and y each run an endless chain of sine-eased legs to
// random points within `strength` of the centre, each leg lasting `speed` seconds give or take
// one. Moving switches it off; the racing companion switches it off and on and recentres it.

#include "core/Component.h"
#include "core/VectorMath.h"

class Spacial;

class Hover : public Orvane::Component {
public:
    int xSequence = 0, ySequence = 0;  // the running legs
    bool xLegDue = true, yLegDue = true;
    Orvane::Point point;   // written to the Spacial every step
    Orvane::Point centre;  // what the legs scatter around
    Spacial* spacial = nullptr;
    float strength = 1;  // largest offset from the centre
    float speed = 10;    // mean seconds of a leg
    bool enabled = true;

    std::string Name() const override { return "Hover"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void Start() override;

    // Centre and point from the Spacial's working position now; running legs go on to the
    // ends they chose.
    void Recenter();

private:
    int StartLeg(float& coordinate, float spacialValue, float centreValue, bool& due);
    bool FindSpacial();

    bool reported_ = false;
};
