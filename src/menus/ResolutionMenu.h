#pragma once
// The menu of screen resolutions reached from the options menu. Its entries are objects of the
// room (each with a Spacial, a Visual and a Text) named in its XML, each with a command, mostly
// a resolution change. While reading it hides every resolution whose shape differs from the
// desktop's, so only resolutions of the display's shape are offered. It shares the menu stack,
// the selector and the pause rule with Menu.

#include <memory>
#include <string>
#include <vector>

#include "core/Commands.h"
#include "menus/Menu.h"

struct ResolutionEntry {
    std::string name;                           // the entry object
    int id = 0;                                 // resolved by Start; 0 when no object has the name
    std::unique_ptr<Orvane::ICommand> command;  // may be none
    long pixels = 0;                            // width x height of a resolution change, else 0
};

class ResolutionMenu : public Menu {
public:
    static constexpr float kAspectTolerance = 0.01f;

    std::vector<std::string> hiddenNames;  // entry objects hidden for a wrong shape
    // Listed entries: the resolutions largest first, in the places the XML gives resolutions;
    // every other entry (such as "Back") where the XML puts it.
    std::vector<ResolutionEntry> entries;

    std::string Name() const override { return "ResolutionMenu"; }
    void Reset() override;
    // Pass 1 over the typed elements finds the resolutions of the wrong shape; pass 2 over the
    // keys lists the others ("buttonObj" and a "Command" element per "Button"), which are
    // then ordered by size.
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    // The backdrop's opacity onto every entry object.
    void Draw() override;
    void HandleMessage(const Orvane::Message& message) override;
    // Resolves the entries, hides the filtered ones for good and empties the menu stack.
    void Start() override;

    void SetActive(bool value) override;
    void HandleInput() override;
    void SelectCurrent() override { Select(selected); }
    void Select(int index);

    int EntryCount() const { return static_cast<int>(entries.size()); }

private:
    void FindHidden(rapidxml::xml_node<>* element, float aspect);
    void ReadEntries(rapidxml::xml_node<>* element);
    void SortBySize();
    void LayOut();
    void ShowEntries(bool shown);
    Orvane::Object* EntryObject(int index) const;
};
