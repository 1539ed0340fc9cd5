/*
 * Runs a menu whose entries are room objects, offering resolutions that fit the desktop's shape.
 * Read filters the XML, builds the entries and sorts them; Start then turns their names into
 * object ids, which layout, selection and drawing look up again at each use. SetActive keeps the
 * menu stack, pause level and selector in line with the open flag. Update handles input first and
 * then sets visibility from the state that input left behind.
 */
#include "menus/ResolutionMenu.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/Window.h"
#include "core/XmlProperties.h"
#include "menus/MenuCommands.h"
#include "menus/MenuInput.h"
#include "menus/MenuStack.h"
#include "menus/MenusComponents.h"
#include "visuals/Camera.h"
#include "visuals/Text.h"
#include "visuals/Visual.h"

using Orvane::FirstElement;
using Orvane::NextElement;

namespace {

std::string ElementName(const rapidxml::xml_node<>* node) {
    return std::string(node->name(), node->name_size());
}

Visual* VisualOf(Orvane::Object* object) {
    return object ? object->GetComponentAs<Visual>("Visual") : nullptr;
}

}  // namespace

void ResolutionMenu::Reset() {
    entries.clear();
    open = false;
    // With no entries left this only sets selected to 0; the selector object stays where it is.
    Select(0);
}

void ResolutionMenu::Read(rapidxml::xml_node<>* element) {
    inputDelay = 0;
    toggleKey = togglePadButton = -1;
    // Without a window (scripted runs) the desktop's shape is unknown and nothing is hidden.
    const float aspect = Orvane::gWindow ? Orvane::gWindow->aspect : 0.0f;
    // FindHidden must run before ReadEntries, which leaves out the names it collects.
    if (aspect > 0) FindHidden(element, aspect);
    ReadEntries(element);
    SortBySize();
}

// Walks the typed elements of each Button. The String with the object's name has to come before
// the Command, because the name is stored as soon as the command's size proves to be the wrong
// shape. Likewise, the type String may stand before or after the two numbers, as the test is
// repeated after each part.
void ResolutionMenu::FindHidden(rapidxml::xml_node<>* element, float aspect) {
    for (auto* button = FirstElement(element); button; button = NextElement(button)) {
        if (ElementName(button) != "Button") continue;
        std::string name;
        for (auto* p = FirstElement(button); p; p = NextElement(p)) {
            const std::string kind = ElementName(p);
            if (kind == "String") name = Orvane::ReadText(p);
            if (kind != "Command") continue;
            bool resolution = false, hidden = false;
            int numbers = 0;
            unsigned width = 0, height = 0;
            for (auto* c = FirstElement(p); c; c = NextElement(c)) {
                const std::string part = ElementName(c);
                if (part == "String" && Orvane::ReadText(c) == "ChangeResolutionCommand")
                    resolution = true;
                if (part == "UInt" && numbers < 2) {
                    (numbers == 0 ? width : height) = Orvane::ReadUnsigned(c);
                    ++numbers;
                }
                // Waits until the type and both numbers are known. The hidden flag keeps one
                // command from adding its name twice, and a zero width is kept out of the division
                // below.
                if (!resolution || numbers < 2 || hidden || width == 0) continue;
                // The ratio is height over width, so aspect must be given the same way round. On a
                // 1920 x 1080 desktop (0.5625), 1024 x 768 gives 0.75 and is hidden, while 1366 x
                // 768 gives about 0.562 and stays within the tolerance.
                const float ratio = static_cast<float>(height) / static_cast<float>(width);
                if (ratio > aspect + kAspectTolerance || ratio < aspect - kAspectTolerance) {
                    hiddenNames.push_back(name);
                    hidden = true;
                }
            }
        }
    }
}

void ResolutionMenu::ReadEntries(rapidxml::xml_node<>* element) {
    using namespace Orvane;
    for (auto* p = FirstElement(element); p; p = NextElement(p)) {
        if (ElementName(p) != "Button") {
            // Keys outside the Buttons are offered to ReadToggle, which takes the menu's toggle
            // settings.
            if (!IsSkippable(p)) ReadToggle(PropertyKey(p), ReadText(p));
            continue;
        }
        // The name and the command of one Button make one entry, so they never fall out of
        // step.
        ResolutionEntry entry;
        bool named = false, skipped = false;
        for (auto* c = FirstElement(p); c && !skipped; c = NextElement(c)) {
            if (ElementName(c) == "Command") {
                const CommandData data = ReadCommandData(c);
                entry.command = MakeMenuCommand(data.type, data.first, data.object, data.second);
                // The width is widened to long before multiplying. 1280 x 720 gives 921600; any
                // other command leaves pixels at 0, which SortBySize reads as "not a resolution".
                if (data.type == "ChangeResolutionCommand" && data.first > 0 && data.second > 0)
                    entry.pixels = static_cast<long>(data.first) * data.second;
                continue;
            }
            if (IsSkippable(c) || PropertyKey(c) != "buttonObj") continue;
            entry.name = ReadText(c);
            named = true;
            skipped =
                std::find(hiddenNames.begin(), hiddenNames.end(), entry.name) != hiddenNames.end();
        }
        if (skipped) continue;
        if (!named) {
            std::fprintf(stderr, "ResolutionMenu: a Button without \"buttonObj\" is left out\n");
            continue;
        }
        entries.push_back(std::move(entry));
    }
}

// However the data lists them, a player reads the sizes from the largest down. Only the
// resolutions move, among the places they hold, so the other entries keep theirs.
void ResolutionMenu::SortBySize() {
    // For 1280 x 720, Back, 1920 x 1080 the places are 0 and 2. After sorting, 1920 x 1080 goes to
    // place 0 and 1280 x 720 to place 2, with Back still at 1.
    std::vector<size_t> places;
    std::vector<ResolutionEntry> sizes;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].pixels == 0) continue;
        places.push_back(i);
        // Moving leaves an entry without its command until the last loop refills the place; places
        // and sizes have equal length, so every gap is filled.
        sizes.push_back(std::move(entries[i]));
    }
    // Stable, so resolutions with the same pixel count keep their XML order.
    std::stable_sort(
        sizes.begin(), sizes.end(),
        [](const ResolutionEntry& a, const ResolutionEntry& b) { return a.pixels > b.pixels; });
    for (size_t k = 0; k < places.size(); ++k)
        entries[places[k]] = std::move(sizes[k]);
}

// Names become ids here rather than in Read. Without an object manager the ids are 0 and the
// hidden objects are left alone.
void ResolutionMenu::Start() {
    auto* objects = Orvane::gObjectManager;
    for (ResolutionEntry& entry : entries)
        entry.id = objects ? objects->FindIdByName(entry.name) : 0;
    for (const std::string& name : hiddenNames) {
        // Once is enough: filtered names never became entries, so ShowEntries does not turn them
        // visible again.
        if (Visual* v = VisualOf(objects ? objects->FindByName(name) : nullptr))
            v->sprite.visible = false;
    }
    MenuStack::Clear();
}

void ResolutionMenu::Shutdown() {
    // The stack holds plain pointers, so the menu must leave it before it goes away.
    MenuStack::Remove(this);
    entries.clear();
}

Orvane::Object* ResolutionMenu::EntryObject(int index) const {
    if (index < 0 || index >= EntryCount() || !Orvane::gObjectManager) return nullptr;
    return Orvane::gObjectManager->FindById(entries[index].id);
}

void ResolutionMenu::Draw() {
    Visual* own = OwnVisual();
    if (!own) return;
    for (int i = 0; i < EntryCount(); ++i) {
        if (Visual* v = VisualOf(EntryObject(i)))
            v->sprite.command.opacity = own->sprite.command.opacity;
    }
}

void ResolutionMenu::HandleMessage(const Orvane::Message& message) {
    if (message.type != Orvane::MessageType::Show) return;
    if (Visual* visual = OwnVisual()) visual->sprite.visible = true;
    SetActive(true);
}

// Centres the entries on the camera. Each line starts 8 units left of centre per character, so a
// 10-character text starts 80 units left. Rows follow list order, 16 units apart, and the old
// vertical positions count only through their span: with y values 100, 116 and 132 and the camera
// at 200, the rows land at 184, 200 and 216.
void ResolutionMenu::LayOut() {
    const Spacial* camera = Orvane::ActiveCameraSpacial();
    if (!camera) return;
    const float cx = camera->working.x, cy = camera->working.y;
    float smallest = FLT_MAX, largest = 0;
    std::vector<Spacial*> placed;
    for (int i = 0; i < EntryCount(); ++i) {
        Orvane::Object* object = EntryObject(i);
        Spacial* s = object ? object->GetComponentAs<Spacial>("Spacial") : nullptr;
        if (!s) continue;
        placed.push_back(s);
        const Text* text = object->GetComponentAs<Text>("Text");
        if (!text) continue;
        s->working.x = cx - 8.0f * static_cast<float>(text->GetString().size());
        smallest = std::min(smallest, s->working.y);
        largest = std::max(largest, s->working.y);
    }
    if (placed.empty()) return;
    const float span = largest - smallest;
    for (size_t k = 0; k < placed.size(); ++k)
        placed[k]->working.y = cy - span * 0.5f + 16.0f * static_cast<float>(k);
}

void ResolutionMenu::SetActive(bool value) {
    // Laid out only on the change from closed to open, and before Select below, which copies the
    // entry's position to the selector.
    if (value && !open) LayOut();
    open = value;
    if (value) {
        // A Show reaching the open menu brings it to the top, where it stands once.
        MenuStack::Remove(this);
        MenuStack::Push(this);
        Orvane::SetPendingPauseLevel(1);
        Select(0);
        inputDelay = kInputDelay;
        ShowMenuSelector(true);
        return;
    }
    // The pause and the selector are given up only when LeaveStack returns true; otherwise they
    // stay as they are.
    if (LeaveStack()) {
        Orvane::SetPendingPauseLevel(0);
        ShowMenuSelector(false);
    }
    inputDelay = kInputDelay;
}

void ResolutionMenu::Select(int index) {
    // Stored before the objects are looked up, so the choice holds even when the selector cannot
    // be placed.
    selected = index;
    Orvane::Object* entry = EntryObject(index);
    Spacial* s = entry ? entry->GetComponentAs<Spacial>("Spacial") : nullptr;
    const Text* text = entry ? entry->GetComponentAs<Text>("Text") : nullptr;
    Orvane::Object* selector =
        Orvane::gObjectManager ? Orvane::gObjectManager->FindByName("permMenuSelector") : nullptr;
    Spacial* mark = selector ? selector->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (!s || !text || !mark || !Orvane::ActiveCameraSpacial()) return;
    const float length = static_cast<float>(text->GetString().size());
    // The selector is stretched to the text's length: for 10 characters at x 100 it gets scale 10
    // and x 200. It takes the entry's row and a z one higher.
    mark->working.scaleX = length;
    mark->working.x = s->working.x + 10 * length;
    mark->working.y = s->working.y;
    mark->working.z = s->working.z + 1;
}

void ResolutionMenu::HandleInput() {
    using namespace Orvane;
    if (!TakeToggle()) return;
    const int count = EntryCount();
    if (MenuNextPressed()) {
        // Both directions wrap round: with 5 entries, next from 4 goes to 0 and previous from 0
        // goes to 4. The count check keeps an empty list from selecting -1.
        if (count > 0) Select(selected + 1 < count ? selected + 1 : 0);
    } else if (MenuPreviousPressed()) {
        if (count > 0) Select(selected - 1 >= 0 ? selected - 1 : count - 1);
    } else if (MenuPadIndexPressed(kPadIndexB)) {
        SetActive(false);
    }
    // Tested apart from the movement, so a confirm in the same frame as a move runs the newly
    // selected entry. An entry without a command does nothing.
    if (MenuConfirmPressed() && selected >= 0 && selected < count && entries[selected].command)
        entries[selected].command->Execute();
}

void ResolutionMenu::ShowEntries(bool shown) {
    for (int i = 0; i < EntryCount(); ++i) {
        if (Visual* v = VisualOf(EntryObject(i))) v->sprite.visible = shown;
    }
}

void ResolutionMenu::Update() {
    HandleInput();
    Visual* own = OwnVisual();
    if (!open) {
        if (own) own->sprite.visible = false;
        ShowEntries(false);
        return;
    }
    // A menu covered by another hides its entries but leaves its own backdrop as it was.
    if (!IsTop()) {
        ShowEntries(false);
        return;
    }
    ShowEntries(true);
    if (own) own->sprite.visible = true;
    // Escape waits until the delay set by SetActive has run out. Closing here comes after the
    // visibility was set, so the branch for a closed menu hides the backdrop and entries on the
    // next update.
    if (Orvane::MenuKeyPressed(Orvane::MenuKey::Escape) && inputDelay <= 0) SetActive(false);
}

namespace Orvane {

Component* MakeResolutionMenu() {
    return new ResolutionMenu;
}

}  // namespace Orvane
