#pragma once
// A headless engine with a FileExtend and a host component for its routines,
// over a temporary persistent data folder; and the record of what a loader
// reported. Transfers and decodes are done as the next frame begins, unless
// a fixture of transfers in real time (stalls, trickles, a stop mid-way)
// sets tasks to OnThreads before SetUp.
#include "data/FileExtend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/io/DataFolder.h"
#include "platform/scene/Engine.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace TestSupport
{

// One reported outcome of a loader.
template <typename T> struct Outcome
{
    bool called = false;
    int calls = 0;
    T value{};
    FileStatus status = FileStatus::Download;

    FileExtend::Result<T> Callback()
    {
        return [this](T given, FileStatus givenStatus)
        {
            called = true;
            ++calls;
            value = std::move(given);
            status = givenStatus;
        };
    }
};

class FileExtendFixture : public ::testing::Test
{
protected:
    class Host : public Platform::Component
    {
    };

    void SetUp() override
    {
        Platform::DataFolder::SetPath(folder.Path());
        engine = std::make_unique<Platform::Engine>(std::make_unique<Platform::HeadlessBackend>(0, tasks));
        auto& object = engine->scene().CreateObject("Files");
        object.AddComponent<FileExtend>();
        host = object.AddComponent<Host>();
        engine->Load();
    }

    void TearDown() override
    {
        engine.reset();
        Platform::DataFolder::SetPath({});
    }

    // Steps frames of 1/60 s, each also lasting about that long in real time
    // so that transfers on threads move (stall cases may step faster), until
    // done() holds or the frame limit passes. Returns the frames stepped.
    int RunUntil(const std::function<bool()>& done, int maxFrames = 900, int sleepMilliseconds = 16)
    {
        int frames = 0;
        while (!done() && frames < maxFrames)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMilliseconds));
            engine->Step();
            ++frames;
        }
        return frames;
    }

    Platform::HeadlessTasks tasks = Platform::HeadlessTasks::BetweenFrames;
    TempFolder folder;
    std::unique_ptr<Platform::Engine> engine;
    Host* host = nullptr;
};

} // namespace TestSupport
