#pragma once
// StageUI: one card of the stage list, showing one stage. This form holds
// what the list reads and drives: the stage record, the selection flag, the
// parts pulsed on the beat, the first child whose activity the impression
// logging reads, and the name, description and lock texts that a fill draws.
//
// Fill rules kept here:
// - a Free stage is unlocked;
// - an own-song slot (Local) unlocks once its price is paid (unlockPay >=
//   unlockPrice), recording Ads as its unlock source;
// - a locked stage's costStatus is its price in words.
//
// Cards are copies of a template: every reference into the card is remapped
// to the copy, so the copy's buttons answer for the copy.
#include "data/StageData.h"
#include "data/StageDatas.h"
#include "screens/ItemObj.h"

#include <memory>
#include <string>
#include <vector>

class UserData;

class StageUI : public ItemObj<StageUI>
{
public:
    // The parts the stage list pulses on the beat.
    std::vector<Platform::Transform*> onBeatTransform;
    Platform::Button* buttonLocalSong = nullptr;
    Platform::Text* buttonLocalSongPrice = nullptr;
    Platform::Button* buttonDelete = nullptr;
    Platform::Text* nameInfo = nullptr;
    Platform::Text* descriptionInfo = nullptr;
    Platform::Text* statusInfo = nullptr;
    // The lock text of the last fill; the toast of a tapped locked card.
    std::string costStatus = "";
    // The card's first child, taken before the first frame.
    Platform::Transform* content = nullptr;
    // The stage shown; set by the list when the card is made.
    std::shared_ptr<StageData> data;

    void FillData(bool showButtons) override;
    // The stage's selection flag.
    bool IsSelected() const { return data != nullptr && data->isSelected; }
    void SetIsSelected(bool value);

    static std::shared_ptr<StageDatas> datas();
    static UserData* userData();

    // The card width for a screen: 430 when width x 2 <= height, else 445
    // when width x 1.8 <= height, else 0 (the scene's width stays).
    static float CardWidth(int screenWidth, int screenHeight);

protected:
    void OnStart() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;
};
