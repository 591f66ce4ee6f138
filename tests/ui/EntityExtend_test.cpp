/*
 * Checks a list component that copies a template object into a content rectangle and keeps one
 * record for each copy. SetUp builds the holder, the content, the template and the list, and
 * AddNamed then fills the list with labelled items. The tests compare the records with the order
 * of the siblings, and look at what happens on bad indices, on removal and when an item is
 * destroyed behind the list's back.
 */
#include "tests/support/UIFixture.h"
#include "ui/EntityExtend.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

class ChildList : public TestSupport::UIFixture
{
protected:
    void SetUp() override
    {
        Platform::RectTransform& holder = Element("List", {400.0f, 400.0f});
        content = &Element("Content", {400.0f, 400.0f}, {0.0f, 0.0f}, &holder);
        Platform::RectTransform& card = Element("Card", {100.0f, 100.0f}, {0.0f, 0.0f}, &holder);
        card.gameObject().AddComponent<Platform::Text>()->text = "template";
        // Gives every copy a first child with a group, which the records are expected to find.
        Element("Face", {50.0f, 50.0f}, {0.0f, 0.0f}, &card)
            .gameObject()
            .AddComponent<Platform::CanvasGroup>();
        // Configured while off, so its creation sees the fields as a scene
        // would have set them.
        holder.gameObject().SetActive(false);
        list = holder.gameObject().AddComponent<EntityExtend>();
        list->item = &card.gameObject();
        list->contentRect = content;
        holder.gameObject().SetActive(true);
    }
    // An index of -1 appends, others insert at that place. The name goes on both the text and the
    // object, so the order of the records and that of the siblings can be checked separately.
    // Returns null when the list gives no component.
    Platform::Text* AddNamed(int index, const std::string& name)
    {
        Platform::Text* text = list->Add<Platform::Text>(index, false);
        if (text != nullptr)
        {
            text->text = name;
            text->gameObject().SetName(name);
        }
        return text;
    }

    Platform::RectTransform* content = nullptr;
    EntityExtend* list = nullptr;
};

} // namespace

TEST_F(ChildList, AddAppendsOrInsertsInListAndSiblings)
{
    AddNamed(-1, "A");
    AddNamed(-1, "B");
    // Inserting at 0 turns A, B into C, A, B.
    AddNamed(0, "C");
    ASSERT_EQ(list->itemsLength(), 3);
    EXPECT_EQ(list->Get<Platform::Text>(0)->text, "C");
    EXPECT_EQ(list->Get<Platform::Text>(2)->text, "B");
    EXPECT_EQ(content->gameObject().GetChild(0).name(), "C");
    EXPECT_EQ(content->gameObject().GetChild(2).name(), "B");
    // Each record knows its item's first child and that child's group.
    const ItemRect& first = list->items[0];
    ASSERT_NE(first.child.Get(), nullptr);
    EXPECT_EQ(first.child->name(), "Face");
    EXPECT_NE(first.canvasGroup.Get(), nullptr);
    EXPECT_EQ(list->IndexOf(first.child.Get()), 0);
    EXPECT_EQ(list->IndexOf(first.transform()), 0);
    EXPECT_EQ(list->Get<Platform::Text>(first.child.Get()), list->Get<Platform::Text>(0));
    // Copies are on at scale 1; the template stayed hidden.
    EXPECT_TRUE(first.item()->activeSelf());
    EXPECT_FALSE(list->item->activeSelf());
    EXPECT_EQ(list->itemRect, list->item->GetComponent<Platform::RectTransform>());
}

TEST_F(ChildList, LookupsOutsideTheListGiveNothing)
{
    // The parent of the content is the holder, which is no item of the list.
    EXPECT_EQ(list->IndexOf(static_cast<const Platform::GameObject*>(content->gameObject().parent())), -1);
    EXPECT_EQ(list->IndexOf(&content->transform()), -1);
    EXPECT_EQ(list->Get<Platform::Text>(0), nullptr);
    for (int i = 0; i < 5; ++i)
    {
        AddNamed(-1, "Item " + std::to_string(i));
    }
    EXPECT_EQ(list->Get<Platform::Text>(5), nullptr);
    EXPECT_EQ(list->Get<Platform::Text>(-1), nullptr);
    // A component the items lack.
    EXPECT_EQ(list->Add<Platform::Image>(-1, false), nullptr);
    // The failed request for an image still added its copy: five named items and this one make 6.
    // Index 6 is therefore one past the end, and removing it changes nothing.
    EXPECT_EQ(list->itemsLength(), 6);
    list->RemoveChild(6, true);
    EXPECT_EQ(list->itemsLength(), 6);
    EXPECT_EQ(list->Add<Platform::Text>(nullptr, -1, content, false), nullptr);
}

TEST_F(ChildList, RemovingDetachesAndDestroysOnRequest)
{
    AddNamed(-1, "A");
    AddNamed(-1, "B");
    AddNamed(-1, "C");
    // Taken before the removal, because the record goes with it.
    Platform::Handle<Platform::GameObject> kept = list->items[1].item();
    list->RemoveChild(1, false);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_EQ(list->itemsLength(), 2);

    // Handles outlast the records, so the items can still be checked once the list is empty.
    std::vector<Platform::Handle<Platform::GameObject>> items;
    for (const ItemRect& record : list->items)
    {
        items.emplace_back(record.item());
    }
    list->RemoveAllChildren(true);
    EXPECT_EQ(list->itemsLength(), 0);
    // Destruction is checked only after a frame has run.
    Frames(1);
    for (const auto& item : items)
    {
        EXPECT_TRUE(item.IsGone());
    }
    // The item detached earlier was no longer in the list, so clearing it did not destroy it.
    EXPECT_TRUE(kept);
}

TEST_F(ChildList, RecordsOfItemsDestroyedElsewhereStay)
{
    AddNamed(-1, "A");
    list->items[0].item()->Destroy();
    Frames(1);
    // With the item gone, the call leaves the record in place, and a lookup at that index gives
    // null.
    list->RemoveChild(0, true);
    EXPECT_EQ(list->itemsLength(), 1);
    EXPECT_EQ(list->Get<Platform::Text>(0), nullptr);
}
