#include "screens/StageUI.h"

#include "data/DataManager.h"
#include "data/DateTimeConverter.h"
#include "data/StageDatas.h"
#include "data/UserData.h"
#include "foundation/DebugMode.h"
#include "gameplay/GameStateManager.h"
#include "music/OnlineDataSample.h"
#include "music/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Screen.h"
#include "screens/CoinManager.h"
#include "screens/PopupStage.h"
#include "ui/PopupMes.h"
#include "ui/UIBackgroundColor.h"
#include "ui/UIToast.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace
{

const std::string UnlockedToast = "Congratulation! Let's play!!!";

template <typename T> void SetActive(const Platform::Handle<T>& part, bool active)
{
    if (T* target = part.Get())
    {
        if constexpr (std::is_same_v<T, Platform::GameObject>)
        {
            target->SetActive(active);
        }
        else
        {
            target->gameObject().SetActive(active);
        }
    }
}

void SetText(const Platform::Handle<Platform::Text>& label, const std::string& text)
{
    if (Platform::Text* target = label.Get())
    {
        target->text = text;
    }
}

void SetSprite(const Platform::Handle<Platform::Image>& image, const StageUI::Picture& picture)
{
    if (Platform::Image* target = image.Get())
    {
        target->sprite = picture;
    }
}

// A button and its price label both there: the row of a price can be shown.
bool HasRow(const Platform::Handle<Platform::Button>& button, const Platform::Handle<Platform::Text>& price)
{
    return button.Get() != nullptr && price.Get() != nullptr;
}

// Binds a click to a handler of the card, for as long as the card lives.
void Bind(const Platform::Handle<Platform::Button>& button, StageUI& card, void (StageUI::*handler)())
{
    if (Platform::Button* target = button.Get())
    {
        target->onClick.AddListener(
            [self = card.handle<StageUI>(), handler]
            {
                if (StageUI* live = self.Get())
                {
                    (live->*handler)();
                }
            });
    }
}

} // namespace

std::shared_ptr<StageDatas> StageUI::datas()
{
    return DataManager::StageDatas();
}

UserData* StageUI::userData()
{
    return DataManager::UserData();
}

bool StageUI::IsSelected() const
{
    return data != nullptr && data->isSelected;
}

void StageUI::SetIsSelected(bool value)
{
    if (data != nullptr)
    {
        data->isSelected = value;
    }
}

float StageUI::WidthForScreen(int width, int height)
{
    if (width * 2 <= height)
    {
        return 430.0f;
    }
    if (static_cast<float>(width) * 1.8f <= static_cast<float>(height))
    {
        return 445.0f;
    }
    return -1.0f;
}

void StageUI::OnStart()
{
    const float width = WidthForScreen(Platform::Screen::width(), Platform::Screen::height());
    if (auto* rect = GetComponent<Platform::RectTransform>(); rect != nullptr && width > 0.0f)
    {
        rect->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Horizontal, width);
    }
    content = gameObject().childCount() > 0 ? &gameObject().GetChild(0) : nullptr;

    if (HasRow(buttonUnlockCoin, buttonUnlockCoinPrice))
    {
        Bind(buttonUnlockCoin, *this, &StageUI::OnClickUnlockCoin);
    }
    if (HasRow(buttonUnlockAds, buttonUnlockAdsPrice))
    {
        Bind(buttonUnlockAds, *this, &StageUI::OnClickUnlockVideo);
    }
    Bind(buttonLocalSong, *this, &StageUI::OnClickLocalSong);
    Bind(buttonDelete, *this, &StageUI::OnClickDelete);
    Bind(buttonUnlockStar, *this, &StageUI::OnClickUnlockStar);
    Bind(buttonPlay, *this, &StageUI::OnClickPlay);
}

void StageUI::RemapReferences(const Platform::ReferenceMap& map)
{
    ItemObj<StageUI>::RemapReferences(map);
    map.Remap(flipTransform);
    map.Remap(canvasGroup);
    for (auto& part : onBeatTransform)
    {
        map.Remap(part);
    }
    map.Remap(buttonLocalSong);
    map.Remap(buttonLocalSongPrice);
    map.Remap(imageLocalSong);
    map.Remap(buttonDelete);
    map.Remap(starImage);
    map.Remap(thumbImage);
    map.Remap(nameInfo);
    map.Remap(descriptionInfo);
    map.Remap(statusInfo);
    map.Remap(stageInfoGroup);
    map.Remap(rankInfo);
    map.Remap(perfectInfo);
    map.Remap(content);
}

// --- Fill ---------------------------------------------------------------------

void StageUI::FillData(bool /*showButtons*/)
{
    try
    {
        Fill();
    }
    catch (const std::exception& error)
    {
        Platform::Log::Info(gameObject().name() + " - FillData: " + error.what());
    }
}

Platform::Routine StageUI::DOFillData(bool showButtons)
{
    FillData(showButtons);
    co_await Platform::EndOfFrame{};
}

std::string StageUI::Small(const std::string& word) const
{
    static const std::string slot = "{0}";
    std::string text = subFontSize;
    for (std::size_t at = text.find(slot); at != std::string::npos; at = text.find(slot, at + word.size()))
    {
        text.replace(at, slot.size(), word);
    }
    return text;
}

int StageUI::MinutesSinceUnlock(const StageData& stage)
{
    UserData* user = userData();
    if (user == nullptr)
    {
        throw std::runtime_error("no profile");
    }
    const DateTimeConverter::TimePoint unlockTime =
        user->FistTimeOpen() + std::chrono::minutes(stage.unlockPrice);
    const std::chrono::duration<double, std::ratio<60>> elapsed = DateTimeConverter::Now() - unlockTime;
    // Truncated toward zero: the last minute before the unlock time counts as 0.
    return static_cast<int>(elapsed.count());
}

void StageUI::Fill()
{
    if (data == nullptr)
    {
        throw std::runtime_error("no stage");
    }
    // The card keeps its stage through the fill even if the list rebinds it.
    const std::shared_ptr<StageData> keep = data;
    StageData& stage = *keep;

    if (Platform::Text* number = index.Get())
    {
        number->text = stage.index == 0 ? "?" : (stage.isUnlocked ? std::to_string(stage.index) : "¿");
    }
    SetText(nameInfo, stage.Name());
    const std::string description = stage.description.value_or("");
    SetText(descriptionInfo, description.empty() ? "Let's music...!" : description);
    if (rankInfo && perfectInfo)
    {
        rankInfo->text = stage.rank();
        perfectInfo->text = std::to_string(stage.arcurate);
    }
    if (starImage)
    {
        starImage->sprite = starSpites.at(static_cast<std::size_t>(stage.star));
    }
    SetActive(noticeObj, stage.isUnlocked && stage.count == 0);

    SetActive(buttonPlay, false);
    SetActive(buttonUnlockAds, false);
    SetActive(buttonUnlockCoin, false);
    SetActive(buttonUnlockStar, false);
    SetActive(buttonLocalSong, false);
    SetActive(buttonDelete, false);

    if (thumbImage)
    {
        if (Picture thumb = UIBackgroundSprite::GetByIndex(stage.index, 3))
        {
            thumbImage->sprite = std::move(thumb);
        }
    }
    if (stage.unlockType == UnlockType::Free)
    {
        stage.isUnlocked = true;
    }

    if (!stage.isUnlocked)
    {
        costStatus = "Let's play to unlocking!";
        FillLocked(stage);
        SetActive(stageInfoGroup, false);
        SetActive(statusInfo, true);
        SetText(statusInfo, costStatus);
        SetSprite(imageMain, lockColor);
    }
    if (stage.isUnlocked)
    {
        SetActive(buttonPlay, true);
        SetActive(buttonUnlockAds, false);
        SetActive(buttonUnlockCoin, false);
        SetActive(buttonUnlockStar, false);
        SetActive(buttonLocalSong, false);
        SetActive(stageInfoGroup, true);
        SetText(statusInfo, "");
        SetActive(statusInfo, false);
        SetSprite(imageMain, unlockColor);
    }

    if (stage.unlockType == UnlockType::Local)
    {
        if (stage.isUnlocked && stage.id.empty())
        {
            SetSprite(imageLocalSong, spriteAddLocalSong);
            SetActive(buttonLocalSong, true);
            SetActive(buttonPlay, false);
        }
        else if (stage.isUnlocked)
        {
            SetActive(buttonDelete, true);
            SetActive(buttonPlay, true);
        }
        if (stage.isUnlocked)
        {
            SetText(buttonLocalSongPrice, "");
        }
        else
        {
            SetSprite(imageLocalSong, spriteVideoLocalSong);
        }
        SetSprite(imageMain, localColor);
    }
    else
    {
        SetSprite(imageMain, stage.isUnlocked ? unlockColor : lockColor);
    }

    if (Platform::RectTransform* flip = flipTransform.Get())
    {
        Platform::Vector3 scale = flip->transform().localScale();
        scale.x = stage.index % 2 != 0 ? -1.0f : 1.0f;
        flip->transform().SetLocalScale(scale);
    }
}

void StageUI::FillLocked(StageData& stage)
{
    const int toPay = stage.unlockPrice - stage.unlockPay;
    switch (stage.unlockType)
    {
    case UnlockType::Coin:
        if (HasRow(buttonUnlockCoin, buttonUnlockCoinPrice))
        {
            SetActive(buttonUnlockCoin, true);
            buttonUnlockCoinPrice->text = std::to_string(toPay);
            costStatus = "Unlock with " + std::to_string(toPay) + (toPay < 2 ? " diamond" : " diamonds");
        }
        break;
    case UnlockType::Ads:
        if (HasRow(buttonUnlockAds, buttonUnlockAdsPrice))
        {
            SetActive(buttonUnlockAds, true);
            buttonUnlockAdsPrice->text = toPay < 2 ? Small("FREE") : std::to_string(toPay) + Small("AD");
            costStatus = toPay < 2 ? "Watch a video to unlock"
                                   : "Watch " + std::to_string(toPay) + " videos to unlock";
        }
        break;
    case UnlockType::Local:
        if (HasRow(buttonLocalSong, buttonLocalSongPrice))
        {
            SetActive(buttonLocalSong, true);
            if (toPay < 1)
            {
                buttonLocalSongPrice->text = "";
                stage.isUnlocked = true;
                stage.unlockBy = UnlockType::Ads;
            }
            else
            {
                buttonLocalSongPrice->text = Small("FREE");
                costStatus = "Watch a video to add";
                SetSprite(imageLocalSong, spriteVideoLocalSong);
            }
        }
        break;
    case UnlockType::Time:
        if (HasRow(buttonUnlockAds, buttonUnlockAdsPrice))
        {
            const int minutes = MinutesSinceUnlock(stage);
            SetActive(buttonUnlockAds, true);
            buttonUnlockAdsPrice->text = Small("FREE");
            if (minutes < 0)
            {
                costStatus = "Watch a video to unlock";
                if (DebugMode::IsDebugMode())
                {
                    const auto unlockTime =
                        userData()->FistTimeOpen() + std::chrono::minutes(stage.unlockPrice);
                    // The date form is "yyyy-MM-dd HH:mm:ss": its clock part.
                    costStatus = "Unlock in " + DateTimeConverter::ToText(unlockTime).substr(11) + " in " +
                                 std::to_string(minutes) + " minutes";
                }
            }
            else
            {
                stage.isUnlocked = true;
                stage.unlockBy = UnlockType::Time;
            }
        }
        break;
    case UnlockType::Star:
        if (HasRow(buttonUnlockStar, buttonUnlockStarPrice))
        {
            UserData* user = userData();
            if (user == nullptr)
            {
                throw std::runtime_error("no profile");
            }
            const int stars = stage.unlockPrice - user->totalStar();
            SetActive(buttonUnlockStar, true);
            buttonUnlockStarPrice->text = std::to_string(stars);
            if (stars == 1)
            {
                costStatus = "Collect only one star to unlock";
            }
            else if (stars > 1)
            {
                costStatus = "Collect " + std::to_string(stars) + " stars to unlock";
            }
            if (stars < 1)
            {
                stage.isUnlocked = true;
                stage.unlockBy = UnlockType::Star;
            }
        }
        break;
    case UnlockType::Level:
        if (HasRow(buttonUnlockLevel, buttonUnlockLevelPrice))
        {
            UserData* user = userData();
            if (user == nullptr)
            {
                throw std::runtime_error("no profile");
            }
            const int stages = stage.unlockPrice - user->TotalStageUnlocked();
            SetActive(buttonUnlockLevel, true);
            buttonUnlockLevelPrice->text = "???";
            if (stages >= 1)
            {
                costStatus = "Keep moving for unlocking";
            }
            else
            {
                stage.isUnlocked = true;
                // The value a new stage record starts with.
                stage.unlockBy = UnlockType::Star;
            }
        }
        break;
    default:
        break;
    }
}

// --- Buttons ------------------------------------------------------------------

void StageUI::OnClickUnlockCoin()
{
    if (data == nullptr || data->isUnlocked)
    {
        return;
    }
    const std::shared_ptr<StageData> stage = data;
    UserData* user = userData();
    // The whole price, as the catalogue states it, not what the label says is left.
    if (user == nullptr || user->totalCoin() < stage->unlockPrice)
    {
        UIToast::ShowError("Not enought diamonds...!");
        return;
    }
    CoinManager::Add(-stage->unlockPrice);
    stage->isUnlocked = true;
    stage->unlockBy = UnlockType::Coin;
    if (const auto stages = datas())
    {
        stages->SetCurrent(stage);
    }
    FillData(true);
    Save();
    SoundManager::Play("sfx_unlock");
    UIToast::ShowNotice(UnlockedToast);
    PopupStage::Play(this);
}

void StageUI::OnClickUnlockVideo()
{
    if (data == nullptr || data->isUnlocked)
    {
        return;
    }
    // The video that unlocks the stage also fetches its song meanwhile.
    const bool lastVideo = data->unlockType == UnlockType::Time ||
                           (data->unlockType == UnlockType::Ads && data->unlockPay >= data->unlockPrice - 1);
    ShowVideo(lastVideo, [card = handle<StageUI>(), stage = data](AdEvent code)
              { OnVideoResult(card, stage, code, false); });
}

void StageUI::OnClickLocalSong()
{
    if (data == nullptr)
    {
        return;
    }
    if (DebugMode::IsDebugMode() || data->isUnlocked)
    {
        if (data->id.empty())
        {
            PopupStage::Pick(this);
        }
        else
        {
            PopupStage::Play(this);
        }
        return;
    }
    ShowVideo(false, [card = handle<StageUI>(), stage = data](AdEvent code)
              { OnVideoResult(card, stage, code, true); });
}

void StageUI::OnClickDelete()
{
    PopupStage::RemoveLocalSong(this);
}

void StageUI::OnClickUnlockStar()
{
    if (data != nullptr && !data->isUnlocked && statusInfo)
    {
        UIToast::ShowNotice(statusInfo->text);
    }
}

void StageUI::OnClickPlay()
{
    PopupStage::Play(this);
}

// --- Videos -------------------------------------------------------------------

void StageUI::ShowVideo(bool preload, AdCallback onResult)
{
    if (!AdsManager::IsConnected())
    {
        PopupMes::Show("Connection Error",
                       "Failed to connect to server. Please check your internet connection and try again!",
                       "Okie", nullptr, "Cancel", nullptr, true);
        return;
    }
    if (!AdsManager::VideoRewaredIsReady())
    {
        UIToast::ShowError("Video not ready, please try again!");
        return;
    }
    // Frames run on while the application is in the background, so the
    // download goes on during the video without a switch.
    if (preload)
    {
        OnlineDataSample::LoadAudio(nullptr, data, false, true);
    }
    AdsManager::ShowVideoReward(std::move(onResult), gameObject().name(), data->id);
}

void StageUI::OnVideoResult(Platform::Handle<StageUI> card, std::shared_ptr<StageData> stage, AdEvent code,
                            bool ownSong)
{
    if (code != AdEvent::Success)
    {
        AdsManager::ShowNoticeOnFail(code);
        GameStateManager::Idle(false);
        return;
    }
    // The video button unlocks a Time stage at once and pays an Ads stage
    // by one video; the own-song button pays its slot the same way.
    if (!ownSong && stage->unlockType == UnlockType::Time)
    {
        UnlockByVideo(card.Get(), stage);
        return;
    }
    if (!ownSong && stage->unlockType != UnlockType::Ads)
    {
        return;
    }
    stage->unlockPay += 1;
    if (stage->unlockPay >= stage->unlockPrice)
    {
        UnlockByVideo(card.Get(), stage);
        return;
    }
    if (StageUI* live = card.Get())
    {
        live->FillData(true);
    }
    Save();
}

void StageUI::UnlockByVideo(StageUI* card, const std::shared_ptr<StageData>& stage)
{
    const Platform::Handle<StageUI> alive = card;
    SoundManager::Play("sfx_unlock");
    stage->isUnlocked = true;
    stage->unlockBy = UnlockType::Ads;
    if (const auto stages = datas())
    {
        stages->SetCurrent(stage);
    }
    UIToast::ShowNotice(UnlockedToast);
    if (card != nullptr)
    {
        PopupStage::Play(card);
    }
    // The start may have dropped the card.
    if (StageUI* still = alive.Get())
    {
        still->FillData(true);
    }
    Save();
}

void StageUI::Save()
{
    DataManager::Save(true);
}
