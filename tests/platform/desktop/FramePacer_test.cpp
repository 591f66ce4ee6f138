/*
 * Runs the pacer on a made-up clock that moves only by each case's work and by the waits the pacer
 * asks for, so waits and frame lengths can be checked without real time passing.
 */
#include "platform/desktop/FramePacer.h"

#include <gtest/gtest.h>

using Platform::FramePacer;

TEST(FramePacerTiming, HoldsTheTargetRateAndMeasuresRealFrames)
{
    struct Case
    {
        const char* name;
        int targetFrameRate;
        int vSyncCount;
        // How long the frame's own work took.
        double work;
        double expectedWait;
        // Work plus wait, up to the cap: 0.005 + 0.01167 gives 1/60, while under vertical sync no
        // display blocks here, so only the 0.005 of work remains.
        float expectedLength;
    };
    const Case cases[] = {
        {"quick frame at 60: waits out the rest", 60, 0, 0.005, 1.0 / 60.0 - 0.005, 1.0f / 60.0f},
        {"the default rate is 60", -1, 0, 0.004, 1.0 / 60.0 - 0.004, 1.0f / 60.0f},
        {"quick frame at 30", 30, 0, 0.010, 1.0 / 30.0 - 0.010, 1.0f / 30.0f},
        {"slow frame: no wait, its real length", 60, 0, 0.030, 0.0, 0.030f},
        {"vertical sync: the display waits, not the pacer", 60, 1, 0.005, 0.0, 0.005f},
        {"a stall is capped", 60, 0, 5.0, 0.0, FramePacer::kMaxFrameTime},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        double clock = 100.0;
        double waited = 0.0;
        FramePacer pacer([&clock] { return clock; },
                         [&clock, &waited](double seconds)
                         {
                             waited += seconds;
                             // Waiting has to move the clock too, or the measured length would
                             // leave the wait out.
                             clock += seconds;
                         });
        // With no earlier frame to measure from, the first call returns the nominal length, 1/60
        // for a rate of -1, and does not wait.
        const float expectedFirst = 1.0f / static_cast<float>(c.targetFrameRate > 0 ? c.targetFrameRate : 60);
        EXPECT_FLOAT_EQ(pacer.Pace(c.targetFrameRate, c.vSyncCount), expectedFirst) << "the first frame";
        EXPECT_EQ(waited, 0.0);
        clock += c.work;
        const float length = pacer.Pace(c.targetFrameRate, c.vSyncCount);
        EXPECT_NEAR(waited, c.expectedWait, 1e-9);
        EXPECT_NEAR(length, c.expectedLength, 1e-6f);
    }
}
