/*
 * Turns the keyframe tracks of a JSON file into timelines and hands each one to the bone it names.
 * ReadAnimationFile walks the "bones" object: ReadTracks fills the translate, rotate and scale
 * lists, ReadSlotTrack adds the attachments of the bone's first slot, and the sorted result
 * replaces the bone's timeline. The track readers share ForEachKey, which goes through the keys in
 * file order while the reader keeps one running key and copies it into the list after each. Values
 * therefore carry over from key to key unless a reader resets them.
 */
#include "visuals/AnimationFile.h"

#include <algorithm>
#include <iostream>
#include <unordered_map>

#include "visuals/JsonFile.h"

using Orvane::JsonFile;
using Orvane::MemberName;
using Orvane::StringOf;

namespace {

// Complaint lines of the reader go to standard output, one flushed line each.
void Say(const std::string& line) {
    std::cout << line << std::endl;
}

// The first four elements of a curve array as numbers; false (reported) when it has fewer
// than four or one of them is not a number.
bool CurveNumbers(const JsonFile& file, const rapidjson::Value& array, const std::string& key,
                  float (&out)[4]) {
    // Elements past the fourth are ignored, so an array of five still gives a curve.
    if (array.Size() < 4) {
        file.Complain(key, "has " + std::to_string(array.Size()) +
                               " elements, fewer than the four of a curve; ignored");
        return false;
    }
    // Gathered here first, so that a bad third element leaves the caller's array as it was instead
    // of half overwritten.
    float numbers[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!file.Number(array[i], key + "[" + std::to_string(i) + "]", numbers[i])) return false;
    }
    std::copy(numbers, numbers + 4, out);
    return true;
}

// "curve" of a key: four control points, handed to use(n), or "stepped" for no change.
template <class UseNumbers>
void ReadCurveWith(const JsonFile& file, const rapidjson::Value& value, const std::string& key,
                   const char* track, UseNumbers use) {
    if (value.IsArray()) {
        float n[4];
        // With an unreadable array use() is not called, so the caller keeps the curve it already
        // holds.
        if (CurveNumbers(file, value, key, n)) use(n);
    } else if (value.IsString()) {
        const std::string text = StringOf(value);
        // "stepped" passes without a message and, like a key that has no curve member, leaves the
        // caller's curve alone.
        if (text != "stepped")
            Say(std::string("Unknown curve type in anim ") + track + ": " + text);
    } else {
        file.Complain(key, "is neither an array nor a string; ignored");
    }
}

// The curve of a translate or rotate key.
void ReadCurve(const JsonFile& file, const rapidjson::Value& value, const std::string& key,
               const char* track, KeyCurve& curve) {
    ReadCurveWith(file, value, key, track, [&](const float(&n)[4]) {
        curve = KeyCurve{n[0], n[1], n[2], n[3]};
    });
}

// Calls read(member name, value, key path) for every member of every key object of the
// track, then add() once per key; the running values live in the caller.
template <class ReadMember, class AddKey>
void ForEachKey(const JsonFile& file, const rapidjson::Value& track, const std::string& where,
                ReadMember read, AddKey add) {
    for (rapidjson::SizeType i = 0; i < track.Size(); ++i) {
        const std::string place = where + "[" + std::to_string(i) + "]";
        // An entry that is no object adds no key and leaves the running values untouched; the next
        // good key carries on from the one before it.
        if (!file.IsObject(track[i], place)) continue;
        for (const auto& member : track[i].GetObject()) {
            const std::string name = MemberName(member.name);
            read(name, member.value, place + "." + name);
        }
        // The key is added after its last member because JSON members come in any order: "time"
        // may follow "x".
        add();
    }
}

void ReadTranslate(const JsonFile& file, const rapidjson::Value& track, const std::string& where,
                   std::vector<TranslateKey>& keys) {
    // Declared outside the key loop so that a missing member repeats the last value read. The keys
    // {time 0, x 5, y 2} and {time 1, x 9} give (0, 5, 2) and (1, 9, 2).
    TranslateKey running;
    ForEachKey(
        file, track, where,
        [&](const std::string& name, const rapidjson::Value& value, const std::string& key) {
            if (name == "time") {
                file.Number(value, key, running.time);
            } else if (name == "x") {
                file.Number(value, key, running.x);
            } else if (name == "y") {
                file.Number(value, key, running.y);
            } else if (name == "curve") {
                ReadCurve(file, value, key, "translate", running.curve);
            } else {
                Say("Unhandled parameter in anim translate: " + name);
            }
        },
        [&] { keys.push_back(running); });
}

void ReadRotate(const JsonFile& file, const rapidjson::Value& track, const std::string& where,
                std::vector<RotateKey>& keys) {
    // The angle is stored as read, relative to the setup pose; BuildBoneSequences adds the bone's
    // setup rotation when it plays the key.
    RotateKey running;
    ForEachKey(
        file, track, where,
        [&](const std::string& name, const rapidjson::Value& value, const std::string& key) {
            if (name == "time") {
                file.Number(value, key, running.time);
            } else if (name == "angle") {
                file.Number(value, key, running.angle);
            } else if (name == "curve") {
                ReadCurve(file, value, key, "rotate", running.curve);
            }
        },
        [&] { keys.push_back(running); });
}

void ReadScale(const JsonFile& file, const rapidjson::Value& track, const std::string& where,
               std::vector<ScaleKey>& keys) {
    ScaleKey running;
    ForEachKey(
        file, track, where,
        [&](const std::string& name, const rapidjson::Value& value, const std::string& key) {
            if (name == "time") {
                file.Number(value, key, running.time);
            } else if (name == "x") {
                file.Number(value, key, running.x);
            } else if (name == "y") {
                file.Number(value, key, running.y);
            } else if (name == "curve") {
                // Scale curves are not played; the reader shows what it skipped.
                ReadCurveWith(file, value, key, "scale", [](const float(&n)[4]) {
                    std::cout << n[0] << ", " << n[1] << ", " << n[2] << ", " << n[3]
                              << " scale curve" << std::endl;
                });
            }
        },
        [&] { keys.push_back(running); });
}

void ReadAttachments(const JsonFile& file, const rapidjson::Value& track, const std::string& where,
                     std::vector<AttachmentKey>& keys) {
    // {time 1, name "a"} followed by {name "b"} gives two keys at time 1, while {time 2} after
    // them gives a key with no name rather than a second "b".
    AttachmentKey running;
    ForEachKey(
        file, track, where,
        [&](const std::string& name, const rapidjson::Value& value, const std::string& key) {
            if (name == "time") {
                file.Number(value, key, running.time);
            } else if (name == "name") {
                file.String(value, key, running.name);
            } else {
                Say("Unhandled parameter in anim slots: " + name);
            }
        },
        [&] {
            keys.push_back(running);
            running.name.clear();  // the time carries over, the name does not
        });
}

// The value must already be known to be an object, as GetObject requires it; the caller checks.
// Keys are appended, so a track name that appears twice in one bone ends up as one list, put in
// order by the later sort.
void ReadTracks(const JsonFile& file, const rapidjson::Value& tracks, const std::string& where,
                BoneTimeline& timeline) {
    for (const auto& member : tracks.GetObject()) {
        const std::string name = MemberName(member.name);
        // Tested before the array check, so a track of another name is passed over without a
        // complaint whatever its type.
        if (name != "translate" && name != "rotate" && name != "scale") continue;
        const std::string key = where + "." + name;
        if (!file.IsArray(member.value, key)) continue;
        if (name == "translate") ReadTranslate(file, member.value, key, timeline.translate);
        if (name == "rotate") ReadRotate(file, member.value, key, timeline.rotate);
        if (name == "scale") ReadScale(file, member.value, key, timeline.scale);
    }
}

// Members of an object by name, the first of a name winning as in a member search; one look-up
// per bone keeps a file of many bones linear.
using MembersByName = std::unordered_map<std::string, const rapidjson::Value*>;

// Null, for a file without the object, gives an empty map. The values point into the loaded
// document, so the map must not outlive the JsonFile it was made from.
MembersByName IndexMembers(const rapidjson::Value* object) {
    MembersByName byName;
    if (!object) return byName;
    byName.reserve(object->MemberCount());
    for (const auto& member : object->GetObject())
        byName.emplace(MemberName(member.name), &member.value);
    return byName;
}

// The attachment track of the bone's first slot, when the file has one.
void ReadSlotTrack(const JsonFile& file, const MembersByName& slots, const Bone& bone,
                   BoneTimeline& timeline) {
    const BoneSlot* slot = bone.FirstSlot();
    if (!slot) return;
    auto found = slots.find(slot->name);
    const rapidjson::Value* entry = found == slots.end() ? nullptr : found->second;
    const std::string where = "slots." + slot->name;
    // A slot with no entry is normal and passes silently; the type check, with its report, is
    // reached just for an entry that exists.
    if (!entry || !file.IsObject(*entry, where)) return;
    if (const rapidjson::Value* track = file.Array(*entry, "attachment", where))
        ReadAttachments(file, *track, where + ".attachment", timeline.attachment);
}

// Of two bones with the same name the first is kept, since emplace does not overwrite. The
// pointers are borrowed from the unique_ptrs and hold as long as those bones do.
std::unordered_map<std::string, Bone*> IndexBones(std::vector<std::unique_ptr<Bone>>& bones) {
    std::unordered_map<std::string, Bone*> byName;
    byName.reserve(bones.size());
    for (auto& bone : bones)
        byName.emplace(bone->name, bone.get());
    return byName;
}

}  // namespace

void ReadAnimationFile(const std::string& path, std::vector<std::unique_ptr<Bone>>& bones) {
    JsonFile file("animation file");
    // A failed load returns before any bone is touched, so timelines from an earlier file stay in
    // place.
    if (!file.Load(path)) return;
    const rapidjson::Value& root = file.Root();
    const rapidjson::Value* animated = file.Object(root, "bones", "");
    const MembersByName slots = IndexMembers(file.Object(root, "slots", ""));
    // Slot tracks are reached through the animated bones, so without a "bones" object there is
    // nothing to attach them to.
    if (!animated) return;
    const auto bonesByName = IndexBones(bones);

    for (const auto& member : animated->GetObject()) {
        const std::string name = MemberName(member.name);
        const std::string where = "bones." + name;
        if (!file.IsObject(member.value, where)) continue;
        auto timeline = std::make_unique<BoneTimeline>();
        // Read before the bone is looked up, so faults inside the tracks are reported even when
        // the name turns out to match no bone.
        ReadTracks(file, member.value, where, *timeline);
        auto found = bonesByName.find(name);
        Bone* bone = found == bonesByName.end() ? nullptr : found->second;
        if (!bone) {
            file.Complain(where, "names no bone of the skeleton; its tracks are dropped");
            continue;
        }
        ReadSlotTrack(file, slots, *bone, *timeline);
        // Playback takes differences between neighbouring key times and starts from the front key,
        // so the order must be right before the hand-over. Sorting comes after reading because
        // missing values are inherited in file order: a key at time 1 written after one at time 2
        // takes its missing x from the latter.
        SortKeys(*timeline);
        // A bone listed twice in the file keeps the timeline of its last entry, not a merge of
        // both.
        bone->timeline = std::move(timeline);
    }
}
