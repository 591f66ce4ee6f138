/*
 * Exercises the object pool, which keeps idle copies per template and hands them out again.
 * CreatePool starts the tracking of a template, Spawn takes an idle copy or makes a new one, and
 * Recycle puts a tracked copy back. Copies of a template without a pool are untracked and get
 * destroyed on return. Destruction takes effect at the end of a frame, so tests run a frame before
 * asking whether an object is gone.
 */
#include "gameplay/ObjectPool.h"
#include "platform/scene/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using Platform::GameObject;
using Platform::Handle;
using Platform::Vector3;

namespace
{

// A pooled piece whose candy child it drives; the reference must follow
// each copy.
struct Strip : Platform::Component
{
    Handle<GameObject> candy;
    int created = 0;

protected:
    // Counts the times the component came alive, which tells idle copies (0) from spawned ones.
    void OnCreate() override { ++created; }
    void RemapReferences(const Platform::ReferenceMap& map) override { map.Remap(candy); }
};

class ObjectPoolTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        engine.Load();
        prefab = &scene().CreateTemplate("Strip");
        GameObject& candy = scene().CreateObject("Candy", prefab);
        // The reference points at the template's own child. A copy that was not remapped would go
        // on driving the template's candy.
        prefab->AddComponent<Strip>()->candy = candy.handle();
        road = &scene().CreateObject("Road");
    }

    GameObject* prefab = nullptr;
    GameObject* road = nullptr;
};

} // namespace

TEST_F(ObjectPoolTest, FirstUseMakesThePoolObject)
{
    // Has to come before the first use of the pool, as instance() creates the object.
    EXPECT_EQ(scene().Find("ObjectPool"), nullptr);
    ObjectPool& pool = ObjectPool::instance();
    EXPECT_EQ(scene().Find("ObjectPool"), &pool.gameObject());
    EXPECT_EQ(pool.transform().localPosition(), Vector3::Zero());
    EXPECT_EQ(pool.transform().localScale(), Vector3::One());
    EXPECT_EQ(&ObjectPool::instance(), &pool);
}

TEST_F(ObjectPoolTest, CreatePoolFillsIdleCopiesOnceAndKeepsTheTemplateFlag)
{
    GameObject& live = scene().CreateObject("Live");
    ObjectPool::CreatePool(&live, 3);
    // A second call for the same template is ignored, so the count stays at 3 and does not become
    // 5 or 8. A null template is ignored too.
    ObjectPool::CreatePool(&live, 5);
    ObjectPool::CreatePool(nullptr, 2);
    EXPECT_TRUE(live.activeSelf());
    EXPECT_EQ(ObjectPool::CountPooled(live), 3);
    for (GameObject* copy : ObjectPool::GetPooled(live))
    {
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->parent(), &ObjectPool::instance().gameObject());
    }
    // Idle copies never came alive.
    ObjectPool::CreatePool(prefab, 2);
    for (GameObject* copy : ObjectPool::GetPooled(*prefab))
    {
        EXPECT_EQ(copy->GetComponent<Strip>()->created, 0);
    }
    // Three copies of the live object and two of the template. A live object can serve as a
    // template and stays active.
    EXPECT_EQ(ObjectPool::CountAllPooled(), 5);
}

TEST_F(ObjectPoolTest, SpawnReusesOldestFirstAndRecycleReturnsToThePool)
{
    ObjectPool::CreatePool(prefab, 2);
    // Taken before any spawn, as the record of the order in which the idle copies should come out.
    const auto idle = ObjectPool::GetPooled(*prefab);
    GameObject& a = ObjectPool::Spawn(*prefab, road, Vector3{1.0f, 2.0f, 3.0f});
    GameObject& b = ObjectPool::Spawn(*prefab, road);
    EXPECT_EQ(&a, idle[0]);
    EXPECT_EQ(&b, idle[1]);
    EXPECT_TRUE(a.activeInHierarchy());
    EXPECT_EQ(a.parent(), road);
    EXPECT_EQ(a.transform().localPosition(), (Vector3{1.0f, 2.0f, 3.0f}));
    // The copy comes alive on its first spawn and not when the pool is filled.
    EXPECT_EQ(a.GetComponent<Strip>()->created, 1);
    EXPECT_TRUE(ObjectPool::IsSpawned(a));

    // An empty pool grows by a new copy.
    GameObject& c = ObjectPool::Spawn(*prefab, road);
    EXPECT_EQ(ObjectPool::CountSpawned(*prefab), 3);
    EXPECT_EQ(ObjectPool::CountPooled(*prefab), 0);

    ObjectPool::Recycle(b);
    EXPECT_FALSE(b.activeSelf());
    EXPECT_FALSE(ObjectPool::IsSpawned(b));
    EXPECT_EQ(b.parent(), &ObjectPool::instance().gameObject());
    EXPECT_EQ(ObjectPool::CountSpawned(*prefab), 2);
    EXPECT_EQ(ObjectPool::CountPooled(*prefab), 1);
    // With b returned before c, the next two spawns must give b and then c. Spawned without a
    // parent, b ends up at the root of the scene.
    ObjectPool::Recycle(c);
    // Returned copies queue behind each other.
    EXPECT_EQ(&ObjectPool::Spawn(*prefab), &b);
    EXPECT_EQ(&ObjectPool::Spawn(*prefab), &c);
    EXPECT_EQ(b.parent(), nullptr);
}

TEST_F(ObjectPoolTest, UntrackedCopiesAndSecondReturnsAreDestroyed)
{
    // No pool exists yet for the template, so the copy is not tracked. Creating the pool further
    // down does not concern it.
    GameObject& loose = ObjectPool::Spawn(*prefab, road);
    EXPECT_FALSE(ObjectPool::IsSpawned(loose));
    Handle<GameObject> looseHandle = loose.handle();
    ObjectPool::Recycle(loose);
    // The reference is still valid here because the object is only marked until the frame ends.
    EXPECT_TRUE(loose.isDestroying());

    ObjectPool::CreatePool(prefab, 1);
    GameObject& copy = ObjectPool::Spawn(*prefab, road);
    Handle<GameObject> copyHandle = copy.handle();
    ObjectPool::Recycle(copy);
    EXPECT_FALSE(copy.isDestroying());
    // After the first return the copy is no longer counted as spawned, so the second return treats
    // it as untracked and destroys it, although the pool still lists it as idle.
    ObjectPool::Recycle(copy);
    EXPECT_TRUE(copy.isDestroying());
    Frames(1);
    EXPECT_TRUE(looseHandle.IsGone());
    EXPECT_TRUE(copyHandle.IsGone());
    // The destroyed idle entry is skipped: a fresh copy comes out.
    GameObject& fresh = ObjectPool::Spawn(*prefab, road);
    EXPECT_TRUE(ObjectPool::IsSpawned(fresh));
    EXPECT_EQ(ObjectPool::CountPooled(*prefab), 0);
}

TEST_F(ObjectPoolTest, SpawnSkipsDestroyedIdleCopiesForTheNextLiveOne)
{
    ObjectPool::CreatePool(prefab, 3);
    auto idle = ObjectPool::GetPooled(*prefab);
    // Destroyed behind the pool's back, so two dead entries stand ahead of the live one. A single
    // spawn has to pass both, and nothing is left in the pool afterwards.
    idle[0]->Destroy();
    idle[1]->Destroy();
    Handle<GameObject> third = idle[2]->handle();
    Frames(1);
    EXPECT_EQ(&ObjectPool::Spawn(*prefab, road), third.Get());
    EXPECT_EQ(ObjectPool::CountPooled(*prefab), 0);
}

TEST_F(ObjectPoolTest, RecycleAllByTemplateOrEverything)
{
    GameObject& other = scene().CreateTemplate("Trap");
    // A size of 0 makes no copies but starts the tracking. Without it the spawned copies would be
    // destroyed on return instead of pooled.
    ObjectPool::CreatePool(prefab, 0);
    ObjectPool::CreatePool(&other, 0);
    ObjectPool::Spawn(*prefab, road);
    ObjectPool::Spawn(*prefab, road);
    ObjectPool::Spawn(other, road);
    ObjectPool::RecycleAll(*prefab);
    EXPECT_EQ(ObjectPool::CountSpawned(*prefab), 0);
    EXPECT_EQ(ObjectPool::CountPooled(*prefab), 2);
    EXPECT_EQ(ObjectPool::CountSpawned(other), 1);
    ObjectPool::RecycleAll();
    EXPECT_EQ(ObjectPool::CountSpawned(other), 0);
    // Two copies of the first template and one of the other. None of them stays below the road.
    EXPECT_EQ(ObjectPool::CountAllPooled(), 3);
    EXPECT_EQ(road->childCount(), 0u);
}

TEST_F(ObjectPoolTest, GetListsFillOrAppend)
{
    ObjectPool::CreatePool(prefab, 2);
    GameObject& spawned = ObjectPool::Spawn(*prefab, road);
    // The list starts with an unrelated entry. Appending the one idle copy gives 2 entries, while
    // filling without append drops both and leaves just the spawned one.
    ObjectPool::ObjectList list{road};
    ObjectPool::GetPooled(*prefab, &list, true);
    EXPECT_EQ(list.size(), 2u);
    ObjectPool::GetSpawned(*prefab, &list, false);
    EXPECT_EQ(list, (ObjectPool::ObjectList{&spawned}));
    EXPECT_EQ(ObjectPoolExtensions::GetSpawned(*prefab), list);
}

TEST_F(ObjectPoolTest, CopiesReferToTheirOwnChildren)
{
    ObjectPool::CreatePool(prefab, 2);
    // The overloads for components find the pool through the component's object and return the
    // matching component of the copy.
    auto* first = ObjectPool::Spawn<Strip>(*prefab->GetComponent<Strip>(), road);
    auto* second = ObjectPoolExtensions::Spawn(*prefab->GetComponent<Strip>(), road);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->candy.Get(), first->gameObject().FindChild("Candy"));
    EXPECT_EQ(second->candy.Get(), second->gameObject().FindChild("Candy"));
    EXPECT_EQ(ObjectPool::CountSpawned(*prefab->GetComponent<Strip>()), 2);
    ObjectPoolExtensions::Recycle(*first);
    EXPECT_EQ(ObjectPool::GetPooled(*prefab->GetComponent<Strip>()), (std::vector<Strip*>{first}));
}

TEST_F(ObjectPoolTest, NameLookupsAndDelayedRemoval)
{
    TestSupport::LogCapture log;
    GameObject& trap = scene().CreateTemplate("TrapBig");
    ObjectPool::CreatePool(prefab, 2);
    ObjectPool::CreatePool(&trap, 1);
    EXPECT_EQ(ObjectPool::GetPooledByName("Strip").size(), 2u);
    // The template is called "TrapBig", so part of the name is enough for a match.
    EXPECT_EQ(ObjectPool::GetPooledByName("Trap").size(), 1u);

    // The removal is delayed: the copy is still there after two frames and gone after the third.
    ObjectPool::RemovePooledByName("Trap");
    Frames(2);
    EXPECT_EQ(ObjectPool::GetPooledByName("Trap").size(), 1u);
    Frames(1);
    EXPECT_TRUE(
        log.Contains(Platform::LogLevel::Info, "--RemovePooledByName 'Trap' realObj: 1   poolObj: 1"));
    EXPECT_EQ(ObjectPool::GetPooledByName("Trap").size(), 0u);
    EXPECT_EQ(ObjectPool::CountPooled(trap), 0);
    // Without its pool the template spawns untracked copies.
    EXPECT_FALSE(ObjectPool::IsSpawned(ObjectPool::Spawn(trap)));
    // The other template's pool is untouched by the removal.
    EXPECT_EQ(ObjectPool::CountPooled(*prefab), 2);
}

TEST_F(ObjectPoolTest, StartupPoolsFollowTheirMode)
{
    struct Case
    {
        ObjectPool::StartupPoolMode mode;
        int afterCreate;
        int afterFirstFrame;
    };
    // Awake fills the pool on activation, Start during the first frame, and CallManually waits for
    // CreateStartupPools.
    const std::vector<Case> cases = {
        {ObjectPool::StartupPoolMode::Awake, 2, 2},
        {ObjectPool::StartupPoolMode::Start, 0, 2},
        {ObjectPool::StartupPoolMode::CallManually, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Scene data is set before the pool comes alive.
        GameObject& holder = scene().CreateObject("Pool");
        // Inactive while the fields are set, since the Awake mode reads them the moment the object
        // is activated.
        holder.SetActive(false);
        auto* pool = holder.AddComponent<ObjectPool>();
        pool->startupPoolMode = c.mode;
        GameObject& piece = scene().CreateTemplate("Piece");
        pool->startupPools = {{2, piece.handle()}};
        holder.SetActive(true);
        EXPECT_EQ(ObjectPool::CountPooled(piece), c.afterCreate);
        Frames(1);
        EXPECT_EQ(ObjectPool::CountPooled(piece), c.afterFirstFrame);
        ObjectPool::CreateStartupPools();
        // The repeated call must not add copies. Every mode ends at 2, whether its pool was filled
        // earlier or by the first of these calls.
        ObjectPool::CreateStartupPools();
        EXPECT_EQ(ObjectPool::CountPooled(piece), 2);
        // The pool object must be gone before the next case, which brings one with another mode.
        holder.Destroy();
        Frames(1);
    }
}
