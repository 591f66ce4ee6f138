// The analyzer's worker allocates nothing per frame but feature records.
// Every allocation made off the test's main thread is counted by replacing
// the global allocation functions, so this test has an executable of its own.
#include "music/beatloom/BeatTracker.h"
#include "music/beatloom/Chromagram.h"
#include "music/beatloom/OnsetDetector.h"
#include "music/beatloom/RhythmAnalyzer.h"
#include "tests/music/beatloom/SynthAudio.h"
#include "tests/support/EngineFixture.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <thread>

// The replacements below pair malloc with free by design; GCC cannot see that
// the two halves belong together once they are inlined into their callers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace
{

std::atomic<bool> counting{false};
std::atomic<long> offMainAllocations{0};
std::thread::id mainThread;

} // namespace

void* operator new(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed) && std::this_thread::get_id() != mainThread)
    {
        offMainAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* block = std::malloc(size == 0 ? 1 : size))
    {
        return block;
    }
    throw std::bad_alloc();
}

// The standard library's temporary buffers (stable_sort) use the nothrow
// form; it must come from the same malloc that the deletes below free into.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return ::operator new(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace
{

using namespace BeatLoom;

class WorkerAllocation : public TestSupport::EngineFixture
{
protected:
    WorkerAllocation()
    {
        mainThread = std::this_thread::get_id();
        auto& object = scene().CreateObject("Analyzer");
        analyzer = object.AddComponent<RhythmAnalyzer>();
        object.AddComponent<OnsetDetector>();
        object.AddComponent<BeatTracker>();
        object.AddComponent<Chromagram>();
        engine.Load();
        // The shared transform makes its tables once, on first use.
        Analyze(TestSupport::MakeClip(44100, 2, 1.0f, [](int) { return 0.0f; }));
    }

    // Allocations off the main thread during one analysis.
    long Analyze(const std::shared_ptr<Platform::AudioClip>& clip)
    {
        offMainAllocations = 0;
        counting = true;
        data = analyzer->Analyze(clip);
        TestSupport::RunAnalysis(engine, *analyzer);
        counting = false;
        return offMainAllocations.load();
    }

    std::size_t FeatureCount() const
    {
        std::size_t count = 0;
        count += data->GetTrack<Onset>()->count();
        count += data->GetTrack<Beat>()->count();
        count += data->GetTrack<Chroma>()->count();
        return count;
    }

    RhythmAnalyzer* analyzer = nullptr;
    std::shared_ptr<RhythmData> data;
};

TEST_F(WorkerAllocation, SilenceAllocatesNothingOnTheWorker)
{
    EXPECT_EQ(Analyze(TestSupport::MakeClip(44100, 2, 30.0f, [](int) { return 0.0f; })), 0);
    EXPECT_EQ(FeatureCount(), 0u);
}

TEST_F(WorkerAllocation, OnlyFeatureRecordsAllocate)
{
    const int rate = 44100;
    const auto a4 = TestSupport::Tone(rate, 440.0f, 0.2f);
    const auto clicks = TestSupport::ClickTrain(rate, 120.0f);
    const long allocations =
        Analyze(TestSupport::MakeClip(rate, 2, 30.0f, [&](int i) { return a4(i) + clicks(i); }));
    ASSERT_GT(FeatureCount(), 20u);
    // The queues grow by doubling, so even one allocation per feature is generous.
    EXPECT_LE(allocations, static_cast<long>(FeatureCount()));
}

} // namespace
