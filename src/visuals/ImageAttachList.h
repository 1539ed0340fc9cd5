#pragma once
// Named images attached to one object: each a relative sprite placed on the object's Spacial,
// shown and hidden as a set and faded in or out one after another.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "visuals/Sprite.h"

class ImageAttachList;

class ImageAttach {
public:
    ImageAttachList* list = nullptr;  // the owner list
    std::string name;
    Sprite sprite;                 // relative: its local transform places it on the Spacial
    bool initiallyVisible = true;  // the sprite's own visible flag at Start
    bool shown = true;             // the list-level switch
    int fadeSequence = 0;          // sequence id, 0 for none
    float fadeAlpha = 1;           // the tweened opacity while fading
    bool fading = false;

    ImageAttach();
    ImageAttach(const ImageAttach&) = delete;  // running fades point into it
    ImageAttach& operator=(const ImageAttach&) = delete;

    // Links the sprite to the owner object's Spacial, which also gives a size and pivot the
    // sprite did not set. False when there is no Spacial.
    bool Start();
    // Fades to the base alpha (in) or to 0 and hidden (out) after delay seconds.
    void Fade(float delay, float duration, bool in);
    void CancelFade();
};

class ImageAttachList : public Orvane::Component {
public:
    std::map<std::string, std::unique_ptr<ImageAttach>> images;  // drawn in name order
    std::vector<std::string> order;                              // names in reading order
    float cascadeDelay = 0.1f;  // seconds between the starts of two images' fades
    float fadeTime = 0.5f;      // seconds of one image's fade

    ImageAttachList() = default;
    ImageAttachList(const ImageAttachList&) = delete;
    ImageAttachList& operator=(const ImageAttachList&) = delete;
    ~ImageAttachList() override;

    std::string Name() const override { return "ImageAttachList"; }
    void Reset() override;
    // "cascadeDelay", "fadeTime"; any other key is an image of that name read as a sprite.
    // A name read again (a room over its archetype) reads into the image already there.
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void Draw() override;
    // Activate fades in, Deactivate fades out.
    void HandleMessage(const Orvane::Message& message) override;
    // Links every image; with an Activator (and the editor closed) they start hidden.
    void Start() override;

    // The image of that name, or null.
    ImageAttach* Find(const std::string& name) const;
    // The image of that name, created (relative, at the end of the reading order) when absent.
    ImageAttach* Add(const std::string& name);
    // shown = shown; visible = initially visible and shown.
    void SetShown(bool shown);
    // Cascade fade of the initially visible images, in reading order.
    void FadeAll(bool in);
    // Every image's opacity.
    void SetAlpha(float alpha);

private:
    bool linked_ = false;  // Start found the Spacial
};

// Spins named images of the object's ImageAttachList by fixed degrees per fixed step.
class RotateImageAttach : public Orvane::Component {
public:
    std::map<std::string, float> rates;  // image name to degrees per fixed step

    std::string Name() const override { return "RotateImageAttach"; }
    // Each property: key = image name, value = degrees per fixed step.
    void Read(rapidxml::xml_node<>* element) override;
    // Independent of dt and the time scale.
    void Update() override;
    void Start() override;

private:
    ImageAttachList* list_ = nullptr;
};
