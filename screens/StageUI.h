#pragma once
// StageUI: one card of the stage list. It shows a stage's number, name,
// description, rank, accuracy, stars and thumbnail, tells a locked stage's
// price in words ("diamonds" are the coins), and carries the buttons that
// unlock the stage by coins, videos or time, add or remove a player's own
// song, and start the run.
//
// Rules a caller relies on:
// - FillData redraws the whole card from `data` in one fixed order; a
//   failure (no stage, a star count without a picture, no profile for a
//   star, level or time price) is logged as the card's name + " - FillData: "
//   + the reason and leaves the rest undrawn. A part that is unset or gone
//   is skipped.
// - A fill also unlocks what its price already allows: Free stages, Star
//   and Level stages whose count is reached, Time stages from one minute
//   before their unlock time (the minute count is truncated toward zero), and
//   an own-song slot that has been paid. A Level stage unlocked so records
//   Star as its unlock source.
// - The level button, once shown for a locked Level stage, is not among the
//   buttons a later fill hides.
// - The coin button checks and charges the stage's whole price, whatever
//   the label says is left to pay.
// - Every unlock by a button saves, plays "sfx_unlock", shows
//   "Congratulation! Let's play!!!" and starts the run through the stage
//   list. A video that fails changes no price: the ad door's notice shows
//   and the state returns to Idle. A video answered after its card is gone
//   still pays the stage.
// - The size and the click handlers are set before the first frame; the
//   card's own button (the base's) selects it.
#include "data/StageData.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "screens/ItemObj.h"
#include "services/AdsManager.h"

#include <memory>
#include <string>
#include <vector>

class StageDatas;
class UserData;

class StageUI : public ItemObj<StageUI>
{
public:
    using Picture = std::shared_ptr<const Platform::Sprite>;

    // Mirrored on cards of odd index.
    Platform::Handle<Platform::RectTransform> flipTransform;
    Platform::Handle<Platform::CanvasGroup> canvasGroup;
    // The parts the stage list pulses on the beat.
    std::vector<Platform::Handle<Platform::RectTransform>> onBeatTransform;
    // The own-song button and its price label.
    Platform::Handle<Platform::Button> buttonLocalSong;
    Platform::Handle<Platform::Text> buttonLocalSongPrice;
    // The own-song icon: adding a song, or watching a video first.
    Platform::Handle<Platform::Image> imageLocalSong;
    Picture spriteAddLocalSong;
    Picture spriteVideoLocalSong;
    // Removes an own song.
    Platform::Handle<Platform::Button> buttonDelete;
    // The star picture, one per star count from 0 to the most.
    Platform::Handle<Platform::Image> starImage;
    std::vector<Picture> starSpites;
    Platform::Handle<Platform::Image> thumbImage;
    Platform::Handle<Platform::Text> nameInfo;
    Platform::Handle<Platform::Text> descriptionInfo;
    // The lock text.
    Platform::Handle<Platform::Text> statusInfo;
    // Rank and accuracy, shown for unlocked stages.
    Platform::Handle<Platform::GameObject> stageInfoGroup;
    Platform::Handle<Platform::Text> rankInfo;
    Platform::Handle<Platform::Text> perfectInfo;
    // The lock text of the last fill; also the toast of a tapped locked card.
    std::string costStatus = "";
    // The format of the small price words.
    std::string subFontSize = "<size=16>{0}</size>";
    // The card's first child, taken before the first frame.
    Platform::Handle<Platform::GameObject> content;
    // The card backgrounds of unlocked, own-song and locked stages.
    Picture unlockColor;
    Picture localColor;
    Picture lockColor;
    // The stage shown; set by the list when it makes the card.
    std::shared_ptr<StageData> data;

    // The stage catalogue and the profile, or null without data.
    static std::shared_ptr<StageDatas> datas();
    static UserData* userData();

    // Redraws the card (see the rules above); the argument has no effect.
    void FillData(bool showButtons) override;
    // FillData, then a wait for the end of the frame.
    Platform::Routine DOFillData(bool showButtons);

    // The stage's selected flag; false, and nothing written, without a stage.
    bool IsSelected() const;
    void SetIsSelected(bool value);

    // The button handlers.
    void OnClickUnlockCoin();
    void OnClickUnlockVideo();
    void OnClickLocalSong();
    void OnClickDelete();
    void OnClickUnlockStar();
    void OnClickPlay();

protected:
    void OnStart() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    // The card width for a screen of this many pixels: 430 for screens at
    // least twice as tall as wide, 445 from 1.8 times, else -1 (the scene's
    // width stays).
    static float WidthForScreen(int width, int height);
    // The fill's steps, throwing on a failure.
    void Fill();
    // The price row of a locked stage, by its unlock type.
    void FillLocked(StageData& stage);
    // The whole-minute count from the Time stage's unlock time to now,
    // negative before it.
    static int MinutesSinceUnlock(const StageData& stage);
    // subFontSize filled with a small price word.
    std::string Small(const std::string& word) const;

    // The video flow of the video and own-song buttons: online with a ready
    // video it shows one (first starting the song's download when preload),
    // online without one the error toast, offline the connection popup.
    void ShowVideo(bool preload, AdCallback onResult);
    // A video's answer; ownSong: from the own-song button.
    static void OnVideoResult(Platform::Handle<StageUI> card, std::shared_ptr<StageData> stage, AdEvent code,
                              bool ownSong);
    // The end of every video unlock: the stage is unlocked by Ads, current,
    // announced and started.
    static void UnlockByVideo(StageUI* card, const std::shared_ptr<StageData>& stage);
    static void Save();
};
