#pragma once
// StageDatas: the stage catalogue, every song of the game in list order.
#include "data/ItemDatas.h"
#include "data/StageData.h"

class StageDatas : public ItemDatas<StageData>
{
public:
    StageDatas() : ItemDatas<StageData>("StageData") {}

    // Makes the first unlocked stage after the current one current (with its
    // event) when there is one; returns the current stage.
    Item Next();

    // The best stars of every stage, summed.
    int SumOfStars() const;

    // The stages themselves of every unlocked or part-paid stage, whole: a
    // player's own song keeps its name and track addresses.
    std::vector<StageData> stageSaveList() const;

    // Merges saved stages, in order:
    // - a saved stage that is itself a locked own-song slot (Local) is skipped;
    // - a stage with the same id takes the saved index, results, counters and
    //   unlockPay, and the two flags when set;
    // - a saved stage the catalogue lacks (a player's own song) is inserted
    //   at its saved index, or appended when that lies past the end, so its
    //   statistics are never lost;
    // - a failing entry is logged and the next one follows.
    // Then UpdateIndex.
    void ConvertToData(const std::vector<StageData>& saved);
    using ItemDatas<StageData>::ConvertToData;

    // Also zeroes every play statistic of every stage.
    void ResetData() override;
};
