#include "platform/audio/AudioDevice.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Input.h"
#include "platform/scene/Time.h"

#include <cstdint>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Platform::BackgroundTask;
using Platform::BackgroundTasks;
using Platform::HeadlessBackend;
using Platform::HeadlessTasks;

namespace
{

// Starts one task in a chosen frame and notes, each frame, whether it is done.
class Starter : public Platform::Component
{
public:
    std::int64_t startIn = 3;
    std::thread::id ranOn;
    std::int64_t ranInFrame = -1;
    std::vector<bool> doneSeen;
    BackgroundTask<void> task;

protected:
    void OnFrame() override
    {
        if (task.Valid())
        {
            doneSeen.push_back(task.IsDone());
        }
        if (Platform::Time::frameCount() == startIn)
        {
            task = BackgroundTasks::Start(
                [this]
                {
                    ranOn = std::this_thread::get_id();
                    ranInFrame = Platform::Time::frameCount();
                });
        }
    }
};

// Notes each application pause and resume with the frame it came in, and
// whether the frame's input held a back key.
class PauseRecorder : public Platform::Component
{
public:
    std::vector<std::string> seen;

protected:
    void OnAppPause(bool paused) override
    {
        seen.push_back((paused ? "pause " : "resume ") + std::to_string(Platform::Time::frameCount()));
    }
    void OnFrame() override
    {
        if (Platform::Input::GetBackKeyDown())
        {
            seen.push_back("back " + std::to_string(Platform::Time::frameCount()));
        }
    }
};

} // namespace

TEST(HeadlessBackend, ScriptedBackgroundPausesTheEngineAndTheSoundAndScriptedBackKeysArrive)
{
    auto device = std::make_shared<Platform::HeadlessAudioDevice>();
    Platform::Audio::SetDevice(device);
    auto backend = std::make_unique<HeadlessBackend>(1);
    HeadlessBackend& script = *backend;
    Platform::Engine engine(std::move(backend));
    auto* recorder = engine.scene().CreateObject("Recorder").AddComponent<PauseRecorder>();
    script.AddBackKey(2);
    script.AddAppPause(3, true);
    // A second pause in the background changes nothing.
    script.AddAppPause(4, true);
    script.AddAppPause(9, false);
    script.AddBackKey(9);
    engine.RunFrames(3);
    EXPECT_TRUE(engine.paused());
    const std::int64_t atPause = device->clockFrames();
    engine.RunFrames(5);
    EXPECT_EQ(device->clockFrames(), atPause) << "no sound plays in the background";
    engine.RunFrames(2);
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"back 2", "pause 3", "resume 9", "back 9"}));
    // Back: the clock follows the frames again, from where it stood.
    EXPECT_EQ(device->clockFrames(), atPause + 800);
    Platform::Audio::SetDevice(nullptr);
}

TEST(HeadlessBackend, ATaskStartedInAFrameIsDoneOnTheMainThreadWhenTheNextBegins)
{
    Platform::Engine engine(std::make_unique<HeadlessBackend>(1));
    auto* starter = engine.scene().CreateObject("Starter").AddComponent<Starter>();
    // Started between frames, before the first.
    BackgroundTask<int> early =
        BackgroundTasks::Start([] { return static_cast<int>(Platform::Time::frameCount()); });
    EXPECT_FALSE(early.IsDone());
    engine.RunFrames(3);
    EXPECT_TRUE(early.IsDone());
    // It ran as frame 1 began, after the clock had moved.
    EXPECT_EQ(early.Get(), 0);
    EXPECT_FALSE(starter->task.IsDone());
    engine.Step();
    EXPECT_EQ(starter->ranOn, std::this_thread::get_id());
    // The clock still read frame 3 when frame 4 began with the task.
    EXPECT_EQ(starter->ranInFrame, 3);
    engine.RunFrames(2);
    EXPECT_EQ(starter->doneSeen, (std::vector<bool>{true, true, true}));
}

TEST(HeadlessBackend, OnThreadsTasksRunAtOnceAndWithoutAnEngineToo)
{
    for (const bool withEngine : {true, false})
    {
        std::unique_ptr<Platform::Engine> engine;
        if (withEngine)
        {
            engine = std::make_unique<Platform::Engine>(
                std::make_unique<HeadlessBackend>(1, HeadlessTasks::OnThreads));
        }
        EXPECT_EQ(&BackgroundTasks::Runner(), &BackgroundTasks::Threads());
        // No frame is stepped: the task runs on a thread of its own.
        std::promise<std::thread::id> ran;
        BackgroundTask<void> task =
            BackgroundTasks::Start([&ran] { ran.set_value(std::this_thread::get_id()); });
        EXPECT_NE(ran.get_future().get(), std::this_thread::get_id()) << withEngine;
    }
}

TEST(HeadlessBackend, AnEngineThatGoesLeavesTasksToThreadsAndRunsWhatItKept)
{
    int runs = 0;
    BackgroundTask<void> kept;
    {
        Platform::Engine engine(std::make_unique<HeadlessBackend>(1));
        EXPECT_NE(&BackgroundTasks::Runner(), &BackgroundTasks::Threads());
        kept = BackgroundTasks::Start([&runs] { ++runs; });
        EXPECT_EQ(runs, 0);
    }
    // The backend's runner ran what it still kept as it went.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(kept.IsDone());
    EXPECT_EQ(&BackgroundTasks::Runner(), &BackgroundTasks::Threads());
}
