#pragma once
// UILocalizedText: a UI text that shows the text of its key in the current
// language (LocalizedManager).
//
// It takes the Text of its own object when created. Each time it becomes
// active it registers with the manager (once) and shows its key's text;
// afterwards every language load refreshes it. Changing the key refreshes it
// at once. A text is written only when it differs from the one shown. The
// styles ToLower and ToUpper both show the text lower-cased.
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Graphic.h"

#include <string>
#include <string_view>

class UILocalizedText : public Platform::Component
{
public:
    enum class TextStyle
    {
        Normal = 0,
        ToLower = 1,
        ToUpper = 2,
    };

    TextStyle textStyle = TextStyle::Normal;
    // Set by the scene; change it at run time with SetKey.
    std::string key;

    const std::string& Key() const { return key; }
    void SetKey(std::string_view value);
    // Shows a text in the widget's style.
    void SetText(std::string_view text);

    Platform::Text* uiText() const { return textElement.Get(); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnabled() override;
    void OnDestroy() override;

private:
    Platform::Handle<Platform::Text> textElement;
};
