#pragma once
// The theme swap of the scenery: the whole scenery template is replaced
// when the player picks another theme in the theme catalogue.
//
// A change of the current theme whose scene template (themeTemplates, by
// the item's prefab name) differs from themePrefab starts the swap;
// announcing the same theme again does nothing, and an item without a
// template is reported and keeps the theme on show. The swap:
//   1. the loading toast "Loading... please wait!" for 3 s, without icon;
//   2. the live theme is destroyed (at the end of that frame);
//   3. 0.1 s later the new template is created under the manager's object;
//   4. one frame later OnThemeManagerChanged is raised, so that the core
//      collects its managers again (the new theme's among them);
//   5. the toast is hidden.
// A swap asked for while one runs replaces it.
#include "data/ItemData.h"
#include "platform/core/Event.h"
#include "platform/render/Camera.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ThemeManager : public Platform::Component
{
public:
    static constexpr const char* LoadingText = "Loading... please wait!";
    static constexpr float LoadingTime = 3.0f;
    static constexpr float SwapWait = 0.1f;

    // The camera of the scenery; the one on the same object when not set.
    Platform::Camera* cameraTheme = nullptr;
    Platform::Handle<Platform::GameObject> currentTheme;
    Platform::Handle<Platform::GameObject> themePrefab;
    // Scene data: the theme templates by the catalogue's prefab names.
    std::map<std::string, Platform::Handle<Platform::GameObject>> themeTemplates;

    static ThemeManager* instance;
    // Raised once a swapped-in theme has had its first frame.
    static inline Platform::Event<> OnThemeManagerChanged;

    static Platform::Camera* CameraTheme();

    void ThemeDatasOnChanged(const std::shared_ptr<ThemeData>& current,
                             const std::vector<std::shared_ptr<ThemeData>>& unlocked);
    Platform::Routine ChangeTheme();
    // Starts the swap (no caller in the game).
    void DataManager_OnThemeChanged();

    void RemapReferences(const Platform::ReferenceMap& map) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void StartSwap();

    Platform::EventId themeSubscription = 0;
    Platform::RoutineHandle swap;
};
