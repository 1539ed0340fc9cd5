#pragma once
// The light of the game's areas. Daylight drives the renderer's palette post-pass: the frame
// is recoloured through two 3-D colour lookup tables, A and B, mixed by a preference, behind a
// waving wipe that starts at the sun. It holds one palette per area, in the order indust,
// field, cliff, trellis, forest, street, hedge ("Palette_Indust.png" ...). Each Trigger fades
// from the current area's palette to the next one's (alternating between the two slots) and
// fades out the current area's image in the object's ImageAttachList.
//
// Its own object is the sun point: kept on the light line through the object named "daylight"
// (along the own rotation + 90 degrees) where it is nearest the view, scaled with the view,
// with the "sparklies" emitter of its Particles spread over the view's height.
//
// Play can start in any room (the level select, Continue): the key "startArea" names the area
// whose light a sun begins with, so a room can list its sun with its own area; the areas
// before it are passed over and their images hidden. A sun carried on from an earlier room
// keeps its own progress.
//
// Disabled until Activate; Deactivate stops it for good. While enabled it re-asserts the
// post-pass and resolves its palettes again every step, so a video-mode change (new GL
// textures, post-pass reset) does not lose the effect. The last Daylight to go switches the
// post-pass off.

#include <deque>
#include <string>

#include "core/Component.h"

class Spacial;
class ImageAttachList;
class Particles;

class Daylight : public Orvane::Component {
public:
    std::deque<unsigned> palettes;  // resource ids, in area order, filled by Read
    std::deque<std::string> areas;  // areas still to come; the first is the current one
    bool nextIsB = true;            // the slot the next fade moves to
    float preference = 0;           // the palette mix: 0 = A, 1 = B
    int fadeSequence = 0;           // 0 = none
    bool switchRequested = false;   // set by the fade sequence when a fade has ended
    Spacial* spacial = nullptr;     // the own Spacial: the sun point
    float areaAlpha = 1;            // opacity of the current area's image
    ImageAttachList* list = nullptr;
    int cameraId = 0;    // the object named "camera"; looked up again when gone
    int daylightId = 0;  // the object named "daylight", through which the light line runs
    bool enabled = false;
    bool stopped = false;
    float effectWidth = 100;  // how sharp the wipe's front is, against the view height
    float fadeTime = 1;       // seconds of one area's fade
    int sparkleEmitter = 0;   // id of the "sparklies" emitter, 0 = none
    Particles* particles = nullptr;
    unsigned slotA = 0, slotB = 0;  // the palette ids in the renderer's A and B

    static const char* const kAreas[7];

    Daylight() = default;
    Daylight(const Daylight&) = delete;
    Daylight& operator=(const Daylight&) = delete;
    ~Daylight() override;

    // Live Daylight components: Reset counts one in, Shutdown (or destruction) one out.
    static int LiveCount();

    std::string Name() const override { return "Daylight"; }
    void Reset() override;
    // Loads the seven palettes; keys "effectWidth", "fadeTime" and "startArea".
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    // Trigger fades to the next area; Activate enables; Deactivate stops.
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

private:
    struct View {
        float x = 0, y = 0;  // the camera position
        float w = 0, h = 0;  // the world area seen
    };
    bool FindView(View& view);
    void PlaceSun(const View& view);
    void SwitchPalettes();
    void SetWipe(const View& view);
    void SetWipeOrigin(const View& view);
    void AssertPostPass();
    void Trigger();
    void Activate();
    void CancelFade();
    void StartIn(const std::string& area);
    void HidePassedAreas();

    std::deque<unsigned> areaPalettes_;    // the seven palettes in area order
    std::deque<std::string> passedAreas_;  // areas before the start area: their images hidden
    bool counted_ = false;
    bool started_ = false;
    bool missingCamera_ = false, missingLine_ = false;  // each told once
};
