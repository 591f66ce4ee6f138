/*
 * Tests the scene tree, object lifetime and hook order by changing a scene and stepping a headless
 * engine over it. Traced components write "Name:Hook" entries to a shared trace, and the tests
 * clear it before the stretch they compare. Many checks depend on when work happens: activation
 * hooks run inside the call, OnStart waits for a frame, and destruction is marked at once but
 * carried out at the end of the frame. The last group covers which components a frame pass calls
 * when the scene changes during or between passes.
 */
#include "platform/scene/Scene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneTrace.h"

#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::EngineTest;
using TestSupport::Trace;
using TestSupport::TraceComponent;

using SceneTree = EngineTest;

namespace
{

// Has no hooks and writes no trace entries, so it can stand beside traced components. Its value
// shows whether cloning copied the data.
struct Marker : Component
{
    int value = 0;
};

// Adds nothing, but lets a lookup for Marker prove that it also matches derived types.
struct DerivedMarker : Marker
{
};

// Holds a unique_ptr, so it cannot be copied.
struct Unique : Component
{
    std::unique_ptr<int> data = std::make_unique<int>(1);
};

// Waits before its first note, so a trace entry appears only if the host keeps it running into a
// frame.
Routine NoteFrames(TraceComponent* host)
{
    for (;;)
    {
        co_await NextFrame();
        host->Note("routine");
    }
}

// The entries of one hook, in order.
Trace Only(const Trace& trace, const std::string& hook)
{
    Trace result;
    for (const std::string& entry : trace)
    {
        // The colon ties the match to the whole hook name: "On:OnFrame" matches "OnFrame", while a
        // hook that merely ended in those letters would not.
        if (entry.ends_with(":" + hook))
        {
            result.push_back(entry);
        }
    }
    return result;
}

} // namespace

TEST_F(SceneTree, HandlesReadAsGoneOnlyAfterTheFrameOfDestruction)
{
    GameObject& parent = scene().CreateObject("Parent");
    GameObject& child = scene().CreateObject("Child", &parent);
    auto* marker = child.AddComponent<Marker>();
    Handle<GameObject> parentHandle = parent.handle();
    Handle<GameObject> childHandle = child.handle();
    Handle<Marker> markerHandle = marker->handle<Marker>();
    Handle<Marker> empty;
    EXPECT_FALSE(empty);
    engine->Step();

    parent.Destroy();
    // Destroy marks the object and leaves it in memory until the frame ends, so pointers and
    // handles stay usable for the rest of the frame. Lookups skip it from this moment.
    EXPECT_TRUE(parentHandle);
    EXPECT_TRUE(childHandle->isDestroying());
    EXPECT_EQ(scene().Find("Child"), nullptr);

    // The end of this frame removes the parent, its child and the child's component, and every
    // handle to them turns to null.
    engine->Step();
    EXPECT_TRUE(parentHandle.IsGone());
    EXPECT_EQ(childHandle.Get(), nullptr);
    EXPECT_EQ(markerHandle.Get(), nullptr);
    EXPECT_FALSE(markerHandle);
    EXPECT_EQ(scene().rootCount(), 0u);
}

TEST_F(SceneTree, DestroyingAComponentKeepsItsObject)
{
    TraceComponent& traced = Traced("A");
    auto* marker = traced.gameObject().AddComponent<Marker>();
    Handle<TraceComponent> handle = traced.handle<TraceComponent>();
    engine->Step();
    trace.clear();

    scene().Destroy(traced);
    // A second request for the same component is harmless: the trace below holds one OnDisabled
    // and one OnDestroy.
    scene().Destroy(traced);
    engine->Step();
    EXPECT_EQ(trace, (Trace{"A:OnDisabled", "A:OnDestroy"}));
    EXPECT_TRUE(handle.IsGone());
    // The same address as before shows that removing one component does not move its neighbours.
    // The count of 1 is the Marker.
    EXPECT_EQ(scene().Find("A")->GetComponent<Marker>(), marker);
    EXPECT_EQ(scene().Find("A")->componentCount(), 1u);
}

TEST_F(SceneTree, DestructionHooksMayDestroyMore)
{
    TraceComponent& a = Traced("A");
    // With traceFrames off, OnFrame and OnLateFrame stay out of the trace, which leaves just the
    // lifetime hooks to compare.
    Traced("B").traceFrames = false;
    a.traceFrames = false;
    a.onDestroy = [this](TraceComponent&)
    {
        // Asked for while the end-of-frame destruction is under way. It is handled in that same
        // frame, so one Step is enough to empty the scene.
        scene().Destroy(*scene().Find("B"));
    };
    engine->Step();
    trace.clear();
    a.gameObject().Destroy();
    engine->Step();
    EXPECT_EQ(trace, (Trace{"A:OnDisabled", "A:OnDestroy", "B:OnDisabled", "B:OnDestroy"}));
    EXPECT_EQ(scene().rootCount(), 0u);
}

TEST_F(SceneTree, ObjectCreatedInactiveComesAliveOnFirstActivation)
{
    TraceComponent& sleeper = Traced("Sleeper");
    sleeper.gameObject().SetActive(false);
    Traced("Awake");
    engine->Load();
    EXPECT_EQ(trace, (Trace{"Awake:OnCreate", "Awake:OnEnabled", "Awake:OnStart"}));

    engine->RunFrames(2);
    // Neither the load nor later frames wake an inactive object.
    EXPECT_FALSE(sleeper.isCreated());

    trace.clear();
    // OnCreate and OnEnabled run before SetActive returns. OnStart is left for the next frame.
    sleeper.gameObject().SetActive(true);
    EXPECT_EQ(trace, (Trace{"Sleeper:OnCreate", "Sleeper:OnEnabled"}));

    trace.clear();
    engine->Step();
    // Sleeper was woken last but is called first, because frame hooks follow scene order and not
    // the order of activation.
    EXPECT_EQ(trace, (Trace{"Sleeper:OnStart", "Sleeper:OnFrame", "Awake:OnFrame", "Sleeper:OnLateFrame",
                            "Awake:OnLateFrame"}));

    // Later activations bring only OnEnabled and OnDisabled.
    trace.clear();
    sleeper.gameObject().SetActive(false);
    sleeper.gameObject().SetActive(true);
    EXPECT_EQ(trace, (Trace{"Sleeper:OnDisabled", "Sleeper:OnEnabled"}));
}

TEST_F(SceneTree, DeactivatingAParentReachesTheWholeSubtree)
{
    TraceComponent& root = Traced("Root");
    Traced("Child", &root.gameObject());
    TraceComponent& off = Traced("Off", &root.gameObject());
    // Off is turned off by its own flag, so it must stay silent while its parent goes off and on
    // again.
    off.gameObject().SetActive(false);
    engine->Load();
    trace.clear();

    root.gameObject().SetActive(false);
    EXPECT_EQ(trace, (Trace{"Root:OnDisabled", "Child:OnDisabled"}));
    // Child's own flag is still on. Lookups go by the activity of the whole chain of parents.
    EXPECT_FALSE(scene().Find("Child"));
    EXPECT_TRUE(scene().Find("Root") == nullptr);

    trace.clear();
    // The parent brings back the children whose own flag is on. Off has never been active, so it
    // is still not created.
    root.gameObject().SetActive(true);
    EXPECT_EQ(trace, (Trace{"Root:OnEnabled", "Child:OnEnabled"}));
    EXPECT_FALSE(off.isCreated());
}

TEST_F(SceneTree, InstantiateClonesATemplateAndRunsHooksInsideTheCall)
{
    GameObject& prefab = scene().CreateTemplate("Piece");
    prefab.SetTag("Road");
    prefab.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    prefab.AddComponent<TraceComponent>(&trace)->traceFrames = false;
    prefab.AddComponent<Marker>()->value = 42;
    // Being under a template is enough to keep an object asleep: neither this part nor the
    // template's own components write anything during the frames below.
    GameObject& part = scene().CreateObject("Part", &prefab);
    part.AddComponent<TraceComponent>(&trace)->traceFrames = false;
    GameObject& hiddenPart = scene().CreateObject("Hidden", &prefab);
    hiddenPart.AddComponent<TraceComponent>(&trace);
    hiddenPart.SetActive(false);
    GameObject& holder = scene().CreateObject("Holder");
    engine->RunFrames(2);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(scene().Find("Piece"), nullptr);

    GameObject& copy = scene().Instantiate(prefab, &holder);
    // The hooks go from parent to child and are finished when Instantiate returns. Hidden is
    // copied but gets none, as its flag is off.
    EXPECT_EQ(trace, (Trace{"Piece:OnCreate", "Piece:OnEnabled", "Part:OnCreate", "Part:OnEnabled"}));
    EXPECT_FALSE(copy.isTemplate());
    EXPECT_EQ(copy.parent(), &holder);
    EXPECT_EQ(copy.tag(), "Road");
    EXPECT_EQ(copy.transform().localPosition(), (Vector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(copy.GetComponent<Marker>()->value, 42);
    EXPECT_NE(copy.GetComponent<Marker>(), prefab.GetComponent<Marker>());
    // An assertion that stops the test, since the next line reads the second child.
    ASSERT_EQ(copy.childCount(), 2u);
    EXPECT_FALSE(copy.GetChild(1).activeSelf());
    // The template carries the same tag, so this also shows that tag lookups pass over templates.
    EXPECT_EQ(scene().FindWithTag("Road"), &copy);

    trace.clear();
    engine->Step();
    EXPECT_EQ(trace, (Trace{"Piece:OnStart", "Part:OnStart"}));
    // Using a template does not wake it: the hooks went to the copy.
    EXPECT_FALSE(prefab.GetComponent<TraceComponent>()->isCreated());
}

TEST_F(SceneTree, InstantiateLeavesOutComponentsThatCannotBeCopied)
{
    TestSupport::LogCapture log;
    GameObject& prefab = scene().CreateTemplate("Prefab");
    prefab.AddComponent<Unique>();
    prefab.AddComponent<Marker>();
    GameObject& copy = scene().Instantiate(prefab);
    // Unique is left out with a logged error while Marker is still copied, so one bad component
    // does not spoil the clone.
    EXPECT_EQ(copy.componentCount(), 1u);
    EXPECT_NE(copy.GetComponent<Marker>(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be copied"));
}

TEST_F(SceneTree, LookupsFollowSceneOrderAndSkipInactive)
{
    GameObject& a = scene().CreateObject("A");
    GameObject& b = scene().CreateObject("B", &a);
    GameObject& c = scene().CreateObject("C");
    auto* onB = b.AddComponent<DerivedMarker>();
    auto* onC = c.AddComponent<Marker>();
    b.SetTag("GameCamera");
    c.SetTag("GameCamera");

    // Scene order is A, B under A, then C. The search goes down into A before it reaches C, so B's
    // component comes first.
    EXPECT_EQ(scene().FindFirst<Marker>(), onB);
    EXPECT_EQ(a.GetComponentInChildren<Marker>(), onB);
    // The search upwards begins at the object itself, not at its parent.
    EXPECT_EQ(b.GetComponentInParent<Marker>(), onB);
    EXPECT_EQ(scene().FindWithTag("GameCamera"), &b);
    EXPECT_EQ(scene().FindAllWithTag("GameCamera").size(), 2u);
    EXPECT_EQ(scene().Find("B"), &b);
    EXPECT_EQ(a.FindChild("B"), &b);

    // Turning off A also hides B, whose own flag is still on, so each lookup moves on to C.
    a.SetActive(false);
    EXPECT_EQ(scene().FindFirst<Marker>(), onC);
    EXPECT_EQ(a.GetComponentInChildren<Marker>(), nullptr);
    // The true argument includes inactive objects in the search.
    EXPECT_EQ(a.GetComponentInChildren<Marker>(true), onB);
    EXPECT_EQ(scene().FindWithTag("GameCamera"), &c);
    EXPECT_EQ(scene().Find("B"), nullptr);
}

TEST_F(SceneTree, SiblingOrderAndReparenting)
{
    TestSupport::LogCapture log;
    GameObject& parent = scene().CreateObject("Parent");
    GameObject& first = scene().CreateObject("First", &parent);
    GameObject& second = scene().CreateObject("Second", &parent);
    GameObject& third = scene().CreateObject("Third", &parent);

    // The order becomes Third, First, Second, which puts First at index 1.
    third.SetAsFirstSibling();
    EXPECT_EQ(&parent.GetChild(0), &third);
    EXPECT_EQ(first.siblingIndex(), 1);
    // An index past the end is clamped to the last place. The order becomes Third, Second, First,
    // so First is at 2 and Second at 1.
    first.SetSiblingIndex(99);
    EXPECT_EQ(first.siblingIndex(), 2);
    EXPECT_EQ(second.siblingIndex(), 1);

    // Refused: a cycle, and a move into a template.
    parent.SetParent(&second);
    EXPECT_EQ(parent.parent(), nullptr);
    second.SetParent(&scene().CreateTemplate("T"));
    EXPECT_EQ(second.parent(), &parent);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "below itself"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "template"));

    parent.transform().SetPosition({10.0f, 0.0f, 0.0f});
    second.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    // Moving an object keeps its world position: 10 from the parent plus 1 local gives 11, now
    // without a parent.
    second.SetParent(nullptr);
    EXPECT_EQ(second.transform().position(), (Vector3{11.0f, 0.0f, 0.0f}));
    // The roots are Parent and Second, as the template is not counted. An object that becomes a
    // root goes last, hence index 1.
    EXPECT_EQ(scene().rootCount(), 2u);
    EXPECT_EQ(second.siblingIndex(), 1);
    EXPECT_EQ(parent.childCount(), 2u);
}

TEST_F(SceneTree, MovingUnderAnInactiveParentDisables)
{
    TraceComponent& mover = Traced("Mover");
    GameObject& off = scene().CreateObject("Off");
    off.SetActive(false);
    engine->Load();
    trace.clear();
    // Changing the parent can change activity, and the hooks for that run inside SetParent. Going
    // back brings OnEnabled but no second OnCreate.
    mover.gameObject().SetParent(&off);
    mover.gameObject().SetParent(nullptr);
    EXPECT_EQ(trace, (Trace{"Mover:OnDisabled", "Mover:OnEnabled"}));
}

TEST_F(SceneTree, ThrowingHookIsLoggedAndTheFrameGoesOn)
{
    TestSupport::LogCapture log;
    TraceComponent& bad = Traced("Bad");
    Traced("Good");
    bad.onFrame = [](TraceComponent&)
    {
        // Errors are caught around the single hook, so Good, which comes later in the same pass,
        // still gets its OnFrame.
        throw std::runtime_error("boom");
    };
    engine->Step();
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "boom"));
    EXPECT_NE(std::find(trace.begin(), trace.end(), "Good:OnFrame"), trace.end());
}

TEST_F(SceneTree, PendingOnStartWaitsForActivityAndCoversObjectsMadeByOnStart)
{
    // Loading the empty scene first means that the objects below come alive at run time, not as
    // part of the load.
    engine->Load();
    TraceComponent& spawner = Traced("Spawner");
    spawner.traceFrames = false;
    // Can be set after Traced returns, because OnCreate has already run by then but OnStart waits
    // for the next frame.
    spawner.onStart = [this](TraceComponent&)
    {
        // Spawned joins the OnStart phase that is already running, so it starts in the same frame
        // as its maker.
        Traced("Spawned").traceFrames = false;
    };
    TraceComponent& late = Traced("Late");
    late.traceFrames = false;
    late.gameObject().SetActive(false);
    trace.clear();

    engine->Step();
    EXPECT_EQ(trace, (Trace{"Spawner:OnStart", "Spawned:OnCreate", "Spawned:OnEnabled", "Spawned:OnStart"}));

    // Turned off before its OnStart: it starts on the frame after it is back.
    trace.clear();
    late.gameObject().SetActive(true);
    // Off again before any frame could start it. The wait for OnStart is kept, not lost, so it
    // still comes once after the return.
    late.gameObject().SetActive(false);
    engine->Step();
    EXPECT_FALSE(late.isStarted());
    late.gameObject().SetActive(true);
    engine->Step();
    EXPECT_EQ(trace, (Trace{"Late:OnEnabled", "Late:OnDisabled", "Late:OnEnabled", "Late:OnStart"}));
}

TEST_F(SceneTree, OnStartFollowsTheOrderOfOnCreate)
{
    GameObject& made = scene().CreateTemplate("Made");
    made.AddComponent<TraceComponent>(&trace)->traceFrames = false;
    // Its copies make a copy of Made inside their OnCreate.
    GameObject& spawner = scene().CreateTemplate("Spawner");
    auto* spawning = spawner.AddComponent<TraceComponent>(&trace);
    spawning->traceFrames = false;
    // Copies of the template carry this callback along, so each copy of Spawner makes its own
    // Made. The template itself gets no OnCreate and makes none.
    spawning->onCreate = [&made](TraceComponent& self)
    {
        self.scene().Instantiate(made);
    };

    // At load: Maker makes its copy before After gets OnCreate.
    TraceComponent& maker = Traced("Maker");
    maker.traceFrames = false;
    maker.onCreate = [&made](TraceComponent& self)
    {
        self.scene().Instantiate(made);
    };
    // Stands behind Maker to show that the nested copy takes its turn right after its maker
    // instead of at the end of the load.
    Traced("After").traceFrames = false;
    engine->Load();
    EXPECT_EQ(Only(trace, "OnCreate"), (Trace{"Maker:OnCreate", "Made:OnCreate", "After:OnCreate"}));
    EXPECT_EQ(Only(trace, "OnStart"), (Trace{"Maker:OnStart", "Made:OnStart", "After:OnStart"}));

    // At run time, in the pending-OnStart phase.
    trace.clear();
    scene().Instantiate(spawner);
    engine->Step();
    EXPECT_EQ(Only(trace, "OnStart"), (Trace{"Spawner:OnStart", "Made:OnStart"}));
}

TEST_F(SceneTree, EnabledFlagOfAComponent)
{
    TraceComponent& off = Traced("Off");
    TraceComponent& on = Traced("On");
    // Set before the load, so no hook has run yet and none is written here.
    off.SetEnabled(false);
    EXPECT_FALSE(off.enabled());
    EXPECT_TRUE(on.enabled());
    engine->Load();
    // Turned off: OnCreate, but no OnEnabled, OnStart or frame hooks.
    EXPECT_EQ(trace, (Trace{"Off:OnCreate", "On:OnCreate", "On:OnEnabled", "On:OnStart"}));
    EXPECT_TRUE(off.isCreated());
    EXPECT_FALSE(off.isActiveAndEnabled());
    EXPECT_TRUE(on.isActiveAndEnabled());
    trace.clear();
    engine->Step();
    EXPECT_EQ(trace, (Trace{"On:OnFrame", "On:OnLateFrame"}));

    // Pause and quit are not frame hooks: they reach it on its active object.
    trace.clear();
    engine->SetPaused(true);
    EXPECT_EQ(trace, (Trace{"Off:OnAppPause(true)", "On:OnAppPause(true)"}));

    // An off component hosts no routines.
    {
        TestSupport::LogCapture log;
        // The refused start gives back an empty handle and logs a warning instead of throwing.
        EXPECT_FALSE(off.StartRoutine(NoteFrames(&off)));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "not active"));
    }

    // Turned on: OnEnabled at once, OnStart before its first frame.
    trace.clear();
    off.SetEnabled(true);
    // Setting the flag to the value it already has does nothing, so OnEnabled appears once.
    off.SetEnabled(true);
    EXPECT_EQ(trace, (Trace{"Off:OnEnabled"}));
    EXPECT_TRUE(off.isActiveAndEnabled());
    engine->Step();
    // The trace was not cleared before the step, which is why the earlier OnEnabled still leads
    // the list.
    EXPECT_EQ(trace, (Trace{"Off:OnEnabled", "Off:OnStart", "Off:OnFrame", "On:OnFrame", "Off:OnLateFrame",
                            "On:OnLateFrame"}));

    // Turned off: OnDisabled, and its routines stop.
    RoutineHandle routine = off.StartRoutine(NoteFrames(&off));
    trace.clear();
    off.SetEnabled(false);
    off.SetEnabled(false);
    EXPECT_EQ(trace, (Trace{"Off:OnDisabled"}));
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_FALSE(off.isActiveAndEnabled());
    trace.clear();
    engine->Step();
    EXPECT_EQ(trace, (Trace{"On:OnFrame", "On:OnLateFrame"}));

    // The flag and the object's activity both count.
    trace.clear();
    // The object goes off first, which gives the one OnDisabled. The flag changes that follow
    // while it is inactive are silent.
    on.gameObject().SetActive(false);
    on.SetEnabled(false);
    on.SetEnabled(true);
    EXPECT_FALSE(on.isActiveAndEnabled());
    on.SetEnabled(false);
    // The object is active again but the flag is off, so nothing runs until the flag goes on and
    // gives the single OnEnabled.
    on.gameObject().SetActive(true);
    EXPECT_FALSE(on.isActiveAndEnabled());
    on.SetEnabled(true);
    EXPECT_TRUE(on.isActiveAndEnabled());
    EXPECT_EQ(trace, (Trace{"On:OnDisabled", "On:OnEnabled"}));

    // An off component is destroyed without OnDisabled.
    trace.clear();
    off.gameObject().Destroy();
    engine->Step();
    // The other object still writes its frame hooks during this step, so the checks pick out one
    // hook at a time.
    EXPECT_EQ(Only(trace, "OnDisabled"), Trace{});
    EXPECT_EQ(Only(trace, "OnDestroy"), (Trace{"Off:OnDestroy"}));
}

TEST_F(SceneTree, InstantiateKeepsTheEnabledFlag)
{
    GameObject& prefab = scene().CreateTemplate("Piece");
    prefab.AddComponent<TraceComponent>(&trace)->SetEnabled(false);
    prefab.AddComponent<Marker>();
    engine->Load();
    EXPECT_TRUE(trace.empty());
    GameObject& copy = scene().Instantiate(prefab);
    // The copy is created, but its flag keeps back OnEnabled. The Marker beside it shows that the
    // flag is copied per component.
    EXPECT_EQ(trace, (Trace{"Piece:OnCreate"}));
    EXPECT_FALSE(copy.GetComponent<TraceComponent>()->enabled());
    EXPECT_TRUE(copy.GetComponent<Marker>()->enabled());
}

TEST_F(SceneTree, DestroyInsideOnCreateEndsTheHooksThere)
{
    // X's first component destroys itself or X inside OnCreate; a second
    // component follows it on X.
    struct Case
    {
        const char* name;
        bool wholeObject;
        bool atLoad;
        Trace expected;
    };
    // The first component gets OnCreate, then nothing until OnDestroy at the end of the frame. The
    // second runs its hooks in full up to OnStart in between, and is not destroyed.
    const Trace itself = {"X:OnCreate", "X:OnCreate", "X:OnEnabled", "X:OnStart", "X:OnDestroy"};
    // Once the whole object is marked, the second component gets no OnCreate, and so no OnDestroy
    // either.
    const Trace object = {"X:OnCreate", "X:OnDestroy"};
    const std::vector<Case> cases = {
        {"itself, at load", false, true, itself},
        {"its object, at load", true, true, object},
        {"itself, at run time", false, false, itself},
        {"its object, at run time", true, false, object},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = MakeEngine(0);
        // Comes after the reset because tearing down the previous case's scene writes to this same
        // trace.
        trace.clear();
        // The run-time cases use a template so that both components are in place before any hook
        // runs. On a live object the first would get OnCreate before the second was added.
        GameObject& x = c.atLoad ? scene().CreateObject("X") : scene().CreateTemplate("X");
        auto* first = x.AddComponent<TraceComponent>(&trace);
        first->traceFrames = false;
        first->onCreate = [wholeObject = c.wholeObject](TraceComponent& self)
        {
            if (wholeObject)
            {
                self.gameObject().Destroy();
            }
            else
            {
                self.scene().Destroy(self);
            }
        };
        x.AddComponent<TraceComponent>(&trace)->traceFrames = false;
        engine->Load();
        if (!c.atLoad)
        {
            scene().Instantiate(x);
        }
        // More frames than the hooks need, so an extra or repeated call would show up in the
        // trace.
        engine->RunFrames(3);
        EXPECT_EQ(trace, c.expected);
    }
}

TEST_F(SceneTree, DestructionTakesWhatIsUnderTheObjectWhenTheFrameEnds)
{
    TraceComponent& parent = Traced("Parent");
    TraceComponent& leaving = Traced("Leaving", &parent.gameObject());
    Traced("Staying", &parent.gameObject()).traceFrames = false;
    TraceComponent& joining = Traced("Joining");
    for (TraceComponent* each : {&parent, &leaving, &joining})
    {
        each->traceFrames = false;
    }
    Handle<GameObject> leavingHandle = leaving.gameObject().handle();
    Handle<GameObject> joiningHandle = joining.gameObject().handle();
    engine->Step();
    trace.clear();

    parent.gameObject().Destroy();
    EXPECT_TRUE(leaving.gameObject().isDestroying());
    // Being destroyed is read through the present parents. Leaving was marked just through Parent,
    // so moving it out before the frame ends frees it.
    leaving.gameObject().SetParent(nullptr);
    EXPECT_FALSE(leaving.gameObject().isDestroying());
    EXPECT_EQ(scene().Find("Leaving"), &leaving.gameObject());
    // The reverse holds too: moving an object under a marked one marks it at once and hides it
    // from lookups.
    joining.gameObject().SetParent(&parent.gameObject());
    EXPECT_TRUE(joining.gameObject().isDestroying());
    EXPECT_EQ(scene().Find("Joining"), nullptr);
    engine->Step();
    // The order is that of the tree as it stands at the end of the frame: Joining came in last and
    // goes last.
    EXPECT_EQ(Only(trace, "OnDestroy"),
              (Trace{"Parent:OnDestroy", "Staying:OnDestroy", "Joining:OnDestroy"}));
    EXPECT_TRUE(joiningHandle.IsGone());
    // The check has to stop the test, because the next line goes through the handle.
    ASSERT_TRUE(leavingHandle);
    EXPECT_FALSE(leavingHandle->isDestroying());

    // The child that left lives on with its hooks.
    trace.clear();
    leaving.traceFrames = true;
    engine->Step();
    EXPECT_EQ(trace, (Trace{"Leaving:OnFrame", "Leaving:OnLateFrame"}));

    // One taken out before its first OnStart still gets it.
    GameObject& box = scene().CreateObject("Box");
    // Late has had OnCreate and is waiting for OnStart when its box is marked.
    TraceComponent& late = Traced("Late", &box);
    late.traceFrames = false;
    box.Destroy();
    leaving.traceFrames = false;
    leaving.onFrame = [&late](TraceComponent&)
    {
        // In the first frame Late is still under the doomed box when the OnStart phase passes, so
        // it is skipped. This move saves it before the frame ends, and the second frame starts it.
        late.gameObject().SetParent(nullptr);
    };
    trace.clear();
    engine->RunFrames(2);
    EXPECT_EQ(trace, (Trace{"Late:OnStart"}));
    EXPECT_EQ(scene().Find("Box"), nullptr);
    EXPECT_EQ(scene().Find("Late"), &late.gameObject());
}

TEST_F(SceneTree, DestructionHooksMovingObjectsInOrOutOfTheDoomedTree)
{
    // Once the destruction of a tree has begun its hooks cannot save a part
    // of it, and what they move into it goes too, each with its hooks.
    TraceComponent& parent = Traced("Parent");
    TraceComponent& child = Traced("Child", &parent.gameObject());
    TraceComponent& newcomer = Traced("Newcomer");
    for (TraceComponent* each : {&parent, &child, &newcomer})
    {
        each->traceFrames = false;
    }
    // Runs when the end-of-frame destruction has already begun. The test before this one makes the
    // same two moves earlier in the frame, where they still decide who goes.
    parent.onDestroy = [&child, &newcomer](TraceComponent& self)
    {
        // Comes too late: Child has already had OnDisabled and still gets OnDestroy.
        child.gameObject().SetParent(nullptr);
        // Newcomer was active until now, so it gets its own OnDisabled before its OnDestroy, after
        // the objects that were there from the start.
        newcomer.gameObject().SetParent(&self.gameObject());
    };
    Handle<GameObject> childHandle = child.gameObject().handle();
    Handle<GameObject> newcomerHandle = newcomer.gameObject().handle();
    engine->Step();
    trace.clear();
    parent.gameObject().Destroy();
    engine->Step();
    EXPECT_EQ(trace, (Trace{"Parent:OnDisabled", "Child:OnDisabled", "Parent:OnDestroy", "Child:OnDestroy",
                            "Newcomer:OnDisabled", "Newcomer:OnDestroy"}));
    EXPECT_TRUE(childHandle.IsGone());
    EXPECT_TRUE(newcomerHandle.IsGone());
    EXPECT_EQ(scene().rootCount(), 0u);
}

TEST(HandleDeathTest, DereferencingAGoneHandleFailsLoudlyInDebugBuilds)
{
#ifdef NDEBUG
    // The checks behind these deaths are assertions, which NDEBUG removes. Reporting a skip keeps
    // such a build from counting as a pass.
    GTEST_SKIP() << "assertions are off in this build";
#else
    // In this style GoogleTest runs the death test in a newly started process instead of just
    // forking the present one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Engine engine(std::make_unique<HeadlessBackend>(0));
    GameObject& object = engine.scene().CreateObject("Gone");
    Handle<GameObject> gone = object.handle();
    Handle<Marker> marker = object.AddComponent<Marker>()->handle<Marker>();
    EXPECT_EQ(gone->name(), "Gone");
    object.Destroy();
    engine.Step();
    ASSERT_TRUE(gone.IsGone());
    // Get is the quiet way to ask and returns null, while the arrow and star operators below end
    // the process.
    EXPECT_EQ(gone.Get(), nullptr);
    EXPECT_DEATH((void)gone->name(), "gone handle");
    EXPECT_DEATH((void)(*marker).value, "gone handle");
    // A handle that never pointed at anything fails with the same message as one whose target is
    // gone.
    EXPECT_DEATH((void)Handle<GameObject>()->name(), "gone handle");
#endif
}

namespace
{

// Notes its own label, so that two on one object can be told apart.
struct Labelled : Component
{
    Labelled(Trace* trace, std::string label) : trace(trace), label(std::move(label)) {}
    Trace* trace = nullptr;
    std::string label;

protected:
    void OnFrame() override { trace->push_back(label + ":OnFrame"); }
};

// Overrides no frame hook itself; its subclass overrides through it.
struct Middle : Component
{
protected:
    // Counts its calls, so a test can see that this hook still arrives when a subclass overrides
    // just OnFrame.
    void OnLateFrame() override { ++lateFrames; }

public:
    int lateFrames = 0;
};

// Its OnFrame is its own and its OnLateFrame is inherited, so both have to be found for the passes
// to call it correctly.
struct Leaf : Middle
{
    explicit Leaf(Trace* trace) : trace(trace) {}
    Trace* trace = nullptr;

protected:
    // Writes the name of its object instead of a fixed label, so a clone can be told from its
    // original.
    void OnFrame() override { trace->push_back(gameObject().name() + ":OnFrame"); }
};

} // namespace

using FramePass = EngineTest;

TEST_F(FramePass, ChangesDuringAPassFollowTheHookRules)
{
    // A, B and C in scene order; A's OnFrame acts on another object. Each
    // case runs two frames; the second shows the state the change left.
    struct Case
    {
        const char* name;
        // Runs between the warm-up frame and the first compared one. It may be empty, and the loop
        // checks for that.
        std::function<void(TraceComponent& a, TraceComponent& b, TraceComponent& c)> before;
        // Runs once, inside A's OnFrame in the first compared frame.
        std::function<void(TraceComponent& a, TraceComponent& b, TraceComponent& c)> inA;
        Trace firstFrame;
        Trace secondFrame;
    };
    // The rules differ by what is switched. A later component turned on by its own flag joins the
    // pass in progress, but one whose object is activated waits for the next. Anything turned off
    // or destroyed is skipped at once, and moves do not reorder the pass that is running.
    const std::vector<Case> cases = {
        {"a later one turned off is not called",
         {},
         [](TraceComponent&, TraceComponent& b, TraceComponent&) { b.SetEnabled(false); },
         {"A:OnFrame", "C:OnFrame"},
         {"A:OnFrame", "C:OnFrame"}},
        {"a later one turned on by its flag is called in the same pass",
         [](TraceComponent&, TraceComponent& b, TraceComponent&) { b.SetEnabled(false); },
         [](TraceComponent&, TraceComponent& b, TraceComponent&) { b.SetEnabled(true); },
         {"A:OnFrame", "B:OnFrame", "C:OnFrame"},
         {"A:OnFrame", "B:OnFrame", "C:OnFrame"}},
        {"a later object deactivated is not called",
         {},
         [](TraceComponent&, TraceComponent& b, TraceComponent&) { b.gameObject().SetActive(false); },
         {"A:OnFrame", "C:OnFrame"},
         {"A:OnFrame", "C:OnFrame"}},
        {"a later object activated waits for the next pass",
         [](TraceComponent&, TraceComponent& b, TraceComponent&) { b.gameObject().SetActive(false); },
         [](TraceComponent&, TraceComponent& b, TraceComponent&) { b.gameObject().SetActive(true); },
         {"A:OnFrame", "C:OnFrame"},
         {"A:OnFrame", "B:OnFrame", "C:OnFrame"}},
        {"a later one destroyed is not called",
         {},
         [](TraceComponent& a, TraceComponent& b, TraceComponent&) { a.scene().Destroy(b); },
         {"A:OnFrame", "C:OnFrame"},
         {"A:OnFrame", "C:OnFrame"}},
        {"turning itself off skips nothing after it",
         {},
         [](TraceComponent& a, TraceComponent&, TraceComponent&) { a.SetEnabled(false); },
         {"A:OnFrame", "B:OnFrame", "C:OnFrame"},
         {"B:OnFrame", "C:OnFrame"}},
        {"destroying its own object skips nothing after it",
         {},
         [](TraceComponent& a, TraceComponent&, TraceComponent&) { a.gameObject().Destroy(); },
         {"A:OnFrame", "B:OnFrame", "C:OnFrame"},
         {"B:OnFrame", "C:OnFrame"}},
        {"moving a later object first keeps its place in this pass",
         {},
         [](TraceComponent&, TraceComponent&, TraceComponent& c) { c.gameObject().SetAsFirstSibling(); },
         {"A:OnFrame", "B:OnFrame", "C:OnFrame"},
         {"C:OnFrame", "A:OnFrame", "B:OnFrame"}},
        {"moving itself last is not called twice",
         {},
         [](TraceComponent& a, TraceComponent&, TraceComponent&) { a.gameObject().SetAsLastSibling(); },
         {"A:OnFrame", "B:OnFrame", "C:OnFrame"},
         {"B:OnFrame", "C:OnFrame", "A:OnFrame"}},
        {"adding a component calls it only once it has started",
         {},
         [](TraceComponent& a, TraceComponent& b, TraceComponent&)
         { b.gameObject().AddComponent<Labelled>(a.trace, "B2"); },
         {"A:OnFrame", "B:OnFrame", "C:OnFrame"},
         {"A:OnFrame", "B:OnFrame", "B2:OnFrame", "C:OnFrame"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = MakeEngine(0);
        TraceComponent& a = Traced("A");
        TraceComponent& b = Traced("B");
        TraceComponent& cc = Traced("C");
        for (TraceComponent* each : {&a, &b, &cc})
        {
            each->traceFrames = false;
            // Each component notes the hook itself, which leaves A free to get a different
            // callback below that notes first and then acts.
            each->onFrame = [](TraceComponent& self)
            {
                self.Note("OnFrame");
            };
        }
        // Takes all three through OnStart before anything is compared.
        engine->Step();
        if (c.before)
        {
            c.before(a, b, cc);
        }
        // Limits the change to one frame. Without it the adding case would put another B2 on the
        // object in the second frame.
        bool acted = false;
        a.onFrame = [&c, &b, &cc, &acted](TraceComponent& self)
        {
            // Noted before the change, so A is in the first frame's list even when it turns itself
            // off or destroys its object.
            self.Note("OnFrame");
            if (!acted)
            {
                acted = true;
                c.inA(self, b, cc);
            }
        };
        trace.clear();
        engine->Step();
        EXPECT_EQ(Only(trace, "OnFrame"), c.firstFrame);
        trace.clear();
        engine->Step();
        EXPECT_EQ(Only(trace, "OnFrame"), c.secondFrame);
    }
}

TEST_F(FramePass, AnEarlierOneTurnedOnDuringThePassWaitsForTheNext)
{
    TraceComponent& a = Traced("A");
    TraceComponent& b = Traced("B");
    engine->Step();
    a.SetEnabled(false);
    b.onFrame = [&a](TraceComponent&)
    {
        // A stands before B, so the pass has already gone by its place when the flag goes on.
        a.SetEnabled(true);
    };
    trace.clear();
    engine->Step();
    EXPECT_EQ(Only(trace, "OnFrame"), (Trace{"B:OnFrame"}));
    // Its late frame comes after every OnFrame, so it is in time for that.
    EXPECT_EQ(Only(trace, "OnLateFrame"), (Trace{"A:OnLateFrame", "B:OnLateFrame"}));
    b.onFrame = nullptr;
    trace.clear();
    engine->Step();
    EXPECT_EQ(Only(trace, "OnFrame"), (Trace{"A:OnFrame", "B:OnFrame"}));
}

TEST_F(FramePass, ReactivatedAndMovedObjectsTakeTheirPlacesInSceneOrder)
{
    // The way the object pool reuses copies: deactivated and kept under the
    // pool, then moved under a parent and activated again.
    GameObject& pool = scene().CreateObject("Pool");
    GameObject& road = scene().CreateObject("Road");
    Traced("After");
    // Roots: Pool, Road (First, Second, Third), After.
    TraceComponent& first = Traced("First", &road);
    TraceComponent& second = Traced("Second", &road);
    TraceComponent& third = Traced("Third", &road);
    engine->Step();
    trace.clear();
    engine->Step();
    EXPECT_EQ(Only(trace, "OnFrame"),
              (Trace{"First:OnFrame", "Second:OnFrame", "Third:OnFrame", "After:OnFrame"}));

    // Recycled and spawned again: last under the road.
    first.gameObject().SetActive(false);
    first.gameObject().SetParent(&pool);
    first.gameObject().SetParent(&road);
    first.gameObject().SetActive(true);
    // Back in place without moving.
    second.gameObject().SetActive(false);
    second.gameObject().SetActive(true);
    // Moved while active: a new root between the pool and the road.
    third.gameObject().SetParent(nullptr);
    third.gameObject().SetSiblingIndex(1);
    trace.clear();
    engine->Step();
    EXPECT_EQ(Only(trace, "OnFrame"),
              (Trace{"Third:OnFrame", "Second:OnFrame", "First:OnFrame", "After:OnFrame"}));
    EXPECT_EQ(Only(trace, "OnLateFrame"),
              (Trace{"Third:OnLateFrame", "Second:OnLateFrame", "First:OnLateFrame", "After:OnLateFrame"}));

    // A whole branch moved with its children keeps them in order.
    road.SetAsFirstSibling();
    trace.clear();
    engine->Step();
    EXPECT_EQ(Only(trace, "OnFrame"),
              (Trace{"Second:OnFrame", "First:OnFrame", "Third:OnFrame", "After:OnFrame"}));
}

TEST_F(FramePass, ComponentsKeepTheirOrderOnTheirObjectAndOnlyOverridersAreCalled)
{
    GameObject& object = scene().CreateObject("Object");
    auto* x = object.AddComponent<Labelled>(&trace, "X");
    // Stands between the labelled ones without a frame hook, so it must neither show up nor
    // disturb the order.
    object.AddComponent<Marker>();
    object.AddComponent<Labelled>(&trace, "Y");
    auto* leaf = object.AddComponent<Leaf>(&trace);
    engine->RunFrames(2);
    // Going off and on again must bring X back to its place before Y, not to the end of the
    // object's components.
    x->SetEnabled(false);
    x->SetEnabled(true);
    trace.clear();
    engine->Step();
    EXPECT_EQ(trace, (Trace{"X:OnFrame", "Y:OnFrame", "Object:OnFrame"}));
    // Two frames before the toggle and one after it, so the hook inherited from Middle ran once in
    // each.
    EXPECT_EQ(leaf->lateFrames, 3);

    // Copies are called as their originals are.
    GameObject& prefab = scene().CreateTemplate("Copy");
    // Its trace pointer is copied with it, so the clone writes to the same trace, under the name
    // Copy.
    prefab.AddComponent<Leaf>(&trace);
    prefab.AddComponent<Marker>();
    scene().Instantiate(prefab, &object);
    // Takes the new copy through its OnStart before the compared frame. Being a child of Object,
    // it then comes after Object's own components.
    engine->Step();
    trace.clear();
    engine->Step();
    EXPECT_EQ(trace, (Trace{"X:OnFrame", "Y:OnFrame", "Object:OnFrame", "Copy:OnFrame"}));
}
