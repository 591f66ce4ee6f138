#pragma once
// UIToast: the game's one transient message (notice, error, loading). This
// holds what the data layer and the song loader need so far: the error and
// loading shows, the hide, the state and the tip icon. A show replaces the
// message and restarts the count-down; when it runs out the toast hides.
// Without a toast in the scene a show only logs that there is none.
#include "platform/image/Sprite.h"
#include "platform/scene/Component.h"
#include "ui/UIAnimStatus.h"

#include <memory>
#include <string>

enum class ToastType
{
    Loading,
    Notification,
    Error,
    Unlock,
};

class UIToast : public Platform::Component
{
public:
    using SpritePtr = std::shared_ptr<const Platform::Sprite>;

    // The toast of the scene, set when it is created.
    static UIToast* instance;
    // The type of the last show.
    static ToastType toastType;
    // Remaining show time, seconds.
    static float elapsedTime;
    // IsHide or IsShow.
    static UIAnimStatus Status;

    // An error for 5 s.
    static void ShowError(const std::string& mes);
    // A loading message for timeAutoHide seconds with icon (the loading icon
    // when none).
    static void ShowLoading(const std::string& mes, float timeAutoHide, SpritePtr icon);
    // Ends the show time, so the toast hides at its next step; active has no
    // effect.
    static void Hide(bool active = true);
    // The icon offered to the song loader for its tips; none without a toast.
    static SpritePtr IconTip();

    // The text of the last show.
    std::string message;
    // The icon shown.
    SpritePtr icon;
    SpritePtr iconLoading;
    SpritePtr iconTip;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    static void Show(const std::string& mes, ToastType type, float timeAutoHide, SpritePtr shownIcon);
};
