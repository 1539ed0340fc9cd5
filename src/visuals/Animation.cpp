#include "visuals/Animation.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "core/Dostep.h"
#include "core/Object.h"
#include "core/ObjectLookup.h"
#include "core/XmlProperties.h"
#include "visuals/TextureIds.h"
#include "visuals/Visual.h"
#include "visuals/VisualsComponents.h"

namespace {

// Defaults of a first clip that leaves a key out: a still frame 0 at ten frames a second.
constexpr int kDefaultFrame = 0;
constexpr float kDefaultSecondsPerFrame = 0.1f;
// More frames than this in one step are skipped by arithmetic instead of one by one.
constexpr float kMaxFramesStepped = 1024;

// The non-negative remainder.
int Wrap(long long value, int length) {
    if (length <= 0) return 0;
    // C++ keeps the sign of the value: -1 % 4 is -1, which becomes 3.
    const long long r = value % length;
    return static_cast<int>(r < 0 ? r + length : r);
}

}  // namespace

void Animation::Reset() {
    visual = owner ? owner->GetComponentAs<Visual>("Visual") : nullptr;
    // Without a Visual the clips can still be read and chosen, but Update returns early and
    // nothing is shown.
    if (owner && !visual) {
        Orvane::ReportMissing("animation", owner, "Visual before its Animation",
                              "it does not animate");
    }
    columns = rows = 2;
    secondsPerFrame = 1;
    timeInFrame = 0;
    currentFrame = 0;
    firstFrame = 0;
    lastFrame = 3;
    speedMultiplier = 1;
    clipIndex = -1;
    clips.clear();
    sheet_.clear();
}

void Animation::Read(rapidxml::xml_node<>* element) {
    if (!element) return;
    std::string defaultClip;
    // Shared by the clips of this element: a key one clip leaves out keeps the value of the clip
    // before it, even a refused one.
    AnimationClip carried{"", kDefaultFrame, kDefaultFrame, kDefaultSecondsPerFrame};
    for (auto* p = Orvane::FirstElement(element); p; p = Orvane::NextElement(p)) {
        if (std::string(p->name(), p->name_size()) == "Animation") {
            ReadClip(p, carried);
            continue;
        }
        if (Orvane::IsSkippable(p)) continue;
        const std::string key = Orvane::PropertyKey(p);
        if (key == "spritemap") {
            for (auto* f = Orvane::FirstElement(p); f; f = Orvane::NextElement(f)) {
                if (Orvane::IsSkippable(f) || Orvane::PropertyKey(f) != "image") continue;
                sheet_ = Orvane::ReadText(f);
                if (!visual) continue;
                visual->sprite.hasTexture = true;
                visual->sprite.textureId = Orvane::LoadTexture(sheet_);
            }
        } else if (key == "columns") {
            ReadGrid(p, columns, "columns");
        } else if (key == "rows") {
            ReadGrid(p, rows, "rows");
        } else if (key == "default") {
            defaultClip = Orvane::ReadText(p);
        }
    }
    // Started after the loop, so the default key may stand before its clip, and the grid is final
    // when the first frame is shown.
    if (!defaultClip.empty()) Play(defaultClip, true, 0);
}

// The address tells which dimension is being read; the other counts as it stands, 2 after Reset if
// its key has not come yet. So 1073741824 columns with 2 rows make 2147483648 cells, one over
// INT_MAX, and are refused.
void Animation::ReadGrid(rapidxml::xml_node<>* property, int& value, const char* key) {
    const int read = Orvane::ReadInt(property);
    const int other = &value == &columns ? rows : columns;
    // The cell count is the sprite's image size, an int.
    if (read > 0 && static_cast<long long>(read) * other <= INT_MAX) {
        value = read;
        return;
    }
    std::fprintf(stderr, "animation: %s: %s \"%s\" is not a usable count; kept %d\n",
                 Where().c_str(), key, Orvane::ReadText(property).c_str(), value);
}

void Animation::ReadClip(rapidxml::xml_node<>* element, AnimationClip& carried) {
    // The first attribute is taken as the name, whatever it is called.
    const rapidxml::xml_attribute<>* name = element->first_attribute();
    carried.name = name ? std::string(name->value(), name->value_size()) : std::string();
    for (auto* p = Orvane::FirstElement(element); p; p = Orvane::NextElement(p)) {
        if (Orvane::IsSkippable(p)) continue;
        const std::string key = Orvane::PropertyKey(p);
        if (key == "firstFrame") carried.firstFrame = Orvane::ReadInt(p);
        if (key == "lastFrame") carried.lastFrame = Orvane::ReadInt(p);
        if (key == "speed") carried.secondsPerFrame = Orvane::ReadFloat(p);
    }
    if (!AddClip(carried.name, carried.firstFrame, carried.lastFrame, carried.secondsPerFrame)) {
        std::fprintf(stderr,
                     "animation: %s: clip \"%s\" (frames %d to %d, %g s a frame) would never "
                     "play; refused\n",
                     Where().c_str(), carried.name.c_str(), carried.firstFrame, carried.lastFrame,
                     carried.secondsPerFrame);
    }
}

// The negated test also refuses NaN. A repeated name is accepted, but Play finds the first clip of
// that name.
bool Animation::AddClip(const std::string& name, int first, int last, float seconds) {
    // A frame time of 0 would never leave the frame loop; frames backwards show nothing.
    if (!(seconds > 0) || last < first) return false;
    clips.push_back({name, first, last, seconds});
    return true;
}

// Asking for the clip already playing keeps its frame and ignores startFrame; an unknown name
// changes nothing.
void Animation::Play(const std::string& name, bool restart, int startFrame) {
    if (const AnimationClip* playing = CurrentClip(); playing && playing->name == name) {
        if (restart) timeInFrame = 0;
        return;
    }
    for (size_t i = 0; i < clips.size(); ++i) {
        const AnimationClip& clip = clips[i];
        if (clip.name != name) continue;
        clipIndex = static_cast<int>(i);
        firstFrame = clip.firstFrame;
        lastFrame = clip.lastFrame;
        const long long length = static_cast<long long>(lastFrame) - firstFrame + 1;
        // startFrame counts from the clip's first frame and wraps: 5 in a clip of 10 to 13 gives
        // 10 + 1 = 11.
        currentFrame = length > 0 && length <= INT_MAX
                           ? firstFrame + Wrap(startFrame, static_cast<int>(length))
                           : firstFrame;
        secondsPerFrame = clip.secondsPerFrame;
        timeInFrame = 0;
        ShowFrame(currentFrame);
        return;
    }
}

const AnimationClip* Animation::CurrentClip() const {
    return clipIndex >= 0 && clipIndex < static_cast<int>(clips.size()) ? &clips[clipIndex]
                                                                        : nullptr;
}

void Animation::Update() {
    if (clipIndex < 0 || !visual) return;
    timeInFrame += Orvane::StepTime() * speedMultiplier;
    // An infinite time would never be used up by the loop below.
    if (!std::isfinite(timeInFrame)) timeInFrame = 0;
    // Frame times set by scripts are not checked on the way in: a frame time of 0 or less
    // holds the frame rather than looping for ever.
    if (secondsPerFrame > 0) {
        const double frames = static_cast<double>(timeInFrame) / secondsPerFrame;
        if (frames > kMaxFramesStepped) SkipFrames(std::floor(frames));
        // 0.25 s at 0.1 s a frame advances two frames and keeps 0.05 s for the next step. After
        // SkipFrames the time is below one frame, and the loop does not run.
        while (timeInFrame >= secondsPerFrame) {
            timeInFrame -= secondsPerFrame;
            currentFrame = currentFrame >= lastFrame ? firstFrame : currentFrame + 1;
        }
    }
    ShowFrame(currentFrame);
}

// In a clip of 0 to 3 at frame 2, 2049 frames leave 2049 mod 4 = 1, so frame 3 comes up. A frame
// outside the clip's range stays put; the time is reduced either way.
void Animation::SkipFrames(double frames) {
    timeInFrame = std::fmod(timeInFrame, secondsPerFrame);
    const long long length = static_cast<long long>(lastFrame) - firstFrame + 1;
    if (length <= 0 || length > INT_MAX || currentFrame < firstFrame || currentFrame > lastFrame)
        return;
    const long long skipped =
        static_cast<long long>(std::fmod(frames, static_cast<double>(length)));
    currentFrame = firstFrame + Wrap(currentFrame - firstFrame + skipped, static_cast<int>(length));
}

void Animation::ShowFrame(int frame) {
    if (!visual || columns <= 0 || rows <= 0) return;
    const int column = Wrap(frame, columns);
    const int row = (frame - column) / columns;
    // The units give cells whole sizes: 4 columns by 2 rows make an image size of 8 and cells 2
    // wide and 4 high, so frame 5, in column 1 and row 1, starts at 2, 4.
    visual->sprite.SetSection(columns * rows, rows * column, columns * row, rows, columns);
}

void Animation::Shutdown() {
    clips.clear();
    clipIndex = -1;
}

std::string Animation::Where() const {
    std::string where = "object \"" + (owner ? owner->name : std::string()) + "\"";
    if (!sheet_.empty()) where += " (sheet \"" + sheet_ + "\")";
    return where;
}

namespace Orvane {

Component* MakeAnimation() {
    return new Animation;
}

}  // namespace Orvane
