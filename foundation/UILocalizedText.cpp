/*
 * Ties a widget's text to a key: becoming active registers it with the manager and asks for its
 * text, a new key asks again, and destruction takes it off the manager's books.
 */
#include "foundation/UILocalizedText.h"

#include "foundation/LocalizedManager.h"
#include "platform/text/Utf8.h"

void UILocalizedText::OnCreate()
{
    textElement = GetComponent<Platform::Text>();
}

void UILocalizedText::OnStart()
{
    LocalizedManager::Register(*this);
}

void UILocalizedText::OnEnabled()
{
    LocalizedManager::Register(*this);
    LocalizedManager::UpdateText(*this);
}

void UILocalizedText::OnDestroy()
{
    LocalizedManager::Unregister(*this);
}

void UILocalizedText::SetKey(std::string_view value)
{
    // Setting the same key again costs no lookup.
    if (key == value)
    {
        return;
    }
    key = value;
    LocalizedManager::UpdateText(*this);
}

void UILocalizedText::SetText(std::string_view text)
{
    // Empty before OnCreate has run or when the object has no Text; the call then does nothing.
    Platform::Text* element = textElement.Get();
    if (element == nullptr)
    {
        return;
    }
    const std::string shown =
        textStyle == TextStyle::Normal ? std::string(text) : Platform::Utf8::ToLower(text);
    if (element->text != shown)
    {
        element->text = shown;
    }
}
