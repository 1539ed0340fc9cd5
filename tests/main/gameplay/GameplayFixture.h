#pragma once
// Scripted headless runs of the small rooms in tests/gameplay/fixtures: a fresh engine per
// room, a seeded random generator, design events and room log entries recorded, and helpers
// to find objects, place the player and step the loop.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "../MainTestSupport.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "gameplay/Player.h"
#include "logging/Logger.h"
#include "main/Engine.h"
#include "main/Headless.h"
#include "physics/Physical.h"

namespace gameplay_test {

inline std::string FixtureSettings(const std::string& xmlFolder) {
    return Orvane::testing::DefaultSettings(
        "\t<setting key=\"graphics\">Data/Graphics/</setting>\n"
        "\t<setting key=\"audio\">Data/Audio/</setting>\n"
        "\t<setting key=\"xml\">" +
        xmlFolder +
        "</setting>\n"
        "\t<setting key=\"loadXML\">World.xml</setting>\n");
}

// Public, so that tables of cases can set their runs up through it.
class GameplayTest : public ::testing::Test {
public:
    explicit GameplayTest(const std::string& xmlFolder = "tests/gameplay/fixtures/")
        : scratch(FixtureSettings(xmlFolder)) {}

    void TearDown() override { Leave(); }

    // A fresh engine in that room, with logging on so that events and log entries are kept.
    void Enter(const std::string& room, bool debug = false) {
        Leave();
        std::srand(1);
        engine = std::make_unique<Orvane::Engine>(scratch.defaultsPath);
        engine->debug = debug;
        run = std::make_unique<Orvane::HeadlessRun>(*engine);
        run->audioOutput = audioOutput;
        ASSERT_TRUE(run->Start(room)) << room;
        engine->logging = true;
        Orvane::gLogger = &engine->logger;
        engine->logger.EnterRoom(room);
    }

    void Leave() {
        run.reset();
        engine.reset();
    }

    int Steps(int n, const Orvane::KeyScript& script = Orvane::KeyScript()) {
        return run->RunSteps(n, script);
    }

    // Keys given from the next frame on ("0 down d" is the next frame).
    Orvane::KeyScript Keys(const std::string& text) {
        Orvane::KeyScript relative, script;
        std::string error;
        EXPECT_TRUE(relative.Parse(text, error)) << error;
        for (const auto& [frame, actions] : relative.byFrame)
            for (const auto& a : actions)
                script.Add(run->frame + frame, a.key, a.kind);
        return script;
    }

    Orvane::Object* Find(const std::string& name) {
        Orvane::Object* o = engine->objectManager.FindByName(name);
        EXPECT_NE(o, nullptr) << "no object " << name;
        return o;
    }
    template <class T>
    T* Get(const std::string& name, const char* type) {
        Orvane::Object* o = Find(name);
        return o ? o->GetComponentAs<T>(type) : nullptr;
    }
    Spacial& PlaceOf(const std::string& name) { return *Get<Spacial>(name, "Spacial"); }
    Orvane::Physical& BodyOf(const std::string& name) {
        return *Get<Orvane::Physical>(name, "Physical");
    }
    Player& ThePlayer() { return *Get<Player>("player", "Player"); }

    // Queues a message as a component of the sender object would post it (no sender: none).
    void Post(Orvane::MessageType type, const std::string& text, Orvane::Object* from,
              Orvane::Object* to) {
        engine->messageManager.PostFromObject(from, type, text, to);
    }

    // Puts the player at a place with a velocity (and its gravity as asked).
    void PutPlayer(float x, float y, float vx = 0, float vy = 0) {
        Spacial& s = PlaceOf("player");
        s.working.x = s.committed.x = x;
        s.working.y = s.committed.y = y;
        BodyOf("player").velocityX = vx;
        BodyOf("player").velocityY = vy;
    }

    // Design events queued so far, as JSON.
    std::string Events() const { return engine->logger.EventBatch(); }
    int EventCount(const std::string& id) const {
        const std::string needle = "\"event_id\": \"" + id + "\"";
        int n = 0;
        for (size_t at = Events().find(needle); at != std::string::npos;
             at = Events().find(needle, at + 1))
            ++n;
        return n;
    }
    // The current room's log entries, as written to the log file.
    std::string RoomLogText() {
        Orvane::RoomLog* room = engine->logger.CurrentRoom();
        std::ostringstream out;
        if (room)
            for (const auto& e : room->events) {
                e->Write(out);
                out << "\n";
            }
        return out.str();
    }

    Orvane::SoundSystem::Output audioOutput = Orvane::SoundSystem::Output::Null;
    Orvane::testing::ScratchSettings scratch;
    std::unique_ptr<Orvane::Engine> engine;
    std::unique_ptr<Orvane::HeadlessRun> run;
};

}  // namespace gameplay_test
