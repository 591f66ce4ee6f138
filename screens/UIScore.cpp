#include "screens/UIScore.h"

#include "gameplay/GameStatistics.h"

#include <algorithm>

void UIScore::OnCreate()
{
    instance = this;
    scaleSubscription = GameStatistics::OnPerfectScaleChanged.Add(
        [this](int streak, int rank, int remaining, float fraction)
        { GameStatistics_OnPerfectScaleChanged(streak, rank, remaining, fraction); });
    perfectSubscription = GameStatistics::OnPerfectChanged.Add([this](int perfect)
                                                               { GameStatistics_OnPerfectChanged(perfect); });
}

void UIScore::OnDestroy()
{
    GameStatistics::OnPerfectScaleChanged.Remove(scaleSubscription);
    GameStatistics::OnPerfectChanged.Remove(perfectSubscription);
    if (instance == this)
    {
        instance = nullptr;
    }
}

int UIScore::MultiOf(int rank) const
{
    return scoreMultiByPerfect[static_cast<std::size_t>(std::clamp(rank, 0, 5))];
}

int UIScore::CurrentScoreMulti()
{
    const UIScore defaults;
    const UIScore& score = instance != nullptr ? *instance : defaults;
    return score.MultiOf(GameStatistics::CurrentPerfectRank);
}

void UIScore::GameStatistics_OnPerfectScaleChanged(int /*streak*/, int rank, int /*remaining*/,
                                                   float /*fraction*/)
{
    GameStatistics::SetScore(GameStatistics::Score() + MultiOf(rank));
}

void UIScore::GameStatistics_OnPerfectChanged(int perfect)
{
    if (perfect <= 0)
    {
        combo = 0;
        return;
    }
    combo += 1;
    GameStatistics::Combo = std::max(GameStatistics::Combo, combo);
}
