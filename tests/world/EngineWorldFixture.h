#pragma once
// The engine core fixture with the world's room manager in place of the stand-in rooms, for
// the tests of the areas above the world.

#include <string>

#include "../core/EngineTestSupport.h"
#include "world/RoomManager.h"

namespace OrvaneTest {

class EngineWorldTest : public EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        Orvane::gRoomManager = &rooms;
    }
    void TearDown() override {
        EngineCoreTest::TearDown();
        Orvane::gRoomManager = nullptr;
    }

    // The only room: current and being loaded.
    void UseRoom(const std::string& name, const Orvane::RoomProperties& properties) override {
        Orvane::RoomRecord room;
        room.name = name;
        room.properties = properties;
        rooms.rooms = {room};
        rooms.currentRoom = 0;
        rooms.loadingRoomProperties = properties;
    }

    Orvane::RoomManager rooms;
};

}  // namespace OrvaneTest
