/*
 * Turns a JSON skeleton file into flat lists of records that refer to each other only by name,
 * then resolves those names into pointers and hands ownership down until each linked bone owns its
 * slots and each slot its attachments. LinkSkeleton takes what ReadSkeletonFile returned and
 * leaves its lists empty, so a skeleton can be linked only once. Records sit behind unique_ptr, so
 * raw pointers set while linking stay valid when a record changes owner.
 */
#include "visuals/SkeletonFile.h"

#include <cstdio>
#include <unordered_map>

#include "visuals/JsonFile.h"

using Orvane::JsonFile;
using Orvane::MemberName;

namespace {

std::string Indexed(const char* list, rapidjson::SizeType i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

// The caller must have checked that the value is an object, as GetObject() requires it. Unknown
// keys are passed over and absent ones leave the defaults.
std::unique_ptr<Bone> ReadBone(const JsonFile& file, const rapidjson::Value& object,
                               const std::string& where) {
    auto bone = std::make_unique<Bone>();
    for (const auto& member : object.GetObject()) {
        const std::string name = MemberName(member.name);
        const std::string key = where + "." + name;
        const rapidjson::Value& value = member.value;
        if (name == "name") {
            file.String(value, key, bone->name);
        } else if (name == "parent") {
            file.String(value, key, bone->parentName);
        } else if (name == "length") {
            file.Number(value, key, bone->length);
        } else if (name == "x") {
            // The current pose starts at the setup position, so the bone stands in place before an
            // animation writes to it.
            if (file.Number(value, key, bone->setupX)) bone->x = bone->setupX;
        } else if (name == "y") {
            if (file.Number(value, key, bone->setupY)) bone->y = bone->setupY;
        } else if (name == "rotation") {
            if (file.Number(value, key, bone->setupRotation)) bone->rotation = bone->setupRotation;
        }
    }
    return bone;
}

std::unique_ptr<BoneSlot> ReadSlot(const JsonFile& file, const rapidjson::Value& object,
                                   const std::string& where) {
    auto slot = std::make_unique<BoneSlot>();
    for (const auto& member : object.GetObject()) {
        const std::string name = MemberName(member.name);
        const std::string key = where + "." + name;
        if (name == "name") {
            file.String(member.value, key, slot->name);
        } else if (name == "bone") {
            file.String(member.value, key, slot->boneName);
        } else if (name == "attachment") {
            file.String(member.value, key, slot->defaultAttachment);
        }
    }
    return slot;
}

// The attachment's name and its slot's name are not inside the object but are the keys leading to
// it, so ReadSkin fills them in.
std::unique_ptr<SkinAttachment> ReadAttachment(const JsonFile& file, const rapidjson::Value& object,
                                               const std::string& where) {
    auto a = std::make_unique<SkinAttachment>();
    for (const auto& member : object.GetObject()) {
        const std::string name = MemberName(member.name);
        const std::string key = where + "." + name;
        const rapidjson::Value& value = member.value;
        if (name == "x") {
            file.Number(value, key, a->x);
        } else if (name == "y") {
            file.Number(value, key, a->y);
        } else if (name == "rotation") {
            file.Number(value, key, a->rotation);
        } else if (name == "scaleX") {
            file.Number(value, key, a->scaleX);
        } else if (name == "scaleY") {
            file.Number(value, key, a->scaleY);
        } else if (name == "width") {
            file.Integer(value, key, a->width);
        } else if (name == "height") {
            file.Integer(value, key, a->height);
        }
    }
    return a;
}

// Two levels of keys lead to an attachment: {"arm": {"arm1": {"x": 5}}} gives one with slotName
// "arm", name "arm1" and x 5. An entry that is no object is skipped without losing its neighbours.
void ReadSkin(const JsonFile& file, const rapidjson::Value& skin, Skeleton& skeleton) {
    for (const auto& slotMember : skin.GetObject()) {
        const std::string slotName = MemberName(slotMember.name);
        const std::string where = "skins.default." + slotName;
        if (!file.IsObject(slotMember.value, where)) continue;
        for (const auto& member : slotMember.value.GetObject()) {
            const std::string name = MemberName(member.name);
            const std::string key = where + "." + name;
            if (!file.IsObject(member.value, key)) continue;
            auto attachment = ReadAttachment(file, member.value, key);
            attachment->name = name;
            attachment->slotName = slotName;
            skeleton.attachments.push_back(std::move(attachment));
        }
    }
}

// Records by name, the first of a name winning, so linking costs one look-up per record.
template <class T>
std::unordered_map<std::string, T*> FirstByName(const std::vector<std::unique_ptr<T>>& list) {
    std::unordered_map<std::string, T*> byName;
    byName.reserve(list.size());
    for (const auto& item : list) {
        // emplace leaves an existing entry alone, which is what lets the first of a name win.
        // Entries whose record has been moved out are null and are passed over.
        if (item) byName.emplace(item->name, item.get());
    }
    return byName;
}

template <class T>
T* Find(const std::unordered_map<std::string, T*>& byName, const std::string& name) {
    auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

// Which bones already hang together. A bone not linked yet is the root of its own tree, so its
// parent closes a loop exactly when the parent lies in that tree.
class BoneTrees {
public:
    // Every bone starts as a tree of its own; an entry holding its own index marks the top of a
    // tree.
    explicit BoneTrees(const std::vector<std::unique_ptr<Bone>>& bones) {
        tree_.reserve(bones.size());
        for (size_t i = 0; i < bones.size(); ++i) {
            index_.emplace(bones[i].get(), i);
            tree_.push_back(i);
        }
    }
    bool SameTree(const Bone* a, const Bone* b) { return Top(index_.at(a)) == Top(index_.at(b)); }
    // Hangs the top of the child's tree under the top of the parent's. For bones 0, 1 and 2 with
    // parents 2, 0 and 1, the first two joins make tree_ {2, 2, 2}; bone 2 then finds its parent
    // in its own tree and stays a root.
    void Join(const Bone* child, const Bone* parent) {
        tree_[Top(index_.at(child))] = Top(index_.at(parent));
    }

private:
    size_t Top(size_t i) {
        while (tree_[i] != i) {
            tree_[i] = tree_[tree_[i]];  // halves the path for the next look-up
            i = tree_[i];
        }
        return i;
    }

    std::unordered_map<const Bone*, size_t> index_;
    std::vector<size_t> tree_;
};

// Only reports. The record itself dies when LinkSkeleton clears the list it was left in.
void Dropped(const Skeleton& skeleton, const char* kind, const std::string& name,
             const char* target, const std::string& targetName) {
    std::fprintf(stderr, "skeleton file \"%s\": %s \"%s\" names no %s \"%s\"; dropped\n",
                 skeleton.file.c_str(), kind, name.c_str(), target, targetName.c_str());
}

}  // namespace

Skeleton ReadSkeletonFile(const std::string& path) {
    Skeleton skeleton;
    skeleton.file = path;
    JsonFile file("skeleton file");
    if (!file.Load(path)) return skeleton;
    const rapidjson::Value& root = file.Root();

    if (const rapidjson::Value* bones = file.Array(root, "bones", "")) {
        for (rapidjson::SizeType i = 0; i < bones->Size(); ++i) {
            // The index is the place in the file, not in the list: if bones[2] is no object,
            // bones[3] becomes the third record but keeps its own path.
            const std::string where = Indexed("bones", i);
            if (file.IsObject((*bones)[i], where))
                skeleton.bones.push_back(ReadBone(file, (*bones)[i], where));
        }
    }
    if (const rapidjson::Value* slots = file.Array(root, "slots", "")) {
        for (rapidjson::SizeType i = 0; i < slots->Size(); ++i) {
            const std::string where = Indexed("slots", i);
            if (file.IsObject((*slots)[i], where))
                skeleton.slots.push_back(ReadSlot(file, (*slots)[i], where));
        }
    }
    if (const rapidjson::Value* skins = file.Object(root, "skins", "")) {
        if (const rapidjson::Value* skin = file.Object(*skins, "default", "skins"))
            ReadSkin(file, *skin, skeleton);
    }
    return skeleton;
}

void LinkSkeleton(Skeleton& skeleton, std::vector<std::unique_ptr<Bone>>& bones) {
    // Bones held here before are destroyed now with all they own, so no pointer into them may be
    // used afterwards.
    bones = std::move(skeleton.bones);
    skeleton.bones.clear();

    // Attachments are linked before slots, while skeleton.slots still holds its records. Once the
    // slots have moved to their bones the entries left behind are null, and no attachment would
    // find its slot.
    const auto slotsByName = FirstByName(skeleton.slots);
    for (auto& attachment : skeleton.attachments) {
        BoneSlot* slot = Find(slotsByName, attachment->slotName);
        if (!slot) {
            Dropped(skeleton, "skin attachment", attachment->name, "slot", attachment->slotName);
            continue;
        }
        attachment->slot = slot;
        // The move leaves the list entry null, so the back pointer is set first. Appending in file
        // order fixes the attachment's index.
        slot->attachments.push_back(std::move(attachment));
    }
    skeleton.attachments.clear();

    const auto bonesByName = FirstByName(bones);
    for (auto& slot : skeleton.slots) {
        Bone* bone = Find(bonesByName, slot->boneName);
        if (!bone) {
            Dropped(skeleton, "slot", slot->name, "bone", slot->boneName);
            continue;
        }
        slot->bone = bone;
        // Slots arrive in file order, so the first one linked is what FirstSlot() returns.
        bone->slots.push_back(std::move(slot));
    }
    // Frees the slots that found no bone, together with the attachments already handed to them.
    skeleton.slots.clear();

    BoneTrees trees(bones);
    // A second bone of the same name still gets its own parent, but no slots or children, since
    // look-ups by name return the first.
    for (auto& bone : bones) {
        if (bone->parentName.empty()) continue;
        Bone* parent = Find(bonesByName, bone->parentName);
        if (!parent) {
            std::fprintf(stderr,
                         "skeleton file \"%s\": bone \"%s\" names no parent \"%s\"; it is a "
                         "root\n",
                         skeleton.file.c_str(), bone->name.c_str(), bone->parentName.c_str());
            continue;
        }
        // A loop of parents would have no root to compose the pose from.
        if (trees.SameTree(parent, bone.get())) {
            std::fprintf(stderr,
                         "skeleton file \"%s\": bone \"%s\" under \"%s\" would close a loop of "
                         "parents; it is a root\n",
                         skeleton.file.c_str(), bone->name.c_str(), bone->parentName.c_str());
            continue;
        }
        bone->parent = parent;
        parent->children.push_back(bone.get());
        // Must follow each link, or the check for later bones would miss it. A bone naming itself
        // as parent is caught too, being in its own tree.
        trees.Join(bone.get(), parent);
    }
}
