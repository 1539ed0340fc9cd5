#pragma once
// A frame loop wired to fakes: scripted events, a fake pad, manual time and a services
// recorder whose hooks can do work (advance time, read input) at any point of the frame.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/Input.h"
#include "core/StopSignal.h"
#include "main/MainLoop.h"
#include "world/RoomManager.h"

namespace Orvane::testing {

class RecordingServices : public FrameServices {
public:
    std::vector<FrameWork> done;
    std::map<FrameWork, std::function<void()>> hooks;

    void Do(FrameWork work) override {
        done.push_back(work);
        auto it = hooks.find(work);
        if (it != hooks.end()) it->second();
    }
    int Count(FrameWork work) const {
        int n = 0;
        for (FrameWork w : done)
            n += w == work;
        return n;
    }
};

class LoopTest : public ::testing::Test {
protected:
    EngineState engine;
    FrameClock clock;
    ScriptedEventSource events;
    FakePadSource pad;
    Input input{&events, &pad};
    ManualTickSource ticks;
    RecordingServices services;
    MainLoop loop{engine, clock, input, ticks, services};

    void SetUp() override {
        pad.connected = false;
        gEngine = &engine;
        gFrameClock = &clock;
        input.Init();
        clock.fps = 60;
        clock.dt = clock.lastDt = clock.FrameTime();
        ticks.now = 1000;
        ClearLoopStop();
        loop.Begin();
    }
    void TearDown() override {
        gEngine = nullptr;
        gFrameClock = nullptr;
        gInput = nullptr;
        gRoomManager = nullptr;
        ClearLoopStop();
    }
    // Runs one frame and returns the fixed steps it ran.
    int Frame() {
        services.done.clear();
        loop.RunFrame();
        return loop.stepsThisFrame;
    }
    // Makes the frame's drawing take ms of real time.
    void WorkPerFrame(uint32_t ms) {
        services.hooks[FrameWork::Render] = [this, ms] { ticks.Advance(ms); };
    }
};

}  // namespace Orvane::testing
