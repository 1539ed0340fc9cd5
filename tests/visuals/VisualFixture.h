#pragma once
// Objects with a Spacial and drawing components, a texture source that hands out ids for
// names, and a renderer whose queue the tests read.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/EngineState.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "graphics/Graphics.h"
#include "visuals/TextureIds.h"
#include "visuals/Visual.h"

namespace vt {

// Ids from 1 in the order names are asked for; GL name = 100 + id.
class FakeTextures : public Orvane::TextureSource {
public:
    std::map<std::string, unsigned> ids;
    unsigned Load(const std::string& name) override {
        auto it = ids.find(name);
        if (it != ids.end()) return it->second;
        const unsigned id = static_cast<unsigned>(ids.size()) + 1;
        ids[name] = id;
        return id;
    }
    unsigned GLName(unsigned id) override { return 100 + id; }
};

// Stands in for an Activator: the drawing components only ask whether their object has one.
struct Activator : Orvane::Component {
    std::string Name() const override { return "Activator"; }
};

// A message of that type and nothing else, as the components are sent them.
inline Orvane::Message Of(Orvane::MessageType type) {
    Orvane::Message m;
    m.type = type;
    return m;
}

class VisualTest : public ::testing::Test {
protected:
    Orvane::Graphics graphics;
    Orvane::EngineState engine;
    Orvane::MessageManager messages;
    FakeTextures textures;
    Orvane::Object object;

    void SetUp() override {
        Orvane::gGraphics = &graphics;
        Orvane::gEngine = &engine;
        Orvane::gMessageManager = &messages;
        Orvane::SetTextureSource(&textures);
        object.name = "thing";
        object.id = 1;
    }
    void TearDown() override {
        Orvane::SetTextureSource(nullptr);
        Orvane::gGraphics = nullptr;
        Orvane::gEngine = nullptr;
        Orvane::gMessageManager = nullptr;
    }

    Spacial* AddSpacial(float x = 0, float y = 0, float w = 10, float h = 10) {
        auto* s = static_cast<Spacial*>(object.AddComponent(new Spacial));
        s->committed.x = x;
        s->committed.y = y;
        s->committed.w = w;
        s->committed.h = h;
        s->committed.scaleX = s->committed.scaleY = 1;
        return s;
    }

    template <class T>
    T* Add() {
        return static_cast<T*>(object.AddComponent(new T));
    }

    // Parses a component element and lets the component read it.
    void ReadInto(Orvane::Component& c, const std::string& xml) {
        Orvane::XmlFile file;
        ASSERT_TRUE(file.Parse(xml, "test")) << file.error();
        c.Read(file.root());
    }
};

}  // namespace vt
