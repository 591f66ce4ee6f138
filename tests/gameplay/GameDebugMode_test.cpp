/*
 * Drives a debug panel's six toggles through one table-driven loop. Each row ties a handler to the
 * flag it flips, the event it raises and the name in its label. For each row the loop subscribes,
 * calls the handler three times and compares flag, text and raised values.
 */
#include "gameplay/GameDebugMode.h"
#include "platform/ui/Graphic.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class GameDebugModeTest : public TestSupport::EngineFixture
{
};

TEST_F(GameDebugModeTest, EachButtonTogglesItsSwitchLabelAndEvent)
{
    struct Case
    {
        void (GameDebugMode::*handle)(Platform::Text*);
        bool GameDebugMode::*flag;
        // A plain pointer works because the events are static, so a subscription is not tied to
        // one panel.
        Platform::Event<bool>* changed;
        std::string what;
    };
    const std::vector<Case> cases = {
        {&GameDebugMode::HandleCandyManager, &GameDebugMode::candyActive,
         &GameDebugMode::OnCandyActiveChanged, "Candy Manager"},
        {&GameDebugMode::HandleTrapManager, &GameDebugMode::trapActive, &GameDebugMode::OnTrapActiveChanged,
         "Trap Manager"},
        {&GameDebugMode::HandleCloudNear, &GameDebugMode::cloudNearActive,
         &GameDebugMode::OnCloudNearActiveChanged, "Cloud Near"},
        {&GameDebugMode::HandleCloudFar, &GameDebugMode::cloudFarActive,
         &GameDebugMode::OnCloudFarActiveChanged, "Cloud Far"},
        {&GameDebugMode::HandleRockNear, &GameDebugMode::rockNearActive,
         &GameDebugMode::OnRockNearActiveChanged, "Rock Near"},
        {&GameDebugMode::HandleRockFar, &GameDebugMode::rockFarActive, &GameDebugMode::OnRockFarActiveChanged,
         "Rock Far"},
    };
    auto& panel = scene().CreateObject("Debug");
    auto* debug = panel.AddComponent<GameDebugMode>();
    auto* label = scene().CreateObject("Label", &panel).AddComponent<Platform::Text>();
    for (const Case& c : cases)
    {
        std::vector<bool> raised;
        const auto id = c.changed->Add([&](bool value) { raised.push_back(value); });
        EXPECT_TRUE(debug->*c.flag) << c.what << " starts on";

        (debug->*c.handle)(label);
        EXPECT_FALSE(debug->*c.flag);
        // The label names the next action, not the current state: once the flag is off it offers
        // Enable.
        EXPECT_EQ(label->text, "Enable " + c.what);
        (debug->*c.handle)(label);
        EXPECT_TRUE(debug->*c.flag);
        EXPECT_EQ(label->text, "Disable " + c.what);
        (debug->*c.handle)(nullptr);
        // The third false comes from the null-label call, which must still flip the flag and raise
        // the event.
        EXPECT_EQ(raised, (std::vector<bool>{false, true, false})) << c.what;
        // The callback holds a reference to this iteration's list, so it must go before the list
        // does.
        c.changed->Remove(id);
    }
}

} // namespace
