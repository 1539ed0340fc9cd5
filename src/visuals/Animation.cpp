#include "visuals/Animation.h"

#include "engine/ComponentFactory.h"
#include "engine/Object.h"
#include "visuals/Visual.h"

void Animation::Reset() {
    visual = owner ? owner->GetComponentAs<Visual>("Visual") : nullptr;
}

void Animation::Read(rapidxml::xml_node<>* /*element*/) {}
void Animation::Update() {}

void Animation::Shutdown() {
    clips.clear();
}

bool Animation::AddClip(const std::string& name, int first, int last, float seconds) {
    clips.push_back({name, first, last, seconds});
    return true;
}

void Animation::Play(const std::string& /*name*/, bool /*restart*/, int /*startFrame*/) {}

const AnimationClip* Animation::CurrentClip() const {
    return clipIndex >= 0 && clipIndex < static_cast<int>(clips.size()) ? &clips[clipIndex]
                                                                        : nullptr;
}

void Animation::ShowFrame(int /*frame*/) {}
void Animation::ReadClip(rapidxml::xml_node<>* /*element*/, AnimationClip& /*carried*/) {}
void Animation::ReadGrid(rapidxml::xml_node<>* /*property*/, int& /*value*/, const char* /*key*/) {}

std::string Animation::Where() const {
    return owner ? owner->name : std::string();
}

namespace Orvane {

Component* MakeAnimation() {
    return new Animation;
}

}  // namespace Orvane
