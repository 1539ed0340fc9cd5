/*
 * Keeps the live objects sorted by id and builds objects from XML. Removal takes two steps: the
 * marking methods and DeleteObject only set a flag, and Purge later takes the flagged objects out
 * of the list and destroys them. The list mutex is not recursive, so methods that take it release
 * it before they call another that does. Loading fills an object the caller supplies and does not
 * add it to the list; archetype files are applied by recursion, with a chain of open paths to stop
 * cycles.
 */
#include "core/ObjectManager.h"

#include <algorithm>
#include <cstdio>

#include "core/ComponentFactory.h"
#include "core/EngineState.h"
#include "core/MessageManager.h"
#include "core/RenderView.h"
#include "core/RoomView.h"
#include "core/TextFile.h"
#include "core/XmlFile.h"
#include "core/XmlProperties.h"

namespace Orvane {

ObjectManager* gObjectManager = nullptr;

namespace {

// Archetype chains deeper than this are refused even without a cycle.
constexpr size_t kMaxArchetypeDepth = 32;

bool ById(const std::unique_ptr<Object>& a, int id) {
    return a->id < id;
}

// Opens an archetype file for the chain; false (with a line on stderr) when it cannot be used.
bool OpenArchetype(XmlFile& file, const std::string& path, const std::vector<std::string>& chain) {
    // The chain holds the files being applied right now. If a.xml names b.xml and b.xml names
    // a.xml, the chain is a, b when a.xml comes up again, and it is refused. A match also means
    // the chain is not empty, so back() is valid.
    if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
        std::fprintf(stderr, "%s: archetype refers back to itself (through %s); ignored\n",
                     path.c_str(), chain.back().c_str());
        return false;
    }
    if (chain.size() >= kMaxArchetypeDepth) {
        std::fprintf(stderr, "%s: archetypes nested too deeply; ignored\n", path.c_str());
        return false;
    }
    if (!file.Load(path)) {
        std::fprintf(stderr, "%s\n", file.error().c_str());
        return false;
    }
    return true;
}

}  // namespace

ObjectManager::~ObjectManager() {
    DestroyAll();
    // Cleared after DestroyAll, so component shutdowns can still reach the manager through the
    // global; a different manager installed there is left alone.
    if (gObjectManager == this) gObjectManager = nullptr;
}

void ObjectManager::AddLive(Object* object) {
    AddLive(std::unique_ptr<Object>(object));
}

void ObjectManager::AddLive(std::unique_ptr<Object> object) {
    if (!object) return;
    std::lock_guard<std::mutex> lock(listMutex_);
    // The id must be final before the object is added, because FindById does a binary search on
    // this order. With ids 1, 3, 5 in the list, a new 4 goes in before the 5; an equal id goes
    // after those already there.
    auto at = std::upper_bound(
        live.begin(), live.end(), object->id,
        [](int id, const std::unique_ptr<Object>& other) { return id < other->id; });
    live.insert(at, std::move(object));
}

void ObjectManager::Update() {
    for (size_t i = 0; i < live.size(); ++i) {
        Object* object = live[i].get();
        // With the engine at pause level 1, an object of level 0 stands still while one of level 1
        // keeps running.
        if (object->pauseLevel >= CurrentPauseLevel()) object->Update();
    }
}

void ObjectManager::Draw() {
    for (size_t i = 0; i < live.size(); ++i)
        live[i]->Draw();
    if (!gEngine || !gEngine->editorOpen) return;
    RenderView* renderer = Renderer::Get();
    const RoomView* rooms = Rooms::Get();
    if (!renderer || !rooms) return;
    const RoomProperties& room = rooms->CurrentRoomProperties();
    float x = room.originX, y = room.originY;
    // The bounds are measured from the origin, so they serve as width and height: origin 100 with
    // a right bound of 640 puts the right edge at 740.
    float w = room.boundRight, h = room.boundBottom;
    renderer->DrawLine(x, y, x + w, y, 1, 1, 1);
    renderer->DrawLine(x + w, y, x + w, y + h, 1, 1, 1);
    renderer->DrawLine(x + w, y + h, x, y + h, 1, 1, 1);
    renderer->DrawLine(x, y + h, x, y, 1, 1, 1);
}

std::vector<std::unique_ptr<Object>> ObjectManager::TakeFlagged() {
    std::lock_guard<std::mutex> lock(listMutex_);
    std::vector<std::unique_ptr<Object>> flagged;
    // Stable, so the objects that stay keep their ascending ids, and the flagged ones are
    // destroyed in that order too.
    auto kept = std::stable_partition(
        live.begin(), live.end(), [](const auto& object) { return !object->markedForDeletion; });
    std::move(kept, live.end(), std::back_inserter(flagged));
    // These slots hold only emptied pointers after the move, and must be gone before the mutex is
    // released.
    live.erase(kept, live.end());
    return flagged;
}

// The objects leave the list under the mutex; they are destroyed without it, so that a
// component's Shutdown may look objects up or delete further ones.
void ObjectManager::Purge() {
    // Taking the flagged objects again after each batch catches those that a shutdown has just
    // flagged; the loop ends when a pass finds none.
    for (auto flagged = TakeFlagged(); !flagged.empty(); flagged = TakeFlagged()) {
        for (auto& object : flagged) {
            object->DestroyComponents();
            object.reset();
        }
    }
}

void ObjectManager::DestroyAll() {
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        for (auto& object : live)
            object->markedForDeletion = true;
    }
    // Called outside the block above, since TakeFlagged locks the same mutex.
    Purge();
    // Shutdowns may not add objects, but if one did it goes too.
    while (!live.empty()) {
        {
            std::lock_guard<std::mutex> lock(listMutex_);
            for (auto& object : live)
                object->markedForDeletion = true;
        }
        Purge();
    }
}

void ObjectManager::MarkExpired(int generation) {
    std::lock_guard<std::mutex> lock(listMutex_);
    for (auto& object : live) {
        if (object->permanent) continue;
        // Widened: a persist from the data may be as large as an int holds.
        long long lastGeneration = static_cast<long long>(object->roomGeneration) + object->persist;
        // An object with roomGeneration 5 and persist 2 survives generation 6 and is flagged at 7.
        // Passing -1 skips the comparison and flags it whatever its persist.
        if (generation == -1 || lastGeneration <= generation) {
            object->markedForDeletion = true;
        }
    }
}

// Covers just the objects MarkExpired passes over. Like it, this only flags; Purge does the
// destroying.
void ObjectManager::MarkPermanent() {
    std::lock_guard<std::mutex> lock(listMutex_);
    for (auto& object : live) {
        if (object->permanent) object->markedForDeletion = true;
    }
}

void ObjectManager::DeleteObject(Object* object) {
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        // The pointer is only compared until a match is found, so one that is not in the list is
        // never followed.
        auto found = std::find_if(live.begin(), live.end(),
                                  [object](const auto& other) { return other.get() == object; });
        if (found == live.end()) return;
        object->markedForDeletion = true;
    }
    // The mutex is already released here. The object itself stays in the list until the next
    // Purge.
    if (gMessageManager) {
        gMessageManager->PostFromObject(object, MessageType::ObjectRemoved, "", object);
    }
}

int ObjectManager::FindIdByName(const std::string& name) {
    std::lock_guard<std::mutex> lock(listMutex_);
    for (const auto& object : live) {
        // The list ascends by id, so the first match has the lowest id.
        if (object->name == name) return object->id;
    }
    return 0;
}

Object* ObjectManager::FindById(int id) {
    if (id == 0) return nullptr;
    std::lock_guard<std::mutex> lock(listMutex_);
    auto found = std::lower_bound(live.begin(), live.end(), id, ById);
    // lower_bound gives the first id not below the wanted one, which may be a different one: among
    // 1, 3, 5 a search for 4 stops at 5, and the comparison turns that into null.
    return found != live.end() && (*found)->id == id ? found->get() : nullptr;
}

Object* ObjectManager::FindByName(const std::string& name) {
    return FindById(FindIdByName(name));
}

void ObjectManager::LoadObject(Object& object, rapidxml::xml_node<>* element) {
    // Each outside call starts with an empty chain; the recursive overloads share it by reference.
    std::vector<std::string> chain;
    LoadObject(object, element, chain);
}

void ObjectManager::LoadComponent(Object& object, rapidxml::xml_node<>* element) {
    std::vector<std::string> chain;
    LoadComponent(object, element, chain);
}

void ObjectManager::LoadObject(Object& object, rapidxml::xml_node<>* element,
                               std::vector<std::string>& chain) {
    if (!element) return;
    std::string name, resource;
    bool permanent = false;
    for (auto* a = element->first_attribute(); a; a = a->next_attribute()) {
        std::string key(a->name(), a->name_size());
        if (key == "name") {
            name.assign(a->value(), a->value_size());
        } else if (key == "resource") {
            resource.assign(a->value(), a->value_size());
        } else if (key == "permanent") {
            permanent = std::string(a->value(), a->value_size()) == "true";
            object.permanent = permanent;
        } else if (key == "persist") {
            int persist = ReadInt(a);
            // A value of -1 leaves the object's persist as it was and does not reset it.
            if (persist != -1) object.persist = persist;
        } else if (key == "pause") {
            object.pauseLevel = ReadInt(a);
        }
    }
    if (!resource.empty()) {
        std::string path = ResolvePath(xmlFolder, resource);
        XmlFile file;
        if (OpenArchetype(file, path, chain)) {
            chain.push_back(path);
            LoadObject(object, file.root(), chain);
            // Popped again so that the chain lists only enclosing files. Two sibling components
            // may then use the same archetype without it being taken for a cycle.
            chain.pop_back();
        }
    }
    // Applied after the archetype, so the element's own name wins, while an absent or empty one
    // leaves the archetype's in place.
    if (!name.empty()) object.name = name;
    for (auto* child = FirstElement(element); child; child = NextElement(child)) {
        LoadComponent(object, child, chain);
    }
    // The archetype pass may have set this from its own attribute. The referring element decides:
    // without the attribute the object ends up not permanent, even if the archetype said true.
    object.permanent = permanent;
}

void ObjectManager::LoadComponent(Object& object, rapidxml::xml_node<>* element,
                                  std::vector<std::string>& chain) {
    if (!element) return;
    std::string type, resource;
    for (auto* a = element->first_attribute(); a; a = a->next_attribute()) {
        std::string key(a->name(), a->name_size());
        if (key == "type") type.assign(a->value(), a->value_size());
        if (key == "resource") resource.assign(a->value(), a->value_size());
    }
    if (!resource.empty()) {
        std::string path = ResolvePath(xmlFolder, resource);
        XmlFile file;
        if (OpenArchetype(file, path, chain)) {
            chain.push_back(path);
            LoadComponent(object, file.root(), chain);
            chain.pop_back();
        }
    }
    const ComponentKind* kind = FindComponentKind(type);
    // An element whose type has no maker ends here, but the archetype it names has been applied by
    // then.
    if (!kind || !kind->make) return;
    // A component the archetype created is reused and read again, so the element overrides only
    // what it mentions. If the archetype gives a Spacial size and rotation and the element only a
    // rotation, the size stays.
    Component* component = object.GetComponent(type);
    if (!component) component = object.AddComponent(kind->make());
    if (component) component->Read(element);
}

}  // namespace Orvane
