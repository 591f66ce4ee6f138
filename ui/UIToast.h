#pragma once
// UIToast: the game's one transient message (notice, error, loading). This
// holds what the data layer and the theme swap need so far: the error and
// loading shows and the hide, which without a toast in the scene only log
// that there is none; the show keeps its text, type and remaining time.
#include "platform/image/Sprite.h"
#include "platform/scene/Component.h"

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
    // The toast of the scene, set when it is created.
    static UIToast* instance;
    using Picture = std::shared_ptr<const Platform::Sprite>;

    // The type of the last show.
    static ToastType toastType;
    // Seconds the last show has left.
    static float elapsedTime;

    // An error for 5 s.
    static void ShowError(const std::string& mes);
    // A loading message for timeAutoHide seconds, with icon (none: the
    // type's own).
    static void ShowLoading(const std::string& mes, float timeAutoHide, Picture icon);
    // Ends the show: no time left.
    static void Hide(bool active);

    // The text of the last show.
    std::string message;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};
