/*
 * Sizes one stage card and draws a shared stage record into its widgets. OnStart sets the width
 * and takes the first child, while FillData turns the record into texts and button visibility. The
 * record is held by shared pointer, so the selection flag and any unlock written here are seen by
 * every other holder. RemapReferences moves a copied card's pointers onto the copy's own parts.
 */
#include "screens/StageUI.h"

#include "data/DataManager.h"
#include "platform/scene/ReferenceMap.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

#include <exception>

std::shared_ptr<StageDatas> StageUI::datas()
{
    return DataManager::StageDatas();
}

UserData* StageUI::userData()
{
    return DataManager::UserData();
}

float StageUI::CardWidth(int screenWidth, int screenHeight)
{
    // The stricter test must come first, because a screen that passes it also passes the 1.8 test.
    // For example, 1080x2400 gives 430 (2160 <= 2400), 1080x1950 gives 445 (1944 <= 1950), and
    // 1080x1920 gives 0.
    if (screenWidth * 2 <= screenHeight)
    {
        return 430.0f;
    }
    if (static_cast<float>(screenWidth) * 1.8f <= static_cast<float>(screenHeight))
    {
        return 445.0f;
    }
    return 0.0f;
}

void StageUI::SetIsSelected(bool value)
{
    if (data != nullptr)
    {
        data->isSelected = value;
    }
}

void StageUI::OnStart()
{
    const float width = CardWidth(Platform::Screen::width(), Platform::Screen::height());
    auto* rect = gameObject().GetComponent<Platform::RectTransform>();
    if (width > 0.0f && rect != nullptr)
    {
        rect->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Horizontal, width);
    }
    if (gameObject().childCount() > 0)
    {
        content = &gameObject().GetChild(0).transform();
    }
}

void StageUI::FillData(bool /*showButtons*/)
{
    try
    {
        if (data == nullptr)
        {
            return;
        }
        StageData& stage = *data;
        if (nameInfo != nullptr)
        {
            nameInfo->text = stage.Name();
        }
        if (descriptionInfo != nullptr)
        {
            // A missing description and an empty one both end up as the fallback text.
            const std::string description = stage.description.value_or("");
            descriptionInfo->text = description.empty() ? "Let's music...!" : description;
        }
        // This has to run before the lock text and the widgets, which all depend on isUnlocked.
        if (stage.unlockType == UnlockType::Free)
        {
            stage.isUnlocked = true;
        }
        // Cleared on each fill, so a card refilled after its stage was unlocked does not keep the
        // old price.
        costStatus = "";
        if (!stage.isUnlocked)
        {
            costStatus = "Let's play to unlocking!";
            // What is still owed: a price of 3 with 1 paid leaves 2, so an Ads stage reads "Watch
            // 2 videos to unlock".
            const int n = stage.unlockPrice - stage.unlockPay;
            switch (stage.unlockType)
            {
            case UnlockType::Coin:
                costStatus = "Unlock with " + std::to_string(n) + (n < 2 ? " diamond" : " diamonds");
                break;
            case UnlockType::Ads:
                costStatus =
                    n < 2 ? "Watch a video to unlock" : "Watch " + std::to_string(n) + " videos to unlock";
                break;
            case UnlockType::Local:
                // The unlock happens in the middle of the fill; the widgets below read isUnlocked
                // again, so a slot paid off here is drawn as unlocked at once.
                if (n < 1)
                {
                    stage.isUnlocked = true;
                    stage.unlockBy = UnlockType::Ads;
                }
                else
                {
                    costStatus = "Watch a video to add";
                }
                break;
            default:
                break;
            }
        }
        if (statusInfo != nullptr)
        {
            statusInfo->text = stage.isUnlocked ? "" : costStatus;
            statusInfo->gameObject().SetActive(!stage.isUnlocked);
        }
        if (noticeObj != nullptr)
        {
            noticeObj->SetActive(stage.isUnlocked && stage.count == 0);
        }
        const bool local = stage.unlockType == UnlockType::Local;
        if (buttonPlay != nullptr)
        {
            // An own-song slot without an id has nothing to play yet, so it shows buttonLocalSong
            // instead of buttonPlay.
            buttonPlay->gameObject().SetActive(stage.isUnlocked && (!local || !stage.id.empty()));
        }
        if (buttonLocalSong != nullptr)
        {
            buttonLocalSong->gameObject().SetActive(local && stage.id.empty());
        }
        if (buttonDelete != nullptr)
        {
            buttonDelete->gameObject().SetActive(local && stage.isUnlocked && !stage.id.empty());
        }
    }
    catch (const std::exception& error)
    {
        // An exception ends the fill here and goes no further; widgets written before it keep
        // their new values and the others their old ones.
        Platform::Log::Info(gameObject().name() + " - FillData: " + error.what());
    }
}

// The base's version is not called, so its widgets are listed here too. A new pointer into the
// card must be added, or a copy would go on using the template's part.
void StageUI::RemapReferences(const Platform::ReferenceMap& map)
{
    // The base's widgets, then the card's own.
    map.Remap(imageMain);
    map.Remap(imageBackGround);
    map.Remap(index);
    map.Remap(button);
    map.Remap(buttonPlay);
    map.Remap(buttonUnlockCoin);
    map.Remap(buttonUnlockCoinPrice);
    map.Remap(buttonUnlockAds);
    map.Remap(buttonUnlockAdsPrice);
    map.Remap(buttonUnlockStar);
    map.Remap(buttonUnlockStarPrice);
    map.Remap(buttonUnlockLevel);
    map.Remap(buttonUnlockLevelPrice);
    map.Remap(noticeObj);
    // Taken by reference, so the vector's own entries are rewritten and not a local copy.
    for (Platform::Transform*& part : onBeatTransform)
    {
        map.Remap(part);
    }
    map.Remap(buttonLocalSong);
    map.Remap(buttonLocalSongPrice);
    map.Remap(buttonDelete);
    map.Remap(nameInfo);
    map.Remap(descriptionInfo);
    map.Remap(statusInfo);
    map.Remap(content);
}
