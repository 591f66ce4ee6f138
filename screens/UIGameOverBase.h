#pragma once
// UIGameOverBase<T>: the base of the screen shown when a run ends, over the
// concrete screen type T.
//
// After a game over it can first show the continue panel: an offer to go on
// from the failed run (paid by coins, a rewarded video or free) under a
// count-down of rebornElapsedMaxTime seconds. Otherwise, and after the
// player declines, it shows the result panel, whose content the subclass
// fills (InitResultData, OnShowResult). It owns the ways out: Back, Restart,
// Next and the continue itself.
//
// Rules a caller relies on:
// - The count-down runs from the end of the continue panel's show until it
//   runs out, or until a continue or NoReborn stops it. It is frozen (time,
//   text and sounds) while a registered popup or the loading toast is on
//   screen. Each skip (button or back key) advances it by one second.
// - A continue button (free, coin, diamond, video) acts only while the
//   continue panel is fully shown and no continue is under way, so a second
//   press during the hide neither pays again nor schedules a second
//   continue. The video takes the latch only on its success answer: a video
//   closed without a grant never answers and leaves the offer open.
// - rebornCount rises by one with each continue and returns to 0 through
//   Back, Restart and Next.
#include "data/DataManager.h"
#include "data/GameConfig.h"
#include "data/StageData.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/GameStatistics.h"
#include "music/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Input.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screens/CoinManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/FirebaseHelper.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

#include <cmath>
#include <functional>
#include <string>

namespace GameOverTexts
{
// The continue panel's kind-of-continue line.
std::string RebornDes(RebornType type);
// The continue panel's record line for a run's score against the stage's best.
std::string RebornInfo(int runScore, int bestScore);
// The count-down's text for n whole seconds left: empty below 0.
std::string CountDownText(int secondsLeft);
} // namespace GameOverTexts

template <typename T> class UIGameOverBase : public Platform::Component
{
public:
    using Action = std::function<void()>;

    // The whole screen; the component's own panel when unset at creation.
    UIAnimation* anim = nullptr;
    // The screen's own status, apart from the panel's.
    UIAnimStatus Status = UIAnimStatus::IsHide;
    UIAnimation* animResult = nullptr;
    Platform::Text* stageName = nullptr;
    Platform::Text* stageSubName = nullptr;
    Platform::Button* backButton = nullptr;
    Platform::Button* restartButton = nullptr;
    Platform::Button* nextButton = nullptr;
    Platform::Button* shareButton = nullptr;
    Platform::Image* shareImage = nullptr;
    std::string shareTitle = "Can you beat me!?";
    std::string shareMessage = "FREE! Get it now...!";

    UIAnimation* animContinue = nullptr;
    RebornType rebornType = RebornType::Continue;
    // How this screen's continue is paid (the configuration's is not read).
    RebornBy rebornBy = RebornBy::Ads;
    int rebornCount = 0;
    int rebornCountMax = 1;
    Platform::Text* rebornByTitle = nullptr;
    Platform::Text* rebornByDes = nullptr;
    Platform::Text* rebornByInfo = nullptr;
    float rebornElapsedTime = 0.0f;
    int rebornElapsedMaxTime = 5;
    Platform::Text* rebornByCountDownText = nullptr;
    Platform::Image* rebornByCountDownImage = nullptr;
    Platform::Transform* rebornByCountDownImageDotTransform = nullptr;
    Platform::Button* rebornBySkipButton = nullptr;
    Platform::Button* noThanksButton = nullptr;
    Platform::Button* rebornByFreeButton = nullptr;
    Platform::Button* rebornByAdsButton = nullptr;
    Platform::Button* rebornByCoinButton = nullptr;
    Platform::Text* rebornByCoinDes = nullptr;
    int rebornByCoinCost = 50;
    int rebornByCoinTotalCost = 0;
    Platform::Button* rebornByDiamondButton = nullptr;
    Platform::Text* rebornByDiamondDes = nullptr;
    int rebornByDiamondCost = 10;
    int rebornByDiamonTotalCost = 0;
    std::string placementReborn = "Reborn";

    static inline T* instance = nullptr;

    static ::UserData* userData() { return DataManager::UserData(); }
    static ::GameConfig* gameConfig() { return DataManager::GameConfig(); }
    static std::shared_ptr<StageData> currentStage() { return DataManager::CurrentStage(); }

    // A continue is offered: the run went past a quarter and continues are left.
    bool IsShowContinue() const { return GameStatistics::Process() > 0.25f && rebornCount < rebornCountMax; }

    // Entry from the screen flow when a run has ended: the run's play time
    // joins the ads' play-time counter, then Complete opens the result and
    // GameOver the continue offer when one is left, else the result.
    void Show(GameState gameState)
    {
        Status = UIAnimStatus::IsAnimationShow;
        AdsManager::TotalTimePlay += static_cast<float>(GameStatistics::TimePlayInGameEnd);
        if (gameState == GameState::Complete)
        {
            ShowResult();
        }
        else if (gameState == GameState::GameOver)
        {
            if (IsShowContinue())
            {
                ShowContinue();
            }
            else
            {
                ShowResult();
            }
        }
    }

    // A continue is being paid or scheduled (see the rules above).
    bool IsRebornUnderWay() const { return rebornUnderWay; }

    virtual void NoReborn()
    {
        StopRoutine(countDown);
        CheckToShowInterstitialAds("on_result", nullptr);
        if (GameStateManager::CurrentState() != GameState::GameOver || animContinue == nullptr)
        {
            return;
        }
        animContinue->Hide(
            [this]
            {
                const GameState state = GameStateManager::CurrentState();
                Platform::Log::Info("animContinue: Hide - GameStateManager: " + GameStateName(state));
                if (state == GameState::GameOver)
                {
                    ShowResult();
                }
            });
    }

    virtual void ShowResult()
    {
        UIToast::ShowLoading("", 3.0f, nullptr);
        InitResultData();
        Status = UIAnimStatus::IsAnimationShow;
        if (anim != nullptr && anim->Status() == UIAnimStatus::IsShow)
        {
            ShowResultPanel();
        }
        else if (anim != nullptr)
        {
            anim->Show([this] { ShowResultPanel(); }, nullptr, false);
        }
        if (auto stage = currentStage())
        {
            stage->screenId = ScreenId::Result;
        }
        FirebaseHelper::LogSong(SongEvent::song_result, currentStage());
    }

    virtual void ShowContinue()
    {
        Status = UIAnimStatus::IsAnimationShow;
        rebornUnderWay = false;
        InitRebornData();
        if (anim == nullptr)
        {
            return;
        }
        anim->Show(
            [this]
            {
                if (animContinue != nullptr)
                {
                    animContinue->Show(
                        nullptr, [this] { countDown = StartRoutine(DORebornCountDown()); }, false);
                }
            },
            nullptr, false);
    }

    virtual void InitResultData()
    {
        SetText(stageName, "");
        SetText(stageSubName, "");
        SetActive(shareButton, false);
    }

    virtual void InitRebornData()
    {
        if (const ::GameConfig* config = gameConfig())
        {
            rebornType = config->rebornType;
        }
        SetActive(rebornByFreeButton, false);
        SetActive(rebornByCoinButton, false);
        SetActive(rebornByDiamondButton, false);
        SetActive(rebornByAdsButton, false);
        SetActive(noThanksButton, false);
        SetText(rebornByDes, GameOverTexts::RebornDes(rebornType));
        if (rebornByInfo != nullptr)
        {
            const auto stage = currentStage();
            SetText(rebornByInfo,
                    GameOverTexts::RebornInfo(GameStatistics::Score(), stage ? stage->score : 0));
        }
        if (rebornBy == RebornBy::Coin && rebornByCoinButton != nullptr && rebornByCoinDes != nullptr)
        {
            SetActive(rebornByCoinButton, true);
            rebornByCoinTotalCost = rebornByCoinCost * (rebornCount + 1);
            SetText(rebornByCoinDes, "-" + std::to_string(rebornByCoinTotalCost));
        }
        else if (rebornBy == RebornBy::Ads)
        {
            SetActive(rebornByAdsButton, true);
        }
        else if (rebornBy == RebornBy::Diamond && rebornByDiamondButton != nullptr &&
                 rebornByDiamondDes != nullptr)
        {
            SetActive(rebornByDiamondButton, true);
            rebornByDiamonTotalCost = rebornByDiamondCost * (rebornCount + 1);
            SetText(rebornByDiamondDes, "-" + std::to_string(rebornByDiamonTotalCost));
        }
        else
        {
            SetActive(rebornByFreeButton, true);
        }
    }

    virtual void OnShowResult() = 0;
    virtual void CheckStageUnlocked(bool random) = 0;
    virtual void CheckItemUnlocked(bool random) = 0;
    virtual void CheckSkinUnlocked(bool random) = 0;
    virtual void CheckWeaponUnlocked(bool random) = 0;
    virtual void CheckThemeUnlocked(bool random) = 0;

    virtual void Back(Action onDone)
    {
        rebornCount = 0;
        Hide(
            [onDone]
            {
                GameStateManager::Idle(false);
                if (onDone)
                {
                    onDone();
                }
            });
    }

    virtual void Restart()
    {
        if (auto stage = currentStage())
        {
            stage->screenId = ScreenId::Replay;
        }
        FirebaseHelper::LogSong(SongEvent::song_start, currentStage());
        rebornCount = 0;
        Hide([] { GameStateManager::Restart(); });
    }

    virtual void RebornByFree()
    {
        if (CanReborn())
        {
            Reborn();
        }
    }

    virtual void RebornByCoin()
    {
        if (!CanReborn())
        {
            return;
        }
        const ::UserData* user = userData();
        if (user == nullptr || user->totalCoin() < rebornByCoinTotalCost)
        {
            return;
        }
        CoinManager::Add(-rebornByCoinTotalCost);
        Reborn();
    }

    virtual void RebornByDiamond()
    {
        if (CanReborn())
        {
            Platform::Log::Error("RebornByDiamond NOT IMPLEMENT");
        }
    }

    virtual void RebornByAds()
    {
        if (!CanReborn())
        {
            return;
        }
        const auto stage = currentStage();
        AdsManager::ShowVideoReward([this](AdEvent code) { RebornVideoAnswered(code); }, placementReborn,
                                    stage ? stage->id : std::string());
    }

    virtual void Next()
    {
        rebornCount = 0;
        Hide(
            []
            {
                FirebaseHelper::LogSong(SongEvent::song_start, DataManager::CurrentStage());
                GameStateManager::Next();
            });
    }

    virtual void CheckToShowInterstitialAds(const std::string& placement, Action onDone)
    {
        AdsManager::ShowInterstitial(
            [onDone](AdEvent)
            {
                UIToast::Hide(false);
                if (onDone)
                {
                    onDone();
                }
            },
            gameObject().name(), placement);
    }

    // The count-down routine, resumed once per frame.
    Platform::Routine DORebornCountDown()
    {
        const auto stage = currentStage();
        AdsManager::SetStatus(AdType::VideoReward, AdEvent::Offer, placementReborn, stage ? stage->id : "");
        FirebaseHelper::LogSong(SongEvent::continue_impression, stage);
        std::string shown;
        rebornElapsedTime = 0.0f;
        const float max = static_cast<float>(rebornElapsedMaxTime);
        while (rebornElapsedTime < max)
        {
            co_await Platform::NextFrame{};
            const UIAnimation* popup = UIManager::CurPopup();
            if (popup != nullptr && popup->Status() != UIAnimStatus::IsHide)
            {
                Platform::Log::Warning("CurPopup: Waiting for animation DONE");
                continue;
            }
            if (UIToast::toastType == ToastType::Loading && UIToast::Status != UIAnimStatus::IsHide)
            {
                Platform::Log::Warning("UIToast: Waiting for animation DONE");
                continue;
            }
            const float before = rebornElapsedTime;
            rebornElapsedTime += Platform::Time::frameTime();
            const float fill = 1.0f - before / max;
            if (rebornByCountDownImage != nullptr)
            {
                rebornByCountDownImage->fillAmount = fill;
            }
            if (rebornByCountDownImageDotTransform != nullptr)
            {
                rebornByCountDownImageDotTransform->SetLocalEulerAngles({0.0f, 0.0f, fill * 360.0f});
            }
            const int n = static_cast<int>(std::floor(max - rebornElapsedTime));
            if (n <= 3)
            {
                SetActive(noThanksButton, true);
            }
            const std::string text = GameOverTexts::CountDownText(n);
            if (text != shown)
            {
                shown = text;
                if (rebornByCountDownText != nullptr)
                {
                    rebornByCountDownText->text = text;
                    UIAnimation::DoScale(&rebornByCountDownText->transform(), 1.2f, 0.25f, 0.0f, true);
                }
                if (rebornElapsedTime >= 0.5f && !text.empty())
                {
                    SoundManager::Play("sfx_timer_" + std::to_string(n % 2));
                }
            }
        }
    }

    // Stops the count-down and any other routine, then hides the screen;
    // the continue state follows 0.5 s after the hide.
    void Reborn()
    {
        rebornUnderWay = true;
        StopAllRoutines();
        UIToast::Hide(false);
        FirebaseHelper::LogSong(SongEvent::song_revive, currentStage());
        FirebaseHelper::LogSong(SongEvent::continue_click, currentStage());
        Hide(
            [this]
            {
                ++rebornCount;
                const RebornType type = rebornType;
                Platform::Tweens::DelayedCall(0.5f,
                                              [type]
                                              {
                                                  if (type == RebornType::Checkpoint)
                                                  {
                                                      GameStateManager::RebornCheckPoint();
                                                  }
                                                  else
                                                  {
                                                      GameStateManager::RebornContinue();
                                                  }
                                              });
            });
    }

    // The continue video's answer: a grant continues unless a continue is
    // already under way; any other code restarts the count-down's time.
    void RebornVideoAnswered(AdEvent code)
    {
        if (code != AdEvent::Success)
        {
            rebornElapsedTime = 0.0f;
            return;
        }
        if (!rebornUnderWay)
        {
            Reborn();
        }
    }

    void SkipCountDown() { rebornElapsedTime += 1.0f; }

    // Puts the run's screenshot on the share button and shows it: the
    // in-game capture when there is one, else a fresh capture saved and
    // loaded back. Needs both the button and its image.
    void CheckScreenshot()
    {
        if (shareButton == nullptr || shareImage == nullptr)
        {
            return;
        }
        shareImage->sprite = UIManager::SpriteScreenshotInGame();
        if (shareImage->sprite != nullptr)
        {
            Platform::Log::Info("CheckScreenshot SpriteScreenshotInGame");
            SetActive(shareButton, true);
            return;
        }
        UIManager::SaveScreenShot(
            [this](bool saved)
            {
                if (!saved)
                {
                    return;
                }
                UIManager::GetScreenShot(
                    [this](std::shared_ptr<const Platform::Sprite> sprite)
                    {
                        if (sprite != nullptr && shareImage != nullptr)
                        {
                            shareImage->sprite = std::move(sprite);
                            SetActive(shareButton, true);
                        }
                    });
            },
            false);
    }

    // Shares a fresh screenshot; a capture that cannot be saved hides the button.
    void Share()
    {
        if (shareButton == nullptr || !shareButton->gameObject().activeInHierarchy())
        {
            return;
        }
        AnalyticsManager::LogEvent("ShareScreenshot");
        UIManager::SaveScreenShot(
            [this](bool saved)
            {
                if (saved)
                {
                    UIManager::ShareScreenshotInGame(shareTitle, shareMessage);
                }
                else
                {
                    SetActive(shareButton, false);
                }
            },
            false);
    }

    void Hide(Action onHideDone)
    {
        Status = UIAnimStatus::IsAnimationHide;
        if (animResult != nullptr)
        {
            animResult->Hide();
        }
        if (animContinue != nullptr)
        {
            animContinue->Hide();
        }
        if (anim == nullptr)
        {
            return;
        }
        anim->Hide(
            [this, onHideDone]
            {
                if (onHideDone)
                {
                    onHideDone();
                }
                Status = UIAnimStatus::IsHide;
            });
    }

protected:
    void OnCreate() override
    {
        if (anim == nullptr)
        {
            anim = gameObject().template GetComponent<UIAnimation>();
        }
        instance = static_cast<T*>(this);
        if (animResult != nullptr)
        {
            animResult->gameObject().SetActive(true);
        }
        if (animContinue != nullptr)
        {
            animContinue->gameObject().SetActive(true);
        }
    }

    void OnStart() override
    {
        Wire(backButton, [this] { Back(nullptr); });
        Wire(restartButton, [this] { Restart(); });
        Wire(rebornByFreeButton, [this] { RebornByFree(); });
        Wire(rebornByCoinButton, [this] { RebornByCoin(); });
        Wire(rebornByDiamondButton, [this] { RebornByDiamond(); });
        Wire(rebornByAdsButton, [this] { RebornByAds(); });
        Wire(nextButton, [this] { Next(); });
        Wire(shareButton, [this] { Share(); });
        Wire(rebornBySkipButton, [this] { SkipCountDown(); });
        Wire(noThanksButton, [this] { NoReborn(); });
        SetText(stageName, "");
        SetText(stageSubName, "");
    }

    void OnLateFrame() override
    {
        if (Platform::Input::GetBackKeyDown())
        {
            SkipCountDown();
        }
    }

    void OnDestroy() override
    {
        Platform::Tweens::Kill(this);
        if (instance == static_cast<T*>(this))
        {
            instance = nullptr;
        }
    }

private:
    // A continue button acts only on the fully shown continue panel with no
    // continue under way.
    bool CanReborn() const
    {
        return !rebornUnderWay && animContinue != nullptr && animContinue->Status() == UIAnimStatus::IsShow;
    }

    void ShowResultPanel()
    {
        if (animResult != nullptr)
        {
            animResult->Show(
                nullptr, [this] { OnShowResult(); }, false);
        }
    }

    static void Wire(Platform::Button* button, std::function<void()> action)
    {
        if (button != nullptr)
        {
            button->onClick.AddListener(std::move(action));
        }
    }
    static void SetText(Platform::Text* text, const std::string& value)
    {
        if (text != nullptr)
        {
            text->text = value;
        }
    }
    static void SetActive(Platform::Button* button, bool active)
    {
        if (button != nullptr)
        {
            button->gameObject().SetActive(active);
        }
    }

    Platform::RoutineHandle countDown;
    bool rebornUnderWay = false;
};
