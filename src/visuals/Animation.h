#pragma once
// Sprite-sheet animation on the object's Visual. The sheet is one texture cut into a grid of
// equal cells numbered row by row from the top left; a clip is a named run of cells shown at
// a fixed number of seconds per frame, looping from its last frame back to its first.

#include <deque>
#include <string>

#include "core/Component.h"

class Visual;

struct AnimationClip {
    std::string name;
    int firstFrame = 0;
    int lastFrame = 0;
    float secondsPerFrame = 0;  // XML "speed"
};

class Animation : public Orvane::Component {
public:
    Visual* visual = nullptr;  // the own Visual (listed before the Animation)
    int columns = 2, rows = 2;
    float secondsPerFrame = 1;  // of the playing clip; scripts may replace it
    float timeInFrame = 0;
    int currentFrame = 0;
    int firstFrame = 0, lastFrame = 3;  // of the playing clip
    float speedMultiplier = 1;          // scales the passing of time; scripts set it
    int clipIndex = -1;                 // -1: no clip playing
    std::deque<AnimationClip> clips;

    std::string Name() const override { return "Animation"; }
    void Reset() override;
    // Keys "spritemap" (child "image"), "columns", "rows", "default", and clip elements named
    // "Animation" (name = first attribute; "firstFrame", "lastFrame", "speed"). A clip that
    // could never advance or shows no frame is refused with a line on stderr.
    void Read(rapidxml::xml_node<>* element) override;
    // Advances the playing clip and points the Visual at the frame's cell.
    void Update() override;
    void Shutdown() override;

    // Appends a clip; false (nothing appended) when its frame time is not positive or its
    // last frame comes before its first.
    bool AddClip(const std::string& name, int first, int last, float secondsPerFrame);
    // Switches to the first clip of that name at startFrame (counted from its first frame,
    // wrapping). The playing clip again only restarts its frame time when restart is set. An
    // unknown name changes nothing.
    void Play(const std::string& name, bool restart, int startFrame);
    // The playing clip, or null.
    const AnimationClip* CurrentClip() const;

    // Points the Visual's sprite at the cell of that frame.
    void ShowFrame(int frame);

private:
    void ReadClip(rapidxml::xml_node<>* element, AnimationClip& carried);
    // Passes that many frames at once (a step far longer than a frame).
    void SkipFrames(double frames);
    void ReadGrid(rapidxml::xml_node<>* property, int& value, const char* key);
    std::string Where() const;

    std::string sheet_;  // the spritemap image, for messages
};
