// The card base: its badge starts hidden, its own button selects the card,
// copies of a template card select themselves, and parts that are gone are
// skipped.
#include "platform/scene/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screens/ItemUI.h"
#include "tests/support/UIFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

class ItemObjTest : public TestSupport::UIFixture
{
protected:
    // A plain card with its button and badge under it, built while off so
    // every part is set before the card comes alive.
    ItemUI& Card(const std::string& name, bool badgeOn = true)
    {
        Platform::RectTransform& rect = Element(name, {400.0f, 200.0f});
        rect.gameObject().SetActive(false);
        auto* card = rect.gameObject().AddComponent<ItemUI>();
        Platform::RectTransform& buttonRect = Element(name + "Button", {400.0f, 200.0f}, {0.0f, 0.0f}, &rect);
        buttonRect.gameObject().AddComponent<Platform::Image>();
        card->button = buttonRect.gameObject().AddComponent<Platform::Button>();
        Platform::GameObject& badge =
            Element(name + "Badge", {20.0f, 20.0f}, {0.0f, 0.0f}, &rect).gameObject();
        badge.SetActive(badgeOn);
        card->noticeObj = &badge;
        return *card;
    }

    void Record(ItemUI& card)
    {
        card.OnSelected.AddListener([this](Platform::Component* selected)
                                    { this->selected.push_back(selected); });
    }

    std::vector<Platform::Component*> selected;
};

} // namespace

TEST_F(ItemObjTest, TheBadgeStartsHiddenWhateverItsSceneState)
{
    for (const bool badgeOn : {true, false})
    {
        ItemUI& card = Card(badgeOn ? "On" : "Off", badgeOn);
        card.gameObject().SetActive(true);
        EXPECT_FALSE(card.noticeObj->activeSelf()) << "badge set " << badgeOn;
    }
}

TEST_F(ItemObjTest, ItsOwnButtonRaisesOnSelectedWithTheCard)
{
    ItemUI& card = Card("Card");
    card.gameObject().SetActive(true);
    // No subscriber: the press does nothing.
    card.button->Press();
    Record(card);
    card.button->Press();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front(), &card);
}

TEST_F(ItemObjTest, ACopyOfATemplateCardDrivesItsOwnPartsAndSelectsItself)
{
    ItemUI& original = Card("Template");
    ItemUI& copy = *scene().Instantiate(original.gameObject(), &canvas->gameObject()).GetComponent<ItemUI>();
    ASSERT_TRUE(copy.button);
    EXPECT_NE(&*copy.button, &*original.button);
    EXPECT_EQ(&copy.button->gameObject().parent()->transform(), &copy.transform());
    EXPECT_EQ(copy.noticeObj->parent(), &copy.gameObject());

    copy.gameObject().SetActive(true);
    EXPECT_FALSE(copy.noticeObj->activeSelf());
    EXPECT_TRUE(original.noticeObj->activeSelf()) << "the template's badge is not the copy's";
    Record(copy);
    copy.button->Press();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front(), &copy);
}

TEST_F(ItemObjTest, PartsThatAreGoneAreSkippedAndAGoneCardIsNeverRaised)
{
    // A badge destroyed before the card comes alive is not touched.
    ItemUI& card = Card("Card");
    scene().Destroy(*card.noticeObj);
    Frames(1);
    EXPECT_FALSE(card.noticeObj);
    card.gameObject().SetActive(true);

    // A button outside the card outlives it: a press then raises nothing.
    ItemUI& other = Card("Other");
    Platform::RectTransform& outside = Element("Outside", {100.0f, 100.0f});
    outside.gameObject().AddComponent<Platform::Image>();
    other.button = outside.gameObject().AddComponent<Platform::Button>();
    other.gameObject().SetActive(true);
    Record(other);
    scene().Destroy(other.gameObject());
    Frames(1);
    outside.gameObject().GetComponent<Platform::Button>()->Press();
    EXPECT_TRUE(selected.empty());
}
