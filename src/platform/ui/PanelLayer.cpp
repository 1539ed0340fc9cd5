/*
 * Runs the floating panels one ImGui frame at a time, with or without OpenGL. OfferEvent queues
 * SDL events and answers from cover_, the panel rectangles ReadCover took at the end of the last
 * Frame; the next Frame feeds that queue to ImGui, builds the bars from their specs and queues
 * what the user did. Draw wraps Frame with the GL backend. Handlers run later, in ApplyActions, so
 * they can add or delete bars without disturbing the loop over bars_. Init must come first:
 * without a context the event and frame calls return at once.
 */
#include "platform/ui/PanelLayer.h"

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <backends/imgui_impl_opengl2.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <cfloat>

namespace Orvane::ui {

namespace {

// Keys the panels' text fields and navigation answer to, by SDL 1.2 key code.
void MapKeys(ImGuiIO& io) {
    // ImGui looks its keys up in io.KeysDown through this table, and SdlUiInput::Feed fills
    // KeysDown by SDL key code, so the SDL codes serve as the indices.
    io.KeyMap[ImGuiKey_Tab] = SDLK_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = SDLK_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = SDLK_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = SDLK_UP;
    io.KeyMap[ImGuiKey_DownArrow] = SDLK_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = SDLK_PAGEUP;
    io.KeyMap[ImGuiKey_PageDown] = SDLK_PAGEDOWN;
    io.KeyMap[ImGuiKey_Home] = SDLK_HOME;
    io.KeyMap[ImGuiKey_End] = SDLK_END;
    io.KeyMap[ImGuiKey_Insert] = SDLK_INSERT;
    io.KeyMap[ImGuiKey_Delete] = SDLK_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = SDLK_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = SDLK_SPACE;
    io.KeyMap[ImGuiKey_Enter] = SDLK_RETURN;
    io.KeyMap[ImGuiKey_Escape] = SDLK_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = SDLK_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = SDLK_a;
    io.KeyMap[ImGuiKey_C] = SDLK_c;
    io.KeyMap[ImGuiKey_V] = SDLK_v;
    io.KeyMap[ImGuiKey_X] = SDLK_x;
    io.KeyMap[ImGuiKey_Y] = SDLK_y;
    io.KeyMap[ImGuiKey_Z] = SDLK_z;
}

ImVec4 Colour(int red, int green, int blue, float alpha, float shade = 1.0f) {
    return ImVec4(red / 255.0f * shade, green / 255.0f * shade, blue / 255.0f * shade, alpha);
}

// Callback for ImGui::Combo; data is the line's choices vector. The pointer handed out belongs to
// a string in that vector, so the list must not change during the call.
bool ChoiceText(void* data, int index, const char** out) {
    const auto* choices = static_cast<const std::vector<std::string>*>(data);
    if (index < 0 || index >= static_cast<int>(choices->size())) return false;
    *out = (*choices)[static_cast<size_t>(index)].c_str();
    return true;
}

Rect LastItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

// The label at the left of a field; the field starts at 40 % of the panel's width.
void LabelColumn(const std::string& label) {
    // With the cursor at 6 and 188 pixels available, the field starts at 6 + 75.2 + 4 = 85.2. The
    // width of -FLT_MIN stretches it to the right edge.
    const float start = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label.c_str());
    ImGui::SameLine(start + ImGui::GetContentRegionAvail().x * 0.4f + 4);
    ImGui::SetNextItemWidth(-FLT_MIN);
}

}  // namespace

PanelLayer::~PanelLayer() {
    Terminate();
}

void PanelLayer::Init(int windowWidth, int windowHeight) {
    if (context_) return;
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the panels is written to the working folder.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    MapKeys(io);
    // The font atlas is built on the CPU now, so frames run before any drawing.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 2;
    style.WindowPadding = ImVec2(6, 4);
    style.ItemSpacing = ImVec2(4, 2);
    style.FramePadding = ImVec2(4, 1);
    style.IndentSpacing = 10;
    SetWindowSize(windowWidth, windowHeight);
    defaultPlaces_ = 0;
    textEditing_ = false;
    cover_ = PanelCover{};
    // SDL 1.2 fills keysym.unicode only with this translation on, and the text fields get their
    // characters from it. The earlier setting is kept for Terminate.
    if (SDL_WasInit(SDL_INIT_VIDEO)) previousUnicode_ = SDL_EnableUNICODE(1);
}

// The GL backend goes before the context it works on. Does nothing when not running, so the
// destructor may follow an explicit call. help_ and generation_ survive for a later Init.
void PanelLayer::Terminate() {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    // Without a GL context (the window already gone) the GL calls here do nothing.
    if (glReady_) ImGui_ImplOpenGL2_Shutdown();
    glReady_ = false;
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    bars_.clear();
    actions_.clear();
    input_.Clear();
    cover_ = PanelCover{};
    textEditing_ = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_EnableUNICODE(previousUnicode_);
}

void PanelLayer::SetWindowSize(int width, int height) {
    windowWidth_ = width > 0 ? width : 1;
    windowHeight_ = height > 0 ? height : 1;
}

PanelLayer::Shown* PanelLayer::Find(const std::string& name) {
    for (Shown& bar : bars_) {
        if (bar.spec.name == name) return &bar;
    }
    return nullptr;
}

const PanelLayer::Shown* PanelLayer::Find(const std::string& name) const {
    for (const Shown& bar : bars_) {
        if (bar.spec.name == name) return &bar;
    }
    return nullptr;
}

// Replacing deletes the old bar first, so the new one goes to the end of bars_ without the old
// edits or drawn position. One negative coordinate is enough to get a default place: the first
// such bar sits at 16, the second at 44, the twelfth at 324, and the thirteenth is back at 16.
void PanelLayer::AddBar(BarSpec spec) {
    DeleteBar(spec.name);
    Shown shown;
    // The number becomes part of the ImGui window id, so a replaced bar counts as a new window and
    // takes its position and size from the new spec.
    shown.generation = ++generation_;
    if (spec.x < 0 || spec.y < 0) {
        // New bars without a place of their own are stacked down and to the right.
        const int step = 28 * (defaultPlaces_++ % 12);
        shown.defaultX = 16 + step;
        shown.defaultY = 16 + step;
    }
    shown.spec = std::move(spec);
    bars_.push_back(std::move(shown));
}

void PanelLayer::DeleteBar(const std::string& name) {
    for (auto it = bars_.begin(); it != bars_.end(); ++it) {
        if (it->spec.name == name) {
            bars_.erase(it);
            return;
        }
    }
}

const BarSpec* PanelLayer::FindBar(const std::string& name) const {
    const Shown* bar = Find(name);
    return bar ? &bar->spec : nullptr;
}

std::vector<std::string> PanelLayer::BarNames() const {
    std::vector<std::string> names;
    for (const Shown& bar : bars_)
        names.push_back(bar.spec.name);
    return names;
}

// Prefers the drawn position, which follows the user's dragging, then the place in the spec, then
// the stacked default. x and y are untouched when there is no such bar.
bool PanelLayer::BarPosition(const std::string& name, int& x, int& y) const {
    const Shown* bar = Find(name);
    if (!bar) return false;
    if (bar->drawn) {
        x = bar->drawnX, y = bar->drawnY;
    } else if (bar->spec.x >= 0 && bar->spec.y >= 0) {
        x = bar->spec.x, y = bar->spec.y;
    } else {
        x = bar->defaultX, y = bar->defaultY;
    }
    return true;
}

// Uses the rectangles of the last DrawBar, so a line in a folded group or a collapsed bar has none
// and gives false. Halves are cut off: x 10 with width 25 gives 22.
bool PanelLayer::LineCentre(const std::string& bar, const std::string& line, int& x, int& y) const {
    const Shown* shown = Find(bar);
    if (!shown) return false;
    auto it = shown->lineRects.find(line);
    if (it == shown->lineRects.end()) return false;
    x = static_cast<int>(it->second.x + it->second.w / 2);
    y = static_cast<int>(it->second.y + it->second.h / 2);
    return true;
}

bool PanelLayer::OfferEvent(const SDL_Event& event) {
    if (!context_) return false;
    return input_.Offer(event, cover_);
}

// The order matters: input goes in before NewFrame, textEditing_ is cleared before the fields set
// it again, and ReadCover runs last because it reads the finished windows and that flag.
void PanelLayer::Frame(float dt) {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(windowWidth_), static_cast<float>(windowHeight_));
    // ImGui demands a positive frame time after its first frame.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    input_.Feed(io);
    ImGui::NewFrame();
    textEditing_ = false;
    for (Shown& bar : bars_)
        DrawBar(bar);
    DrawHelp();
    ImGui::Render();
    ReadCover();
}

void PanelLayer::Draw(float dt) {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    // The backend needs a current GL context, so it starts here and not in Init. If that fails,
    // Frame still runs, and input and actions keep working.
    if (!glReady_) glReady_ = ImGui_ImplOpenGL2_Init();
    if (glReady_) ImGui_ImplOpenGL2_NewFrame();
    Frame(dt);
    if (!glReady_) return;
    // The panels draw with the fixed-function pipeline.
    GLint program = 0;
    // glUseProgram is null when GLEW did not find it, and then there is no program to save.
    // Otherwise the caller's program is put back afterwards.
    if (glUseProgram) {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glUseProgram(0);
    }
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    if (glUseProgram) glUseProgram(static_cast<GLuint>(program));
}

void PanelLayer::DrawBar(Shown& bar) {
    const BarSpec& spec = bar.spec;
    const bool placed = spec.x >= 0 && spec.y >= 0;
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(placed ? spec.x : bar.defaultX),
                                   static_cast<float>(placed ? spec.y : bar.defaultY)),
                            ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(
        ImVec2(static_cast<float>(spec.width), static_cast<float>(spec.height)),
        ImGuiCond_Appearing);

    // An average above 140 gets black text: 200, 150, 100 averages 150 and counts as light.
    const bool light = (spec.red + spec.green + spec.blue) / 3 > 140;
    const float alpha = spec.alpha / 255.0f;
    const ImVec4 text = light ? ImVec4(0, 0, 0, 1) : ImVec4(1, 1, 1, 1);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, Colour(spec.red, spec.green, spec.blue, alpha));
    ImGui::PushStyleColor(ImGuiCol_Text, text);
    ImGui::PushStyleColor(ImGuiCol_TitleBg, Colour(spec.red, spec.green, spec.blue, 1, 0.6f));
    ImGui::PushStyleColor(ImGuiCol_TitleBgActive,
                          Colour(spec.red, spec.green, spec.blue, 1, 0.75f));
    ImGui::PushStyleColor(ImGuiCol_TitleBgCollapsed,
                          Colour(spec.red, spec.green, spec.blue, 0.8f, 0.6f));
    ImGui::PushStyleColor(ImGuiCol_FrameBg,
                          light ? ImVec4(1, 1, 1, 0.7f) : ImVec4(0.25f, 0.25f, 0.3f, 0.9f));
    // The title's text is white on the darkened colour.
    const std::string title = spec.label + "###" + spec.name + "." + std::to_string(bar.generation);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
    const bool open = ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleColor();
    const ImVec2 pos = ImGui::GetWindowPos();
    bar.drawn = true;
    bar.drawnX = static_cast<int>(pos.x);
    bar.drawnY = static_cast<int>(pos.y);
    // Cleared before the open check, so a collapsed bar keeps no stale rectangles.
    bar.lineRects.clear();
    if (open) {
        // Sorts the lines by group, by the same rule as BarSpec::ShownOrder, with the top level
        // under the empty string. The group ids are collected first because a line may come before
        // its group. The pointers lead into spec.lines and serve this call alone.
        Members members;
        std::map<std::string, bool> groups;
        for (const Line& line : spec.lines) {
            if (line.kind == LineKind::Group) groups[line.id] = true;
        }
        for (const Line& line : spec.lines) {
            const bool grouped =
                !line.group.empty() && line.group != line.id && groups.count(line.group) != 0;
            members[grouped ? line.group : std::string()].push_back(&line);
        }
        DrawLines(bar, members, std::string());
    }
    // End is due whatever Begin returned. Six colours remain, as the title's was popped already.
    ImGui::End();
    ImGui::PopStyleColor(6);
}

void PanelLayer::DrawLines(Shown& bar, const Members& members, const std::string& group) {
    auto it = members.find(group);
    if (it == members.end()) return;
    for (const Line* line : it->second)
        DrawLine(bar, *line, members);
}

void PanelLayer::DrawLine(Shown& bar, const Line& line, const Members& members) {
    // The line id scopes the fixed labels ##group, ##text and ##choice, which would otherwise
    // collide between lines.
    ImGui::PushID(line.id.c_str());
    Action action;
    action.bar = bar.spec.name;
    action.line = line.id;
    action.kind = line.kind;
    switch (line.kind) {
        case LineKind::Group: {
            const ImGuiTreeNodeFlags flags = line.opened ? ImGuiTreeNodeFlags_DefaultOpen : 0;
            const bool open = ImGui::TreeNodeEx("##group", flags, "%s", line.label.c_str());
            // Taken before the members are drawn, while the group's header is still the last item.
            bar.lineRects[line.id] = LastItemRect();
            if (open) {
                // A group cannot hold itself; members naming it were put at the top level.
                DrawLines(bar, members, line.id);
                ImGui::TreePop();
            }
            break;
        }
        case LineKind::Button:
            if (ImGui::Button(line.label.c_str(), ImVec2(-FLT_MIN, 0))) Queue(action);
            bar.lineRects[line.id] = LastItemRect();
            break;
        case LineKind::Text: {
            LabelColumn(line.label);
            std::string& text = bar.edits[line.id];
            bool& editing = bar.editing[line.id];
            // editing still holds the previous frame's state here. In the frame the field loses
            // the keyboard the buffer is therefore not refreshed yet, and the action below carries
            // the typed text. The frame after reads line.text() again, which shows the change if
            // the handler has made it by then.
            if (!editing) text = line.text ? line.text() : std::string();
            ImGui::InputText("##text", &text);
            editing = ImGui::IsItemActive();
            textEditing_ = textEditing_ || editing;
            bar.lineRects[line.id] = LastItemRect();
            if (ImGui::IsItemDeactivatedAfterEdit()) {
                action.text = text;
                Queue(action);
            }
            break;
        }
        case LineKind::Choice: {
            LabelColumn(line.label);
            int chosen = line.chosen ? line.chosen() : 0;
            auto* choices = const_cast<std::vector<std::string>*>(&line.choices);
            if (ImGui::Combo("##choice", &chosen, ChoiceText, choices,
                             static_cast<int>(line.choices.size()))) {
                action.choice = chosen;
                Queue(action);
            }
            bar.lineRects[line.id] = LastItemRect();
            break;
        }
    }
    ImGui::PopID();
}

void PanelLayer::DrawHelp() {
    if (help_.empty()) return;
    ImGui::SetNextWindowPos(ImVec2(8, static_cast<float>(windowHeight_) - 28), ImGuiCond_Appearing,
                            ImVec2(0, 0));
    ImGui::SetNextWindowCollapsed(true, ImGuiCond_Appearing);
    ImGui::Begin("Help###help", nullptr,
                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::TextUnformatted(help_.c_str());
    ImGui::End();
}

// Goes through ImGui's internal window list, because open choice lists and pop-ups have to count
// as well as the bars. Tooltips and windows that ignore the mouse are left out, so they claim no
// click themselves.
void PanelLayer::ReadCover() {
    cover_ = PanelCover{};
    const ImGuiContext& g = *context_;
    for (const ImGuiWindow* w : g.Windows) {
        if (!w->Active || w->Hidden) continue;
        if (w->Flags & (ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_NoMouseInputs)) continue;
        cover_.windows.push_back({w->Pos.x, w->Pos.y, w->Size.x, w->Size.y});
    }
    cover_.popupOpen = g.OpenPopupStack.Size > 0;
    cover_.textEditing = textEditing_;
}

void PanelLayer::ApplyActions() {
    std::vector<Action> now;
    now.swap(actions_);
    for (const Action& action : now) {
        // Looked up by name for each action, because an earlier handler may have changed bars_ and
        // moved or removed what a pointer led to.
        const Shown* bar = Find(action.bar);
        const Line* line = bar ? bar->spec.FindLine(action.line) : nullptr;
        if (!line || !line->act) continue;
        // A handler may delete its own bar.
        std::function<void(const Action&)> act = line->act;
        act(action);
    }
}

}  // namespace Orvane::ui
