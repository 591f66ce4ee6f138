/*
 * Drives a number label: sets its text directly or counts it between two integers with sounds
 * through TextExtend::DOText.
 */
#include "ui/UITextNumber.h"

#include "foundation/TextExtend.h"
#include "music/SoundManager.h"

using namespace Platform;

void UITextNumber::OnCreate()
{
    // A label assigned beforehand is kept.
    if (!uiText)
    {
        uiText = Handle<Text>(GetComponent<Text>());
    }
}

void UITextNumber::SetText(std::string_view text)
{
    if (Text* label = uiText.Get())
    {
        label->text = std::string(text);
    }
}

Tween UITextNumber::DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime,
                                const std::string& fomat, std::function<void()> onDone)
{
    Text* label = uiText.Get();
    // Without a label the result is an empty tween, and onDone is not called.
    if (label == nullptr)
    {
        return {};
    }
    // The callbacks own copies of the sound names, so they do not depend on this component, and
    // later changes to the fields do not affect a running count.
    const std::string counting = soundCount;
    const std::string completed = soundCompleted;
    return TextExtend::DOText(
        *label, startValue, endValue, timeAnimation, delayTime, fomat,
        [counting](int) { SoundManager::Play(counting); },
        [completed, onDone = std::move(onDone)]
        {
            SoundManager::Play(completed);
            if (onDone)
            {
                onDone();
            }
        });
}
