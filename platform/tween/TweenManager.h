#pragma once
// TweenManager: the running tweens of one engine. The engine owns it and
// steps it in the tween phase; game code uses the Tweens factories
// (Tween.h), which reach the running engine's manager.
#include "platform/tween/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Platform
{

class TweenManager
{
public:
    TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    // The running engine's manager, or nullptr.
    static TweenManager* current();
    static void SetCurrent(TweenManager* manager);

    // Registers a new tween made in frame createdFrame.
    Tween Add(std::shared_ptr<TweenState> state);
    Sequence AddSequence(std::shared_ptr<TweenState> state);

    // The tween phase of frame (Time::frameCount()).
    void Step(std::int64_t frame, float frameTime, float unscaledFrameTime);

    int Kill(const TweenKey& key, bool complete);
    int Complete(const TweenKey& key);
    int KillAll(bool complete);
    int activeCount() const;

    // Takes a tween out of the running list (appended to a sequence).
    void Adopt(const std::shared_ptr<TweenState>& state);

    static bool Matches(const TweenState& state, const TweenKey& key);

private:
    // Calls act on every tween that is not over and matches, in the order
    // they were made, with the parts of sequences when withParts; returns
    // how many.
    int ActOn(const std::function<bool(const TweenState&)>& match, bool withParts,
              const std::function<void(TweenState&)>& act);
    void Compact();

    std::vector<std::shared_ptr<TweenState>> running;
    std::uint64_t made = 0;
};

} // namespace Platform
