#pragma once
// ItemDatasTools: the catalogue editor tools on the debug panel's admin
// controls (the admin panel that DebugMode shows with its log panel).
//
// Each button runs one tool on the runtime catalogue of the chosen kind, the
// data manager's, so that a tester can check the rows of a running game:
//   buttonUpdateIdByName  UpdateIdByName
//   buttonOderByIndex     OderByIndex
//   buttonClearLog        ClearLog
//   buttonFindId          FindId with the text of textFindId
// The buttons are bound when the component is created; a missing button is
// skipped. Before the data is loaded the tools do nothing. The tools change
// the rows in memory only; nothing is saved by them.
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

#include <cstdint>

namespace Platform
{
class Button;
class Text;
} // namespace Platform

class ItemDatasTools : public Platform::Component
{
public:
    enum class Catalogue : std::int32_t
    {
        Stages,
        Characters,
        Balloons,
        Themes,
    };

    // The catalogue the tools work on.
    Catalogue catalogue = Catalogue::Stages;
    Platform::Handle<Platform::Button> buttonUpdateIdByName;
    Platform::Handle<Platform::Button> buttonOderByIndex;
    Platform::Handle<Platform::Button> buttonClearLog;
    Platform::Handle<Platform::Button> buttonFindId;
    // Holds the id that FindId looks for.
    Platform::Handle<Platform::Text> textFindId;

    void UpdateIdByName();
    void OderByIndex();
    void ClearLog();
    void FindId();

protected:
    void OnCreate() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    // Runs tool on the chosen runtime catalogue when it is loaded.
    template <typename Tool> void OnCatalogue(Tool tool);
};
