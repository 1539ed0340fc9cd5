#pragma once
// A stand-in for the world's rooms in the tests below the world: properties, an index, a name
// and a load generation that the test sets. While one lives it is the RoomView.

#include <string>

#include "InstalledFake.h"
#include "core/RoomView.h"

namespace OrvaneTest {

class FakeRooms : public InstalledFake<Orvane::RoomView> {
public:
    const Orvane::RoomProperties& CurrentRoomProperties() const override { return current; }
    const Orvane::RoomProperties& LoadingRoomProperties() const override { return loading; }
    int CurrentRoomIndex() const override { return index; }
    std::string CurrentRoomName() const override { return name; }
    int LoadGeneration() const override { return generation; }

    Orvane::RoomProperties current;
    Orvane::RoomProperties loading;
    int index = 0;
    std::string name;
    int generation = 0;
};

}  // namespace OrvaneTest
