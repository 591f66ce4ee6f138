/*
 * Builds road pieces and their managers by hand, steps them with a fixed time step and checks the
 * state, position and animation that result. A manager takes a copy of a template from the object
 * pool, binds it to road data, places it and moves its control state on, and those states go with
 * the show and hide animations that AnimManager has sorted. Scene objects are put together before
 * engine.Load(), because components find their neighbours and pools are filled during that call.
 * After it the tests call SpawnChild, NextRoad or DoUpdate directly, or let Frames run the engine.
 */
#include "gameplay/AnimController.h"
#include "gameplay/AnimManager.h"
#include "gameplay/CandyManager.h"
#include "gameplay/EnviroimentManager.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/TrapManager.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Platform::GameObject;
using Platform::Vector3;

// One frame at 60 frames per second, so 15 steps make 0.25 s and 6 steps make 0.1 s, the durations
// used below.
constexpr float kDt = 1.0f / 60.0f;

// Makes the road data a manager or piece is bound to. The trap points are taken by value and moved
// in, so a caller can pass a braced list.
std::shared_ptr<RoadData> Road(int index, float time, NoteType type, Vector3 start = Vector3::Zero(),
                               std::vector<Vector3> traps = {})
{
    auto rd = std::make_shared<RoadData>();
    rd->SetIndex(index);
    rd->SetTime(time);
    rd->SetNoteType(type);
    rd->start = start;
    rd->traps = std::move(traps);
    rd->process = 0.5f;
    return rd;
}

// A piece that notes every state change it is told of.
class TracedPiece : public ControllerNibblo
{
public:
    std::vector<CtrlState> changes;
    int inits = 0;
    // State the handler moves on to when it is told of None. Left at None, the handler only
    // records.
    CtrlState onNone = CtrlState::None;

    using ControllerNibblo::DoInit;
    // Declaring this override would hide the base overload that takes road data; the using line
    // above keeps both callable on a TracedPiece.
    void DoInit() override { ++inits; }
    void CtrlStateChangedHandle(CtrlState cs) override
    {
        // Recorded before the nested SetCtrlState below, which calls this handler again. The other
        // way round, the list would read Awake, None instead of None, Awake.
        changes.push_back(cs);
        // A handler may move the state on by itself.
        if (cs == CtrlState::None && onNone != CtrlState::None)
        {
            // The recursion ends after one level, because the nested call carries onNone, which is
            // not None here.
            SetCtrlState(onNone);
        }
    }
};

// An animation that counts its resets and starts.
class CountingAnim : public AnimController
{
public:
    // The counters go up before the base class does its work, so the animation still behaves as
    // usual while it is being counted.
    int inits = 0;
    int runs = 0;
    void Init() override
    {
        ++inits;
        AnimController::Init();
    }
    void Run() override
    {
        ++runs;
        AnimController::Run();
    }
};

class RoadPiecesTest : public TestSupport::EngineFixture
{
protected:
    // A piece template: the piece component, an AnimManager, and a child
    // "Model" with a counting show and hide animation.
    template <typename Piece> GameObject& PieceTemplate(const std::string& name)
    {
        // Pieces made from this template rely on its layout: the model is child 0, with the show
        // animation as its first CountingAnim and the hide animation as its second. Anim() looks
        // them up by those positions.
        GameObject& root = scene().CreateTemplate(name);
        root.AddComponent<Piece>();
        root.AddComponent<AnimManager>();
        GameObject& model = scene().CreateObject("Model", &root);
        model.AddComponent<CountingAnim>()->animType = AnimType::In;
        model.AddComponent<CountingAnim>()->animType = AnimType::Out;
        return root;
    }

    // Finds an animation on a piece made by PieceTemplate: 0 is the show animation, 1 the hide
    // animation. A piece without that child or component must not be passed in.
    static CountingAnim& Anim(Platform::Component& piece, std::size_t which)
    {
        return *piece.gameObject().GetChild(0).GetComponents<CountingAnim>()[which];
    }
};

TEST_F(RoadPiecesTest, BindingAPieceWalksNoneThenAwake)
{
    auto* piece = scene().CreateObject("Piece").AddComponent<TracedPiece>();
    engine.Load();
    // The piece is already Awake before it is bound. Binding therefore has to pass through None
    // first, or the write of Awake would be no change and the handler would not hear of it.
    EXPECT_EQ(piece->ctrlState(), CtrlState::Awake);

    auto rd = Road(4, 2.0f, NoteType::X1);
    piece->DoInit(rd);
    EXPECT_EQ(piece->inits, 1);
    // Both steps reach the handler, in this order, within the one DoInit call.
    EXPECT_EQ(piece->changes, (std::vector<CtrlState>{CtrlState::None, CtrlState::Awake}));
    EXPECT_EQ(piece->roadData(), rd);
    EXPECT_EQ(piece->rd, rd);
    EXPECT_TRUE(piece->isActive);

    // Writes raise only actual changes.
    piece->changes.clear();
    // Awake is the current state, so this write is silent. Of the two Enable writes that follow,
    // the first is a change and the second is not, which leaves one entry.
    piece->SetCtrlState(CtrlState::Awake);
    piece->SetCtrlState(CtrlState::Enable);
    piece->SetCtrlState(CtrlState::Enable);
    EXPECT_EQ(piece->changes, std::vector<CtrlState>{CtrlState::Enable});

    // A handler that moves to Awake itself leaves nothing for the binding to do.
    piece->changes.clear();
    piece->onNone = CtrlState::Awake;
    piece->DoInit(rd);
    // The handler's own move to Awake is the second entry. When DoInit then writes Awake, the
    // state already has that value, so no third entry appears.
    EXPECT_EQ(piece->changes, (std::vector<CtrlState>{CtrlState::None, CtrlState::Awake}));
    EXPECT_EQ(piece->ctrlState(), CtrlState::Awake);
}

TEST_F(RoadPiecesTest, SlideFollowsTheFrameClockAndStopsAtItsEnd)
{
    auto* slide = scene().CreateObject("Slide").AddComponent<AnimSlide>();
    slide->positionAtStart = {0.0f, 0.0f, 0.0f};
    slide->positionAtEnd = {6.0f, 0.0f, 0.0f};
    slide->timeAnim = 0.1f;
    engine.Load();
    slide->Init();
    // Init prepares the slide without starting it; Run is what makes DoUpdate count time.
    EXPECT_FALSE(slide->isActive);
    slide->DoUpdate(kDt);
    EXPECT_EQ(slide->elapsedAnim, 0.0f) << "a stopped slide does not move";
    slide->Run();
    // Six frames of 1/60 s: t = 0, 1/6 ... 5/6 before each step's advance.
    for (int frame = 0; frame < 6; ++frame)
    {
        slide->DoUpdate(kDt);
        // The position comes from the time gathered before this step. In frame 3 that is 3/60 s of
        // 0.1 s, half the way, so x is 3.
        EXPECT_NEAR(slide->transform().localPosition().x, 6.0f * frame * kDt / 0.1f, 1e-4f) << frame;
    }
    EXPECT_TRUE(slide->isActive);
    // The sixth step brought the time to 0.1 s but placed x at 5. One more update is needed to
    // write the exact end position and stop.
    slide->DoUpdate(kDt);
    EXPECT_EQ(slide->transform().localPosition(), slide->positionAtEnd);
    EXPECT_FALSE(slide->isActive);

    // Easing bends the fraction; a zero time jumps to the end.
    slide->useEasing = true;
    // The curve reaches 1 at half the time, so the slide arrives twice as early. On the third
    // update 2/60 s of 0.1 s have gone, a fraction of 1/3, which the curve turns into 2/3: x is 4.
    slide->easingCurve = Platform::Curve({{0.0f, 0.0f}, {0.5f, 1.0f}});
    slide->Init();
    slide->Run();
    slide->DoUpdate(kDt);
    slide->DoUpdate(kDt);
    slide->DoUpdate(kDt);
    EXPECT_NEAR(slide->transform().localPosition().x, 6.0f * std::min(1.0f, 2.0f * 2.0f * kDt / 0.1f), 1e-4f);
    slide->timeAnim = 0.0f;
    slide->Init();
    slide->Run();
    // With no duration there is no fraction to divide out, and the first update already lands on
    // the end.
    slide->DoUpdate(kDt);
    EXPECT_EQ(slide->transform().localPosition(), slide->positionAtEnd);
}

TEST_F(RoadPiecesTest, FadeHoldsItsEndAlphaAndKeepsRunning)
{
    GameObject& object = scene().CreateObject("Fade");
    auto* renderer = object.AddComponent<Platform::SpriteRenderer>();
    auto* fade = object.AddComponent<AnimFade>();
    fade->alphaAtStart = 0.0f;
    fade->alphaAtEnd = 1.0f;
    fade->timeAnim = 0.05f;
    engine.Load();
    // The fade has picked up the renderer on its own object during Load; the test does not assign
    // it.
    ASSERT_EQ(fade->spriteRenderer, renderer);

    // Without a sprite nothing happens.
    fade->Init();
    fade->Run();
    fade->DoUpdate(kDt);
    // Alpha keeps its value of 1 even though Init would otherwise set the start alpha of 0, and
    // the clock does not advance either.
    EXPECT_EQ(renderer->color.a, 1.0f);
    EXPECT_EQ(fade->elapsedAnim, 0.0f);

    // One white pixel of four bytes is enough, since the fade needs a sprite to be present and the
    // test reads the colour rather than the picture.
    renderer->sprite = Platform::Sprite::Create(
        std::make_shared<Platform::Texture>("white", 1, 1, std::vector<std::uint8_t>(4, 255)), {0, 0, 1, 1},
        {0.5f, 0.5f});
    fade->Init();
    EXPECT_EQ(renderer->color.a, 0.0f);
    fade->Run();
    std::vector<float> alphas;
    // 0.05 s is three frames, so the five alphas are 0, 1/3, 2/3, 1 and 1.
    for (int frame = 0; frame < 5; ++frame)
    {
        fade->DoUpdate(kDt);
        alphas.push_back(renderer->color.a);
    }
    EXPECT_NEAR(alphas[1], 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(alphas[2], 2.0f / 3.0f, 1e-5f);
    EXPECT_EQ(alphas[3], 1.0f);
    // Unlike the slide, the fade does not stop when its time is up.
    EXPECT_TRUE(fade->isActive);
    // Another writer changes the alpha. The next update puts the end value back, so code that
    // wants a different alpha has to stop the fade first.
    renderer->color.a = 0.5f;
    fade->DoUpdate(kDt);
    EXPECT_EQ(renderer->color.a, 1.0f) << "held on every frame";

    // Switching the object off is what ends the fade.
    object.SetActive(false);
    EXPECT_FALSE(fade->isActive);
}

TEST_F(RoadPiecesTest, RotationEndsExactlyOrLoopsOnForEver)
{
    auto* once = scene().CreateObject("Once").AddComponent<AnimRotate>();
    auto* loop = scene().CreateObject("Loop").AddComponent<AnimRotate>();
    // Both rotations get the same settings and steps, so that the loop flag alone makes the
    // difference in what follows.
    for (AnimRotate* rotate : {once, loop})
    {
        rotate->rotateAtEnd = {0.0f, 0.0f, 90.0f};
        // 0.1 s at 0.03 s a step overshoots to 0.12 s.
        rotate->timeAnim = 0.1f;
    }
    loop->isLoop = true;
    engine.Load();
    for (AnimRotate* rotate : {once, loop})
    {
        rotate->Init();
        rotate->Run();
        for (int step = 0; step < 4; ++step)
        {
            rotate->DoUpdate(0.03f);
        }
    }
    // Each step adds a turn of 90 x 0.03 / 0.1 = 27 degrees, and four steps make 108. The
    // overshoot past 90 stays visible until the next update.
    EXPECT_NEAR(once->transform().localEulerAngles().z, 108.0f, 1e-3f);
    // The time is now used up, so this update writes the exact end angle in place of another 27
    // degrees.
    once->DoUpdate(0.03f);
    EXPECT_EQ(once->transform().localEulerAngles(), (Vector3{0.0f, 0.0f, 90.0f}));
    EXPECT_FALSE(once->isActive);

    // For the loop the same update only sets the clock back to 0. It does not turn the object or
    // take the angle back to its start.
    loop->DoUpdate(0.03f);
    EXPECT_TRUE(loop->isActive);
    EXPECT_EQ(loop->elapsedAnim, 0.0f);
    loop->DoUpdate(0.03f);
    // The new round goes on from the 108 degrees reached before, so overshoot adds up from round
    // to round.
    EXPECT_NEAR(loop->transform().localEulerAngles().z, 108.0f + 27.0f, 1e-3f);
    // A looping rotation is running even after Init.
    loop->Init();
    EXPECT_TRUE(loop->isActive);
}

TEST_F(RoadPiecesTest, AnimManagerSortsAndStartsOnlyImmediateAnimations)
{
    GameObject& piece = scene().CreateObject("Piece");
    auto* manager = piece.AddComponent<AnimManager>();
    auto* in = piece.AddComponent<CountingAnim>();
    // This one has no type set, as have later and childIn below; the counts further down show that
    // such animations are sorted with the show animations.
    auto* out = piece.AddComponent<CountingAnim>();
    out->animType = AnimType::Out;
    auto* loop = piece.AddComponent<CountingAnim>();
    loop->animType = AnimType::Loop;
    auto* later = piece.AddComponent<CountingAnim>();
    // Such an animation is still collected and sorted. It is left out when the manager starts a
    // group, so other code has to start it.
    later->immediate = false;
    GameObject& hidden = scene().CreateObject("Hidden", &piece);
    // An inactive child is not searched, so its animation does not appear among the five
    // collected.
    hidden.SetActive(false);
    hidden.AddComponent<CountingAnim>();
    GameObject& child = scene().CreateObject("Child", &piece);
    auto* childIn = child.AddComponent<CountingAnim>();

    GameObject& bare = scene().CreateObject("Bare");
    bare.AddComponent<AnimManager>();
    TestSupport::LogCapture log;
    // The log capture exists before Load because the message about the bare object is written
    // while loading.
    engine.Load();
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Info, "Have none any anims in this object!"));
    ASSERT_EQ(manager->anims.size(), 5u);
    // The manager's own object is collected first, its children after it.
    EXPECT_EQ(manager->anims[4].Get(), childIn);
    // The three are in, later and childIn. The looping animation belongs to neither the show nor
    // the hide group.
    EXPECT_EQ(manager->showAnims.size(), 3u);
    EXPECT_EQ(manager->hideAnims.size(), 1u);

    manager->PreShow();
    manager->Show();
    manager->PreHide();
    manager->Hide();
    // One Init from PreShow and one Run from Show. Loading by itself has started nothing, or the
    // sum would be higher.
    EXPECT_EQ(in->inits + in->runs, 2);
    EXPECT_EQ(childIn->runs, 1);
    EXPECT_EQ(later->inits + later->runs, 0);
    EXPECT_EQ(out->inits + out->runs, 2);
    EXPECT_EQ(loop->inits + loop->runs, 0);
}

TEST_F(RoadPiecesTest, PooledCandyComesBackAtFullScaleAndShown)
{
    GameObject& prefab = PieceTemplate<CandyController>("Candy");
    // Points into the template itself. A copy must get its own model here, or eating one candy
    // would shrink the template; this is checked after the spawn below.
    prefab.GetComponent<CandyController>()->modelTf = &prefab.GetChild(0).transform();
    auto* candies = scene().CreateObject("Candies").AddComponent<CandyManager>();
    candies->candyPrefab = prefab.handle();
    engine.Load();
    // Loading fills the pool ahead of play, so that spawning takes a ready copy.
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 10);

    candies->SpawnChild(Road(0, 1.0f, NoteType::X1, {2.0f, 3.0f, 1.0f}));
    CandyController* candy = candies->allChildren.at(0).Get();
    ASSERT_NE(candy, nullptr);
    ASSERT_EQ(candy->modelTf, &candy->gameObject().GetChild(0).transform());
    EXPECT_EQ(candy->transform().localPosition(), (Vector3{2.0f, 3.0f, 1.0f}));
    // A candy is shown as soon as it is spawned, whereas a trap waits in Awake for NextRoad.
    EXPECT_EQ(candy->ctrlState(), CtrlState::Enable);
    EXPECT_EQ(Anim(*candy, 0).runs, 1);

    // Eaten: the model shrinks in 0.25 s.
    candy->OnPlayerEnter();
    // Fifteen frames of 1/60 s are exactly the 0.25 s of the shrinking.
    Frames(15);
    EXPECT_EQ(candy->modelTf->localScale(), Vector3::Zero());

    // Bound again (as a pooled copy is at its next spawn): full scale.
    candy->DoInit(Road(1, 2.0f, NoteType::X1));
    EXPECT_EQ(candy->modelTf->localScale(), Vector3::One());
    // Dead candies go back to the pool at the late update.
    candy->isActive = false;
    candies->DoUpdate(0.0f, kDt);
    candies->DoLateUpdate();
    EXPECT_TRUE(candies->allChildren.empty());
    // One copy was taken from the ten and the same one came back.
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 10);

    // The flag makes SpawnChild do nothing, though the road is one that would otherwise get a
    // candy.
    candies->ignoreSpawnChild = true;
    candies->SpawnChild(Road(2, 3.0f, NoteType::X1));
    EXPECT_TRUE(candies->allChildren.empty());
}

class TrapsTest : public RoadPiecesTest
{
protected:
    // Templates have to be assigned before Load, since that is when the manager fills a pool for
    // each of them.
    void SetUp() override
    {
        traps = scene().CreateObject("Traps").AddComponent<TrapManager>();
        // Pairs of a member pointer and a name let one loop fill the four template slots of the
        // manager.
        for (auto [slot, name] : {std::pair{&TrapManager::trapNormalL2RPrefab, "NormalL2R"},
                                  std::pair{&TrapManager::trapNormalR2LPrefab, "NormalR2L"},
                                  std::pair{&TrapManager::trapSpecialL2RPrefab, "SpecialL2R"},
                                  std::pair{&TrapManager::trapSpecialR2LPrefab, "SpecialR2L"}})
        {
            traps->*slot = PieceTemplate<TrapController>(name).handle();
        }
        engine.Load();
    }

    // Lists the living traps in spawn order. Copies carry their template's name, so the names tell
    // which template was chosen.
    std::vector<std::string> Spawned() const
    {
        std::vector<std::string> names;
        for (const auto& handle : traps->allChildren)
        {
            names.push_back(handle->gameObject().name());
        }
        return names;
    }

    TrapManager* traps = nullptr;
};

TEST_F(TrapsTest, TemplatesBySideAndNoteType)
{
    // The normal and the special templates are pooled in different numbers.
    EXPECT_EQ(ObjectPool::CountPooled(*traps->trapNormalL2RPrefab), 7);
    EXPECT_EQ(ObjectPool::CountPooled(*traps->trapSpecialR2LPrefab), 12);
    struct Case
    {
        int index;
        NoteType type;
        std::vector<Vector3> points;
        std::vector<std::string> names;
    };
    // The road's x of 1 divides the sides: a point at -1.5 is to its left and gets a left-to-right
    // trap, one at 3.5 gets a right-to-left trap.
    const Vector3 start{1.0f, 5.0f, 0.0f};
    // Roads 0 and 2 have a trap point yet stay empty, while road 3 with the same type and point
    // gets its trap. A road without points gets none whatever its index.
    const std::vector<Case> cases = {
        {0, NoteType::X2S, {{-1.5f, 5, 0}}, {}},
        {2, NoteType::X2S, {{-1.5f, 5, 0}}, {}},
        {3, NoteType::X2S, {{-1.5f, 5, 0}, {3.5f, 5, 0}}, {"NormalL2R", "NormalR2L"}},
        // Exactly at the road's x: right to left.
        {4, NoteType::X1E, {{1.0f, 5, 0}}, {"SpecialR2L"}},
        {5, NoteType::START, {{-1.5f, 5, 0}}, {"SpecialL2R"}},
        {6, NoteType::X1S, {}, {}},
    };
    for (const Case& c : cases)
    {
        // Emptied by hand, so that the names below belong to this road alone.
        traps->allChildren.clear();
        traps->SpawnChild(Road(c.index, 1.0f, c.type, start, c.points));
        EXPECT_EQ(Spawned(), c.names) << c.index;
        for (std::size_t i = 0; i < traps->allChildren.size(); ++i)
        {
            TrapController* trap = traps->allChildren[i].Get();
            // One trap stands at each point, in the order of the points.
            EXPECT_EQ(trap->transform().localPosition(), c.points[i]);
            EXPECT_EQ(trap->ctrlState(), CtrlState::Awake);
            // The show animation is set to its start but not run; that waits until the trap is
            // enabled.
            EXPECT_EQ(Anim(*trap, 0).inits, 1);
        }
    }
}

TEST_F(TrapsTest, ArmingStepsAndRetirementRunOnce)
{
    // One trap each on roads 3, 4 and 5, which become entries 0, 1 and 2.
    for (int road = 3; road < 6; ++road)
    {
        traps->SpawnChild(Road(road, 1.0f, NoteType::X2, Vector3::Zero(), {{-2.5f, 0, 0}}));
    }
    auto stateOf = [this](std::size_t i)
    {
        return traps->allChildren[i]->ctrlState();
    };
    // Road 2 lies before the first trap, so nothing is armed.
    traps->NextRoad(2);
    EXPECT_EQ(stateOf(0), CtrlState::Awake);

    traps->NextRoad(3);
    EXPECT_EQ(stateOf(0), CtrlState::Enable);
    EXPECT_EQ(stateOf(1), CtrlState::Awake);
    EXPECT_EQ(Anim(*traps->allChildren[0], 0).runs, 1);
    // A call moves each living trap up to that road one step. Here trap 0 goes from Enable to
    // Start and trap 1 to Enable; the first call for 5 moves trap 1 to Start and trap 2 to Enable,
    // the second moves trap 2 to Start.
    traps->NextRoad(4);
    traps->NextRoad(5);
    traps->NextRoad(5);
    EXPECT_EQ(stateOf(0), CtrlState::Start) << "Start stays";
    EXPECT_EQ(stateOf(1), CtrlState::Start);
    EXPECT_EQ(stateOf(2), CtrlState::Start);

    // A dead trap takes no step.
    traps->allChildren[2]->isActive = false;
    traps->allChildren[2]->SetCtrlState(CtrlState::End);
    traps->NextRoad(5);
    EXPECT_EQ(stateOf(2), CtrlState::End);

    // Retires the traps up to and including road 4. The repeated call finds them in Destroy
    // already and must not start the hide animation again.
    traps->DestroyChild(4);
    traps->DestroyChild(4);
    EXPECT_EQ(stateOf(0), CtrlState::Destroy);
    EXPECT_EQ(stateOf(1), CtrlState::Destroy);
    EXPECT_EQ(Anim(*traps->allChildren[0], 1).runs, 1) << "the hide animation runs once";
    EXPECT_TRUE(traps->allChildren[0]->isActive) << "retired traps stay alive";
}

TEST_F(RoadPiecesTest, SpinningTrapTurnsOncePerSecond)
{
    GameObject& object = scene().CreateObject("Spinner");
    auto* spinner = object.AddComponent<TrapRotation>();
    GameObject& model = scene().CreateObject("Model", &object);
    // The spinner turns this transform and is given it by hand, before loading.
    spinner->modelTf = &model.transform();
    engine.Load();
    for (int frame = 0; frame < 15; ++frame)
    {
        // Fifteen steps are a quarter of a second, hence a quarter turn.
        spinner->DoUpdate(0.0f, kDt);
    }
    EXPECT_NEAR(model.transform().localEulerAngles().z, 90.0f, 1e-3f);
}

class SceneryTest : public RoadPiecesTest
{
protected:
    // Leaves Load to the tests, because they still have to choose the templates and the layer's
    // depth.
    void SetUp() override
    {
        camera = &scene().CreateObject("Camera");
        // The layer looks its camera up by this tag during Load.
        camera->SetTag("GameCamera");
        camera->transform().SetPosition({1.0f, 20.0f, -10.0f});
        layer = scene().CreateObject("Layer").AddComponent<EnviroimentManager>();
        top = &scene().CreateObject("Top", &layer->gameObject());
        // Pieces are placed this far above the camera: 20 + 4 = 24 at the start of the tests.
        top->transform().SetLocalPosition({0.0f, 4.0f, 0.0f});
        layer->topPos = &top->transform();
        layer->spawnInterval = 3.0f;
    }

    GameObject& Picture(const std::string& name)
    {
        GameObject& prefab = PieceTemplate<EnviroimentController>(name);
        auto* renderer = prefab.AddComponent<Platform::SpriteRenderer>();
        // 100 x 100 pixels of four bytes give the 40000. The pivot is in the middle, so the top
        // edge lies half a picture above the piece's position.
        renderer->sprite = Platform::Sprite::Create(
            std::make_shared<Platform::Texture>(name, 100, 100, std::vector<std::uint8_t>(40000, 255)),
            {0, 0, 100, 100}, {0.5f, 0.5f});
        // The piece needs its renderer to find the top edge of its picture when it decides whether
        // to retire.
        prefab.GetComponent<EnviroimentController>()->sprite = renderer;
        return prefab;
    }

    // Spawns for notes every second from 0 s to 20 s; the names spawned.
    std::vector<std::string> SpawnSong()
    {
        // Starts the layer's spawning afresh; it has to come before the first SpawnChild of a
        // song.
        layer->DoInit();
        for (int second = 0; second <= 20; ++second)
        {
            layer->SpawnChild(Road(second, static_cast<float>(second), NoteType::X2, {2.0f, 0.0f, 5.0f}));
        }
        std::vector<std::string> names;
        for (const auto& handle : layer->allChildren)
        {
            names.push_back(handle->gameObject().name());
        }
        return names;
    }

    GameObject* camera = nullptr;
    GameObject* top = nullptr;
    EnviroimentManager* layer = nullptr;
};

TEST_F(SceneryTest, LayerSpawnsFromTenSecondsEveryIntervalWithItsTemplatesInTurn)
{
    layer->enviPrefabs = {Picture("A").handle(), Picture("B").handle(), Picture("C").handle()};
    engine.Load();
    EXPECT_EQ(layer->gameCameraTransform, &camera->transform());
    EXPECT_EQ(ObjectPool::CountPooled(*layer->enviPrefabs[0]), 2);
    // The spawns fall at 10, 13, 16 and 19 s. Templates are taken in order, and the fourth spawn
    // begins again with the first.
    EXPECT_EQ(SpawnSong(), (std::vector<std::string>{"A", "B", "C", "A"}));
    auto* first = layer->allChildren[0].Get();
    EXPECT_EQ(first->rd->time(), 10.0f);
    EXPECT_EQ(first->ctrlState(), CtrlState::Enable);
    // In front of the road: at the road's x, the camera's height plus the top.
    EXPECT_EQ(first->transform().localPosition(), (Vector3{2.0f, 24.0f, 5.0f}));
    // The piece keeps its own height and the camera's height from the moment it was spawned. Later
    // it retires by comparing the camera with both.
    EXPECT_EQ(first->yStart, 24.0f);
    EXPECT_EQ(first->yCamera, 20.0f);
}

TEST_F(SceneryTest, LayerWithoutTemplatesOrWithEmptyEntriesSpawnsWhatItCan)
{
    engine.Load();
    EXPECT_TRUE(SpawnSong().empty());
    // The song still gives four spawns: an empty entry is passed over without using up a spawn
    // time.
    layer->enviPrefabs = {Picture("A").handle(), {}, Picture("C").handle()};
    EXPECT_EQ(SpawnSong(), (std::vector<std::string>{"A", "C", "A", "C"}));
}

TEST_F(SceneryTest, LayerBehindTheRoadIsPlacedInDepth)
{
    layer->enviPrefabs = {Picture("A").handle()};
    // From the camera at -10 to the layer at 30 are 40 units, four times the camera's distance of
    // 10 from depth 0. That ratio is the factor d used below.
    layer->transform().SetLocalPosition({0.0f, 0.0f, 30.0f});
    layer->isAlwaysCenter = false;
    engine.Load();
    layer->DoInit();
    layer->SpawnChild(Road(10, 10.0f, NoteType::X2, {2.0f, 0.0f, 5.0f}));
    // d = (10 + 30) / 10 = 4: x = 1 + 4 x 2, y = (20 + 4 x 4) / 1.
    EXPECT_EQ(layer->allChildren.at(0)->transform().localPosition(), (Vector3{9.0f, 36.0f, 5.0f}));

    // A camera at depth 0 gives no factor: nothing spawns.
    camera->transform().SetPosition({1.0f, 20.0f, 0.0f});
    layer->SpawnChild(Road(20, 20.0f, NoteType::X2, {2.0f, 0.0f, 5.0f}));
    // The road at 20 s is long past the interval, so it is the missing factor that holds the spawn
    // back.
    EXPECT_EQ(layer->allChildren.size(), 1u);

    layer->isAlwaysCenter = true;
    camera->transform().SetPosition({1.0f, 20.0f, -10.0f});
    layer->SpawnChild(Road(30, 30.0f, NoteType::X2, {2.0f, 0.0f, 5.0f}));
    // A centred layer ignores both the road's x and the camera's x; without the flag this would be
    // 9 again.
    EXPECT_EQ(layer->allChildren.at(1)->transform().localPosition().x, 0.0f);
}

TEST_F(SceneryTest, PieceRetiresOnceTheCameraPassesItsTop)
{
    layer->enviPrefabs = {Picture("A").handle()};
    engine.Load();
    layer->DoInit();
    layer->SpawnChild(Road(10, 10.0f, NoteType::X2, {0.0f, 0.0f, 0.0f}));
    EnviroimentController* piece = layer->allChildren.at(0).Get();
    // The picture's top is 24.5 in the world; retirement above 24.5 + 24 - 20.
    camera->transform().SetPosition({1.0f, 28.5f, -10.0f});
    // At exactly 28.5 the piece stays, because the camera has to be above the limit, not level
    // with it.
    piece->DoUpdate(0.0f, kDt);
    EXPECT_TRUE(piece->isActive);
    camera->transform().SetPosition({1.0f, 28.6f, -10.0f});
    piece->DoUpdate(0.0f, kDt);
    EXPECT_FALSE(piece->isActive);
}

TEST(SceneryCamera, MissingGameCameraIsReported)
{
    // Uses an engine of its own, so that the scene surely has no object tagged GameCamera.
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    engine.scene().CreateObject("Layer").AddComponent<EnviroimentManager>();
    TestSupport::LogCapture log;
    engine.Load();
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Cannot find GameCamera in Scene"));
}

} // namespace
