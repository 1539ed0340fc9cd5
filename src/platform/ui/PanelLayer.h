#pragma once
// Floating panels over the game window, drawn with Dear ImGui through fixed-function OpenGL
// and fed from SDL 1.2 events. What the user does in a panel is queued while the panels are
// drawn and carried out by ApplyActions, at a time the owner chooses.

#include <map>
#include <string>
#include <vector>

#include "platform/ui/PanelBar.h"
#include "platform/ui/SdlUiInput.h"

struct ImGuiContext;

namespace Orvane::ui {

class PanelLayer {
public:
    PanelLayer() = default;
    PanelLayer(const PanelLayer&) = delete;
    PanelLayer& operator=(const PanelLayer&) = delete;
    ~PanelLayer();

    // Starts the panels for a window of that size (nothing when running).
    void Init(int windowWidth, int windowHeight);
    // Removes every bar and queued action and stops the panels.
    void Terminate();
    bool Running() const { return context_ != nullptr; }
    void SetWindowSize(int width, int height);
    int WindowWidth() const { return windowWidth_; }
    int WindowHeight() const { return windowHeight_; }
    // Text of the help panel, shown folded in a corner.
    void SetHelp(const std::string& text) { help_ = text; }

    // Shows a bar (a bar of the same name is replaced).
    void AddBar(BarSpec bar);
    void DeleteBar(const std::string& name);
    const BarSpec* FindBar(const std::string& name) const;
    std::vector<std::string> BarNames() const;
    // Where the bar's top-left corner was when last drawn, else where it was asked to be;
    // false when there is no such bar.
    bool BarPosition(const std::string& name, int& x, int& y) const;
    // Where a line of a bar was drawn in the last frame, as its centre; false when it was not.
    bool LineCentre(const std::string& bar, const std::string& line, int& x, int& y) const;

    // True when the event is the panels' (see SdlUiInput::Offer).
    bool OfferEvent(const SDL_Event& event);

    // One frame of every bar without drawing it: input is handed over, actions are queued.
    void Frame(float dt = 1.0f / 60.0f);
    // Frame, then the panels drawn into the current OpenGL context.
    void Draw(float dt = 1.0f / 60.0f);

    void Queue(Action action) { actions_.push_back(std::move(action)); }
    size_t QueuedActions() const { return actions_.size(); }
    // Carries out the queued actions in order through their lines' handlers. An action whose
    // bar or line is gone by then is dropped. Actions queued meanwhile wait for the next call.
    void ApplyActions();

private:
    struct Shown {
        BarSpec spec;
        int generation = 0;  // a new window each time a bar of this name is added
        bool drawn = false;
        int drawnX = 0, drawnY = 0;
        int defaultX = 0, defaultY = 0;
        std::map<std::string, std::string> edits;  // text being typed, by line
        std::map<std::string, bool> editing;       // fields holding the keyboard
        std::map<std::string, Rect> lineRects;
    };

    using Members = std::map<std::string, std::vector<const Line*>>;
    void DrawBar(Shown& bar);
    void DrawLines(Shown& bar, const Members& members, const std::string& group);
    void DrawLine(Shown& bar, const Line& line, const Members& members);
    void DrawHelp();
    void ReadCover();
    Shown* Find(const std::string& name);
    const Shown* Find(const std::string& name) const;

    ImGuiContext* context_ = nullptr;
    bool glReady_ = false;
    int windowWidth_ = 0, windowHeight_ = 0;
    std::string help_;
    std::vector<Shown> bars_;
    int generation_ = 0;
    int defaultPlaces_ = 0;
    std::vector<Action> actions_;
    SdlUiInput input_;
    PanelCover cover_;
    bool textEditing_ = false;
    int previousUnicode_ = 0;  // SDL's text translation before Init, put back by Terminate
};

}  // namespace Orvane::ui
