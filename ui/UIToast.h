#pragma once
// UIToast: the game's one transient message, a short text with an icon that
// slides in, stays for a set time and slides out by itself.
//
// Static entry points show it by kind (notice 3 s, error 5 s, unlock 5 s
// with the given picture, loading for a given time with the touch blocker
// up); without a toast in the scene they log a warning and the message is
// lost. A show on a hidden toast slides the content in from the marker; a
// show on a visible toast cross-fades the new text in place. Every show
// restarts the count-down, so a message stays its full time after the last
// show; then the content slides back to the marker and the toast is hidden.
// Long texts get line breaks after the first kind of separator they hold.
// OnShown tells a listener outside the scene (a terminal) each text shown.
#include "platform/core/Event.h"
#include "platform/image/Sprite.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "ui/UIAnimation.h"

#include <cstdint>
#include <memory>
#include <string>

enum class ToastType : std::int32_t
{
    Loading = 0,
    Notification = 1,
    Error = 2,
    Unlock = 3,
};

class UIToast : public Platform::Component
{
public:
    using Picture = std::shared_ptr<const Platform::Sprite>;

    Platform::RectTransform* mainTransform = nullptr;
    Platform::RectTransform* contentTransform = nullptr;
    Platform::RectTransform* contentStartPos = nullptr;
    Platform::CanvasGroup* contents = nullptr;
    Platform::HorizontalLayoutGroup* horizontalLayoutGroup = nullptr;
    Platform::Button* closeButton = nullptr;
    Platform::Text* message = nullptr;
    std::int32_t maxLengthToSplit = 36;
    Platform::GameObject* deActive = nullptr;
    Platform::Image* iconImage = nullptr;
    Picture iconLoading;
    Picture iconNotification;
    std::string soundNotification;
    Picture iconError;
    std::string soundError;
    Picture iconUnlock;
    std::string soundUnlock;
    Picture iconTip;

    // Remaining show time, seconds.
    static float elapsedTime;
    static ToastType toastType;
    static UIAnimStatus Status;
    static UIToast* instance;
    // Raised by every show on a toast: (the text as given, its kind).
    static Platform::Event<std::string, ToastType> OnShown;
    std::int32_t indexTest = 0;

    static void ShowNotice(const std::string& mes);
    static void ShowError(const std::string& mes);
    static void ShowUnlock(const std::string& mes, Picture sprite);
    static void ShowLoading(const std::string& mes, float timeAutoHide, Picture icon);
    static void Show(const std::string& mes, Picture icon, ToastType type, float timeAutoHide);

    void Show(const std::string& mes, ToastType type, float timeAutoHide, Picture icon,
              std::string soundEffect);
    void Show(const std::string& mes);
    // Ends the count-down at its next step; `active` has no effect.
    static void Hide(bool active);
    void Close();
    void Test();

    static Picture IconNotification();
    static Picture IconError();
    static Picture IconUnlock();
    static Picture IconTip();

    // The line-break rule for a text of more than maxLength characters.
    static std::string SplitLines(const std::string& mes, int maxLength);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    Platform::Routine CountDown();
    // The message object and the layout on exactly when the text is not empty.
    void ShowMessage(bool visible);
    void SetContentAlpha(float alpha);
    Platform::Vector2 markerPosition() const;
    Platform::Tween SlideContent(Platform::Vector2 to);

    Platform::RoutineHandle countDown;
    Platform::Tween slideOut;
};
