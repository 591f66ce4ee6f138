#pragma once
// UIGameOver: the result and continue screen. The continue offer, the entry
// Show and the ways out are its base's; this class fills the result panel.
//
// The result sequence, once the result panel has finished showing:
//   stars    each earned star fades to 0.9 and scales from 2 to 1 in 0.25 s,
//            star i after i x 0.15 s; ends with the last star's scale.
//   score    counts up in 0.5 s (a tick sound per whole number), then the
//            best-score line: "New RECORD" (and the new best kept in the
//            stage record) or "Best score " and the best. A score of 0 or
//            less shows "--" and writes no line.
//   numbers  accuracy, combo, rank and the coin box, one after another: the
//            n-th that animates runs 0.25 s from n x 0.25 s; a value of 0 (or
//            an empty rank) shows "--" at once and takes no turn. The step
//            ends n x 0.25 s after it began.
//   then     IsShow, the next-stage suggestions, the interstitial asked for,
//            and only when it has answered (whatever it answered) the back
//            and restart buttons and the share button.
// Every count follows the scaled clock; the panels' own moves ignore it.
//
// Coins: a run that earned 4 or fewer gets stars x 5 + 5 and keeps the last
// multiplier; otherwise the multiplier is 5 up to 10 coins, 3 up to 15 and
// 2 above. The coin box's video pays multiplier x coins at once; otherwise
// the run's coins are credited when the player leaves (Back, Restart, Next).
#include "screens/UIGameOverBase.h"
#include "screens/UINewUnlock.h"

#include <memory>
#include <string>
#include <vector>

class UIReward;

namespace GameOverTexts
{
// The multiplier for a run's coins (the previous one for 4 or fewer).
int CoinMultiplier(int coinEarn, int previous);
// The coins a run shows: stars x 5 + 5 for 4 or fewer, else as earned.
int CoinsShown(int coinEarn, int stars);
// The line under the stage name after the score count.
std::string BestScoreLine(bool newRecord, int best);
} // namespace GameOverTexts

class UIGameOver : public UIGameOverBase<UIGameOver>
{
public:
    using Base = UIGameOverBase<UIGameOver>;
    using Picture = std::shared_ptr<const Platform::Sprite>;

    std::vector<Platform::Image*> starImages;
    Platform::Text* score = nullptr;
    std::string scoreFormat = "{0}";
    std::string soundScoreFxCount = "sfx_score_count";
    std::string soundScoreFxComplete = "sfx_score_complete";
    std::string soundScoreFxBest = "sfx_score_best";
    Platform::Text* accurate = nullptr;
    std::string accurateFormat = "{0}<size=14>%</size>";
    Platform::Text* combo = nullptr;
    std::string comboFormat = "<size=14>x</size>{0}";
    Platform::Text* rank = nullptr;
    std::string rankFormat = "{0}";
    // The coin box with the multiplier offer.
    Platform::GameObject* scaleCoinGroup = nullptr;
    Platform::Text* coin = nullptr;
    Platform::Text* scaleCoin = nullptr;
    // Kept from one result to the next.
    int scaleCoinValue = 5;
    Platform::Text* scaleCoinDetail = nullptr;
    Platform::Button* scaleCoinButton = nullptr;
    // Tick and end sounds of the other count-ups; empty plays nothing.
    std::string soundFxCount;
    std::string soundFxEnd;
    std::vector<UINewUnlock*> uiNewUnlocks;
    UIReward* uiReward = nullptr;

    void InitResultData() override;
    void OnShowResult() override;
    void CheckStageUnlocked(bool random) override;
    void CheckItemUnlocked(bool random) override;
    void CheckSkinUnlocked(bool random) override;
    void CheckWeaponUnlocked(bool random) override;
    void CheckThemeUnlocked(bool random) override;
    void Back(Action onDone) override;
    void Restart() override;
    void Next() override;

    void DOStarsAnimation(Action onDone);
    void DOScoreAnimation(Action onDone, float animationTime, float delayTime);
    void DONumberAnimation(Action onDone);
    void ShowButton();
    // Credits the run's coins still owed and hides every suggestion panel.
    void ResetSuggestion();
    void SuggestionAds();
    // Shows the first free suggestion panel, 0.25 s later for each one taken
    // before it; none when all are taken.
    UINewUnlock* SetNewUnlock(Picture sprite, const std::string& title, const std::string& description,
                              bool showWatchAd, bool showLetsPlay, Action actionOnClick,
                              const std::string& soundFx);
    void OnShowVideoAdDone();

protected:
    void OnStart() override;

private:
    void ScaleCoinVideo();
    void OfferStage(const std::shared_ptr<StageData>& stage, bool byVideo);
    void PlaySuggested(const std::shared_ptr<StageData>& stage, UnlockType unlockBy, UINewUnlock* panel);
    static void PlaySound(const std::string& name);
};
