// The catalogue tools on the debug panel: each button runs its tool on the
// chosen runtime catalogue.
#include "data/DataManager.h"
#include "data/ItemDatasTools.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "tests/data/GameDataFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{

using namespace Platform;

class ItemDatasToolsTest : public TestSupport::EngineFixture
{
protected:
    // Catalogues set through DataManager are static state and would otherwise reach the next test.
    ~ItemDatasToolsTest() override { DataManager::Clear(); }

    // The admin panel with the four buttons and the id field.
    ItemDatasTools& Build(ItemDatasTools::Catalogue catalogue)
    {
        auto& panel = scene().CreateObject("AdminPanel");
        auto* tools = panel.AddComponent<ItemDatasTools>();
        tools->catalogue = catalogue;
        // Tests press through the buttons vector, so the order of the four calls below fixes the
        // indexes: 0 renames ids, 1 sorts, 2 clears the log, 3 finds an id.
        const auto button = [this](const char* name)
        {
            Button* made = scene().CreateObject(name).AddComponent<Button>();
            buttons.push_back(made);
            return Handle<Button>(made);
        };
        tools->buttonUpdateIdByName = button("UpdateIdByName");
        tools->buttonOderByIndex = button("OderByIndex");
        tools->buttonClearLog = button("ClearLog");
        tools->buttonFindId = button("FindId");
        field = scene().CreateObject("FindIdText").AddComponent<Text>();
        tools->textFindId = Handle<Text>(field);
        // Loading comes last, once the catalogue, the buttons and the text field are all wired.
        engine.Load();
        return *tools;
    }

    std::vector<Button*> buttons;
    Text* field = nullptr;
    TestSupport::LogCapture logs;
};

TEST_F(ItemDatasToolsTest, EachButtonRunsItsToolOnTheChosenCatalogue)
{
    auto stages = std::make_shared<StageDatas>();
    // The stage b is listed first but gets index 1, so sorting has to move it behind a. Its name
    // holds a space, so renaming has to change its id.
    stages->list = {TestSupport::MakeStage("b", UnlockType::Free, 0),
                    TestSupport::MakeStage("a", UnlockType::Free, 0)};
    stages->list[0]->index = 1;
    stages->list[0]->name = "Night Drive";
    DataManager::SetStageDatas(stages);
    auto themes = std::make_shared<ThemeDatas>();
    themes->list = {std::make_shared<ThemeData>()};
    themes->list[0]->id = "day";
    DataManager::SetThemeDatas(themes);
    Build(ItemDatasTools::Catalogue::Stages);

    field->text = "a";
    buttons[3]->Press();
    EXPECT_TRUE(logs.Contains("a is EXIT!"));
    field->text = "day";
    buttons[3]->Press();
    EXPECT_TRUE(logs.Contains("day is NOT FOUND!")) << "themes are not the chosen catalogue";

    // Sorting runs before renaming. It puts a at position 0 and the former b at position 1, which
    // is why the new id is read from list[1].
    buttons[1]->Press();
    EXPECT_EQ(stages->list[0]->id, "a");
    buttons[0]->Press();
    EXPECT_EQ(stages->list[1]->id, "Night_Drive");
    EXPECT_TRUE(logs.Contains("Update Id By Name"));
    // The capture still holds the earlier messages, so an equal count shows that ClearLog wrote
    // nothing of its own.
    const std::size_t before = logs.Entries().size();
    buttons[2]->Press();
    EXPECT_EQ(logs.Entries().size(), before);
}

TEST_F(ItemDatasToolsTest, WithoutLoadedDataOrButtonsNothingHappens)
{
    // No catalogue has been set, so each tool has nothing to work on. FindId is also called
    // directly, to cover the path that does not go through a press.
    ItemDatasTools& tools = Build(ItemDatasTools::Catalogue::Balloons);
    field->text = "x";
    for (Button* button : buttons)
    {
        button->Press();
    }
    tools.FindId();
    EXPECT_TRUE(logs.Entries().empty());
    // A panel without its controls is created without complaint.
    scene().CreateObject("Bare").AddComponent<ItemDatasTools>()->FindId();
    EXPECT_TRUE(logs.Entries().empty());
}

} // namespace
