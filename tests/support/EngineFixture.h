#pragma once
// A headless engine for tests, stepped frame by frame at 1/60 s. Its
// background tasks run as each frame begins, unless a test of transfers in
// real time asks for them on threads.
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>
#include <memory>

namespace TestSupport
{

class EngineFixture : public ::testing::Test
{
protected:
    explicit EngineFixture(Platform::HeadlessTasks tasks = Platform::HeadlessTasks::BetweenFrames)
        : engine(std::make_unique<Platform::HeadlessBackend>(1, tasks))
    {
    }

    Platform::Scene& scene() { return engine.scene(); }
    void Frames(int count) { engine.RunFrames(count); }

    Platform::Engine engine;
};

} // namespace TestSupport
