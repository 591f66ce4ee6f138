#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "tests/support/UIFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Platform::RectTransform;
using Platform::Vector2;

namespace
{

class Controls : public TestSupport::UIFixture
{
protected:
    Platform::Toggle& AddToggle(const std::string& name, Vector2 position, Platform::ToggleGroup* group)
    {
        RectTransform& rect = Element(name, {100.0f, 100.0f}, position);
        rect.gameObject().AddComponent<Platform::Image>();
        auto* toggle = rect.gameObject().AddComponent<Platform::Toggle>();
        toggle->SetIsOnWithoutNotify(false);
        toggle->SetGroup(group);
        toggle->onValueChanged.AddListener([this, name](bool on)
                                           { changes.push_back(name + (on ? " on" : " off")); });
        return *toggle;
    }
    void Tap(Vector2 at)
    {
        const std::int64_t frame = nextFrame();
        input().AddPointerDown(frame, {at.x, at.y, 0.0f});
        input().AddPointerUp(frame + 1, {at.x, at.y, 0.0f});
        Frames(2);
    }
    std::vector<std::string> changes;
};

} // namespace

TEST_F(Controls, ToggleGroupKeepsOneOn)
{
    auto* group = scene().CreateObject("Group").AddComponent<Platform::ToggleGroup>();
    Platform::Toggle& a = AddToggle("A", {-200.0f, 0.0f}, group);
    Platform::Toggle& b = AddToggle("B", {0.0f, 0.0f}, group);
    Platform::Toggle& c = AddToggle("C", {200.0f, 0.0f}, group);
    Frames(1);
    a.SetIsOn(true);
    EXPECT_EQ(changes, std::vector<std::string>{"A on"});

    changes.clear();
    Tap({540.0f, 960.0f});
    EXPECT_TRUE(b.isOn());
    EXPECT_FALSE(a.isOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"A off", "B on"}));
    EXPECT_EQ(group->ActiveToggles(), std::vector<Platform::Toggle*>{&b});

    // Clicking the one that is on cannot switch it off...
    changes.clear();
    Tap({540.0f, 960.0f});
    EXPECT_TRUE(b.isOn());
    EXPECT_TRUE(changes.empty());
    // ...unless the group allows it.
    group->allowSwitchOff = true;
    Tap({540.0f, 960.0f});
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(changes, std::vector<std::string>{"B off"});

    // Silent changes raise nothing but still keep the group to one.
    changes.clear();
    c.SetIsOnWithoutNotify(true);
    a.SetIsOnWithoutNotify(true);
    EXPECT_FALSE(c.isOn());
    EXPECT_TRUE(changes.empty());
}

TEST_F(Controls, SliderClampsRoundsAndRaisesOnlyOnChange)
{
    RectTransform& rect = Element("Slider", {200.0f, 40.0f});
    auto* slider = rect.gameObject().AddComponent<Platform::Slider>();
    rect.gameObject().AddComponent<Platform::Image>();
    RectTransform& fill = Element("Fill", {0.0f, 0.0f}, {0.0f, 0.0f}, &rect);
    slider->fillRect = &fill;
    slider->minValue = 0.0f;
    slider->maxValue = 10.0f;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&values](float value) { values.push_back(value); });

    slider->SetValue(2.5f);
    slider->SetValue(2.5f);
    slider->SetValue(42.0f);
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    slider->SetValueWithoutNotify(7.0f);
    EXPECT_EQ(values, (std::vector<float>{2.5f, 10.0f, 3.0f}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.7f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.7f);

    // A press sets the value where the pointer is along the slider.
    Frames(1);
    values.clear();
    Tap({540.0f - 100.0f + 50.0f, 960.0f});
    EXPECT_EQ(values, std::vector<float>{3.0f});
}
