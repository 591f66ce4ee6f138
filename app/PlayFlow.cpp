/*
 * Drives one stage through the game's scene, frame by frame, on a headless or a window backend.
 * Start has to come first, since it builds the scene and the record that the other methods read;
 * WaitForData then steps until the saved game is there, and Play starts the stage. Step feeds
 * scripted input before the engine runs and copies the result after it, while Finished decides
 * from the shared game state when to stop.
 */
#include "app/PlayFlow.h"

#include "app/scene/SceneParts.h"
#include "data/DataManager.h"
#include "gameplay/GameStateManager.h"
#include "music/OnlineDataSample.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "screens/PopupStage.h"
#include "screens/UIGameOver.h"
#include "screens/UIProcess.h"
#include "ui/UIAnimation.h"

namespace
{

// Half a second between touches on "No thanks".
constexpr std::int64_t kRetouchFrames = 30;

} // namespace

PlayFlow::PlayFlow(PlayOptions options) : settings(options)
{
    auto backend = std::make_unique<Platform::HeadlessBackend>(settings.seed);
    // Taken before the engine gets ownership. A non-null headless is also how the other methods
    // tell this mode from a window, where it stays null.
    headless = backend.get();
    running = std::make_unique<Platform::Engine>(std::move(backend));
}

PlayFlow::PlayFlow(PlayOptions options, std::unique_ptr<Platform::Backend> window)
    : settings(options), running(std::make_unique<Platform::Engine>(std::move(window)))
{
}

PlayFlow::~PlayFlow()
{
    record.reset();
    // Filled only by a headless Start, so a window flow leaves the shared clock alone.
    if (previousClock)
    {
        DateTimeConverter::clock = previousClock;
    }
    OnlineDataSample::notes.clear();
}

void PlayFlow::Start()
{
    ForgetEarlierRuns();
    // The bar's shared state lives for the process, as the run's data does.
    UIProcess::status = UIAnimStatus::IsHide;
    if (headless != nullptr)
    {
        // The old clock is saved before FollowFrameClock replaces it, and the replacement is in
        // place before the scene is built.
        previousClock = DateTimeConverter::clock;
        GameScene::FollowFrameClock();
    }
    made = GameScene::Build(running->scene());
    if (headless != nullptr)
    {
        autoPlayer = std::make_unique<AutoPlayer>(*headless, made.gameplay, settings.player);
    }
    record = std::make_unique<RunRecord>();
    running->Load();
}

bool PlayFlow::WaitForData()
{
    // The data is looked for before the limit, so data that arrives on the very last allowed frame
    // still counts.
    while (DataManager::UserData() == nullptr)
    {
        if (running->quitRequested() || Platform::Time::frameCount() >= settings.frameLimit)
        {
            return false;
        }
        Step();
    }
    return true;
}

void PlayFlow::Play(const std::shared_ptr<StageData>& stage)
{
    // From here on Finished takes a return to Idle as the end.
    playing = true;
    PopupStage::PlayStage(stage);
    // The run covers the splash as start-up's own first play does.
    if (made.splash != nullptr)
    {
        made.splash->Hide();
    }
}

void PlayFlow::DeclineContinue()
{
    const UIGameOver* screen = made.result;
    const Platform::Button* decline = screen != nullptr ? screen->noThanksButton : nullptr;
    // Nothing is touched until the offer is on screen and its count-down has run to its maximum.
    if (GameStateManager::CurrentState() != GameState::GameOver || decline == nullptr ||
        !decline->gameObject().activeInHierarchy() ||
        screen->rebornElapsedTime < static_cast<float>(screen->rebornElapsedMaxTime))
    {
        return;
    }
    // A touch that found the panel still moving is given again a moment later.
    const std::int64_t next = Platform::Time::frameCount() + 1;
    // After a touch at frame 100 the next one is possible at frame 130; the -1 start lets the
    // first through at once.
    if (declinedAt >= 0 && next - declinedAt < kRetouchFrames)
    {
        return;
    }
    declinedAt = next;
    // Corners 0 and 2 lie opposite each other, so their mean is the middle: (100, 40) and (300,
    // 120) give (200, 80).
    const auto corners = decline->gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
    const Platform::Vector3 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f,
                                   0.0f};
    // The press is set for the coming frame and the release for the one after, so they arrive as
    // two separate events.
    headless->AddPointerDown(next, centre);
    headless->AddPointerUp(next + 1, centre);
}

void PlayFlow::Step()
{
    // Input is planned before the engine steps, because it is scripted for the frame about to run.
    if (autoPlayer)
    {
        autoPlayer->Plan();
        DeclineContinue();
    }
    running->Step();
    // A run that goes on after a continue can end again; a changed end frame replaces the earlier
    // result.
    if (record && record->EndFrame() != endedFrame)
    {
        // Taken once the frame of the end is over, as the game left it.
        endedFrame = record->EndFrame();
        ended = record->Result();
    }
    if (onFrame)
    {
        onFrame();
    }
}

bool PlayFlow::ResultShown() const
{
    const GameState state = GameStateManager::CurrentState();
    const Platform::Button* back = made.result != nullptr ? made.result->backButton : nullptr;
    return (state == GameState::Complete || state == GameState::GameOver) && back != nullptr &&
           back->gameObject().activeInHierarchy();
}

bool PlayFlow::Finished() const
{
    if (running->quitRequested())
    {
        return true;
    }
    // Without the playing flag, an Idle state before Play would count as the end.
    if (playing && GameStateManager::CurrentState() == GameState::Idle)
    {
        return true;
    }
    if (headless == nullptr)
    {
        return false;
    }
    // The run's end alone is not enough: the result screen must show its back button too, unless
    // the frame limit comes first.
    return (record && record->Ended() && ResultShown()) ||
           Platform::Time::frameCount() >= settings.frameLimit;
}

PlayResult PlayFlow::Result() const
{
    if (record && record->Ended())
    {
        // The copy taken at the end is returned, so frames stepped afterwards do not alter the
        // result.
        return ended;
    }
    return record ? record->Result() : PlayResult{};
}

float PlayFlow::SongProgress() const
{
    return SongProgressOf(made.gameplay);
}

void PlayFlow::Quit()
{
    running->Quit();
}
