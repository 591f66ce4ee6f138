/*
 * Connects the four tool buttons to the catalogue chosen by the catalogue field. OnCreate
 * registers the click listeners; a click calls a tool method, which hands a small lambda to
 * OnCatalogue, and that fetches the catalogue afresh from the data manager, so a catalogue loaded
 * after creation is still found.
 */
#include "data/ItemDatasTools.h"

#include "data/DataManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

template <typename Tool> void ItemDatasTools::OnCatalogue(Tool tool)
{
    // Generic because the catalogues are separate classes without a shared type here; an unloaded
    // one tests false and is skipped.
    const auto run = [&tool](const auto& datas)
    {
        if (datas)
        {
            tool(*datas);
        }
    };
    switch (catalogue)
    {
    case Catalogue::Stages:
        run(DataManager::StageDatas());
        break;
    case Catalogue::Characters:
        run(DataManager::CharacterDatas());
        break;
    case Catalogue::Balloons:
        run(DataManager::BalloonDatas());
        break;
    case Catalogue::Themes:
        run(DataManager::ThemeDatas());
        break;
    }
}

void ItemDatasTools::UpdateIdByName()
{
    OnCatalogue([](auto& datas) { datas.UpdateIdByName(); });
}

void ItemDatasTools::OderByIndex()
{
    OnCatalogue([](auto& datas) { datas.OderByIndex(); });
}

void ItemDatasTools::ClearLog()
{
    OnCatalogue([](auto& datas) { datas.ClearLog(); });
}

void ItemDatasTools::FindId()
{
    const Platform::Text* field = textFindId.Get();
    // The text is read at each click; without a field the search runs with an empty id.
    const std::string id = field != nullptr ? field->text : std::string();
    OnCatalogue([&id](auto& datas) { datas.FindId(id); });
}

void ItemDatasTools::OnCreate()
{
    const Platform::Handle<ItemDatasTools> self(this);
    const auto bind =
        [&self](const Platform::Handle<Platform::Button>& button, void (ItemDatasTools::*tool)())
    {
        if (Platform::Button* pressed = button.Get())
        {
            // The listener outlives OnCreate, so it copies the handle and the method pointer, and
            // resolves the handle at click time instead of keeping a raw this.
            pressed->onClick.AddListener(
                [self, tool]
                {
                    if (ItemDatasTools* tools = self.Get())
                    {
                        (tools->*tool)();
                    }
                });
        }
    };
    bind(buttonUpdateIdByName, &ItemDatasTools::UpdateIdByName);
    bind(buttonOderByIndex, &ItemDatasTools::OderByIndex);
    bind(buttonClearLog, &ItemDatasTools::ClearLog);
    bind(buttonFindId, &ItemDatasTools::FindId);
}

void ItemDatasTools::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(buttonUpdateIdByName);
    map.Remap(buttonOderByIndex);
    map.Remap(buttonClearLog);
    map.Remap(buttonFindId);
    map.Remap(textFindId);
}
