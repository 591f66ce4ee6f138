#pragma once
// UITextNumber: a number text that counts up with sounds (the coin counter).
//
// DOAnimation counts uiText from startValue to endValue (the counting text
// of TextExtend) in timeAnimation after delayTime, in the composite format
// fomat; soundCount plays at every new value and soundCompleted at the end,
// then onDone runs. Nothing happens without a text.
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

#include <functional>
#include <string>
#include <string_view>

class UITextNumber : public Platform::Component
{
public:
    Platform::Handle<Platform::Text> uiText;
    std::string soundCount = "sfx_score_loop";
    std::string soundCompleted = "sfx_score_stop";

    // Shows a text when the label exists.
    void SetText(std::string_view text);
    Platform::Tween DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime,
                                const std::string& fomat, std::function<void()> onDone);

protected:
    void OnCreate() override;
};
