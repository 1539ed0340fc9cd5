#pragma once
// Shows where players died: one additive dot per heat cell of the current room, larger and
// redder where more deaths were summed. Works only while the logger's heatmap switch is on and
// the heatmaps are downloaded; the dots are rebuilt when the room changes.

#include <string>
#include <vector>

#include "core/Component.h"
#include "visuals/Sprite.h"

class Spacial;

class HeatmapViewer : public Orvane::Component {
public:
    unsigned dotTexture = 0;  // resource id of "heatmap_dot.png"
    std::string roomName;     // the room the dots show
    std::vector<Sprite> dots;
    float blend = 1;  // 0: the dot image as drawn, 1: the dot colour
    float alpha = 1;
    float maxScale = 2;  // the scale of the dot of the largest cell
    int tolerance = 1;   // grid size of the logger's cells, at least 1

    std::string Name() const override { return "HeatmapViewer"; }
    void Reset() override;
    // Loads the dot image, then the keys "blend", "alpha", "maxScale" and "tolerance".
    void Read(rapidxml::xml_node<>* element) override;
    void Start() override;
    void Update() override;
    void Draw() override;

private:
    void BuildDots();
    Spacial* FindSpacial();

    bool reported_ = false;  // the missing Spacial is told once
};
