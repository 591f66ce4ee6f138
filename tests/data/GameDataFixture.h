/*
 * Puts the process-wide state that game-data tests touch into a known condition and restores it
 * afterwards. The constructor redirects the data folder, loads the engine and then empties the
 * shared stores. The destructor gives back the clock and the path while the members they depend on
 * still exist. A separate builder makes stages for the test files.
 */
#pragma once
// A clean slate for the game-data tests: a private data folder, no loaded
// data or catalogues, no user properties, a fixed clock and a log capture.
#include "data/DataManager.h"
#include "platform/io/DataFolder.h"
#include "services/FirebaseHelper.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <chrono>

namespace TestSupport
{

class GameDataFixture : public EngineFixture
{
protected:
    GameDataFixture()
    {
        Platform::DataFolder::SetPath(folder.Path());
        engine.Load();
        DataManager::Clear();
        FirebaseHelper::userProperties.clear();
        // The lambda reads the member on each call, so a test that assigns now moves the time the
        // code sees.
        DateTimeConverter::clock = [this]
        {
            return now;
        };
    }

    ~GameDataFixture() override
    {
        DataManager::Clear();
        // The replaced lambda holds this, so it has to go before the fixture does.
        DateTimeConverter::clock = []
        {
            return std::chrono::system_clock::now();
        };
        Platform::DataFolder::SetPath({});
    }

    std::string Property(const std::string& name) const
    {
        const auto found = FirebaseHelper::userProperties.find(name);
        return found == FirebaseHelper::userProperties.end() ? "<unset>" : found->second;
    }

    TempFolder folder;
    LogCapture logs;
    DateTimeConverter::TimePoint now = DateTimeConverter::ToDateTime("2026-06-01 12:00:00");
};

inline std::shared_ptr<StageData> MakeStage(std::string id, UnlockType type, int price, bool unlocked = false,
                                            int star = 0)
{
    auto stage = std::make_shared<StageData>();
    stage->id = id;
    stage->name = id;
    stage->unlockType = type;
    stage->unlockPrice = price;
    stage->isUnlocked = unlocked;
    stage->star = star;
    return stage;
}

} // namespace TestSupport
