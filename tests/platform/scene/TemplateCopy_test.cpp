/*
 * Builds small trees with components whose references point both into and out of the tree, copies
 * them with Instantiate and checks where each reference ends up. Wiring hands its reference fields
 * to the ReferenceMap in RemapReferences. A target inside the copied subtree is swapped for its
 * counterpart in the copy, and one outside keeps its value. The remapping has to be finished
 * before OnCreate runs on the copy.
 */
#include "platform/scene/ReferenceMap.h"
#include "platform/scene/Scene.h"
#include "tests/support/SceneTrace.h"

#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::EngineTest;

using TemplateCopy = EngineTest;

namespace
{

struct Part : Component
{
    int value = 0;
};

// Holds every kind of reference a component can hold.
struct Wiring : Component
{
    Handle<GameObject> child;
    Handle<Part> childPart;
    Handle<Wiring> self;
    Transform* childTransform = nullptr;
    GameObject* outside = nullptr;
    Handle<Part> outsidePart;
    // What the references named when OnCreate ran.
    GameObject* childSeenAtCreate = nullptr;

protected:
    // Keeps what child resolved to at this moment, so a test can tell whether remapping came
    // before or after creation.
    void OnCreate() override { childSeenAtCreate = child.Get(); }
    void RemapReferences(const ReferenceMap& map) override
    {
        map.Remap(child);
        map.Remap(childPart);
        map.Remap(self);
        map.Remap(childTransform);
        map.Remap(outside);
        map.Remap(outsidePart);
    }
};

} // namespace

TEST_F(TemplateCopy, ReferencesIntoTheSubtreeNameTheCopyAndOutsideOnesStay)
{
    GameObject& world = scene().CreateObject("World");
    Part* worldPart = world.AddComponent<Part>();
    engine->Load();

    GameObject& prefab = scene().CreateTemplate("Piece");
    GameObject& prefabChild = scene().CreateObject("Candy", &prefab);
    Part* prefabPart = prefabChild.AddComponent<Part>();
    auto* wiring = prefab.AddComponent<Wiring>();
    wiring->child = prefabChild.handle();
    wiring->childPart = prefabPart->handle<Part>();
    wiring->self = wiring->handle<Wiring>();
    wiring->childTransform = &prefabChild.transform();
    wiring->outside = &world;
    wiring->outsidePart = worldPart->handle<Part>();

    // Each copy, from the template or from a live copy, wires to itself.
    GameObject& first = scene().Instantiate(prefab);
    // The source here is a live copy, so the references to replace are those of first, not those
    // of the template.
    GameObject& second = scene().Instantiate(first);
    for (GameObject* copy : {&first, &second})
    {
        auto* copied = copy->GetComponent<Wiring>();
        ASSERT_NE(copied, nullptr);
        GameObject* copyChild = copy->FindChild("Candy");
        ASSERT_NE(copyChild, nullptr);
        EXPECT_EQ(copied->child.Get(), copyChild);
        // If OnCreate ran before remapping, this would hold the source's child instead of the
        // copy's own.
        EXPECT_EQ(copied->childSeenAtCreate, copyChild);
        EXPECT_EQ(copied->childPart.Get(), copyChild->GetComponent<Part>());
        EXPECT_EQ(copied->self.Get(), copied);
        EXPECT_EQ(copied->childTransform, &copyChild->transform());
        EXPECT_EQ(copied->outside, &world);
        EXPECT_EQ(copied->outsidePart.Get(), worldPart);
    }
    // The template itself is untouched.
    EXPECT_EQ(wiring->child.Get(), &prefabChild);
    EXPECT_EQ(wiring->childPart.Get(), prefabPart);
}

TEST_F(TemplateCopy, CopyingAPartOfATreeLeavesReferencesAboveItAlone)
{
    engine->Load();
    GameObject& prefab = scene().CreateTemplate("Road");
    GameObject& strip = scene().CreateObject("Strip", &prefab);
    auto* wiring = strip.AddComponent<Wiring>();
    // The prefab is the parent of the object being copied, so it lies outside the copied subtree
    // even though it belongs to the same template.
    wiring->outside = &prefab;
    wiring->child = prefab.handle();

    GameObject& copy = scene().Instantiate(strip);
    auto* copied = copy.GetComponent<Wiring>();
    EXPECT_EQ(copied->outside, &prefab);
    EXPECT_EQ(copied->child.Get(), &prefab);
}
