#pragma once
// UIScore: the in-game score, its streak multiplier, the combo counter and
// the streak-rank toasts.
//
// It also does one piece of scoring: every raise of the streak event adds
// the multiplier of the event's rank, scoreMultiByPerfect[clamp(rank, 0, 5)]
// (ranks above 5 use the last), on top of what the gameplay core counts. The
// statistics raise that event with the old rank at each rank-up and with
// rank 0 when a streak breaks.
//
// The combo is counted as the Scale style shows it: each raise of the
// consecutive perfects above 0 adds one, a raise of 0 or less clears it, and
// a combo above the run's best (GameStatistics::Combo) becomes the best. The
// count and the best run with or without a combo text (a run without the
// display still has its best combo); the Zoom style counts nothing.
//
// Every widget is optional. The high-score toast is shown at most once while
// the display exists: the first score above 50 and above the current stage's
// best. Subscriptions are made when created and dropped when destroyed.
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIAnimation.h"

#include <array>
#include <string>

class UIPerfectToast;

class UIScore : public Platform::Component
{
public:
    static inline UIScore* instance = nullptr;

    Platform::Text* scoreTxt = nullptr;
    Platform::Transform* scoreTxtTransform = nullptr;
    Platform::Text* comboTxt = nullptr;
    Platform::Transform* comboTxtTransform = nullptr;
    // The current multiplier.
    Platform::Text* scaleScoreTxt = nullptr;
    Platform::Transform* scaleScoreTxtTransform = nullptr;
    // Filled towards the next streak rank.
    Platform::Image* scaleScoreProcess = nullptr;
    UIPerfectToast* perfectToast = nullptr;
    UIAnimType type = UIAnimType::Scale;

    std::array<int, 6> scoreMultiByPerfect = {1, 2, 4, 8, 16, 32};
    std::array<std::string, 7> perfectMes = {"",       "Good",      "Great",  "Excellent",
                                             "Superb", "Wonderful", "Godlike"};
    bool isShowHighScore = false;
    // Perfects counted by the combo display.
    int combo = 0;

    // The multiplier of the current streak rank.
    static int CurrentScoreMulti();

    // Shows the toast (when there is one) in upper case, in its own colour.
    void ShowToastPerfect(const std::string& text, float timeAutoHide, bool waitAnimation);

    void OnScoreChanged(int value);
    void GameStatistics_OnPerfectScaleChanged(int streak, int rank, int remaining, float fraction);
    void GameStatistics_OnPerfectScaleRankChanged(int rank);
    void GameStatistics_OnPerfectChanged(int perfect);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    int MultiOf(int rank) const;
    void ShowRank(int rank);

    Platform::EventId scoreSubscription = 0;
    Platform::EventId scaleSubscription = 0;
    Platform::EventId rankSubscription = 0;
    Platform::EventId perfectSubscription = 0;
};
