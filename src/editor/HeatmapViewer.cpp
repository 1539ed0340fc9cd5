/*
 * Turns the logger's summed death cells into sprites and draws them for the current room. Read
 * sets the look and the grid size; Update hands that size to gLogger, has it sum again when the
 * size differs, and calls BuildDots when the room name changes. Draw then only walks the finished
 * dots, so the cost of building is paid once per room change and not per frame.
 */
#include "editor/HeatmapViewer.h"

#include <cstdio>

#include "core/Object.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "editor/EditorComponents.h"
#include "logging/Logger.h"
#include "visuals/TextureIds.h"
#include "world/RoomManager.h"

namespace Orvane {

Component* MakeHeatmapViewer() {
    return new HeatmapViewer;
}

}  // namespace Orvane

namespace {

bool HeatmapsShown() {
    return Orvane::gLogger && Orvane::gLogger->heatmapSwitch;
}

// The pointer leads into the owner's own string, so use it at once; without an owner the text is
// empty.
const char* OwnerName(const Orvane::Component& c) {
    return c.owner ? c.owner->name.c_str() : "";
}

}  // namespace

void HeatmapViewer::Reset() {
    dotTexture = 0;
    // An empty roomName makes the next Update in a named room build the dots afresh.
    roomName.clear();
    dots.clear();
    blend = 1;
    alpha = 1;
    maxScale = 2;
    tolerance = 1;
    reported_ = false;
}

void HeatmapViewer::Read(rapidxml::xml_node<>* element) {
    dotTexture = Orvane::LoadTexture("heatmap_dot.png");
    for (auto* p = Orvane::FirstElement(element); p; p = Orvane::NextElement(p)) {
        if (Orvane::IsSkippable(p)) continue;
        const std::string key = Orvane::PropertyKey(p);
        if (key == "blend") blend = Orvane::ReadFloat(p);
        if (key == "alpha") alpha = Orvane::ReadFloat(p);
        if (key == "maxScale") maxScale = Orvane::ReadFloat(p);
        if (key == "tolerance") tolerance = Orvane::ReadInt(p);
    }
    // The logger's grid must be at least one unit.
    if (tolerance < 1) {
        std::fprintf(stderr, "HeatmapViewer on \"%s\": tolerance %d is below 1; 1 is used\n",
                     OwnerName(*this), tolerance);
        tolerance = 1;
    }
}

Spacial* HeatmapViewer::FindSpacial() {
    Spacial* spacial = owner ? owner->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (!spacial && !reported_) {
        std::fprintf(stderr, "HeatmapViewer on \"%s\": the object has no Spacial; no dots\n",
                     OwnerName(*this));
        reported_ = true;
    }
    return spacial;
}

void HeatmapViewer::Start() {
    // The result is dropped: the call only brings the message about a missing Spacial forward to
    // the start.
    FindSpacial();
}

void HeatmapViewer::Update() {
    Orvane::Logger* logger = Orvane::gLogger;
    if (!HeatmapsShown() || !logger->heatmapsLoaded) return;
    // The new sums must be in place before BuildDots reads the cells and largestCellSum.
    if (tolerance != logger->grid) {
        logger->grid = tolerance;
        logger->AggregateHeatmaps();
    }
    const std::string current =
        Orvane::gRoomManager ? Orvane::gRoomManager->CurrentRoomName() : std::string();
    if (current != roomName) {
        roomName = current;
        BuildDots();
    }
}

void HeatmapViewer::BuildDots() {
    dots.clear();
    Spacial* spacial = FindSpacial();
    if (!spacial) return;
    const int largest = Orvane::gLogger->largestCellSum;
    for (const Orvane::HeatCell& cell : Orvane::gLogger->HeatCellsForArea(roomName)) {
        // Counts from 1 to largest map to 0 to 1: with largest 5 a count of 3 gives 2 / 4 = 0.5,
        // so at maxScale 2 the scale is 1.5 and green is 0.5. A largest of 1 would divide by zero,
        // hence the fixed 0.
        const float t = largest < 2
                            ? 0.0f
                            : static_cast<float>(cell.count - 1) / static_cast<float>(largest - 1);
        Sprite dot;
        dot.textureId = dotTexture;
        dot.hasTexture = true;
        dot.relative = true;
        // The dot keeps this raw pointer, so the Spacial must outlive the dots.
        dot.spacial = spacial;
        dot.localX = cell.x;
        dot.localY = cell.y;
        dot.localZ = cell.z;
        dot.localW = dot.localH = 20;
        dot.localOffsetX = dot.localOffsetY = 10;
        dot.localScaleX = dot.localScaleY = 1 + (maxScale - 1) * t;
        dot.command.red = 1;
        dot.command.green = 1 - t;
        dot.command.blue = 0;
        dot.command.tint = blend;
        dot.command.opacity = alpha;
        dot.command.additive = true;
        dots.push_back(dot);
    }
}

void HeatmapViewer::Draw() {
    if (!HeatmapsShown()) return;
    for (Sprite& dot : dots)
        dot.Draw();
}
