/*
 * Swaps the scene's theme object when the chosen theme changes. A change event picks a template,
 * and StartSwap runs ChangeTheme, which removes the old theme, waits, places the new one and then
 * raises OnThemeManagerChanged. themePrefab holds the last template asked for, currentTheme the
 * object now in the scene.
 */
#include "gameplay/ThemeManager.h"

#include "data/SkinDatas.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "ui/UIToast.h"

ThemeManager* ThemeManager::instance = nullptr;

Platform::Camera* ThemeManager::CameraTheme()
{
    return instance != nullptr ? instance->cameraTheme : nullptr;
}

void ThemeManager::OnCreate()
{
    instance = this;
    if (cameraTheme == nullptr)
    {
        cameraTheme = GetComponent<Platform::Camera>();
    }
    themeSubscription =
        ThemeDatas::OnChanged.Add([this](const std::shared_ptr<ThemeData>& current,
                                         const std::vector<std::shared_ptr<ThemeData>>& unlocked)
                                  { ThemeDatasOnChanged(current, unlocked); });
}

void ThemeManager::OnDestroy()
{
    // The handler captures this, so it must not stay subscribed after the manager is gone.
    ThemeDatas::OnChanged.Remove(themeSubscription);
    // A manager created later may have taken over instance; its pointer must survive this one's
    // end.
    if (instance == this)
    {
        instance = nullptr;
    }
}

void ThemeManager::ThemeDatasOnChanged(const std::shared_ptr<ThemeData>& current,
                                       const std::vector<std::shared_ptr<ThemeData>>& /*unlocked*/)
{
    if (!current)
    {
        return;
    }
    const auto found = themeTemplates.find(current->prefab);
    Platform::GameObject* prefab = found != themeTemplates.end() ? found->second.Get() : nullptr;
    if (prefab == nullptr)
    {
        Platform::Log::Error("[ThemeManager] Theme '" + current->Name() + "' has no scene template");
        return;
    }
    // Compares with the last template requested, even if its swap is still waiting, so a repeated
    // event does not restart it.
    if (prefab == themePrefab.Get())
    {
        return;
    }
    themePrefab = prefab;
    StartSwap();
}

void ThemeManager::DataManager_OnThemeChanged()
{
    // Skips the template comparison, so the same theme is rebuilt.
    StartSwap();
}

void ThemeManager::StartSwap()
{
    // A second swap before the first has placed its theme would leave two.
    StopRoutine(swap);
    swap = StartRoutine(ChangeTheme());
}

Platform::Routine ThemeManager::ChangeTheme()
{
    UIToast::ShowLoading(LoadingText, LoadingTime, nullptr);
    if (Platform::GameObject* old = currentTheme.Get())
    {
        scene().Destroy(*old);
    }
    // If the routine is stopped during the wait, the next swap finds no old theme and does not
    // destroy it twice.
    currentTheme = nullptr;
    co_await Platform::WaitForSeconds(SwapWait);
    if (Platform::GameObject* prefab = themePrefab.Get())
    {
        currentTheme = scene().Instantiate(*prefab, &gameObject()).handle();
    }
    co_await Platform::NextFrame();
    // Raised a frame after the theme is placed and before the loading toast is hidden.
    OnThemeManagerChanged.Raise();
    UIToast::Hide(true);
}

void ThemeManager::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(cameraTheme);
    map.Remap(currentTheme);
}
