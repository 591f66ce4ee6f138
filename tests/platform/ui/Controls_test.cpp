/*
 * Drives toggles, toggle groups, sliders and buttons through a whole scene and checks both their
 * state and the change events they raise. Input takes two paths: direct calls such as SetIsOn and
 * SetValue, and pointer events queued for coming frames, which act once Frames has played them.
 * Elements are placed relative to the screen centre while pointer positions are in screen pixels,
 * so {540, 960} hits an element at {0, 0}. The later tests destroy objects that a control or group
 * still refers to and check that the rest goes on working.
 */
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UIFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Platform::RectTransform;
using Platform::Vector2;

namespace
{

// GoogleTest builds a new fixture for each test, so the scene and the record of changes start
// empty every time.
class Controls : public TestSupport::UIFixture
{
protected:
    // Builds a 100 x 100 toggle whose image gives the pointer something to hit. The state is
    // forced off and the group set before the listener is added, so nothing from the setup lands
    // in the record. The listener keeps its own copy of the name, which labels the entries, as in
    // "A on".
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
    // Queues the press for the next frame and the release for the one after, then plays exactly
    // those two frames. On return the tap is complete and its effects can be checked.
    void Tap(Vector2 at)
    {
        const std::int64_t frame = nextFrame();
        input().AddPointerDown(frame, {at.x, at.y, 0.0f});
        input().AddPointerUp(frame + 1, {at.x, at.y, 0.0f});
        Frames(2);
    }
    // Changes of all toggles in one list, in the order they were raised, so a test can check which
    // toggle reported first. Tests clear it to look at one step alone.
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
    // The order matters: the toggle that loses its place reports before the one that takes it.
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
    // B is already off here, so C comes on alone and A then pushes it out. Allowing the group to
    // be empty does not allow two to be on.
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
    // One entry each for 2.5, for 42 clamped to 10 and for 3.4 rounded to 3. The repeated 2.5
    // changes nothing and the silent 7 raises nothing, though it still moves the fill to 7 / 10.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 10.0f, 3.0f}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.7f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.7f);

    // A press sets the value where the pointer is along the slider.
    Frames(1);
    values.clear();
    // The slider spans 440 to 640 on screen, so 490 is a quarter of the way along: 2.5 of 10,
    // which whole numbers round to 3. The release at the same point adds no second entry.
    Tap({540.0f - 100.0f + 50.0f, 960.0f});
    EXPECT_EQ(values, std::vector<float>{3.0f});
}

TEST_F(Controls, SwitchedOffControlsDoNothing)
{
    RectTransform& buttonRect = Element("Button", {100.0f, 100.0f}, {-300.0f, 0.0f});
    buttonRect.gameObject().AddComponent<Platform::Image>();
    auto* button = buttonRect.gameObject().AddComponent<Platform::Button>();
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    Platform::Toggle& toggle = AddToggle("Toggle", {0.0f, 0.0f}, nullptr);
    RectTransform& sliderRect = Element("Slider", {200.0f, 40.0f}, {300.0f, 0.0f});
    sliderRect.gameObject().AddComponent<Platform::Image>();
    auto* slider = sliderRect.gameObject().AddComponent<Platform::Slider>();
    Frames(1);

    button->SetEnabled(false);
    toggle.SetEnabled(false);
    slider->SetEnabled(false);
    Tap({540.0f - 300.0f, 960.0f});
    Tap({540.0f, 960.0f});
    // A press and a drag along the slider.
    const std::int64_t frame = nextFrame();
    // These points would give 150 / 200 = 0.75 and then 190 / 200 = 0.95 if the slider listened.
    // Its value has to stay 0.
    input().AddPointerDown(frame, {540.0f + 300.0f + 50.0f, 960.0f, 0.0f});
    input().AddPointerDrag(frame + 1, {540.0f + 300.0f + 90.0f, 960.0f, 0.0f});
    input().AddPointerUp(frame + 2, {540.0f + 300.0f + 90.0f, 960.0f, 0.0f});
    Frames(3);
    // A press from code, not the pointer, must be ignored as well.
    button->Press();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_FALSE(button->IsInteractable());

    // Switched on again they act.
    button->SetEnabled(true);
    toggle.SetEnabled(true);
    slider->SetEnabled(true);
    Tap({540.0f - 300.0f, 960.0f});
    Tap({540.0f, 960.0f});
    Tap({540.0f + 300.0f + 50.0f, 960.0f});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
}

TEST_F(Controls, SliderShowsItsValueAfterEveryChangeOfValueOrRange)
{
    RectTransform& rect = Element("Slider", {200.0f, 40.0f});
    RectTransform& fill = Element("Fill", {0.0f, 0.0f}, {0.0f, 0.0f}, &rect);
    RectTransform& handle = Element("Handle", {20.0f, 20.0f}, {0.0f, 0.0f}, &rect);
    auto* slider = rect.gameObject().AddComponent<Platform::Slider>();
    slider->fillRect = &fill;
    slider->handleRect = &handle;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&values](float value) { values.push_back(value); });

    // A fresh slider shows its value (0 of 0 .. 1).
    Frames(1);
    EXPECT_EQ(fill.anchorMax.x, 0.0f);
    EXPECT_EQ(handle.anchorMin.x, 0.0f);

    // A range that leaves the value outside clamps it into the range.
    slider->minValue = 2.0f;
    slider->maxValue = 4.0f;
    // The range fields are plain values, so the slider takes them up when a frame runs. The held 0
    // then becomes 2, and that counts as a change and is raised.
    Frames(1);
    EXPECT_EQ(slider->value(), 2.0f);
    EXPECT_EQ(values, std::vector<float>{2.0f});
    slider->SetValue(3.0f);
    // No frame runs in between: SetValue moves the fill at once, to (3 - 2) / (4 - 2).
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.5f);
    // A wider range moves the fill under the same value.
    slider->maxValue = 6.0f;
    Frames(1);
    EXPECT_EQ(slider->value(), 3.0f);
    // Now (3 - 2) / (6 - 2), with the value itself untouched.
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(handle.anchorMax.x, 0.25f);

    // A value restored equal to the one held still shows (the fill was moved).
    fill.SetAnchors({0.0f, 0.0f}, {0.9f, 1.0f});
    values.clear();
    // Setting an equal value must still place the fill again; skipping it as unchanged would leave
    // the fill at 0.9.
    slider->SetValueWithoutNotify(3.0f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.25f);
    slider->SetValue(3.0f);
    EXPECT_TRUE(values.empty());

    // NaN is refused, whichever way it comes.
    TestSupport::LogCapture log;
    // NaN compares unequal to everything, itself included, so a test for "changed" alone would let
    // it in each time. The value, the record and the fill must all stay as they were.
    slider->SetValue(std::nanf(""));
    slider->SetValue(std::nanf(""));
    slider->SetNormalizedValue(std::nanf(""));
    EXPECT_EQ(slider->value(), 3.0f);
    EXPECT_TRUE(values.empty());
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.25f);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "[Slider]"));
}

TEST_F(Controls, CopiesOfAToggleThatIsOnLeaveOneOnInTheirGroup)
{
    auto* group = scene().CreateObject("Group").AddComponent<Platform::ToggleGroup>();
    Platform::Toggle& original = AddToggle("Original", {0.0f, 0.0f}, group);
    original.SetIsOn(true);
    // Copies keep the original's group and its state, and join the group as
    // they come alive: the newcomer that is on stays on.
    Platform::GameObject& first = scene().Instantiate(original.gameObject(), &canvas->gameObject());
    auto* firstToggle = first.GetComponent<Platform::Toggle>();
    EXPECT_EQ(group->ActiveToggles(), std::vector<Platform::Toggle*>{firstToggle});
    // The first round copies a toggle that is on, and the copy switches it off. The second round
    // therefore copies one that is off, and the copy from the first round stays on. Either way one
    // is left.
    for (int i = 0; i < 2; ++i)
    {
        scene().Instantiate(first, &canvas->gameObject());
        ASSERT_EQ(group->ActiveToggles().size(), 1u);
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"Original on", "Original off"}));

    // A copy under an inactive object joins when it comes alive.
    Platform::GameObject& held = scene().CreateObject("Held", &canvas->gameObject());
    held.SetActive(false);
    // Taken from the group because the toggle that is on is no longer the first copy, and only a
    // copy of one that is on can show the takeover.
    Platform::GameObject& source = group->ActiveToggles().front()->gameObject();
    auto* late = scene().Instantiate(source, &held).GetComponent<Platform::Toggle>();
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
    held.SetActive(true);
    EXPECT_EQ(group->ActiveToggles(), std::vector<Platform::Toggle*>{late});
    // The original, the first copy, the two from the loop and the late one; those switched off
    // remain members.
    EXPECT_EQ(group->toggles().size(), 5u);
}

TEST_F(Controls, PartsDestroyedUnderAControlAreSkipped)
{
    // Each control drives a part on an object of its own; the part goes.
    RectTransform& buttonRect = Element("Button", {100.0f, 100.0f}, {-300.0f, 0.0f});
    // Kept so the tint can be checked at the end, and so the button can still be hit once its face
    // is gone.
    auto* own = buttonRect.gameObject().AddComponent<Platform::Image>();
    auto* button = buttonRect.gameObject().AddComponent<Platform::Button>();
    button->targetGraphic = Element("Face", {100.0f, 100.0f}, {0.0f, 0.0f}, &buttonRect)
                                .gameObject()
                                .AddComponent<Platform::Image>();
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });

    Platform::Toggle& toggle = AddToggle("Toggle", {0.0f, 0.0f}, nullptr);
    toggle.graphic = Element("Check", {50.0f, 50.0f}, {0.0f, 0.0f}, toggle.GetComponent<RectTransform>())
                         .gameObject()
                         .AddComponent<Platform::Image>();

    RectTransform& sliderRect = Element("Slider", {200.0f, 40.0f}, {300.0f, 0.0f});
    sliderRect.gameObject().AddComponent<Platform::Image>();
    auto* slider = sliderRect.gameObject().AddComponent<Platform::Slider>();
    slider->fillRect = &Element("Fill", {0.0f, 0.0f}, {0.0f, 0.0f}, &sliderRect);
    slider->handleRect = &Element("Knob", {20.0f, 20.0f}, {0.0f, 0.0f}, &sliderRect);
    Frames(1);

    for (const char* part : {"Face", "Check", "Fill", "Knob"})
    {
        // Find goes by name and its result is dereferenced, so each part needs a name found in the
        // scene.
        scene().Destroy(*scene().Find(part));
    }
    Frames(1);
    // The controls still work; what they drove is simply not there.
    Tap({540.0f - 300.0f, 960.0f});
    Tap({540.0f, 960.0f});
    Tap({540.0f + 300.0f + 50.0f, 960.0f});
    toggle.SetIsOn(false);
    // The tap before left the slider at 0.75, so 0.25 proves that this call took effect without
    // fill or knob.
    slider->SetValue(0.25f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, (std::vector<std::string>{"Toggle on", "Toggle off"}));
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    // The press tint does not fall back on the button's own image.
    EXPECT_EQ(own->tint, Platform::Color::White());
}

TEST_F(Controls, AGoneGroupOrMemberIsSkipped)
{
    // Neither ever comes alive (inactive objects), so no destroy hook tells
    // the other side.
    Platform::GameObject& shelf = scene().CreateObject("Shelf");
    shelf.SetActive(false);
    auto* group = scene().CreateObject("Group", &shelf).AddComponent<Platform::ToggleGroup>();
    Platform::Toggle& kept = AddToggle("Kept", {0.0f, 0.0f}, group);
    auto* sleeping = scene().CreateObject("Sleeping", &shelf).AddComponent<Platform::Toggle>();
    sleeping->SetGroup(group);
    // SetGroup alone makes a toggle a member, even one that never comes alive.
    EXPECT_EQ(group->toggles().size(), 2u);

    scene().Destroy(sleeping->gameObject());
    Frames(1);
    // Switching on makes the group deal with its other members, among them the destroyed one,
    // which has to be dropped and not touched.
    kept.SetIsOn(true);
    EXPECT_EQ(group->ActiveToggles(), std::vector<Platform::Toggle*>{&kept});
    EXPECT_EQ(group->toggles().size(), 1u);

    scene().Destroy(group->gameObject());
    Frames(1);
    // With the group gone its rule is gone too: the toggle goes off and on freely, and each change
    // is still raised.
    kept.SetIsOn(false);
    kept.SetIsOn(true);
    EXPECT_EQ(kept.group(), nullptr);
    EXPECT_EQ(changes, (std::vector<std::string>{"Kept on", "Kept off", "Kept on"}));
}
