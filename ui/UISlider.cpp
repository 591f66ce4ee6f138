/*
 * Binds a platform slider to stored preferences, a formatted label and analytics. OnCreate
 * restores the saved value and OnStart attaches the change listener, so in that order the restore
 * does not pass through OnValueChanged. From then on a change event runs OnValueChanged, which
 * refreshes the label, saves and logs. Raw and scaled setters both write to the wrapped slider,
 * since this class keeps no copy of the number.
 */
#include "ui/UISlider.h"

#include "foundation/QualityManager.h"
#include "platform/io/Preferences.h"
#include "platform/tween/Tween.h"
#include "services/AnalyticsManager.h"

#include <cctype>
#include <cmath>
#include <cstdio>

using namespace Platform;

namespace
{

std::string Upper(std::string text)
{
    for (char& c : text)
    {
        // The cast matters because std::toupper is undefined for negative char values. Conversion
        // goes byte by byte.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

// Turns the pattern into digit counts, prints the rounded magnitude with the most decimals
// allowed, then trims or pads the text and adds the sign last. For 2.25 in "#0.0", 22.5 rounds to
// 23 and the result is "2.3".
std::string UISlider::FormatNumber(double value, std::string_view format)
{
    if (!std::isfinite(value))
    {
        return std::to_string(value);
    }
    if (format.empty())
    {
        char buffer[64] = {};
        std::snprintf(buffer, sizeof(buffer), "%.7g", value);
        return buffer;
    }
    const std::size_t point = format.find('.');
    const std::string_view whole = format.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : format.substr(point + 1);
    int minWhole = 0;
    for (char c : whole)
    {
        minWhole += c == '0' ? 1 : 0;
    }
    int maxDecimals = 0;
    int minDecimals = 0;
    for (char c : fraction)
    {
        if (c == '0' || c == '#')
        {
            ++maxDecimals;
            // A "0" makes its own place and those before it mandatory. "0.0##" has one mandatory
            // decimal out of three, so 1.5 is printed as "1.500" and trimmed to "1.5".
            minDecimals = c == '0' ? maxDecimals : minDecimals;
        }
    }
    // Half away from zero at the last decimal shown.
    const double factor = std::pow(10.0, maxDecimals);
    const double rounded = std::round(std::fabs(value) * factor) / factor;
    char buffer[64] = {};
    std::snprintf(buffer, sizeof(buffer), "%.*f", maxDecimals, rounded);
    std::string digits = buffer;
    std::string integerPart = digits.substr(0, digits.find('.'));
    std::string decimals = maxDecimals > 0 ? digits.substr(digits.find('.') + 1) : std::string();
    while (static_cast<int>(decimals.size()) > minDecimals && decimals.back() == '0')
    {
        decimals.pop_back();
    }
    // Without a "0" before the point a lone zero is dropped, so 0.5 in "#.#" becomes ".5".
    if (integerPart == "0" && minWhole == 0)
    {
        integerPart.clear();
    }
    if (static_cast<int>(integerPart.size()) < minWhole)
    {
        const std::string zeros(static_cast<std::size_t>(minWhole) - integerPart.size(), '0');
        integerPart = zeros + integerPart;
    }
    std::string text = integerPart;
    if (!decimals.empty())
    {
        text.push_back('.');
        text.append(decimals);
    }
    if (text.empty())
    {
        text.push_back('0');
    }
    // The sign depends on the digits left after rounding: -0.04 in "0.0" gives "0.0", not "-0.0".
    const bool negative = value < 0.0 && text.find_first_not_of("0.") != std::string::npos;
    if (!negative)
    {
        return text;
    }
    std::string signed_;
    signed_.reserve(text.size() + 1);
    signed_.push_back('-');
    signed_.append(text);
    return signed_;
}

void UISlider::OnCreate()
{
    if (!slider)
    {
        slider = Handle<Slider>(GetComponent<Slider>());
    }
    Slider* wrapped = slider.Get();
    if (wrapped == nullptr)
    {
        return;
    }
    if (autoSaveLoad)
    {
        // The slider's present value is passed as the default for a name with nothing stored.
        wrapped->SetValue(Preferences::GetFloat(gameObject().name(), wrapped->value()));
    }
}

void UISlider::OnStart()
{
    if (Slider* wrapped = slider.Get())
    {
        // The listener holds a handle instead of this, so a call arriving after the component is
        // gone does nothing.
        Handle<UISlider> self(this);
        wrapped->onValueChanged.AddListener(
            [self](float changed)
            {
                if (UISlider* owner = self.Get())
                {
                    owner->OnValueChanged(changed);
                }
            });
    }
    if (autoUpdateStatus)
    {
        UpdateStatus();
    }
}

void UISlider::OnValueChanged(float changed)
{
    if (autoUpdateStatus)
    {
        UpdateStatus();
    }
    if (autoSaveLoad)
    {
        // The object's name is the key, so sliders on objects of the same name share one stored
        // value.
        Preferences::SetFloat(gameObject().name(), changed);
        Preferences::Save();
    }
    AnalyticsManager::LogEvent(gameObject().name(), {{"value_change", FormatNumber(changed, "0.0")}});
}

void UISlider::UpdateStatus()
{
    if (Text* label = valueText.Get())
    {
        // With value 0.5, scaleValue 100, format "#0" and valueName "%", the label reads "50%".
        std::string text = FormatNumber(static_cast<double>(ScaledValue()), valueFormat) + valueName;
        label->text = toUpper ? Upper(std::move(text)) : text;
    }
}

void UISlider::OnChangedAction(std::function<void(float)> action)
{
    if (Slider* wrapped = slider.Get(); wrapped != nullptr && action)
    {
        wrapped->onValueChanged.AddListener(std::move(action));
    }
}

// Higher quality levels take longer: level 2 with timeAnimation 0.5 runs for one second. Steps
// only move the slider, so during the tween the label relies on OnValueChanged and
// autoUpdateStatus.
void UISlider::SetValueAnimation(float nextValue, float timeAnimation)
{
    Slider* wrapped = slider.Get();
    if (wrapped == nullptr)
    {
        return;
    }
    const int level = static_cast<int>(QualityManager::GetQuality());
    if (level <= 0)
    {
        wrapped->SetValue(nextValue);
        UpdateStatus();
        return;
    }
    Handle<UISlider> self(this);
    Tweens::Float(wrapped->value(), nextValue, static_cast<float>(level) * timeAnimation,
                  [self](float step)
                  {
                      // Either the component or its slider may disappear while the tween runs, so
                      // both are checked at each step.
                      if (UISlider* owner = self.Get(); owner != nullptr && owner->slider)
                      {
                          owner->slider->SetValue(step);
                      }
                  })
        .SetTarget(*this)
        .OnComplete(
            [self, nextValue]
            {
                if (UISlider* owner = self.Get())
                {
                    // Sets the exact target at the end and refreshes the label even when
                    // autoUpdateStatus is off.
                    owner->SetValue(nextValue);
                    owner->UpdateStatus();
                }
            });
}

float UISlider::value() const
{
    const Slider* wrapped = slider.Get();
    return wrapped != nullptr ? wrapped->value() : 0.0f;
}

void UISlider::SetValue(float newValue)
{
    if (Slider* wrapped = slider.Get())
    {
        wrapped->SetValue(newValue);
    }
}

float UISlider::MaxValue() const
{
    const Slider* wrapped = slider.Get();
    return wrapped != nullptr ? wrapped->maxValue : 0.0f;
}

float UISlider::MinValue() const
{
    const Slider* wrapped = slider.Get();
    return wrapped != nullptr ? wrapped->minValue : 0.0f;
}

bool UISlider::WholeNumbers() const
{
    const Slider* wrapped = slider.Get();
    return wrapped != nullptr && wrapped->wholeNumbers;
}

float UISlider::Unscaled(float scaled) const
{
    // A zero factor has no inverse: keep the value as given.
    return scaleValue != 0.0f ? scaled / scaleValue : scaled;
}

void UISlider::SetScaledValue(float scaled)
{
    SetValue(Unscaled(scaled));
}

void UISlider::ShowScaledValue(float scaled)
{
    if (Slider* wrapped = slider.Get())
    {
        // As no change event is raised, OnValueChanged does not run: nothing is saved or logged,
        // and the label keeps its text until UpdateStatus.
        wrapped->SetValueWithoutNotify(Unscaled(scaled));
    }
}

void UISlider::SetStringValue(std::string_view text)
{
    if (Text* label = valueText.Get())
    {
        // The text lasts until the next UpdateStatus, which overwrites it.
        label->text = toUpper ? Upper(std::string(text)) : std::string(text);
    }
}

void UISlider::Reset()
{
    // Unlike OnCreate, this replaces a slider that is already set.
    slider = Handle<Slider>(GetComponent<Slider>());
}
