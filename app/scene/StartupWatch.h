#pragma once
// StartupWatch: when a headless run of the game has settled after start-up.
// Start-up has settled once the main screen's Idle is reached, once a popup
// of the UI root stands shown waiting for the player's answer, once a first
// play has stood ready for its first touch for two seconds, or once the first run that reached
// Play has ended (Complete or GameOver). Settled
// says which, as "<state>" or "<state> (<why>)"; none while start-up goes
// on. It watches from its construction to its end.
#include "gameplay/GameState.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <optional>
#include <string>

class StartupWatch
{
public:
    StartupWatch();
    ~StartupWatch();
    StartupWatch(const StartupWatch&) = delete;
    StartupWatch& operator=(const StartupWatch&) = delete;

    std::optional<std::string> Settled() const;

private:
    Platform::EventId subscription = 0;
    bool played = false;
    bool runEnded = false;
    // Two seconds of frames: a player's first touch comes well within them.
    static constexpr std::int64_t kTouchWaitFrames = 120;
    std::int64_t readySince = 0;
};
