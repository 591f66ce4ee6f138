#pragma once
// UIToast: the game's one transient message (notice, error, loading). This
// holds what the data layer needs so far: the error show, which without a
// toast in the scene only logs that there is none.
#include "platform/scene/Component.h"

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
    // The type of the last show.
    static ToastType toastType;

    // An error for 5 s.
    static void ShowError(const std::string& mes);

    // The text of the last show.
    std::string message;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};
