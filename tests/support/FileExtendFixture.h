#pragma once
// A headless engine with a FileExtend and a host component for its routines,
// over a temporary persistent data folder; and the record of what a loader
// reported. Transfers and decodes are done as the next frame begins, unless
// a fixture of transfers in real time (stalls, trickles, a stop mid-way)
// sets tasks to OnThreads before SetUp. Such a test stays deterministic by
// letting its transfers move only where it says (a gated server path), then
// waiting in real time, stepping no frame, until the transfer has got there
// (WaitFor, or WaitForTasks once it may end), and only then stepping frames: what a stall timer counts is
// then the same on a quiet or a busy machine.
#include "data/FileExtend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/io/DataFolder.h"
#include "platform/scene/Engine.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WatchedTaskRunner.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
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
        if (tasks == Platform::HeadlessTasks::OnThreads)
        {
            // Threads still, but ones whose end the test can wait for.
            Platform::BackgroundTasks::SetRunner(&threadTasks);
        }
        engine->Load();
    }

    void TearDown() override
    {
        engine.reset();
        Platform::DataFolder::SetPath({});
    }

    // Steps frames of 1/60 s as fast as they go until done() holds or the
    // frame limit passes. Returns the frames stepped.
    int RunUntil(const std::function<bool()>& done, int maxFrames = 900)
    {
        int frames = 0;
        while (!done() && frames < maxFrames)
        {
            engine->Step();
            ++frames;
        }
        return frames;
    }

    // Waits in real time without stepping a frame until reached() holds: for
    // a transfer on its thread to get where the test let it go. A minute
    // without it fails the test rather than hanging it; that bound is never
    // what a test checks.
    static void WaitFor(const std::function<bool()>& reached, const std::string& what)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!reached())
        {
            if (std::chrono::steady_clock::now() > giveUp)
            {
                ADD_FAILURE() << "Never reached: " << what;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Waits, stepping no frame, until every task on threads has ended: the
    // transfers the test let finish have closed their files.
    void WaitForTasks()
    {
        WaitFor([this] { return threadTasks.AllDone(); }, "the tasks on threads to end");
    }

    // Steps frames until done() holds, each once every task on threads has
    // ended: for transfers that the test no longer holds back, which then
    // take the same frames on any machine. Returns the frames stepped.
    int RunSettled(const std::function<bool()>& done, int maxFrames = 900)
    {
        int frames = 0;
        while (!done() && frames < maxFrames)
        {
            WaitForTasks();
            engine->Step();
            ++frames;
        }
        return frames;
    }

    // The bytes in the data folder's temporary download files: what running
    // downloads to files have received so far.
    std::uintmax_t TemporaryBytes() const
    {
        std::uintmax_t bytes = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        {
            const std::string name = entry.path().filename().string();
            std::error_code error;
            if (name.starts_with(".") && name.find(".tmp-") != std::string::npos)
            {
                const std::uintmax_t size = entry.file_size(error);
                bytes += error ? 0 : size;
            }
        }
        return bytes;
    }

    Platform::HeadlessTasks tasks = Platform::HeadlessTasks::BetweenFrames;
    WatchedTaskRunner threadTasks;
    TempFolder folder;
    std::unique_ptr<Platform::Engine> engine;
    Host* host = nullptr;
};

} // namespace TestSupport
