/*
 * Reads an object's sound list from XML and plays or stops those sounds by name through the global
 * sound bank. Read turns each child element into a SoundDef and registers its groups; Play and
 * Stop find the definition again and work out which group to use at that moment. GroupNames and
 * GroupName must build names the same way, or a play would ask the bank for a group that was not
 * registered.
 */
#include "audio/SfxManager.h"

#include <iostream>

#include "audio/AudioComponents.h"
#include "audio/SoundBank.h"
#include "core/RoomView.h"
#include "core/XmlProperties.h"

namespace Orvane {

void SfxManager::ParseSound(rapidxml::xml_node<>* element, SoundDef& sound) {
    for (auto* p = element->first_node(); p; p = p->next_sibling()) {
        if (p->type() != rapidxml::node_element || IsSkippable(p)) continue;
        const std::string key = PropertyKey(p);
        if (key == "loopStart") {
            sound.loopStart = ReadInt(p);
        } else if (key == "loopEnd") {
            sound.loopEnd = ReadInt(p);
        } else if (key == "loop") {
            sound.loop = ReadBool(p);
        } else if (key == "count") {
            // The value passes through a lower bound of 1, so a count of 0 in the XML cannot reach
            // Register.
            ReadIntAtLeast(p, 1, sound.count);  // none would leave the sound silent
        } else if (key == "newInst") {
            sound.newInst = ReadBool(p);
        } else if (key == "fadeRate") {
            sound.fadeRate = ReadFloat(p);
        } else if (key == "extension") {
            sound.extension = ReadText(p);
        } else if (key == "keys") {
            // Keys are appended, so a second keys element adds to the first one's list.
            for (auto* k = p->first_node(); k; k = k->next_sibling()) {
                if (k->type() == rapidxml::node_element) sound.keys.push_back(ReadText(k));
            }
        }
    }
}

void SfxManager::Read(rapidxml::xml_node<>* element) {
    if (!element) return;
    for (auto* child = element->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) continue;
        if (!HasPropertyKey(child)) {
            std::cerr << "SfxManager: a sound element <" << child->name()
                      << "> has no name attribute; skipped\n";
            continue;
        }
        const std::string name = PropertyKey(child);
        SoundDef sound;
        sound.file = name;
        // A skippable element still defines a sound under its name, with the SoundDef defaults.
        if (!IsSkippable(child)) ParseSound(child, sound);
        sounds.emplace(name, sound);  // a name already defined keeps its first definition
        // Without a bank the definitions are still kept, but no groups are registered for them.
        if (!gSoundBank) continue;
        for (const std::string& group : GroupNames(sound)) {
            gSoundBank->Register(group, sound.count, sound.loop, sound.loopStart, sound.loopEnd,
                                 sound.extension);
        }
    }
}

// For file "goal" with keys "C" and "D" this gives "goal_C" and "goal_D"; without keys it gives
// just "goal".
std::vector<std::string> SfxManager::GroupNames(const SoundDef& sound) {
    if (sound.keys.empty()) return {sound.file};
    std::vector<std::string> names;
    for (const std::string& key : sound.keys)
        names.push_back(sound.file + "_" + key);
    return names;
}

// The song key is read on each call and not checked against the sound's keys.
std::string SfxManager::GroupName(const SoundDef& sound) {
    if (sound.keys.empty()) return sound.file;
    return sound.file + "_" + CurrentRoom().songKey;
}

void SfxManager::Play(const std::string& name) {
    auto it = sounds.find(name);
    if (it == sounds.end() || !gSoundBank) return;
    gSoundBank->Play(GroupName(it->second), it->second.newInst);
}

void SfxManager::Stop(const std::string& name) {
    auto it = sounds.find(name);
    if (it == sounds.end() || !gSoundBank) return;
    gSoundBank->FadeOut(GroupName(it->second), it->second.fadeRate);
}

Component* MakeSfxManager() {
    return new SfxManager;
}

}  // namespace Orvane
