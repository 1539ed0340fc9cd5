#include "visuals/ImageAttachList.h"

#include "engine/ComponentFactory.h"

ImageAttach::ImageAttach() {
    sprite.relative = true;
}

bool ImageAttach::Start() {
    return false;
}

void ImageAttach::Fade(float, float, bool) {}

void ImageAttach::CancelFade() {}

ImageAttachList::~ImageAttachList() = default;

void ImageAttachList::Reset() {
    cascadeDelay = 0.1f;
    fadeTime = 0.5f;
}

void ImageAttachList::Read(rapidxml::xml_node<>*) {}
void ImageAttachList::Update() {}
void ImageAttachList::Shutdown() {}
void ImageAttachList::Draw() {}
void ImageAttachList::HandleMessage(const Orvane::Message&) {}
void ImageAttachList::Start() {}

ImageAttach* ImageAttachList::Find(const std::string& name) const {
    auto it = images.find(name);
    return it == images.end() ? nullptr : it->second.get();
}

ImageAttach* ImageAttachList::Add(const std::string& name) {
    if (ImageAttach* found = Find(name)) return found;
    auto image = std::make_unique<ImageAttach>();
    image->list = this;
    image->name = name;
    ImageAttach* raw = image.get();
    images[name] = std::move(image);
    order.push_back(name);
    return raw;
}

void ImageAttachList::SetShown(bool) {}
void ImageAttachList::FadeAll(bool) {}
void ImageAttachList::SetAlpha(float) {}

void RotateImageAttach::Read(rapidxml::xml_node<>*) {}
void RotateImageAttach::Update() {}
void RotateImageAttach::Start() {}

namespace Orvane {

Component* MakeImageAttachList() {
    return new ImageAttachList;
}

Component* MakeRotateImageAttach() {
    return new RotateImageAttach;
}

}  // namespace Orvane
