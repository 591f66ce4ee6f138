/*
 * Measures frame rates and shows them as coloured two-digit labels. FPSCounter writes each frame's
 * rate into a ring buffer and takes the average, highest and lowest from it, while CurentFPS comes
 * from a separate frame count read once per period. FPSDisplay finds the counter through
 * GetComponent and copies the four numbers to its labels.
 */
#include "foundation/FPSCounter.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Platform;

void FPSCounter::OnCreate()
{
    nextMeasure = Time::unscaledTimeSinceStart() + MeasurePeriod;
}

void FPSCounter::OnLateFrame()
{
    const std::size_t size = static_cast<std::size_t>(std::max(frameRange, 1));
    // A changed range restarts the buffer with zeros. Until it has filled, they hold LowestFPS at
    // 0 and pull the average down: 30 frames at 60 in 60 slots average 30.
    if (fpsBuffer.size() != size)
    {
        fpsBuffer.assign(size, 0);
        fpsBufferIndex = 0;
    }
    // A frame of no time has no rate; it counts as 0 rather than infinity.
    const float frameTime = Time::unscaledFrameTime();
    const double rate = frameTime > 0.0f ? 1.0 / static_cast<double>(frameTime) : 0.0;
    // Converting a double beyond the int range is undefined, so a tiny frame time is capped first.
    const double capped = std::min(rate, static_cast<double>(std::numeric_limits<int>::max()));
    fpsBuffer[fpsBufferIndex] = static_cast<int>(capped);
    fpsBufferIndex = (fpsBufferIndex + 1) % size;

    long long sum = 0;
    int highest = std::numeric_limits<int>::min();
    int lowest = std::numeric_limits<int>::max();
    for (int fps : fpsBuffer)
    {
        sum += fps;
        highest = std::max(highest, fps);
        lowest = std::min(lowest, fps);
    }
    AverageFPS = static_cast<int>(sum / static_cast<long long>(size));
    HighestFPS = highest;
    LowestFPS = lowest;

    ++accumulatedFrames;
    if (Time::unscaledTimeSinceStart() > nextMeasure)
    {
        // Steps from the old deadline rather than from now, so small overruns do not add up.
        nextMeasure += MeasurePeriod;
        CurentFPS = accumulatedFrames * 2;
        accumulatedFrames = 0;
    }
}

std::string FPSDisplay::TwoDigits(int fps)
{
    // Keeps the text at two characters: 144 shows as "99" and 7 as "07".
    const int shown = std::clamp(fps, 0, 99);
    return std::string(1, static_cast<char>('0' + shown / 10)) + static_cast<char>('0' + shown % 10);
}

void FPSDisplay::OnCreate()
{
    counter = Handle<FPSCounter>(GetComponent<FPSCounter>());
    if (coloring.size() < 4)
    {
        return;
    }
    // The order matters: label i takes the colour of coloring[i].
    TextMesh* labels[] = {highestFPSLabel.Get(), averageFPSLabel.Get(), lowestFPSLabel.Get(),
                          currentFPSLabel.Get()};
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (labels[i] != nullptr)
        {
            labels[i]->color = coloring[i].color;
        }
    }
}

void FPSDisplay::Show(TextMesh* label, int fps) const
{
    if (label == nullptr)
    {
        return;
    }
    label->text = TwoDigits(fps);
    if (!updateColor)
    {
        return;
    }
    // The first match wins, so entries must run from the highest minimumFPS to the lowest. The
    // test uses the unclamped rate.
    for (const FPSColor& entry : coloring)
    {
        if (fps >= entry.minimumFPS)
        {
            label->color = entry.color;
            break;
        }
    }
}

void FPSDisplay::OnLateFrame()
{
    const FPSCounter* measured = counter.Get();
    if (measured == nullptr)
    {
        return;
    }
    Show(highestFPSLabel.Get(), measured->HighestFPS);
    Show(averageFPSLabel.Get(), measured->AverageFPS);
    Show(lowestFPSLabel.Get(), measured->LowestFPS);
    Show(currentFPSLabel.Get(), measured->CurentFPS);
}
