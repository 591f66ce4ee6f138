/*
 * Holds the catalogue code that needs no template: the shared random engine, the duplicate check,
 * and the stage catalogue's stepping, star total, saving, merging and reset. Progress leaves
 * through stageSaveList as copies of whole stages and comes back through ConvertToData, which
 * updates known stages and inserts unknown ones. The merge ends by renumbering, since Next relies
 * on index following list order.
 */
#include "data/ItemDatas.h"

#include "data/StageDatas.h"

#include <exception>
#include <unordered_map>

using Platform::Log;

std::mt19937& ItemDatasDetail::Random()
{
    // Created and seeded once, on the first pick. The engine has no lock, so picks must not run on
    // two threads at once.
    static std::mt19937 random{std::random_device{}()};
    return random;
}

void ItemDatasDetail::LogDuplicates(const std::vector<std::pair<int, std::string>>& indexAndIds)
{
    std::unordered_map<std::string, int> seen;
    for (const auto& [index, id] : indexAndIds)
    {
        // Counting comes first so that the first holder is reported too: for ids a, b, a the
        // second pass logs positions 0 and 2.
        ++seen[id];
    }
    for (const auto& [index, id] : indexAndIds)
    {
        if (seen[id] > 1)
        {
            Log::Error(std::to_string(index) + " " + id + " is Duplicated");
        }
    }
}

StageDatas::Item StageDatas::Next()
{
    const Item now = Current();
    const int index = now ? now->index : -1;
    // With stages 0, 2 and 5 unlocked, 2 leads to 5. From 5 nothing follows: there is no
    // wrap-around, the selection stays and no event is raised.
    if (const Item next = NextUnlock(index))
    {
        SetCurrent(next);
    }
    return Current();
}

int StageDatas::SumOfStars() const
{
    int sum = 0;
    for (const Item& stage : list)
    {
        sum += stage ? stage->star : 0;
    }
    return sum;
}

std::vector<StageData> StageDatas::stageSaveList() const
{
    std::vector<StageData> saved;
    for (const Item& stage : list)
    {
        // A locked stage is kept once something has been paid, so partial payment survives a
        // restart.
        if (stage && (stage->isUnlocked || stage->unlockPay > 0))
        {
            saved.push_back(*stage);
        }
    }
    return saved;
}

void StageDatas::ConvertToData(const std::vector<StageData>& saved)
{
    // The first stage of each id, as FindId would find it; a saved stage
    // taken in is the only one of its id.
    std::unordered_map<std::string, Item> byId;
    byId.reserve(list.size() + saved.size());
    for (const Item& stage : list)
    {
        if (stage)
        {
            // emplace leaves an existing key alone, which makes the first holder of a duplicated
            // id win.
            byId.emplace(stage->id, stage);
        }
    }
    for (const StageData& entry : saved)
    {
        try
        {
            // An empty own-song slot holds nothing worth keeping.
            if (entry.unlockType == UnlockType::Local && !entry.isUnlocked)
            {
                continue;
            }
            const auto found = byId.find(entry.id);
            if (found != byId.end())
            {
                const Item& stage = found->second;
                // Holds only until UpdateIndex below; a known stage keeps its place in the list.
                stage->index = entry.index;
                stage->star = entry.star;
                stage->process = entry.process;
                stage->score = entry.score;
                stage->arcurate = entry.arcurate;
                stage->combo = entry.combo;
                stage->count = entry.count;
                stage->totalComplete = entry.totalComplete;
                stage->totalFail = entry.totalFail;
                stage->totalPass = entry.totalPass;
                stage->totalPlay = entry.totalPlay;
                stage->totalReborn = entry.totalReborn;
                stage->totalRestart = entry.totalRestart;
                stage->totalTimePlay = entry.totalTimePlay;
                stage->unlockPay = entry.unlockPay;
                stage->isUnlocked = stage->isUnlocked || entry.isUnlocked;
                stage->isSelected = stage->isSelected || entry.isSelected;
                continue;
            }
            auto stage = std::make_shared<StageData>(entry);
            if (entry.index < 0)
            {
                // The catch below logs this and drops only this entry; the loop goes on with the
                // next.
                throw std::out_of_range("negative index " + std::to_string(entry.index) + " of " + entry.id);
            }
            // An index past the end appends: 40 in a list of 10 becomes 10. Stages saved in list
            // order go back in that order, as each insertion sees the earlier ones.
            const auto at = std::min(static_cast<std::size_t>(entry.index), list.size());
            // Must precede the move below, which empties stage. It also lets a later entry with
            // the same id merge into this one instead of being inserted again.
            byId.emplace(entry.id, stage);
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(stage));
        }
        catch (const std::exception& error)
        {
            Log::Exception(std::string("[StageDatas] ConvertToData ") + entry.id + ": " + error.what());
        }
    }
    // Insertions shift the stages behind them, so the positions are settled once at the end.
    UpdateIndex();
}

void StageDatas::ResetData()
{
    // Runs first because it removes null entries, which the loop below dereferences without a
    // check, and the player's own songs.
    ItemDatas<StageData>::ResetData();
    for (const Item& stage : list)
    {
        stage->totalComplete = 0;
        stage->totalFail = 0;
        stage->totalPass = 0;
        stage->totalPlay = 0;
        stage->totalReborn = 0;
        stage->totalRestart = 0;
        stage->totalTimePlay = 0;
        stage->arcurate = 0;
        stage->process = 0;
        stage->score = 0;
        stage->star = 0;
        stage->combo = 0;
    }
}
