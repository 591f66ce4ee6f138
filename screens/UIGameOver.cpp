/*
 * Runs the result screen of a finished run. InitResultData resets the widgets and fixes the coin
 * amount, then OnShowResult plays stars, score and numbers as a chain of callbacks that ends in
 * unlock offers, an ad check and the buttons. The run's coins stay in GameStatistics::coinEarn
 * until they are credited, either multiplied after a rewarded video or plain when the player
 * leaves by Back, Restart or Next. Both paths set the field to zero, so the coins are paid once.
 */
#include "screens/UIGameOver.h"

#include "data/DateTimeConverter.h"
#include "data/StageDatas.h"
#include "foundation/GraphicExtend.h"
#include "foundation/TextExtend.h"
#include "screens/UIReward.h"
#include "ui/UIBackgroundColor.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>

namespace GameOverTexts
{

// Smaller earnings get the larger factor: 8 coins give x5, 12 give x3 and 20 give x2. At 4 or
// fewer the previous factor is kept.
int CoinMultiplier(int coinEarn, int previous)
{
    if (coinEarn <= 4)
    {
        return previous;
    }
    if (coinEarn <= 10)
    {
        return 5;
    }
    return coinEarn <= 15 ? 3 : 2;
}

// Earnings of 4 or fewer are replaced by an amount based on stars: 3 coins with 2 stars become 15,
// and with no stars 5. From 5 coins up the real amount stands.
int CoinsShown(int coinEarn, int stars)
{
    return coinEarn <= 4 ? stars * 5 + 5 : coinEarn;
}

std::string BestScoreLine(bool newRecord, int best)
{
    return newRecord ? "<size=36><color=#CC2200>New RECORD</color></size>"
                     : "Best score " + std::to_string(best);
}

} // namespace GameOverTexts

namespace
{

void SetShown(Platform::Component* part, bool active)
{
    if (part != nullptr)
    {
        part->gameObject().SetActive(active);
    }
}

void Write(Platform::Text* text, const std::string& value)
{
    if (text != nullptr)
    {
        text->text = value;
    }
}

std::string Upper(std::string text)
{
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Gives an empty id when there is no current stage, so callers need no null check.
std::string StageId()
{
    const auto stage = DataManager::CurrentStage();
    return stage ? stage->id : std::string();
}

} // namespace

void UIGameOver::PlaySound(const std::string& name)
{
    if (!name.empty())
    {
        SoundManager::Play(name);
    }
}

void UIGameOver::OnStart()
{
    Base::OnStart();
    if (uiReward != nullptr)
    {
        // A gift used from the bar restarts through this screen, so the run's coins are credited.
        uiReward->restartResult = [this]
        {
            Restart();
        };
    }
}

void UIGameOver::InitResultData()
{
    Base::InitResultData();
    if (const auto stage = currentStage())
    {
        Write(stageName, Upper(stage->Name()));
    }
    for (Platform::Image* star : starImages)
    {
        if (star != nullptr)
        {
            // Stars start transparent and at double size, the state from which DOStarsAnimation
            // fades them in and shrinks them to 1.
            Platform::Color color = star->color;
            color.a = 0.0f;
            star->color = color;
            star->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
        }
    }
    Write(score, "0");
    Write(accurate, "0");
    Write(combo, "0");
    Write(rank, "?");
    // The factor must be taken before the next line changes coinEarn. With 3 coins and 2 stars the
    // previous factor is kept; in the other order the 15 coins would select x3.
    scaleCoinValue = GameOverTexts::CoinMultiplier(GameStatistics::coinEarn, scaleCoinValue);
    // Written back to the shared field, so the amount shown is also the amount credited later.
    GameStatistics::coinEarn = GameOverTexts::CoinsShown(GameStatistics::coinEarn, GameStatistics::Stars());
    Write(coin, "0");
    Write(scaleCoin, "0");
    Write(scaleCoinDetail, "x" + std::to_string(scaleCoinValue));
    if (scaleCoinGroup != nullptr)
    {
        scaleCoinGroup->SetActive(false);
    }
    // Hidden during the count-up; ShowButton brings back and restart into view at the end of the
    // chain.
    SetShown(backButton, false);
    SetShown(restartButton, false);
    SetShown(nextButton, false);
    if (uiReward != nullptr)
    {
        uiReward->gameObject().SetActive(false);
        uiReward->SetProcess(0);
    }
}

void UIGameOver::OnShowResult()
{
    if (uiReward != nullptr)
    {
        uiReward->gameObject().SetActive(true);
        uiReward->Init(true);
    }
    // Each step receives the next one as its callback. A step with nothing to animate must still
    // call onDone, or the chain stops and the buttons never appear.
    DOStarsAnimation(
        [this]
        {
            DOScoreAnimation(
                [this]
                {
                    DONumberAnimation(
                        [this]
                        {
                            Status = UIAnimStatus::IsShow;
                            SuggestionAds();
                            // ShowButton is handed over as the callback, so the buttons depend on
                            // the ad check calling it.
                            CheckToShowInterstitialAds("on_result", [this] { ShowButton(); });
                        });
                },
                0.5f, 0.0f);
        });
}

void UIGameOver::ShowButton()
{
    SetShown(backButton, true);
    SetShown(restartButton, true);
    CheckScreenshot();
}

void UIGameOver::DOStarsAnimation(Action onDone)
{
    // Limited to the number of star images, so the loops below cannot index past the end.
    const int stars = std::min<int>(GameStatistics::Stars(), static_cast<int>(starImages.size()));
    Platform::Image* last = nullptr;
    // Finds the last non-null image among the earned stars, since that one will carry onDone. With
    // 3 stars and an empty third entry, the second star carries it.
    for (int i = 0; i < stars; ++i)
    {
        last = starImages[static_cast<std::size_t>(i)] != nullptr ? starImages[static_cast<std::size_t>(i)]
                                                                  : last;
    }
    if (last == nullptr)
    {
        if (onDone)
        {
            onDone();
        }
        return;
    }
    for (int i = 0; i < stars; ++i)
    {
        Platform::Image* star = starImages[static_cast<std::size_t>(i)];
        if (star == nullptr)
        {
            continue;
        }
        // Starts are staggered: three stars begin at 0, 0.15 and 0.30 seconds. With equal
        // durations the last star also finishes last, at about 0.55 seconds.
        const float delay = static_cast<float>(i) * 0.15f;
        GraphicExtend::DOFadeIn(*star, 0.25f, delay, 0.0f, 0.9f, nullptr);
        // Only the last star gets onDone; passing it to each star would start the score animation
        // several times.
        GraphicExtend::DOScale(*star, 0.25f, 2.0f, 1.0f, delay, star == last ? onDone : Action());
    }
}

void UIGameOver::DOScoreAnimation(Action onDone, float animationTime, float delayTime)
{
    const int runScore = GameStatistics::Score();
    if (runScore <= 0)
    {
        Write(score, "--");
        if (onDone)
        {
            onDone();
        }
        return;
    }
    // Runs once the count-up has ended. The comparison is strict, so equalling the best is no
    // record: with a best of 900, a run of 950 raises it and 900 does not. Without a stage the
    // best reads as 0.
    auto bestLine = [this, runScore, onDone]
    {
        const auto stage = currentStage();
        const bool newRecord = stage != nullptr && stage->score < runScore;
        if (newRecord)
        {
            stage->score = runScore;
        }
        PlaySound(newRecord ? soundScoreFxBest : soundScoreFxComplete);
        Write(stageSubName, GameOverTexts::BestScoreLine(newRecord, stage ? stage->score : 0));
        if (onDone)
        {
            onDone();
        }
    };
    // Without a score widget there is no count-up to wait for, but the best score must still be
    // updated and the chain continued.
    if (score == nullptr)
    {
        bestLine();
        return;
    }
    TextExtend::DOText(
        *score, 0, runScore, animationTime, delayTime, scoreFormat,
        [this](int) { PlaySound(soundScoreFxCount); }, bestLine);
}

void UIGameOver::DONumberAnimation(Action onDone)
{
    const auto stage = currentStage();
    // Counts the animations queued so far; each takes the next turn and starts at turns x 0.25
    // seconds. With all present, accuracy starts at 0.25, combo at 0.5, rank at 0.75 and coins at
    // 1.0.
    int turns = 0;
    auto tick = [this](int)
    {
        PlaySound(soundFxCount);
    };
    auto end = [this]
    {
        PlaySound(soundFxEnd);
    };
    // Accuracy and combo: "--" at once for 0 or less, else the stage's best
    // is raised to the run's value and the text counts up on the next turn.
    auto countBest =
        [&turns, &tick, &end](Platform::Text* text, int value, std::int32_t* best, const std::string& format)
    {
        if (text == nullptr)
        {
            return;
        }
        // Returns before a turn is taken, so a "--" leaves no gap and the later counts move
        // forward.
        if (value <= 0)
        {
            text->text = "--";
            return;
        }
        // The pointer is null when there is no current stage; the text then still counts up, but
        // no best is stored.
        if (best != nullptr && *best < value)
        {
            *best = value;
        }
        ++turns;
        TextExtend::DOText(*text, 0, value, 0.25f, static_cast<float>(turns) * 0.25f, format, tick, end);
    };
    countBest(accurate, GameStatistics::Accurate, stage ? &stage->arcurate : nullptr, accurateFormat);
    countBest(combo, GameStatistics::Combo, stage ? &stage->combo : nullptr, comboFormat);
    if (rank != nullptr)
    {
        const std::string letters = GameStatistics::Rank();
        if (letters.empty())
        {
            rank->text = "--";
        }
        else
        {
            ++turns;
            TextExtend::DOText(*rank, "-", Upper(letters), 0.25f, static_cast<float>(turns) * 0.25f,
                               rankFormat, end, Platform::ScrambleMode::Uppercase);
        }
    }
    if (scaleCoinButton != nullptr)
    {
        if (scaleCoinGroup != nullptr)
        {
            scaleCoinGroup->SetActive(true);
        }
        const int earned = GameStatistics::coinEarn;
        const int total = scaleCoinValue * earned;
        Write(scaleCoinDetail, "x" + std::to_string(scaleCoinValue));
        // The screen can be filled again, and listeners add up; without this, one tap could start
        // ScaleCoinVideo several times.
        scaleCoinButton->onClick.RemoveAllListeners();
        scaleCoinButton->onClick.AddListener([this] { ScaleCoinVideo(); });
        AdsManager::SetStatus(AdType::VideoReward, AdEvent::Offer,
                              "ScaleCoin_" + std::to_string(scaleCoinValue), StageId());
        // Both coin texts share one turn and run side by side. Only the multiplied one gets tick
        // and end, so the sounds are not doubled.
        ++turns;
        const float delay = static_cast<float>(turns) * 0.25f;
        if (coin != nullptr)
        {
            TextExtend::DOText(*coin, 0, earned, 0.25f, delay, rankFormat, nullptr, nullptr);
        }
        if (scaleCoin != nullptr)
        {
            TextExtend::DOText(*scaleCoin, 0, total, 0.25f, delay, rankFormat, tick, end);
        }
    }
    // Nothing was queued, so the chain goes on at once.
    if (turns == 0)
    {
        if (onDone)
        {
            onDone();
        }
        return;
    }
    // The delay equals the start time of the last turn, so with four turns onDone comes after 1.0
    // second.
    Platform::Tweens::DelayedCall(static_cast<float>(turns) * 0.25f,
                                  [onDone]
                                  {
                                      if (onDone)
                                      {
                                          onDone();
                                      }
                                  })
        .SetTarget(*this);
}

void UIGameOver::ScaleCoinVideo()
{
    // Copied for the callback, so the grant uses the factor that was offered even if
    // scaleCoinValue changes in the meantime.
    const int multiplier = scaleCoinValue;
    AdsManager::ShowVideoReward(
        [this, multiplier](AdEvent code)
        {
            // On any other result coinEarn is left alone, so the plain amount is still credited on
            // leaving.
            if (code != AdEvent::Success)
            {
                AdsManager::ShowNoticeOnFail(code);
                return;
            }
            OnShowVideoAdDone();
            // The coins still owed, so a grant after leaving (which already
            // credited them) pays nothing twice.
            CoinManager::Add(multiplier * GameStatistics::coinEarn);
            // Must follow the Add, which reads the field, and stops ResetSuggestion from paying
            // again: 12 coins at x3 add 36 here and nothing on leaving.
            GameStatistics::coinEarn = 0;
            DataManager::Save(true);
            if (scaleCoinGroup != nullptr)
            {
                scaleCoinGroup->SetActive(false);
            }
        },
        "ScaleCoin_" + std::to_string(multiplier), StageId());
}

void UIGameOver::OnShowVideoAdDone()
{
    UIToast::ShowNotice("Thanks for watching video...!");
}

// The common first step of Back, Restart and Next: it credits what is still owed and hides the
// offer panels before the base class takes over. Zeroing coinEarn makes a second call harmless to
// the balance.
void UIGameOver::ResetSuggestion()
{
    if (GameStatistics::coinEarn > 0)
    {
        CoinManager::Add(GameStatistics::coinEarn);
    }
    GameStatistics::coinEarn = 0;
    for (UINewUnlock* panel : uiNewUnlocks)
    {
        if (panel != nullptr)
        {
            panel->Hide();
        }
    }
}

void UIGameOver::Back(Action onDone)
{
    ResetSuggestion();
    Base::Back(std::move(onDone));
}

void UIGameOver::Restart()
{
    ResetSuggestion();
    Base::Restart();
}

void UIGameOver::Next()
{
    ResetSuggestion();
    Base::Next();
}

void UIGameOver::SuggestionAds()
{
    CheckStageUnlocked(false);
    CheckItemUnlocked(true);
    CheckSkinUnlocked(true);
    CheckThemeUnlocked(true);
    CheckWeaponUnlocked(true);
}

// Uses the first panel that is not in use and returns it, or null when there is none, so callers
// must check. Each busy panel passed on the way adds 0.25 seconds to the delay: after two busy
// ones the third gets 0.5.
UINewUnlock* UIGameOver::SetNewUnlock(Picture sprite, const std::string& title,
                                      const std::string& description, bool showWatchAd, bool showLetsPlay,
                                      Action actionOnClick, const std::string& soundFx)
{
    int taken = 0;
    for (UINewUnlock* panel : uiNewUnlocks)
    {
        if (panel == nullptr)
        {
            continue;
        }
        if (panel->inUse)
        {
            ++taken;
            continue;
        }
        // Moving the sprite and the action is fine inside the loop, because the function returns
        // right after this call.
        panel->Show(std::move(sprite), title, description, showWatchAd, showLetsPlay,
                    std::move(actionOnClick), soundFx, 0.25f * static_cast<float>(taken));
        return panel;
    }
    return nullptr;
}

// Tries the sources in a fixed order, Star, Level, Time and then Ads, and stops at the first stage
// found, so one call offers at most one. A Star stage can be played directly; the others ask for a
// video.
void UIGameOver::CheckStageUnlocked(bool random)
{
    Platform::Log::Info("CheckStageUnlocked");
    try
    {
        const auto stages = DataManager::StageDatas();
        ::UserData* user = userData();
        if (stages == nullptr || user == nullptr)
        {
            return;
        }
        if (auto stage = stages->GetCanUnlock(UnlockType::Star, user->totalStar(), random))
        {
            OfferStage(stage, false);
            return;
        }
        auto stage = stages->GetCanUnlock(UnlockType::Level, user->level - 1, random);
        if (!stage)
        {
            // The hours part (0 to 23) of the time since the first opening.
            const auto since = DateTimeConverter::Now() - user->FistTimeOpen();
            const int hours =
                static_cast<int>(std::chrono::duration_cast<std::chrono::hours>(since).count() % 24);
            stage = stages->GetCanUnlock(UnlockType::Time, hours - 1, random);
        }
        if (!stage)
        {
            stage = stages->GetCanUnlock(UnlockType::Ads, 1, random);
        }
        if (stage)
        {
            OfferStage(stage, true);
        }
    }
    catch (const std::exception& error)
    {
        // Caught here so that the result chain goes on to the ad check and the buttons even when
        // no offer could be made.
        Platform::Log::Error(std::string("CheckStageUnlocked: ") + error.what());
    }
}

void UIGameOver::OfferStage(const std::shared_ptr<StageData>& stage, bool byVideo)
{
    stage->screenId = ScreenId::Suggestion_Result;
    // The panel is known only once it is shown; its action reads it here.
    auto slot = std::make_shared<UINewUnlock*>(nullptr);
    Action action;
    if (byVideo)
    {
        // The lambdas hold shared copies of the stage and the slot, keeping both alive until the
        // tap. All copies of the slot share one pointer, so the value stored after SetNewUnlock
        // returns is the one they read.
        action = [this, stage, slot]
        {
            AdsManager::ShowVideoReward(
                [this, stage, slot](AdEvent code)
                {
                    if (code != AdEvent::Success)
                    {
                        AdsManager::ShowNoticeOnFail(code);
                        return;
                    }
                    OnShowVideoAdDone();
                    PlaySuggested(stage, UnlockType::Ads, *slot);
                },
                "UnlockStage", stage->id);
        };
    }
    else
    {
        action = [this, stage, slot]
        {
            PlaySuggested(stage, UnlockType::Star, *slot);
        };
    }
    UINewUnlock* panel = SetNewUnlock(nullptr, stage->Name(),
                                      byVideo ? "Watch a video to unlock!" : "is unlocked! Let's play!",
                                      byVideo, !byVideo, std::move(action), "");
    *slot = panel;
    // With no free panel the player sees no offer, so neither the show event nor the ad offer is
    // reported.
    if (panel == nullptr)
    {
        return;
    }
    FirebaseHelper::LogSong(SongEvent::song_suggest_show, stage);
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Offer, "UnlockStage", stage->id);
}

// Both kinds of offer end here, after the tap or after the successful video. The stage is unlocked
// and made current before the save and before Next, which must come last because it leaves the
// screen.
void UIGameOver::PlaySuggested(const std::shared_ptr<StageData>& stage, UnlockType unlockBy,
                               UINewUnlock* panel)
{
    stage->isUnlocked = true;
    stage->unlockBy = unlockBy;
    if (const auto stages = DataManager::StageDatas())
    {
        stages->SetCurrent(stage);
    }
    UIBackgroundColor::Set(stage->index);
    UIBackgroundSprite::Set(stage->index, 3);
    DataManager::Save(true);
    // The panel is null if the offer never got one, so it is checked before hiding.
    if (panel != nullptr)
    {
        panel->Hide();
    }
    FirebaseHelper::LogSong(SongEvent::song_suggest_click, stage);
    // Goes through this class's Next, so the run's remaining coins are credited before moving on.
    Next();
}

void UIGameOver::CheckItemUnlocked(bool /*random*/)
{
}
void UIGameOver::CheckSkinUnlocked(bool /*random*/)
{
}
void UIGameOver::CheckWeaponUnlocked(bool /*random*/)
{
}
void UIGameOver::CheckThemeUnlocked(bool /*random*/)
{
}
