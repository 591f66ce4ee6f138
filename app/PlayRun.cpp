/*
 * Plays one song from scene building to final figures. PlayRun owns the engine and the scene; on
 * each Step the AutoPlayer, present only on a headless backend, scripts pointer events for the
 * coming frame before the engine runs it. RunRecord listens to state and feedback events from just
 * before the load, and its Result joins those counts with the game statistics. Much of the state
 * is static and shared with the game (notes, clips, statistics, current state), so Start clears
 * earlier leftovers first, and StartSong or StartStage must follow it.
 */
#include "app/PlayRun.h"

#include "data/DataManager.h"
#include "data/FileExtend.h"
#include "foundation/LocalizedManager.h"
#include "gameplay/FeedbackManager.h"
#include "gameplay/GameStatistics.h"
#include "gameplay/PlayerDragController.h"
#include "music/MidiCreator.h"
#include "music/MidiHelper.h"
#include "music/OnlineDataSample.h"
#include "music/beatloom/BeatTracker.h"
#include "music/beatloom/Chromagram.h"
#include "music/beatloom/OnsetDetector.h"
#include "music/beatloom/RhythmAnalyzer.h"
#include "platform/scene/Time.h"
#include "platform/ui/Screen.h"
#include "screens/UILoadGame.h"
#include "ui/PopupMes.h"
#include "ui/UIToast.h"

#include <algorithm>
#include <chrono>

// --- The player ---------------------------------------------------------------

namespace
{

float ScreenWidth()
{
    return static_cast<float>(Platform::Screen::width());
}

float ScreenHeight()
{
    return static_cast<float>(Platform::Screen::height());
}

} // namespace

AutoPlayer::AutoPlayer(Platform::HeadlessBackend& backend, const GameplayScene& scene, PlayerKind kind)
    : input(backend), made(scene), kind(kind)
{
}

// Reverses the conversion in Press: the point lies at the camera's own height and at the drag's
// touch depth along z, so only x varies. Both directions must use the same depth, or a slide would
// cover the wrong world distance.
Platform::Vector3 AutoPlayer::ScreenAt(float worldX) const
{
    const Platform::Transform& camera = made.touchCamera->transform();
    const Platform::Vector3 eye = camera.position();
    const Platform::Vector3 world{worldX, eye.y, eye.z + PlayerDragController::kTouchDepth};
    Platform::Vector3 screen = made.touchCamera->WorldToScreenPoint(world, ScreenWidth(), ScreenHeight());
    screen.z = 0.0f;
    return screen;
}

void AutoPlayer::Press(std::int64_t frame)
{
    // The finger comes down at the middle of the screen, where the player is.
    const Platform::Vector3 centre{ScreenWidth() * 0.5f, ScreenHeight() * 0.5f, 0.0f};
    input.AddPointerDown(frame, centre);
    fingerX = made.touchCamera
                  ->ScreenToWorldPoint({centre.x, centre.y, PlayerDragController::kTouchDepth}, ScreenWidth(),
                                       ScreenHeight())
                  .x;
    // Reading the player's real x here makes the first slide after any touch start from where the
    // player is, not from an older target.
    steeredX = made.drag->LocalX();
    touching = true;
    // Unlike touching, this is not reset by Release, so the lazy player presses once in this
    // object's lifetime.
    touchedOnce = true;
}

void AutoPlayer::Release(std::int64_t frame)
{
    input.AddPointerUp(frame, ScreenAt(fingerX));
    touching = false;
}

void AutoPlayer::Plan()
{
    // Plan runs before the engine's step, so events are stamped with the frame that is about to
    // begin.
    const std::int64_t next = Platform::Time::frameCount() + 1;
    const GameState state = GameStateManager::CurrentState();
    const bool running = state == GameState::Ready || state == GameState::Play;
    if (kind == PlayerKind::Lazy)
    {
        // One tap starts the run; the finger never comes back.
        if (touching)
        {
            Release(next);
        }
        else if (state == GameState::Ready && !touchedOnce)
        {
            Press(next);
        }
        return;
    }
    if (!running)
    {
        // Any state outside Ready and Play, a pause for example, lifts the finger; a new press
        // follows when the run resumes.
        if (touching)
        {
            Release(next);
        }
        return;
    }
    if (!touching)
    {
        // Press and drag never share a frame: the first slide can come with the next Plan at the
        // earliest.
        Press(next);
        return;
    }
    // The pointer may be empty, in which case the finger rests where it is.
    const std::shared_ptr<RoadData>& ahead = made.core->currentRoadData();
    if (state != GameState::Play || !ahead)
    {
        return;
    }
    // The drag moves the player's target by the finger's travel times the
    // drag gain, so the finger slides by the wanted change over the gain.
    const float wanted = ahead->start.x;
    if (wanted != steeredX)
    {
        // With a gain of 2, a piece 1.0 to the right of the last target moves the finger by 0.5.
        // An unchanged target scripts no event, and remembering it keeps the same change from
        // being applied twice.
        fingerX += (wanted - steeredX) / made.drag->dragDelta;
        steeredX = wanted;
        input.AddPointerDrag(next, ScreenAt(fingerX));
    }
}

// --- The run ------------------------------------------------------------------

PlayRun::PlayRun(PlayOptions options) : settings(options)
{
    auto backend = std::make_unique<Platform::HeadlessBackend>(settings.seed);
    // Taken before the move: the engine owns the backend from then on, and this pointer is valid
    // only as long as the engine is.
    headless = backend.get();
    running = std::make_unique<Platform::Engine>(std::move(backend));
}

PlayRun::PlayRun(PlayOptions options, std::unique_ptr<Platform::Backend> window)
    : settings(options), running(std::make_unique<Platform::Engine>(std::move(window)))
{
}

PlayRun::~PlayRun()
{
    // Ends the record's subscriptions and restores the statistics clock before the shared notes
    // are emptied.
    record.reset();
    OnlineDataSample::notes.clear();
}

void ForgetEarlierRuns()
{
    MusicManager::audioClip = nullptr;
    OnlineDataSample::clip = nullptr;
    OnlineDataSample::notes.clear();
    DataManager::Clear();
}

void PlayRun::Start()
{
    ForgetEarlierRuns();
    Platform::Scene& world = running->scene();
    made = GameplayScene::Build(world);
    Platform::GameObject& screensObject = world.CreateObject("GameUIManager");
    flow = screensObject.AddComponent<GameUIManager>();
    score = screensObject.AddComponent<UIScore>();
    if (settings.prepareStages)
    {
        // These parts serve StartStage. Without them the caller supplies notes and clip through
        // StartSong.
        auto* data = world.CreateObject("DataManager").AddComponent<DataManager>();
        data->UseBuiltInAssets();
        Platform::GameObject& loaders = world.CreateObject("Loaders");
        loaders.AddComponent<FileExtend>();
        loaders.AddComponent<MidiHelper>();
        loaders.AddComponent<LocalizedManager>();
        Platform::GameObject& ui = world.CreateObject("UI");
        ui.AddComponent<UILoadGame>();
        ui.AddComponent<UIToast>();
        ui.AddComponent<PopupMes>();
        world.CreateObject("OnlineDataSample").AddComponent<OnlineDataSample>();
        // Notes of a stage with audio only come from the analysis.
        Platform::GameObject& creator = world.CreateObject("MidiCreator");
        creator.AddComponent<BeatLoom::RhythmAnalyzer>();
        creator.AddComponent<BeatLoom::OnsetDetector>();
        creator.AddComponent<BeatLoom::BeatTracker>();
        creator.AddComponent<BeatLoom::Chromagram>();
        creator.AddComponent<MidiCreator>();
    }
    // A window backend leaves this pointer null, so no player is made and Step goes straight to
    // the engine.
    if (headless != nullptr)
    {
        autoPlayer = std::make_unique<AutoPlayer>(*headless, made, settings.player);
    }
    // Created before Load so that it hears every state change the load causes.
    record = std::make_unique<RunRecord>();
    running->Load();
}

void PlayRun::StartSong(std::vector<NoteData> notes, Platform::AudioClipPtr clip)
{
    // Notes and clip are put in place before Init is written, because listeners to that state may
    // read them at once.
    OnlineDataSample::notes = std::move(notes);
    MusicManager::Init(nullptr, std::move(clip), false, 0.0f);
    started = true;
    GameStateManager::Init();
}

bool PlayRun::StartStage(const std::string& id)
{
    const auto stages = DataManager::StageDatas();
    // An empty id picks the catalogue's current stage. A missing catalogue or unknown id ends in
    // false, with neither the current stage nor the state touched.
    const auto stage = stages ? (id.empty() ? stages->Current() : stages->FindId(id)) : nullptr;
    if (!stage)
    {
        return false;
    }
    stages->SetCurrent(stage);
    // From here on Idle means the run was given up; Finished ignores an Idle that comes before
    // this.
    started = true;
    GameStateManager::LoadGame();
    return true;
}

void PlayRun::Quit()
{
    running->Quit();
}

float PlayRun::SongProgress() const
{
    return SongProgressOf(made);
}

void PlayRun::Step()
{
    if (autoPlayer)
    {
        autoPlayer->Plan();
    }
    running->Step();
    // Called after the step, so the callback sees the frame's finished state.
    if (onFrame)
    {
        onFrame();
    }
}

bool PlayRun::Finished() const
{
    const GameState state = GameStateManager::CurrentState();
    // The limit is compared with the whole frame count, including frames spent loading, not with
    // the frames since Play.
    return state == GameState::Complete || state == GameState::GameOver ||
           (started && state == GameState::Idle) || Platform::Time::frameCount() >= settings.frameLimit ||
           running->quitRequested();
}

PlayResult PlayRun::Result() const
{
    // Before Start there is no record, and the defaults are returned.
    return record ? record->Result() : PlayResult{};
}

// --- The record of a run ------------------------------------------------------

RunRecord::RunRecord()
{
    // The run's play time is game time, so a run reports the same seconds
    // however fast it went.
    GameStatistics::clock = []
    {
        // The reading is the clock's epoch plus the game's seconds, so only the difference between
        // two readings has meaning.
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<double>(Platform::Time::timeSinceStart())));
    };
    stateSubscription = GameStateManager::OnStateChanged.Add(
        [this](GameState current, GameState)
        {
            const double now = Platform::Time::unscaledTimeSinceStart();
            const std::int64_t frame = Platform::Time::frameCount();
            if (current == GameState::LoadGame || current == GameState::Restart)
            {
                perfects = 0;
                // The two times keep their old values; Result reads them only when the matching
                // frame is not negative.
                startFrame = -1;
                endFrame = -1;
                endState = GameState::None;
            }
            else if (current == GameState::Play && startFrame < 0)
            {
                startTime = now;
                startFrame = frame;
            }
            else if ((current == GameState::Complete || current == GameState::GameOver) && startFrame >= 0)
            {
                endTime = now;
                endFrame = frame;
                endState = current;
            }
        });
    perfectSubscription = FeedbackManager::onFeedbackListener.Add(
        [this](FeedbackState fs)
        {
            if (fs == FeedbackState::ActionPerfect)
            {
                ++perfects;
            }
        });
}

RunRecord::~RunRecord()
{
    // The listeners capture this object, so they must be gone before it is; the statistics return
    // to wall-clock time.
    GameStatistics::clock = &std::chrono::system_clock::now;
    FeedbackManager::onFeedbackListener.Remove(perfectSubscription);
    GameStateManager::OnStateChanged.Remove(stateSubscription);
}

PlayResult RunRecord::Result() const
{
    PlayResult result;
    result.score = GameStatistics::Score();
    result.stars = GameStatistics::Stars();
    result.accuracy = GameStatistics::Accurate;
    result.rank = GameStatistics::Rank();
    result.perfects = perfects;
    result.bestCombo = GameStatistics::Combo;
    result.completed = Ended() && endState == GameState::Complete;
    result.lost = Ended() && endState == GameState::GameOver;
    // A run given up before its end ends now; one that never started lasted nothing.
    if (Started())
    {
        // Start and end are both unscaled time, so a changed time scale does not distort the
        // length.
        result.seconds = (Ended() ? endTime : Platform::Time::unscaledTimeSinceStart()) - startTime;
        result.frames = (Ended() ? endFrame : Platform::Time::frameCount()) - startFrame;
    }
    return result;
}

float SongProgressOf(const GameplayScene& scene)
{
    // The song ends with the last piece passed: the game clock stops short
    // of the clip's length there, and the music fades out.
    const GameState state = GameStateManager::CurrentState();
    if (state == GameState::WaitComplete || state == GameState::Complete)
    {
        return 1.0f;
    }
    // Every other state, GameOver included, reports where the clock stands, held within 0 and 1.
    return std::clamp(scene.core->ProgressAt(scene.core->elapsed), 0.0f, 1.0f);
}
