#pragma once
// Analysis: the base of every analysis component.
//
// Analyses sit on the scene object of a RhythmAnalyzer. The analyzer calls
// Initialize on the main thread before its worker starts, then Process once
// per frame on the worker, with the frame's mono samples (frameSize) and its
// magnitude spectrum (frameSize / 2, in the layout of Util::GetSpectrumMagnitude).
//
// Analysis<T> hands the features it finds to AddFeature (or withdraws them
// with RemoveFeature) from the worker; both only queue under a lock. The
// component's OnFrame moves the queues into its track on the main thread, so
// a track changes only there, at most one frame after the worker. Flush does
// the same at once, for a reader that must see everything queued so far.
#include "music/beatloom/Feature.h"
#include "music/beatloom/Track.h"
#include "platform/scene/Component.h"

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace BeatLoom
{

class Analysis : public Platform::Component
{
public:
    // The name of the analysis and of its track.
    virtual std::string name() const = 0;
    virtual void Initialize(int sampleRate, int frameSize, int hopSize);
    virtual void Process(std::span<const float> samples, std::span<const float> magnitude,
                         int frameIndex) = 0;
    // Moves every queued feature into the track (main thread).
    virtual void Flush() = 0;

    // index / (sampleRate / hopSize), in floating point.
    float FrameIndexToSeconds(int index) const;

    std::shared_ptr<BeatLoom::Track> track;
    int sampleRate = 0;
    int frameSize = 0;
    int hopSize = 0;
    int frameIndex = 0;
};

template <typename T> class AnalysisOf : public Analysis
{
public:
    void Initialize(int rate, int size, int hop) override
    {
        Analysis::Initialize(rate, size, hop);
        typedTrack = TrackOf<T>::Create(name());
        {
            std::lock_guard lock(addLock);
            toAdd.clear();
        }
        {
            std::lock_guard lock(removeLock);
            toRemove.clear();
        }
        track = typedTrack;
    }

    std::shared_ptr<TrackOf<T>> typedTrack;

    void AddFeature(const T& feature)
    {
        std::lock_guard lock(addLock);
        toAdd.push_back(feature);
    }
    void RemoveFeature(const T& feature)
    {
        std::lock_guard lock(removeLock);
        toRemove.push_back(feature);
    }

    void Flush() override
    {
        {
            std::lock_guard lock(addLock);
            for (const T& feature : toAdd)
            {
                if (typedTrack)
                {
                    typedTrack->Add(feature);
                }
            }
            toAdd.clear();
        }
        std::lock_guard lock(removeLock);
        for (const T& feature : toRemove)
        {
            if (typedTrack)
            {
                typedTrack->Remove(feature);
            }
        }
        toRemove.clear();
    }

protected:
    void OnFrame() override { Flush(); }

private:
    std::mutex addLock;
    std::mutex removeLock;
    std::vector<T> toAdd;
    std::vector<T> toRemove;
};

} // namespace BeatLoom
