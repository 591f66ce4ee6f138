#pragma once
// Frame-rate display for debugging.
//
// FPSCounter, once per frame after the frame updates: keeps a ring of the
// last frameRange frame rates (1 / unscaled frame time, truncated; a size
// below 1 is taken as 1, and a frame of no time counts as 0) with their
// average (truncated), highest and lowest, and every 0.5 s of real time
// sets CurentFPS to the frames counted in that half second x 2.
//
// FPSDisplay shows the counter of its object on four 3D texts as two digits
// ("00" to "99"), each coloured, with updateColor, by the first entry of
// `coloring` whose minimumFPS is not above its value; with four or more
// entries the labels start in the colours of entries 0 to 3.
#include "platform/math/Math.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

#include <string>
#include <vector>

// Frame rates over the last frameRange frames, and every 0.5 s of real time.
class FPSCounter : public Platform::Component
{
public:
    int frameRange = 60;
    static constexpr double MeasurePeriod = 0.5;

    int AverageFPS = 0;
    int HighestFPS = 0;
    int LowestFPS = 0;
    int CurentFPS = 0;

protected:
    void OnCreate() override;
    void OnLateFrame() override;

private:
    std::vector<int> fpsBuffer;
    std::size_t fpsBufferIndex = 0;
    int accumulatedFrames = 0;
    double nextMeasure = 0.0;
};

// Shows an FPSCounter of the same object on four 3D texts.
class FPSDisplay : public Platform::Component
{
public:
    struct FPSColor
    {
        Platform::Color color = Platform::Color::White();
        int minimumFPS = 0;
    };

    bool updateColor = true;
    Platform::Handle<Platform::TextMesh> highestFPSLabel;
    Platform::Handle<Platform::TextMesh> averageFPSLabel;
    Platform::Handle<Platform::TextMesh> lowestFPSLabel;
    Platform::Handle<Platform::TextMesh> currentFPSLabel;
    std::vector<FPSColor> coloring;

    // "00" to "99": the value clamped to 0..99, two digits.
    static std::string TwoDigits(int fps);

protected:
    void OnCreate() override;
    void OnLateFrame() override;

private:
    void Show(Platform::TextMesh* label, int fps) const;

    Platform::Handle<FPSCounter> counter;
};
