#pragma once
// Owns the live objects: updates and draws them, destroys the flagged ones, answers look-ups,
// and creates objects and components from XML.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "core/Object.h"

namespace Orvane {

class ObjectManager {
public:
    // Ascending id order. Written only on the main thread; the loader thread reads it under
    // ListMutex(). Do not hold the mutex when calling the operations below that take it.
    std::vector<std::unique_ptr<Object>> live;
    std::string xmlFolder;  // prefix of object resource, room and editor files

    ObjectManager() = default;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;
    ~ObjectManager();

    std::mutex& ListMutex() { return listMutex_; }

    // Takes ownership and inserts in id order (under the mutex). Start is the caller's job.
    void AddLive(Object* object);
    void AddLive(std::unique_ptr<Object> object);

    // Objects whose pause level >= the engine's pause level.
    void Update();
    // Every object; while the editor is open, also the outline of the current room.
    void Draw();
    // Destroys flagged objects, again while their shutdowns flag more.
    void Purge();
    // -1: flag every non-permanent object; else those with roomGeneration + persist <= it.
    void MarkExpired(int generation);
    void MarkPermanent();
    // Flags a live object and posts ObjectRemoved from it to itself; unknown objects are ignored.
    void DeleteObject(Object* object);
    // Flags and destroys every object at once (engine shutdown).
    void DestroyAll();

    // Lowest id with exactly that name, or 0.
    int FindIdByName(const std::string& name);
    // Null for 0 or an id no longer live.
    Object* FindById(int id);
    Object* FindByName(const std::string& name);

    // Applies an object element: archetype first, then attributes and components.
    void LoadObject(Object& object, rapidxml::xml_node<>* element);
    // Applies a component element: archetype first, then creates or reuses and reads.
    void LoadComponent(Object& object, rapidxml::xml_node<>* element);

private:
    void LoadObject(Object& object, rapidxml::xml_node<>* element, std::vector<std::string>& chain);
    void LoadComponent(Object& object, rapidxml::xml_node<>* element,
                       std::vector<std::string>& chain);
    std::vector<std::unique_ptr<Object>> TakeFlagged();

    std::mutex listMutex_;
};

extern ObjectManager* gObjectManager;

}  // namespace Orvane
