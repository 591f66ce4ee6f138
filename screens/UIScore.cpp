/*
 * Adds the points for streaks and shows score, multiplier, combo and streak bar as the run's
 * statistics change. OnCreate subscribes one handler per event and OnDestroy removes them, as the
 * handlers hold a plain pointer to this object. The streak handler writes the new score back to
 * GameStatistics, while the rank handler goes through ShowRank to the toast that the high-score
 * message also uses. The type field chooses between scaling and depth movement for the multiplier
 * and combo texts.
 */
#include "screens/UIScore.h"

#include "data/DataManager.h"
#include "data/StageData.h"
#include "foundation/QualityManager.h"
#include "foundation/TransformExtend.h"
#include "gameplay/GameStatistics.h"
#include "platform/tween/Tween.h"
#include "screens/UIPerfectToast.h"

#include <algorithm>
#include <cctype>

namespace
{

std::string UpperCase(std::string text)
{
    // toupper is undefined for negative values, so each byte is taken as unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

void UIScore::OnCreate()
{
    instance = this;
    scoreSubscription = GameStatistics::OnScoreChanged.Add([this](int value) { OnScoreChanged(value); });
    scaleSubscription = GameStatistics::OnPerfectScaleChanged.Add(
        [this](int streak, int rank, int remaining, float fraction)
        { GameStatistics_OnPerfectScaleChanged(streak, rank, remaining, fraction); });
    rankSubscription = GameStatistics::OnPerfectScaleRankChanged.Add(
        [this](int rank) { GameStatistics_OnPerfectScaleRankChanged(rank); });
    perfectSubscription = GameStatistics::OnPerfectChanged.Add([this](int perfect)
                                                               { GameStatistics_OnPerfectChanged(perfect); });
}

void UIScore::OnDestroy()
{
    GameStatistics::OnScoreChanged.Remove(scoreSubscription);
    GameStatistics::OnPerfectScaleChanged.Remove(scaleSubscription);
    GameStatistics::OnPerfectScaleRankChanged.Remove(rankSubscription);
    GameStatistics::OnPerfectChanged.Remove(perfectSubscription);
    if (instance == this)
    {
        instance = nullptr;
    }
}

int UIScore::MultiOf(int rank) const
{
    // The clamp keeps the index within 0 to 5: rank -1 reads entry 0 and rank 8 reads entry 5. The
    // table therefore needs at least six entries.
    return scoreMultiByPerfect[static_cast<std::size_t>(std::clamp(rank, 0, 5))];
}

int UIScore::CurrentScoreMulti()
{
    // Without an instance, a default-built UIScore supplies the table, so callers still get a
    // multiplier.
    const UIScore defaults;
    const UIScore& score = instance != nullptr ? *instance : defaults;
    return score.MultiOf(GameStatistics::CurrentPerfectRank);
}

void UIScore::ShowToastPerfect(const std::string& text, float timeAutoHide, bool waitAnimation)
{
    if (perfectToast != nullptr)
    {
        perfectToast->Show(UpperCase(text), timeAutoHide, waitAnimation,
                           Platform::Color(0.0f, 0.0f, 0.0f, 0.0f));
    }
}

void UIScore::OnScoreChanged(int value)
{
    if (scoreTxt != nullptr)
    {
        scoreTxt->text = std::to_string(value);
        if (QualityManager::GetQuality() != QualityManager::Quality::Low)
        {
            TransformExtend::DoScale(scoreTxtTransform, 1.15f, 0.25f, 0.01f, true);
        }
    }
    // A score of 50 never announces a record; 51 does when the stage's best is lower or there is
    // no stage. The flag keeps later points from announcing it again.
    if (isShowHighScore || value <= 50)
    {
        return;
    }
    const auto stage = DataManager::CurrentStage();
    const int best = stage != nullptr ? stage->score : 0;
    if (value > best)
    {
        ShowToastPerfect("high score", 1.5f, true);
        isShowHighScore = true;
    }
}

void UIScore::GameStatistics_OnPerfectScaleChanged(int /*streak*/, int rank, int /*remaining*/,
                                                   float fraction)
{
    // The points are added before the bar is looked at, so scoring does not depend on the scene
    // having one.
    GameStatistics::SetScore(GameStatistics::Score() + MultiOf(rank));
    if (scaleScoreProcess == nullptr)
    {
        return;
    }
    Platform::Image& fill = *scaleScoreProcess;
    // An earlier tween on the same image would go on writing fillAmount against the new one.
    Platform::Tweens::Kill(&fill);
    // The size is cast before the subtraction, so an empty list gives -1 instead of wrapping
    // round. With six messages the last rank is 5, and from there on the bar stays full.
    const int lastToast = static_cast<int>(perfectMes.size()) - 1;
    if (rank >= lastToast)
    {
        fill.fillAmount = 1.0f;
        return;
    }
    const auto fillTo = [&fill](float to, float time)
    {
        return Platform::Tweens::To([&fill] { return fill.fillAmount; },
                                    [&fill](float v) { fill.fillAmount = v; }, to, time)
            .SetDelay(0.1f)
            .SetTarget(fill);
    };
    // A lost streak drains over 1 s, slower than the 0.25 s used for filling.
    if (fraction == 0.0f)
    {
        fillTo(0.0f, 1.0f);
        return;
    }
    Platform::Tween tween = fillTo(fraction, 0.25f);
    if (fraction == 1.0f)
    {
        // A full bar at a rank-up empties for the next rank's span.
        tween.OnComplete([&fill] { fill.fillAmount = 0.0f; });
    }
}

void UIScore::GameStatistics_OnPerfectScaleRankChanged(int rank)
{
    // rank is captured by value, so the delayed call shows the rank of this raise even if another
    // one follows.
    Platform::Tweens::DelayedCall(
        0.05f, [this, rank] { ShowRank(rank); }, true)
        .SetTarget(*this);
}

void UIScore::ShowRank(int rank)
{
    // perfectMes must not be empty, as the upper bound is its size less 1. With six messages, rank
    // 7 shows the last one.
    const auto index = static_cast<std::size_t>(std::clamp(rank, 0, static_cast<int>(perfectMes.size()) - 1));
    // Not waited on, so the next rank's toast can replace it at once, and it gives way to a
    // high-score toast still animating.
    ShowToastPerfect(perfectMes[index], 1.5f, false);
    if (scaleScoreTxt == nullptr)
    {
        return;
    }
    if (rank <= 0)
    {
        scaleScoreTxt->text = "1";
        return;
    }
    scaleScoreTxt->text = std::to_string(MultiOf(rank));
    if (type == UIAnimType::Scale)
    {
        UIAnimation::DoScale(scaleScoreTxtTransform, 1.5f, 0.25f, 0.05f, true);
    }
    else
    {
        UIAnimation::DoMoveZ(scaleScoreTxtTransform, 0.0f, -150.0f, 0.25f, 0.05f, false, nullptr);
    }
}

void UIScore::GameStatistics_OnPerfectChanged(int perfect)
{
    // Counts raises in a row with a positive value and keeps the longest row in
    // GameStatistics::Combo: raises of 1, 2, 0, 1 take combo through 1, 2, 0, 1 and leave a best
    // of at least 2. This comes before the text check, so the record is kept without a combo text.
    if (type == UIAnimType::Scale)
    {
        if (perfect <= 0)
        {
            combo = 0;
        }
        else
        {
            combo += 1;
            GameStatistics::Combo = std::max(GameStatistics::Combo, combo);
        }
    }
    if (comboTxt == nullptr)
    {
        return;
    }
    Platform::GameObject& shown = comboTxt->gameObject();
    if (perfect <= 0)
    {
        shown.SetActive(false);
        comboTxt->text = type == UIAnimType::Scale ? "1" : "-";
        return;
    }
    shown.SetActive(true);
    // Shows the value from the event, not the combo field counted above.
    comboTxt->text = std::to_string(perfect);
    if (type == UIAnimType::Scale)
    {
        UIAnimation::DoScale(comboTxtTransform, 1.5f, 0.25f, 0.025f, true);
    }
    else
    {
        UIAnimation::DoMoveZ(comboTxtTransform, -150.0f, 0.0f, 0.25f, 0.025f, true, nullptr);
    }
}
