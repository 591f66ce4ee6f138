#pragma once
// UIScore: the in-game score. So far it holds the scoring rule of the
// perfect streak: on every streak event the score grows by the multiplier of
// the event's rank, scoreMultiByPerfect[clamp(rank, 0, 5)] (1, 2, 4, 8, 16,
// 32; ranks above 5 use the last). It also counts the combo as the display's
// Scale style does: each raise of the consecutive perfects above 0 adds one,
// a raise of 0 or less clears it, and a combo above the run's best combo
// (GameStatistics::Combo) becomes the best. The display comes with the
// in-game screen.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

#include <array>

class UIScore : public Platform::Component
{
public:
    static inline UIScore* instance = nullptr;

    std::array<int, 6> scoreMultiByPerfect = {1, 2, 4, 8, 16, 32};
    // Perfects counted by the combo display.
    int combo = 0;

    // The multiplier of the current streak rank.
    static int CurrentScoreMulti();

    void GameStatistics_OnPerfectScaleChanged(int streak, int rank, int remaining, float fraction);
    void GameStatistics_OnPerfectChanged(int perfect);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    int MultiOf(int rank) const;

    Platform::EventId scaleSubscription = 0;
    Platform::EventId perfectSubscription = 0;
};
