/*
 * Checks how a manager list retires its children and in which frame each step happens. A child
 * that is no longer active is put on removedChildren by an update or by some of the state hooks;
 * the late update then hands the queued ones to the object pool. No pool is made for these pieces,
 * so the pool destroys them, and they are gone once the engine frame ends.
 */
#include "gameplay/ManagerList.h"

#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class Piece : public ControllerNibblo
{
public:
    int updates = 0;
    // Counts the calls, so a test can tell whether the manager still drives a given child.
    void DoUpdate(float, float) override { ++updates; }
};

class PieceManager : public ManagerList<Piece>
{
};

class ManagerListTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        manager = scene().CreateObject("Pieces").AddComponent<PieceManager>();
        engine.Load();
    }

    // A live child bound to the road point with this index.
    Piece* AddChild(int roadIndex)
    {
        auto& object = scene().CreateObject("Piece" + std::to_string(roadIndex));
        auto* piece = object.AddComponent<Piece>();
        auto road = std::make_shared<RoadData>();
        road->SetIndex(roadIndex);
        piece->SetRoadData(road);
        // Set by hand, because an inactive child would be collected by the next update.
        piece->isActive = true;
        manager->allChildren.emplace_back(piece);
        return piece;
    }

    // The core's order within one frame: updates, then late updates; the
    // engine then ends the frame (deferred destruction).
    void CoreFrame(bool update)
    {
        // Leaving the update out shows whether the late update alone is enough, meaning that the
        // child was queued beforehand.
        if (update)
        {
            manager->DoUpdate(0.0f, 1.0f / 60.0f);
        }
        manager->DoLateUpdate();
        Frames(1);
    }

    PieceManager* manager = nullptr;
};

TEST_F(ManagerListTest, DestroyChildDeactivatesOnlyTheFirstQualifyingChild)
{
    // Both 3 and 4 lie below 5, yet only the first in list order is switched off. In the second
    // call neither 4 nor 6 lies below 2, so nothing changes.
    Piece* road3 = AddChild(3);
    Piece* road4 = AddChild(4);
    Piece* road6 = AddChild(6);
    manager->DestroyChild(5);
    EXPECT_FALSE(road3->isActive);
    EXPECT_TRUE(road4->isActive);
    EXPECT_TRUE(road6->isActive);

    manager->DestroyChild(2);
    EXPECT_TRUE(road4->isActive);
}

TEST_F(ManagerListTest, DeadChildIsRecycledByTheLateUpdateAfterAnUpdateFindsIt)
{
    // Handles are used because the pieces get destroyed: a handle can still be asked whether its
    // object is gone, a raw pointer cannot.
    Platform::Handle<Piece> early(AddChild(1));
    Platform::Handle<Piece> late(AddChild(2));
    early->isActive = false;

    manager->DoUpdate(0.0f, 1.0f / 60.0f);
    EXPECT_EQ(0, early->updates);
    EXPECT_EQ(1, late->updates);
    // Dies after this frame's update: it waits for a later update.
    late->isActive = false;
    manager->DoLateUpdate();
    Frames(1);
    EXPECT_TRUE(early.IsGone()) << "an untracked copy is destroyed by the pool";
    ASSERT_FALSE(late.IsGone());
    EXPECT_EQ(1u, manager->allChildren.size());

    // Without an update nobody notices that the child is inactive, so it survives this frame.
    CoreFrame(false);
    EXPECT_FALSE(late.IsGone());
    CoreFrame(true);
    EXPECT_TRUE(late.IsGone());
    EXPECT_TRUE(manager->allChildren.empty());
    EXPECT_TRUE(manager->removedChildren.empty());
}

TEST_F(ManagerListTest, StateHooksQueueTheWholePopulation)
{
    using Hook = void (PieceManager::*)();
    // These three hooks queue the children themselves, so a late update without an update clears
    // the list.
    const std::vector<Hook> hooks = {&PieceManager::DoInit, &PieceManager::DoIdleGame,
                                     &PieceManager::DoWaitGameOver};
    for (Hook hook : hooks)
    {
        Platform::Handle<Piece> a(AddChild(1));
        Platform::Handle<Piece> b(AddChild(2));
        (manager->*hook)();
        EXPECT_FALSE(a->isActive);
        CoreFrame(false);
        EXPECT_TRUE(a.IsGone());
        EXPECT_TRUE(b.IsGone());
        EXPECT_TRUE(manager->allChildren.empty());
    }
}

TEST_F(ManagerListTest, WaitCompleteMarksChildrenAndTheNextUpdateReturnsThem)
{
    Platform::Handle<Piece> a(AddChild(1));
    Platform::Handle<Piece> b(AddChild(2));
    manager->DoWaitGameComplete();
    EXPECT_FALSE(a->isActive);
    // Unlike the hooks above, this one only switches the children off. They reach the queue with
    // the next update.
    EXPECT_TRUE(manager->removedChildren.empty());

    CoreFrame(true);
    EXPECT_TRUE(a.IsGone());
    EXPECT_TRUE(b.IsGone());
    EXPECT_TRUE(manager->allChildren.empty());
}

TEST_F(ManagerListTest, ChildQueuedTwiceIsRecycledOnce)
{
    Platform::Handle<Piece> a(AddChild(1));
    manager->DoInit();
    manager->DoUpdate(0.0f, 1.0f / 60.0f);
    // DoInit queues the child but leaves it in allChildren, where the update finds it inactive and
    // queues it again. The late update has to cope with the duplicate.
    ASSERT_EQ(2u, manager->removedChildren.size());
    CoreFrame(false);
    EXPECT_TRUE(a.IsGone());
    EXPECT_TRUE(manager->removedChildren.empty());
}

} // namespace
