/*
 * Plays the gameplay scene through its core: notes become road pieces, Init prepares road and
 * music, Ready waits for a touch, and Play advances the clock that spawning, judging and
 * checkpoints follow. A test calls Build, usually StartRun, then raises contacts through
 * TriggerManager or sets the clock by hand, and reads the resulting states, feedback and
 * statistics. Later tests cover continuing from a checkpoint, keeping the music in step with the
 * clock, and giving up when the road or the music does not get ready. Much of the state is static,
 * so the fixture resets it around each test.
 */
#include "gameplay/GameCoreManager.h"
#include "gameplay/GameDebugMode.h"
#include "gameplay/GameStatistics.h"
#include "gameplay/GameplayScene.h"
#include "gameplay/TouchPanelEventScript.h"
#include "music/OnlineDataSample.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/scene/Time.h"
#include "screens/GameUIManager.h"
#include "tests/support/AudioClips.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Platform::Vector3;

// Sets time and type and leaves the other fields at their defaults.
NoteData Note(float time, NoteType type = NoteType::X1)
{
    NoteData note;
    note.atTime = time;
    note.noteType = type;
    return note;
}

// count notes, one every gap seconds from first.
std::vector<NoteData> EvenSong(int count, float first, float gap)
{
    std::vector<NoteData> notes;
    for (int i = 0; i < count; ++i)
    {
        // Note i lies at first + gap * i, so EvenSong(30, 1, 0.5) has note 10 at 6 s. Notes 0, 4,
        // 8 and so on get the second type, so a song mixes both.
        notes.push_back(Note(first + gap * static_cast<float>(i), i % 4 == 0 ? NoteType::X1S : NoteType::X1));
    }
    return notes;
}

// A manager below the core that writes each call into a shared log.
class ProbeManager : public Manager
{
public:
    // While this is null the probe stays silent, so it can be created before a log is attached.
    std::vector<std::string>* calls = nullptr;
    std::string name;
    // The clock value handed to each update; its last entry shows whether the core advanced the
    // clock before or after updating its managers.
    std::vector<float> clocks;

    void DoUpdate(float elapsed, float dt) override
    {
        (void)dt;
        clocks.push_back(elapsed);
        Write("update");
    }
    void DoLateUpdate() override { Write("late"); }
    void DoInit() override { Write("init"); }
    void DoRebornGame(float time) override
    {
        // Rounded to whole seconds, so that the log entry can be compared as text without float
        // digits.
        Write("reborn " + std::to_string(static_cast<int>(std::lround(time))));
    }
    void DoPlayGame() override { Write("play"); }

private:
    void Write(const std::string& what)
    {
        if (calls != nullptr)
        {
            calls->push_back(name + " " + what);
        }
    }
};

// The flags and audio settings are read while the scene is built, so a test sets them before
// Build. The destructor order matters less than TearDown, which detaches the listeners from the
// static events.
class GameCoreTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        // Installs a device made with the default settings. A test that changes audio afterwards
        // installs a new device itself.
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>(audio));
        MusicManager::audioClip = nullptr;
        MusicManager::latency = 0.0f;
    }

    void TearDown() override
    {
        // Both events are static and their lambdas write into this fixture, so they must be
        // detached before it goes away.
        GameStateManager::OnStateChanged.Remove(stateSubscription);
        FeedbackManager::onFeedbackListener.Remove(feedbackSubscription);
        OnlineDataSample::notes.clear();
        GameCoreManager::Speed = Vector3::Zero();
        Platform::Audio::SetDevice(nullptr);
    }

    // The gameplay scene without scenery, with the song's notes and a clip
    // of songLength seconds installed.
    void Build(std::vector<NoteData> notes, float songLength = 30.0f, int sceneryLayers = 0)
    {
        GameplaySceneValues values;
        values.sceneryLayers = sceneryLayers;
        made = GameplayScene::Build(scene(), values);
        // The contacts are raised by hand here: the player's colliders stay
        // far from the road.
        if (!realContacts)
        {
            made.player->transform().SetLocalPosition({1000.0f, 0.0f, 0.0f});
        }
        // The screens' flow by state: the music resumes on Play, a continue
        // writes Init and starts by itself.
        if (withScreens)
        {
            scene().CreateObject("GameUIManager").AddComponent<GameUIManager>();
        }
        OnlineDataSample::notes = std::move(notes);
        engine.Load();
        // Recording starts after the load, so states begins with the first change a test causes
        // and not with those made while loading.
        states = {};
        stateSubscription = GameStateManager::OnStateChanged.Add([this](GameState current, GameState)
                                                                 { states.push_back(current); });
        // The frame is kept beside the state so that a test can measure how long a judgement took
        // to arrive.
        feedbackSubscription = FeedbackManager::onFeedbackListener.Add(
            [this](FeedbackState fs) { sent.emplace_back(fs, Platform::Time::frameCount()); });
        MusicManager::Init(nullptr,
                           TestSupport::LevelClip(0.1f, 48000, static_cast<int>(songLength * 48000.0f)),
                           false, 0.0f);
    }

    // Adds a logging manager below the core. When this happens after Build, the tests call
    // OnThemeManagerChanged before they rely on the probe, so that the core takes it into its
    // list.
    ProbeManager& Probe(const std::string& name, int priority)
    {
        auto& object = scene().CreateObject(name, &made.core->gameObject());
        auto* probe = object.AddComponent<ProbeManager>();
        probe->name = name;
        probe->priority = priority;
        probe->calls = &calls;
        return *probe;
    }

    // Frames until the state is Ready (at most limit); the count, or -1.
    int UntilReady(int limit = 600)
    {
        // Looks at the state after each frame, so a result of 1 means Ready was reached in the
        // first frame. The default limit is 10 s.
        for (int frame = 1; frame <= limit; ++frame)
        {
            Frames(1);
            if (GameStateManager::CurrentState() == GameState::Ready)
            {
                return frame;
            }
        }
        return -1;
    }

    // Brings a built scene to Play the way a player does, by touch. A failed ASSERT in a helper
    // leaves only the helper, so the calling test would continue with a run that has not started.
    void StartRun()
    {
        GameStateManager::Init();
        ASSERT_GT(UntilReady(), 0);
        TouchPanelEventScript::OnDragBeginHandle(Vector3{10.0f, 10.0f, 0.0f});
        ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);
    }

    std::vector<std::shared_ptr<RoadData>>& Road() { return made.road->roadDatas; }

    template <typename Piece>
    Piece* PieceOf(const std::vector<Platform::Handle<Piece>>& pieces, int roadIndex)
    {
        for (const auto& handle : pieces)
        {
            Piece* piece = handle.Get();
            // Searches by the index of the road piece and not by position in the list, since the
            // list holds whichever pieces are alive. Handles of destroyed pieces and pieces
            // without road data are passed over.
            if (piece != nullptr && piece->roadData() && piece->roadData()->index() == roadIndex)
            {
                return piece;
            }
        }
        return nullptr;
    }

    int Count(FeedbackState fs) const
    {
        int n = 0;
        for (const auto& [state, frame] : sent)
        {
            n += state == fs ? 1 : 0;
        }
        return n;
    }

    // A lost run, its checkpoint taken at the clock time at, then, once
    // the music has stopped, the result screen's continue.
    void LoseAndContinueFrom(float at)
    {
        // The checkpoint takes its time from the clock, so setting the clock and then calling
        // DoHit stands for a candy eaten at that moment.
        made.core->elapsed = at;
        made.core->DoHit();
        GameStateManager::WaitGameOver();
        // The screens' music stop (1.5 s) and result are over.
        Frames(100);
        GameStateManager::GameOver();
        GameStateManager::RebornContinue();
        // Without the screens nothing reacts to RebornContinue by writing Init, so it is written
        // here; with them a second Init would be one too many.
        if (!withScreens)
        {
            GameStateManager::Init();
        }
    }

    // Runs frames until the music sounds; the clock then (a large value
    // when it never does within 5 s).
    float ClockWhenTheSongSounds()
    {
        // Up to 300 frames are 5 s. The fallback of 1000 lies far outside the tolerance of the
        // callers' comparisons, so silence fails the test instead of hanging it.
        for (int frame = 0; frame < 300 && !MusicManager::IsPlaying(); ++frame)
        {
            Frames(1);
        }
        return MusicManager::IsPlaying() ? made.core->elapsed : 1000.0f;
    }

    Platform::HeadlessAudioSettings audio;
    // False moves the player far from the road, so that contacts happen only where a test raises
    // them. Set it before Build.
    bool realContacts = false;
    // Adds the manager that resumes the music on Play and starts a continued run without a touch.
    // Set it before Build.
    bool withScreens = false;
    GameplayScene made;
    std::vector<GameState> states;
    std::vector<std::pair<FeedbackState, std::int64_t>> sent;
    std::vector<std::string> calls;
    Platform::EventId stateSubscription = 0;
    Platform::EventId feedbackSubscription = 0;
};

TEST_F(GameCoreTest, FreshRunSpawnsFivePiecesPreRollsAndStartsOnTouch)
{
    Build(EvenSong(20, 1.0f, 0.5f));
    // Touching before the run is ready does nothing.
    TouchPanelEventScript::OnDragBeginHandle(Vector3::Zero());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadMain);

    GameStateManager::Init();
    // -1 means that no piece has been spawned yet; the road is built in the frames that follow
    // Init.
    EXPECT_EQ(made.core->SpawnRoadIndex(), -1);
    EXPECT_EQ(made.core->elapsed, 0.0f);
    EXPECT_FLOAT_EQ(made.core->lengthOfSong, 30.0f);
    const int frames = UntilReady();
    ASSERT_GT(frames, 30) << "the music starts 0.5 s after the road is built";
    // Indices count from 0, so 4 stands for the five pieces found in the road's list.
    EXPECT_EQ(made.core->SpawnRoadIndex(), 4);
    EXPECT_EQ(made.road->allChildren.size(), 5u);
    EXPECT_TRUE(made.candies->allChildren.empty()) << "the queue drains only in Play";
    EXPECT_FALSE(MusicManager::IsPlaying()) << "paused at the clock's position until Play";
    EXPECT_EQ(made.core->actionCount, 20);

    TouchPanelEventScript::OnDragBeginHandle(Vector3::Zero());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_EQ(made.core->CurrentRoadIndex(), 0);
    // The trap index runs two pieces ahead of the road index, here and when a strip is entered or
    // a continued run starts.
    EXPECT_EQ(made.core->CurrentTrapIndex(), 2);
    EXPECT_EQ(made.core->currentRoadData(), Road()[0]);

    // Touch during Play changes nothing; Pause then touch resumes.
    TouchPanelEventScript::OnDragBeginHandle(Vector3::Zero());
    EXPECT_EQ(states.back(), GameState::Play);
    GameStateManager::Pause();
    TouchPanelEventScript::OnDragBeginHandle(Vector3::Zero());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_EQ(made.core->CurrentRoadIndex(), 0) << "a resume is not a new play";

    // Five road pieces queue one candy and one trap entry each, one a frame.
    Frames(12);
    // Five candies and five traps make ten entries at one a frame, so 12 frames are enough to
    // empty the queue.
    EXPECT_EQ(made.candies->allChildren.size(), 5u);
}

TEST_F(GameCoreTest, FrameOrderByPriorityThenReadyThenClock)
{
    Build(EvenSong(20, 1.0f, 0.5f));
    // 'low' and 'tie' share a priority. They are expected in the order in which they were added,
    // below 'high' although that one was added between them.
    Probe("low", 1);
    ProbeManager& high = Probe("high", 200);
    Probe("tie", 1);
    // The probes were added after the scene was loaded, so the core has to collect its managers
    // again before they get any calls.
    made.core->OnThemeManagerChanged();
    StartRun();
    calls.clear();
    Frames(1);
    // The updates of the whole list come before the first late update; the two hooks are not
    // paired per manager.
    EXPECT_EQ(calls, (std::vector<std::string>{"high update", "low update", "tie update", "high late",
                                               "low late", "tie late"}));
    EXPECT_EQ(high.clocks.back(), 0.0f) << "the clock advances after the updates";
    Frames(1);
    // Still one step behind: during the second frame the managers see the time of one frame,
    // because the first frame's step was added after their update.
    EXPECT_FLOAT_EQ(high.clocks.back(), Platform::Time::frameTime());

    // The player is READY from 0.15 s before the current piece's time (1 s).
    const float readyFrom = 1.0f - made.core->timeToReady;
    while (made.core->elapsed + made.core->timeToReady < 1.0f)
    {
        EXPECT_NE(made.player->GetPlayerState(), PlayerState::READY) << made.core->elapsed;
        Frames(1);
    }
    // The loop stops when the clock has just come within range, but the player is set to READY
    // during a frame, from the clock as it stood at that frame's start. One more frame is
    // therefore needed.
    Frames(1);
    EXPECT_EQ(made.player->GetPlayerState(), PlayerState::READY);
    EXPECT_GE(made.core->elapsed, readyFrom);

    // WaitComplete: updates on a frozen clock; late updates in every state.
    GameStateManager::WaitComplete();
    const float frozen = made.core->elapsed;
    calls.clear();
    Frames(2);
    EXPECT_EQ(made.core->elapsed, frozen);
    EXPECT_EQ(high.clocks.back(), frozen);
    // Two frames, two updates: WaitComplete stops the clock but not the managers. GameOver below
    // stops the updates too and leaves the late ones.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "low update"), 2);
    GameStateManager::GameOver();
    calls.clear();
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"high late", "low late", "tie late"}));

    // A destroyed manager is skipped by both hooks.
    high.gameObject().Destroy();
    Frames(1);
    calls.clear();
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"low late", "tie late"}));
}

TEST_F(GameCoreTest, IndicesBeyondTheRoadAreStoredWithoutEffect)
{
    Build(EvenSong(6, 1.0f, 0.5f));
    StartRun();
    // Six notes give the indices 0 to 5, so 6 is the first one past the end.
    made.core->SetSpawnRoadIndex(6);
    made.core->SetSpawnRoadIndex(-3);
    EXPECT_EQ(made.core->SpawnRoadIndex(), -3);
    EXPECT_EQ(made.road->allChildren.size(), 5u);
    made.core->SetCurrentRoadIndex(6);
    // Code that reads the current piece has to expect null here, because the index is stored even
    // when no piece belongs to it.
    EXPECT_EQ(made.core->currentRoadData(), nullptr);
}

struct CandyCase
{
    // Height of the candy above the target. The candy stays at 0 and the target goes to -off, so
    // 0.3 puts the target at -0.3.
    float off;
    FeedbackState judged;
};

TEST_F(GameCoreTest, CandyHeightDecidesPerfectOrNormalAfterTheQueue)
{
    // The first piece at height 0, so that the offsets are exact.
    Build(EvenSong(20, 0.0f, 0.5f));
    StartRun();
    // Candies reach the scene through the delay queue, so a few frames of Play must pass before
    // piece 0 has one.
    Frames(12);
    auto& target = scene().CreateObject("Target");
    // The limit of 0.3 belongs to perfect on both sides; 0.31 above or below is already normal.
    for (const CandyCase& c :
         {CandyCase{0.3f, FeedbackState::ActionPerfect}, CandyCase{-0.3f, FeedbackState::ActionPerfect},
          CandyCase{0.31f, FeedbackState::ActionNormal}, CandyCase{-0.31f, FeedbackState::ActionNormal}})
    {
        CandyController* candy = PieceOf(made.candies->allChildren, 0);
        ASSERT_NE(candy, nullptr);
        ASSERT_EQ(candy->transform().position().y, 0.0f);
        target.transform().SetPosition({0.0f, -c.off, 0.0f});
        sent.clear();
        TriggerManager::OnPlayerMainEnter(candy, &target);
        EXPECT_EQ(made.player->GetPlayerState(), PlayerState::EAT);
        EXPECT_TRUE(sent.empty()) << "judgements wait in the delay queue";
        const std::int64_t contact = Platform::Time::frameCount();
        Frames(6);
        ASSERT_EQ(Count(c.judged), 1) << c.off;
        // A judged candy sends two feedbacks, its grade and a general hit.
        EXPECT_EQ(Count(FeedbackState::ActionHit), 1);
        // Taken in the next frame's late hook, then 0.05 s (3 frames).
        EXPECT_EQ(sent.front().second, contact + 4) << c.off;
        // Leaves EAT again, so that the check in the next round proves a new change and not a
        // leftover.
        made.player->SetPlayerState(PlayerState::IDLE);
    }
}

TEST_F(GameCoreTest, CheckpointFeedbackOnlyWhenTheLevelDiffersFromTheStars)
{
    Build(EvenSong(20, 0.0f, 0.5f));
    StartRun();
    Frames(12);
    auto& target = scene().CreateObject("Target");
    // Piece 0 is at level 0: no checkpoint feedback.
    TriggerManager::OnPlayerMainEnter(PieceOf(made.candies->allChildren, 0), &target);
    Frames(10);
    EXPECT_EQ(Count(FeedbackState::Checkpoint_1), 0);

    // A candy of level 1 raises the stars to 1 once; the next one of that
    // level sends nothing.
    std::shared_ptr<RoadData> levelOne = Road()[2];
    // The level is written into the road data by hand, since this short song would not put these
    // pieces on a known level by itself.
    levelOne->checkpoint = 1;
    Road()[3]->checkpoint = 1;
    TriggerManager::OnPlayerMainEnter(PieceOf(made.candies->allChildren, 2), &target);
    Frames(10);
    // Level 1 against 0 stars sends the feedback and raises the stars to 1. The next candy of
    // level 1 then finds them equal, which is why the count stays at 1.
    EXPECT_EQ(Count(FeedbackState::Checkpoint_1), 1);
    EXPECT_EQ(GameStatistics::Stars(), 1);
    TriggerManager::OnPlayerMainEnter(PieceOf(made.candies->allChildren, 3), &target);
    Frames(10);
    EXPECT_EQ(Count(FeedbackState::Checkpoint_1), 1);
}

TEST_F(GameCoreTest, JudgedFeedbackWaitsWhileNotPlaying)
{
    Build(EvenSong(20, 0.0f, 0.5f));
    StartRun();
    Frames(12);
    auto& target = scene().CreateObject("Target");
    TriggerManager::OnPlayerMainEnter(PieceOf(made.candies->allChildren, 0), &target);
    GameStateManager::Pause();
    // In Play the judgement needs 4 frames, so 20 frames of silence show that the pause holds it
    // back. After Play it arrives and is not lost.
    Frames(20);
    EXPECT_TRUE(sent.empty());
    GameStateManager::Play();
    Frames(6);
    EXPECT_EQ(Count(FeedbackState::ActionHit), 1);
}

TEST_F(GameCoreTest, BalloonLosesOnlyOnArmedTraps)
{
    Build(EvenSong(20, 0.0f, 0.5f));
    StartRun();
    auto& trapObject = scene().CreateObject("Trap");
    auto* trap = trapObject.AddComponent<TrapController>();
    Frames(1);
    for (CtrlState harmless : {CtrlState::None, CtrlState::Awake, CtrlState::Disable, CtrlState::Destroy})
    {
        trap->SetCtrlState(harmless);
        // Contact with the balloon, as opposed to the character, is what ends a run; it does so
        // only in the states of the second list.
        TriggerManager::OnPlayerSubEnter(trap);
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play) << static_cast<int>(harmless);
    }
    // The character touching a trap only plays the hit.
    trap->SetCtrlState(CtrlState::Start);
    TriggerManager::OnPlayerMainEnter(trap, &trapObject);
    EXPECT_EQ(made.player->GetPlayerState(), PlayerState::HIT);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);

    for (CtrlState armed : {CtrlState::Enable, CtrlState::Start, CtrlState::End})
    {
        // The previous round ended in WaitGameOver, so the run is put back into Play before the
        // next contact.
        GameStateManager::Play();
        sent.clear();
        trap->SetCtrlState(armed);
        TriggerManager::OnPlayerSubEnter(trap);
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver) << static_cast<int>(armed);
        // Checked without running a frame: a lost run reports its miss directly, while a candy's
        // judgement goes through the delay queue.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, FeedbackState::ActionMiss);
    }
}

TEST_F(GameCoreTest, EnteringAStripMovesTheIndicesAndLeavingTheLastCompletes)
{
    Build(EvenSong(6, 1.0f, 0.5f));
    StartRun();
    auto& target = scene().CreateObject("Target");
    TriggerManager::OnPlayerMainEnter(PieceOf(made.road->allChildren, 0), &target);
    // Entering piece 0 moves the three indices on by one: spawned from 4 to 5, current from 0 to
    // 1, trap from 2 to 3. That also creates piece 5, which the exit check below needs.
    EXPECT_EQ(made.core->SpawnRoadIndex(), 5);
    EXPECT_EQ(made.core->CurrentRoadIndex(), 1);
    EXPECT_EQ(made.core->CurrentTrapIndex(), 3);

    TriggerManager::OnPlayerMainExit(PieceOf(made.road->allChildren, 4));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play) << "the second-to-last strip";
    TriggerManager::OnPlayerMainExit(PieceOf(made.road->allChildren, 5));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete);
    // Completing the run sets full progress and three stars outright; hardly any clock time has
    // passed and no candy was eaten.
    EXPECT_EQ(GameStatistics::Process(), 1.0f);
    EXPECT_EQ(GameStatistics::Stars(), 3);
}

TEST_F(GameCoreTest, ScoringHooksAndAccuracy)
{
    Build(EvenSong(40, 1.0f, 0.5f));
    StartRun();
    made.core->actionCount = 40;
    for (int i = 0; i < 27; ++i)
    {
        made.core->DoPerfect();
    }
    EXPECT_EQ(GameStatistics::Perfect(), 27);
    made.core->DoNormal();
    // A normal hit ends the streak of perfects in the statistics, while the core's own
    // perfectCount, used for the accuracy, keeps its 27.
    EXPECT_EQ(GameStatistics::Perfect(), 0);
    EXPECT_EQ(GameStatistics::Score(), 1);
    GameStateManager::WaitGameOver();
    // 27 of 40 is 67.5 percent; the fraction is cut off and not rounded up.
    EXPECT_EQ(GameStatistics::Accurate, 67);

    // A miss takes one off a count of 7 but leaves 2, 1 and 0 as they are, so misses alone do not
    // bring the count to zero.
    for (auto [before, after] : {std::pair{7, 6}, std::pair{2, 2}, std::pair{1, 1}, std::pair{0, 0}})
    {
        made.core->perfectCount = before;
        made.core->DoMiss();
        EXPECT_EQ(made.core->perfectCount, after) << before;
    }
    made.core->actionCount = 0;
    made.core->perfectCount = 0;
    // Accuracy is computed when WaitGameOver is entered, so the run has to leave that state and
    // enter it again.
    GameStateManager::Play();
    GameStateManager::WaitGameOver();
    EXPECT_EQ(GameStatistics::Accurate, 0) << "no road pieces divide by 1";
}

TEST_F(GameCoreTest, ContinueResumesFromTheCheckpointsRoadPiece)
{
    Build(EvenSong(30, 1.0f, 0.5f));
    StartRun();
    Frames(10);
    // A judged candy at 6.2 s: the last piece at or before it is piece 10 (6 s).
    made.core->elapsed = 6.2f;
    // Written by hand before the checkpoint is taken, so that the checks after the continue can
    // tell restored values from freshly reset ones.
    GameStatistics::SetScore(40);
    GameStatistics::SetStars(1);
    GameStatistics::Combo = 9;
    made.core->perfectCount = 8;
    made.core->DoHit();
    EXPECT_EQ(made.core->checkpoint.time, 6.2f);
    GameStateManager::WaitGameOver();
    GameStateManager::GameOver();
    ProbeManager& probe = Probe("probe", 0);
    made.core->OnThemeManagerChanged();
    calls.clear();

    GameStateManager::RebornContinue();
    GameStateManager::Init();
    // The clock restarts 2 s before the checkpoint's piece: 6 - 2 = 4. The checkpoint's own time
    // of 6.2 s is not what counts here.
    EXPECT_FLOAT_EQ(made.core->elapsed, 4.0f);
    EXPECT_EQ(made.core->SpawnRoadIndex(), 16) << "pieces 11 to 16";
    // Init leaves both indices on the checkpoint's piece; entering Play moves them to 11 and 13,
    // as a fresh run goes from its start to 0 and 2.
    EXPECT_EQ(made.core->CurrentRoadIndex(), 10);
    EXPECT_EQ(made.core->CurrentTrapIndex(), 10);
    EXPECT_EQ(GameStatistics::Score(), 40);
    EXPECT_EQ(GameStatistics::Combo, 9);
    EXPECT_EQ(GameStatistics::Stars(), 1);
    EXPECT_EQ(made.core->perfectCount, 8);
    // Progress comes from the checkpoint's time and not from the rewound clock, so the player does
    // not see it fall back to 4 s.
    EXPECT_FLOAT_EQ(GameStatistics::Process(), 6.2f / 30.0f);
    // A continue calls the managers' reborn hook with the new clock time in place of their init
    // hook.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "probe reborn 4"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "probe init"), calls.end()) << "the road is not rebuilt";
    (void)probe;

    ASSERT_GT(UntilReady(), 0);
    GameStateManager::Play();
    EXPECT_EQ(made.core->CurrentRoadIndex(), 11);
    EXPECT_EQ(made.core->CurrentTrapIndex(), 13);
    // The queued candies of the six pieces survive the queue's own Init.
    Frames(30);
    EXPECT_NE(PieceOf(made.candies->allChildren, 16), nullptr);
}

// The music against the clock, once both run: what a fresh run leaves ahead
// of the clock is the latency and the frames of the pre-roll.
float MusicAheadOfClock(const GameplayScene& made)
{
    return MusicManager::AudioSourceReal()->time() - made.core->elapsed;
}

TEST_F(GameCoreTest, MusicKeepsWithAClockThatRestartsBelowZero)
{
    withScreens = true;
    // The first note at 1.2 s, as songs made from a player's own audio have:
    // a continue from it restarts the clock at -0.8 s.
    Build(EvenSong(20, 1.2f, 0.5f));
    MusicManager::latency = 0.1f;
    StartRun();
    // Waits until the music has been running beside the clock for a while, so that the difference
    // measured is the settled one.
    while (made.core->elapsed < 0.5f)
    {
        Frames(1);
    }
    const float fresh = MusicAheadOfClock(made);
    EXPECT_GT(fresh, MusicManager::latency);
    // Up to two frames on top of the latency are accepted for the pre-roll, so the lead must lie
    // between 0.1 and about 0.133 s.
    EXPECT_LT(fresh, MusicManager::latency + 2.0f / 60.0f);

    LoseAndContinueFrom(1.25f);
    // The last note at or before 1.25 s is the first one, at 1.2 s, and 2 s before that is -0.8.
    // The clock then counts up through zero, where the song has no position yet.
    EXPECT_FLOAT_EQ(made.core->elapsed, -0.8f);
    ASSERT_GT(UntilReady(), 0);
    // The screens start the run by themselves.
    while (GameStateManager::CurrentState() != GameState::Play)
    {
        Frames(1);
    }
    // The song is heard from the frame in which the clock reaches 0 (less
    // the pre-roll's lead).
    EXPECT_NEAR(ClockWhenTheSongSounds(), 0.0f, 1.0f / 60.0f + 1e-4f);
    while (made.core->elapsed < 0.5f)
    {
        Frames(1);
    }
    EXPECT_TRUE(MusicManager::IsPlaying());
    // The lead after a continue must equal that of the fresh run to within a millisecond, or the
    // notes would drift from the song with each continue.
    EXPECT_NEAR(MusicAheadOfClock(made), fresh, 1e-3f);
    // The fade-in waited for the song: it is still rising half a second in.
    EXPECT_GT(MusicManager::AudioSourceReal()->volume(), 0.0f);
    EXPECT_LT(MusicManager::AudioSourceReal()->volume(), MusicManager::MaxVolume());
}

TEST_F(GameCoreTest, PauseBeforeTheClockReachesZeroKeepsTheMusicWithIt)
{
    withScreens = true;
    Build(EvenSong(20, 1.2f, 0.5f));
    StartRun();
    Frames(30);
    const float fresh = MusicAheadOfClock(made);
    LoseAndContinueFrom(1.25f);
    ASSERT_GT(UntilReady(), 0);
    while (GameStateManager::CurrentState() != GameState::Play)
    {
        Frames(1);
    }
    // 12 frames are 0.2 s, so the clock is still about 0.6 s below zero when the pause begins.
    Frames(12);
    GameStateManager::Pause();
    // 1.5 s of pause is longer than the time left until zero. A music start that kept counting
    // through the pause would be heard by the next check.
    Frames(90);
    EXPECT_FALSE(MusicManager::IsPlaying());
    TouchPanelEventScript::OnDragBeginHandle(Vector3::Zero());
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);
    // After the touch the song must still wait for the clock to reach zero, so the pause shifts
    // both by the same amount.
    EXPECT_NEAR(ClockWhenTheSongSounds(), 0.0f, 1.0f / 60.0f + 1e-4f);
    while (made.core->elapsed < 0.5f)
    {
        Frames(1);
    }
    EXPECT_NEAR(MusicAheadOfClock(made), fresh, 1e-3f);
}

struct LastPieceCase
{
    // Becomes part of the generated test's name, so it must be unique in the list and free of
    // spaces.
    const char* name;
    // Where the last piece's trap stands, beside the piece's start.
    float trapX;
    GameState end;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes;
// it has to stay in the namespace of the struct.
void PrintTo(const LastPieceCase& c, std::ostream* os)
{
    *os << c.name;
}

class GameCoreLastPiece : public GameCoreTest, public testing::WithParamInterface<LastPieceCase>
{
};

// A continue whose checkpoint is the last piece: that piece comes back, so
// the run still ends, by leaving its strip or by the balloon meeting its trap.
TEST_P(GameCoreLastPiece, ContinueFromItCanStillEnd)
{
    const LastPieceCase& c = GetParam();
    // Set before Build, which would otherwise move the player away and leave no strip or trap to
    // touch.
    realContacts = true;
    Build(EvenSong(8, 1.0f, 0.5f));
    StartRun();
    const std::shared_ptr<RoadData> last = Road().back();
    ASSERT_EQ(last->index(), 7);
    // Replaces the piece's own traps with a single one, so that the offset alone decides how the
    // run ends: 0 puts it at the piece's start, 4 puts it beside the path.
    last->traps = {Vector3{last->start.x + c.trapX, last->start.y - 1.0f, 0.0f}};
    LoseAndContinueFrom(last->time() + 0.05f);
    const int score = GameStatistics::Score();
    // The eighth note lies at 1 + 7 * 0.5 = 4.5 s, so the clock restarts at 2.5 s.
    EXPECT_FLOAT_EQ(made.core->elapsed, last->time() - 2.0f);
    ASSERT_GT(UntilReady(), 0);
    TouchPanelEventScript::OnDragBeginHandle(Vector3::Zero());
    int frames = 0;
    // The limit of 10 s turns a run that does not end into a failed check instead of an endless
    // loop.
    while (GameStateManager::CurrentState() == GameState::Play && frames < 600)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(GameStateManager::CurrentState(), c.end) << "after " << frames << " frames";
    EXPECT_EQ(PieceOf(made.candies->allChildren, 7), nullptr) << "its candy is in the checkpoint";
    // The last candy was already counted before the checkpoint, so finishing the piece again must
    // not add to the score.
    EXPECT_EQ(GameStatistics::Score(), score);
}

INSTANTIATE_TEST_SUITE_P(TrapPlaces, GameCoreLastPiece,
                         testing::Values(LastPieceCase{"OffThePath", 4.0f, GameState::WaitComplete},
                                         LastPieceCase{"UnderTheBalloon", 0.0f, GameState::WaitGameOver}),
                         [](const testing::TestParamInfo<LastPieceCase>& info) { return info.param.name; });

struct AbandonCase
{
    const char* name;
    // True abandons the Init of a continue, false that of a fresh run; the two get ready by
    // different steps.
    bool continued;
    // Frames of Init before the back action.
    int framesInInit;
    // The music has started its (silent) pre-roll by then.
    bool preRolling;
};

void PrintTo(const AbandonCase& c, std::ostream* os)
{
    *os << c.name;
}

class GameCoreAbandon : public GameCoreTest, public testing::WithParamInterface<AbandonCase>
{
};

// Going back to the main screen during Init ends the ready step: nothing it
// scheduled reaches Ready (or, after a continue, the automatic Play), the
// music does not start, and the next run gets ready as usual.
TEST_P(GameCoreAbandon, IdleDuringInitEndsTheReadyStep)
{
    const AbandonCase& c = GetParam();
    withScreens = true;
    Build(EvenSong(30, 1.0f, 0.5f));
    MusicManager::latency = 0.2f;
    if (c.continued)
    {
        StartRun();
        Frames(10);
        // With the screens present the helper writes no Init, and the check below confirms that
        // the screens did.
        LoseAndContinueFrom(6.2f);
    }
    else
    {
        GameStateManager::Init();
    }
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Init);
    Frames(c.framesInInit);
    // These checks guard the case itself: if the timing of Init changed, the back action would
    // fall into another moment than the one its name promises.
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Init);
    ASSERT_EQ(MusicManager::IsPlaying(), c.preRolling);
    TestSupport::LogCapture log;
    states.clear();
    GameStateManager::Idle(false);
    // 7 s, longer than the 400 frames in which MusicThatNeverStartsReturnsToTheMainScreen sees the
    // wait for the music give up, so a leftover step would have had time to change the state.
    Frames(420);
    EXPECT_EQ(states, (std::vector<GameState>{GameState::Idle}));
    EXPECT_FALSE(MusicManager::IsPlaying());
    // An abandoned step that later reported a failure would show up here even if it left the state
    // alone.
    for (const TestSupport::LogEntry& entry : log.Entries())
    {
        EXPECT_NE(entry.level, Platform::LogLevel::Error) << entry.message;
    }

    // A new run is not held back by the abandoned one.
    GameStateManager::Init();
    EXPECT_GT(UntilReady(), 0);
}

// The music starts about 30 frames after a fresh road is built, so 10 frames fall before that and
// 36 after it.
INSTANTIATE_TEST_SUITE_P(Moments, GameCoreAbandon,
                         testing::Values(AbandonCase{"FreshWhileTheRoadIsBuilt", false, 0, false},
                                         AbandonCase{"FreshBeforeTheMusicStarts", false, 10, false},
                                         AbandonCase{"FreshWhileTheMusicPreRolls", false, 36, true},
                                         AbandonCase{"ContinueBeforeTheMusicStarts", true, 0, false},
                                         AbandonCase{"ContinueWhileTheMusicPreRolls", true, 34, true}),
                         [](const testing::TestParamInfo<AbandonCase>& info) { return info.param.name; });

TEST_F(GameCoreTest, ContinueWithoutACandyIsAFreshStart)
{
    Build(EvenSong(20, 1.0f, 0.5f));
    StartRun();
    Frames(30);
    GameStateManager::WaitGameOver();
    GameStateManager::GameOver();
    GameStateManager::RebornCheckPoint();
    GameStateManager::Init();
    // No candy was judged, so there is no checkpoint time to go back to, and even a reborn state
    // followed by Init takes the path of a new run: clock 0, nothing spawned.
    EXPECT_EQ(made.core->elapsed, 0.0f);
    EXPECT_EQ(made.core->SpawnRoadIndex(), -1);
    EXPECT_FALSE(made.road->isLoaded) << "the road is built again";
    EXPECT_GT(UntilReady(), 0);
}

TEST_F(GameCoreTest, CheckpointBeforeTheFirstPieceReturnsToTheMainScreen)
{
    Build(EvenSong(20, 1.0f, 0.5f));
    StartRun();
    // The first piece lies at 1 s, so no piece is at or before 0.5 s and the continue has nothing
    // to start from.
    made.core->elapsed = 0.5f;
    made.core->DoHit();
    GameStateManager::WaitGameOver();
    states.clear();
    TestSupport::LogCapture log;
    GameStateManager::Init();
    EXPECT_TRUE(
        log.Contains(Platform::LogLevel::Error, "Cannot reborn cause cannot find RoadData at: 0.5 s"));
    // The nested changes are heard first.
    EXPECT_EQ(states, (std::vector<GameState>{GameState::None, GameState::Idle, GameState::Init}));
    // Idle resets the checkpoint.
    EXPECT_EQ(made.core->checkpoint.time, 0.0f);
}

TEST_F(GameCoreTest, RestartAndNextResetTheCheckpointTheContinueStatesKeepIt)
{
    Build(EvenSong(20, 1.0f, 0.5f));
    StartRun();
    // Any positive time would do: the checks below read a checkpoint time above 0 as kept and 0 as
    // reset.
    made.core->elapsed = 3.0f;
    for (auto [state, kept] :
         {std::pair{GameState::RebornContinue, true}, std::pair{GameState::RebornCheckPoint, true},
          std::pair{GameState::WaitGameOver, true}, std::pair{GameState::Restart, false},
          std::pair{GameState::Next, false}})
    {
        made.core->DoHit();
        // Slowed on purpose, so that a state which restores normal speed can be told from one that
        // leaves it alone. WaitGameOver is left out of that check.
        Platform::Time::SetTimeScale(0.5f);
        GameStateManager::SetCurrentState(state);
        EXPECT_EQ(made.core->checkpoint.time > 0.0f, kept) << static_cast<int>(state);
        if (state != GameState::WaitGameOver)
        {
            EXPECT_EQ(Platform::Time::timeScale(), 1.0f) << static_cast<int>(state);
        }
        Platform::Time::SetTimeScale(1.0f);
    }
}

TEST_F(GameCoreTest, EmptyNotesGiveUpAfterTenSeconds)
{
    Build({});
    TestSupport::LogCapture log;
    GameStateManager::Init();
    int frames = 0;
    // Ends when Init is left; 1200 frames are twice the expected wait and stop the loop should
    // that not happen.
    while (GameStateManager::CurrentState() == GameState::Init && frames < 1200)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(states, (std::vector<GameState>{GameState::Init, GameState::None, GameState::Idle}));
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "roadManager load failed...."));
    // 10 s are 600 frames, plus the one in which the state changes; a frame either way is accepted
    // for rounding.
    EXPECT_NEAR(frames, 601, 1);
}

TEST_F(GameCoreTest, MusicThatNeverStartsReturnsToTheMainScreen)
{
    audio.startNever = true;
    // SetUp installed its device before startNever was set, so a new one is made with the changed
    // settings.
    Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>(audio));
    Build(EvenSong(20, 1.0f, 0.5f));
    GameStateManager::Init();
    // About 6.7 s, in which the wait for the music has to end by itself. The run goes to Idle
    // without having been Ready.
    Frames(400);
    EXPECT_EQ(states, (std::vector<GameState>{GameState::Init, GameState::None, GameState::Idle}));
}

TEST_F(GameCoreTest, ASongOfNoLengthGivesProgressZero)
{
    Build(EvenSong(20, 1.0f, 0.5f), 0.0f);
    GameStateManager::Init();
    EXPECT_EQ(made.core->lengthOfSong, 0.0f);
    EXPECT_EQ(GameStatistics::Process(), 0.0f);
    // A plain division by the length would give infinity at 3 s and not-a-number at 0 s, and
    // either would spread into whatever shows the progress.
    EXPECT_EQ(made.core->ProgressAt(3.0f), 0.0f);
    EXPECT_FALSE(std::isnan(made.core->ProgressAt(0.0f)));
}

TEST_F(GameCoreTest, DebugSwitchesTurnSpawningOffByLayerPosition)
{
    GameplaySceneValues values;
    values.sceneryLayers = 2;
    // Builds the scene directly and not through the fixture's Build: no notes, music or run are
    // needed, only the layers.
    made = GameplayScene::Build(scene(), values);
    engine.Load();
    GameDebugMode::OnCandyActiveChanged(false);
    GameDebugMode::OnTrapActiveChanged(false);
    GameDebugMode::OnCloudFarActiveChanged(false);
    // No layer at position 3: ignored.
    GameDebugMode::OnRockFarActiveChanged(false);
    EXPECT_TRUE(made.candies->ignoreSpawnChild);
    EXPECT_TRUE(made.traps->ignoreSpawnChild);
    // The switch for the far clouds reaches the second layer and leaves the first untouched, since
    // layers are picked by position in the list.
    EXPECT_FALSE(made.scenery[0]->ignoreSpawnChild);
    EXPECT_TRUE(made.scenery[1]->ignoreSpawnChild);
    GameDebugMode::OnCandyActiveChanged(true);
    EXPECT_FALSE(made.candies->ignoreSpawnChild);
}

} // namespace
