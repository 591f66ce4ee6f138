// Stage preparation: every source of audio and notes, the gate of the
// loading overlay, and what the player sees when a load fails.
#include "data/DataAssets.h"
#include "data/FileExtend.h"
#include "foundation/LocalizedManager.h"
#include "gameplay/GameStateManager.h"
#include "music/MidiHelper.h"
#include "music/MusicManager.h"
#include "music/OnlineDataSample.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/io/DataFolder.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Preferences.h"
#include "platform/io/Resources.h"
#include "platform/net/Network.h"
#include "platform/ui/Selectable.h"
#include "screens/GameUIManager.h"
#include "screens/UILoadGame.h"
#include "tests/support/AudioClips.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"
#include "ui/PopupMes.h"
#include "ui/UIToast.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>

namespace
{

using Platform::NetworkReachability;

const std::string DownloadFirstTime = "Downloading the song for the first time...";
const std::string SomethingWrongs = "Something went wrong... please try again!";

// A missing resource gives an empty string instead of a failure, so a wrong path shows only later,
// when the load that was fed these bytes fails. The iterator pair copies the whole buffer, zero
// bytes included, which audio and MIDI data need.
std::string ResourceBytes(const std::string& path)
{
    const auto bytes = Platform::Resources::ReadBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The folder must exist already: an ofstream that cannot open its file does not throw, and nothing
// would be written. Binary mode keeps the platform from translating line ends inside audio or MIDI
// data.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The scene of a song load: state, music, files, notes, texts, the overlay,
// the toast, the popup and the preparation itself.
class OnlineDataSampleTest : public TestSupport::EngineFixture
{
protected:
    // The task mode has to be chosen here, as the engine fixture takes it at construction.
    // BetweenFrames is the default because several tests count exact frames; the stalled download
    // is the case that asks for threads.
    explicit OnlineDataSampleTest(Platform::HeadlessTasks tasks = Platform::HeadlessTasks::BetweenFrames)
        : EngineFixture(tasks)
    {
    }

    void SetUp() override
    {
        Platform::DataFolder::SetPath(data.Path());
        Platform::Preferences::DeleteAll();
        Platform::Preferences::SetString("localize", "en-UK");
        // The provider reads the member at each call, so a test can go offline between two loads
        // just by assigning reachability. It captures this, which is why TearDown takes it out
        // before the fixture ends.
        Platform::Network::SetReachabilityProvider([this] { return reachability; });
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        // These fields are static and outlive a test. A clip or notes left by the previous test
        // could pass for the result of this one, and a leftover gate value would shift the frame
        // counts.
        OnlineDataSample::clip = nullptr;
        OnlineDataSample::notes.clear();
        MusicManager::audioClip = nullptr;
        UILoadGame::currentProcess = 0.0f;
        UILoadGame::lastFillAmount = 0.0f;
    }

    void TearDown() override
    {
        // The handler sits in a static event, so it would go on calling Ready in later tests if it
        // stayed. After Build(false) the id is still 0, and that is what gets passed here.
        GameStateManager::OnStateChanged.Remove(coreStandIn);
        Platform::Audio::SetDevice(nullptr);
        Platform::Network::SetReachabilityProvider(nullptr);
        Platform::DataFolder::SetPath({});
    }

    // withCore: the state goes on from Init to Ready at once, as the
    // gameplay core does once the road is built.
    void Build(bool withCore = true, bool withScreenFlow = false)
    {
        auto& game = scene().CreateObject("Game");
        game.AddComponent<GameStateManager>();
        if (withScreenFlow)
        {
            game.AddComponent<GameUIManager>();
        }
        auto& music = scene().CreateObject("Music");
        music.AddComponent<Platform::AudioSource>();
        music.AddComponent<MusicManager>();
        auto& loaders = scene().CreateObject("Loaders");
        loaders.AddComponent<FileExtend>();
        loaders.AddComponent<MidiHelper>();
        loaders.AddComponent<LocalizedManager>();
        auto& ui = scene().CreateObject("UI");
        ui.AddComponent<UILoadGame>();
        ui.AddComponent<UIToast>();
        popup = ui.AddComponent<PopupMes>();
        // The popup's labels; it has no panel here, so its texts show what
        // was asked of it.
        for (Platform::Text** label :
             {&popup->title, &popup->message, &popup->confirmButtonContent, &popup->cancelButtonContent})
        {
            *label = scene().CreateObject("Label").AddComponent<Platform::Text>();
        }
        // The popup's labels and buttons and the default clip are all assigned before
        // engine.Load(), so the components find them in place when they start.
        popup->confirmButton = scene().CreateObject("Confirm").AddComponent<Platform::Button>();
        popup->cancelButton = scene().CreateObject("Cancel").AddComponent<Platform::Button>();
        sample = scene().CreateObject("Prepare").AddComponent<OnlineDataSample>();
        sample->audioFileDefault = TestSupport::LevelClip(0.1f, 48000, 48000, 1, "default_song");
        engine.Load();
        if (withCore)
        {
            // Ready is called from inside the notification for Init, so the second state change is
            // nested in the first. Without this handler nothing in the scene moves the state past
            // Init, which the timeout test relies on.
            coreStandIn = GameStateManager::OnStateChanged.Add(
                [](GameState current, GameState)
                {
                    if (current == GameState::Init)
                    {
                        GameStateManager::Ready();
                    }
                });
        }
    }

    // Starts the preparation and steps frames until it answers.
    void Prepare(const std::shared_ptr<StageData>& stage, int maxFrames = 1500)
    {
        // Read before the call, so that answerFrame - startFrame counts every frame stepped for
        // the load, and gives 0 if the answer comes within the call itself.
        startFrame = Platform::Time::frameCount();
        OnlineDataSample::TryPrepairDataToPlay(stage,
                                               [this](bool ok)
                                               {
                                                   result = ok;
                                                   answerFrame = Platform::Time::frameCount();
                                               });
        for (int i = 0; i < maxFrames && !result; ++i)
        {
            engine.Step();
        }
    }

    // The stage's clip installed already, so nothing is decoded and the
    // frames are those of the gate alone.
    void InstallClip(const std::string& id)
    {
        auto clip = TestSupport::LevelClip(0.1f, 48000, 48000, 1, id);
        OnlineDataSample::clip = clip;
        MusicManager::Init(nullptr, clip, false, 0.0f);
        engine.Step();
    }

    static std::shared_ptr<StageData> Stage(const std::string& id, MidiType type = MidiType::Default)
    {
        auto stage = std::make_shared<StageData>();
        stage->id = id;
        stage->midiType = type;
        return stage;
    }

    // An empty mid becomes a track without a notes entry, while TrackStage below passes its string
    // on as it is. The type stays Default unless the test changes it afterwards.
    static std::shared_ptr<StageData> Stage(const std::string& id, const std::string& mp3,
                                            const std::string& mid)
    {
        auto stage = Stage(id);
        stage->trackDatas = std::vector<TrackData>{{mp3, mid.empty() ? std::nullopt : std::optional(mid)}};
        return stage;
    }

    // The assertions stop only this helper, not the test that called it. They come first because
    // the later lines read through the clip pointer. The empty popup message shows that no failure
    // was announced on the way, which holds only if the text was empty before the load.
    void ExpectPrepared(const std::string& id)
    {
        ASSERT_EQ(result, std::optional<bool>(true));
        ASSERT_NE(OnlineDataSample::clip, nullptr);
        EXPECT_EQ(OnlineDataSample::clip->name, id);
        EXPECT_EQ(MusicManager::audioClip, OnlineDataSample::clip);
        EXPECT_FALSE(OnlineDataSample::notes.empty());
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Ready);
        EXPECT_EQ(popup->message->text, "");
    }

    // Failure means the answer false, the gate back at zero and the overlay hidden. An empty
    // popupMessage stands for a silent failure: the title and button texts are then not checked,
    // since nothing was asked of the popup.
    void ExpectFailed(const std::string& popupMessage)
    {
        ASSERT_EQ(result, std::optional<bool>(false));
        EXPECT_LE(UILoadGame::currentProcess, 0.0f);
        EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsHide);
        EXPECT_EQ(popup->message->text, popupMessage);
        if (popupMessage.empty())
        {
            return;
        }
        EXPECT_EQ(popup->title->text, "Oops...!");
        EXPECT_EQ(popup->confirmButtonContent->text, "Ok");
        EXPECT_EQ(popup->cancelButtonContent->text, "Cancel");
    }

    TestSupport::TempFolder data;
    // Offline is the starting point, so a test that expects a download has to set this itself.
    // Tests that leave it alone also show that their load needs no network.
    NetworkReachability reachability = NetworkReachability::None;
    // The scene's objects own the components; these pointers are filled by Build and are null
    // before it.
    OnlineDataSample* sample = nullptr;
    PopupMes* popup = nullptr;
    Platform::EventId coreStandIn = 0;
    std::optional<bool> result;
    std::int64_t startFrame = 0;
    std::int64_t answerFrame = 0;
};

TEST_F(OnlineDataSampleTest, BuiltInStagesLoadTheirAudioAndTheirMidiOrContentNotes)
{
    Build();
    // A standard MIDI file, then the publisher's content of the same folder.
    Prepare(Stage("morning_run"));
    ExpectPrepared("morning_run");
    const auto midiNotes = OnlineDataSample::notes.size();

    // The first load has left an answer in result and the state at Ready. Both have to be put back
    // before the next one: result so that Prepare steps frames at all, the state so that a new
    // load starts from loading.
    result.reset();
    GameStateManager::LoadGame();
    Prepare(Stage("city_lights", MidiType::Normal));
    ExpectPrepared("city_lights");
    // A different count shows that the second load replaced the notes. Had it kept those of the
    // first stage, the check for non-empty notes in ExpectPrepared would still have passed.
    EXPECT_NE(OnlineDataSample::notes.size(), midiNotes);
    // Every note is after the start of play.
    EXPECT_GE(OnlineDataSample::notes.front().atTime, 3.0f);
}

TEST_F(OnlineDataSampleTest, DownloadedSongIsCachedAndThenPlaysOffline)
{
    TestSupport::TestHttpServer server;
    // The bytes are those of a built-in song, but the stage id is river, so the clip's name and
    // the cached files can only have come from the id.
    server.Serve("/songs/river.ogg", ResourceBytes("tracks/morning_run"));
    server.Serve("/songs/river.mid", ResourceBytes("tracks/morning_run.mid"));
    const auto stage = Stage("river", server.Url("/songs/river.ogg"), server.Url("/songs/river.mid"));
    reachability = NetworkReachability::LocalNetwork;
    Build();

    Prepare(stage);
    ExpectPrepared("river");
    // The cache is named after the id, not the address: the audio is stored as river.mp3 although
    // it was served as river.ogg, and the notes as river with no extension.
    EXPECT_TRUE(std::filesystem::is_regular_file(data.Path() / "river.mp3"));
    EXPECT_TRUE(std::filesystem::is_regular_file(data.Path() / "river"));

    // Offline, with another clip installed: both come from the cache.
    reachability = NetworkReachability::None;
    // Both the preparation's clip and the installed one are changed. With river still installed
    // the second load could succeed without opening the cached file, and the test would prove
    // nothing about it.
    OnlineDataSample::clip = nullptr;
    OnlineDataSample::notes.clear();
    MusicManager::Init(nullptr, TestSupport::LevelClip(0.1f, 48000, 4800, 1, "other"), false, 0.0f);
    result.reset();
    GameStateManager::LoadGame();
    Prepare(stage);
    ExpectPrepared("river");
    // One hit each after two loads: the first load fetched both files and the second asked for
    // neither.
    EXPECT_EQ(server.Hits("/songs/river.ogg"), 1);
    EXPECT_EQ(server.Hits("/songs/river.mid"), 1);
}

TEST_F(OnlineDataSampleTest, SongOnTheDeviceIsReadAsStandardMidiWhateverItsType)
{
    const auto audio = data.Path() / "own" / "song.ogg";
    const auto midi = data.Path() / "own" / "song.mid";
    std::filesystem::create_directories(audio.parent_path());
    WriteFile(audio, ResourceBytes("tracks/night_drive"));
    WriteFile(midi, ResourceBytes("tracks/night_drive.mid"));
    // The tracks are plain file paths, and reachability is still None, so audio and notes have to
    // be read straight from disk. The type is then set to Local, which differs from the Default
    // used for the other MIDI stages.
    auto stage = Stage("own_song", audio.string(), midi.string());
    stage->midiType = MidiType::Local;
    Build();

    Prepare(stage);
    ExpectPrepared("own_song");
}

TEST_F(OnlineDataSampleTest, LoadWithEverythingAtHandPassesEveryGateIn41Advances)
{
    Build(true, true);
    InstallClip("morning_run");

    Prepare(Stage("morning_run"));
    ExpectPrepared("morning_run");
    // The gate moved only by step-wise advances: exactly 41 of them.
    float sum = 0.0f;
    for (int i = 0; i < 41; ++i)
    {
        sum += 0.025f;
    }
    EXPECT_EQ(UILoadGame::currentProcess, sum);
    // 2 frames to pass 0.05, 27 more to 0.7, 4 to 0.8; 6 while the music
    // fades out (0.75 by 0.125); then Init, Ready, and the preparation and
    // the screen flow advance together, two a frame, to 1.0.
    EXPECT_EQ(answerFrame - startFrame, 45);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsHide);
}

TEST_F(OnlineDataSampleTest, EveryBuiltInStagePreparesAndTheStagesPlayEveryNoteSource)
{
    Build();
    const auto stages = DataAssets::LoadStages();
    ASSERT_NE(stages, nullptr);
    std::set<std::string> sources;
    for (const auto& stage : stages->list)
    {
        // Stages that are not published, or whose unlock type is Local, are left out of both the
        // loads and the set of sources.
        if (!stage->publish || stage->unlockType == UnlockType::Local)
        {
            continue;
        }
        SCOPED_TRACE(stage->id);
        const bool builtIn = !stage->trackDatas || stage->trackDatas->empty();
        // The test for builtIn comes first because front() needs at least one track. A stage with
        // a track but an empty Mid() counts as one whose notes come from the audio.
        const bool fromAudio = !builtIn && stage->trackDatas->front().Mid().empty();
        sources.insert(builtIn ? (stage->midiType == MidiType::Default ? "midi" : "content")
                               : (fromAudio ? "audio" : "device"));
        result.reset();
        GameStateManager::LoadGame();
        Prepare(stage);
        ASSERT_TRUE(result.has_value());
        // The audio is installed whatever the notes do.
        ASSERT_NE(OnlineDataSample::clip, nullptr);
        EXPECT_EQ(OnlineDataSample::clip->name, stage->id);
        EXPECT_GT(OnlineDataSample::clip->length, 40.0f);
        // For notes taken from the audio only the clip is checked, so either answer is accepted as
        // long as one arrives within Prepare's frame limit.
        if (!fromAudio)
        {
            ExpectPrepared(stage->id);
        }
        // A stage whose notes come from the audio may leave a failure text behind. Cleared here,
        // it cannot make ExpectPrepared fail for the next stage.
        popup->message->text.clear();
    }
    // Guards the test itself: if the stage list no longer held one of the four kinds, the loop
    // would still pass without having tried it.
    EXPECT_EQ(sources, (std::set<std::string>{"midi", "content", "audio", "device"}));
}

// What a failure case may set up before the scene is built.
struct FailureSetup
{
    NetworkReachability& reachability;
    std::filesystem::path data;
    TestSupport::TestHttpServer& server;
};

struct FailureCase
{
    const char* name;
    // A function instead of a finished stage, because the server's address and the temporary
    // folder exist only once the test is running.
    std::function<std::shared_ptr<StageData>(FailureSetup&)> stage;
    std::string popup;
    // Transfers on threads, for the one case that needs a stall timer to
    // run out; the others answer in fixed frames.
    bool onThreads = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailureCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class OnlineDataSampleFailure : public OnlineDataSampleTest, public testing::WithParamInterface<FailureCase>
{
protected:
    // GetParam() can be used this early, before the parameter interface is constructed, because it
    // is static and GoogleTest sets the parameter before it creates the fixture.
    OnlineDataSampleFailure()
        : OnlineDataSampleTest(GetParam().onThreads ? Platform::HeadlessTasks::OnThreads
                                                    : Platform::HeadlessTasks::BetweenFrames)
    {
    }
};

std::shared_ptr<StageData> TrackStage(const std::string& id, const std::string& mp3, const std::string& mid)
{
    auto stage = std::make_shared<StageData>();
    stage->id = id;
    stage->trackDatas = std::vector<TrackData>{{mp3, mid}};
    return stage;
}

TEST_P(OnlineDataSampleFailure, ShowsItsTextRollsBackAndAnswersFalse)
{
    TestSupport::LogCapture log;
    TestSupport::TestHttpServer server;
    FailureSetup setup{reachability, data.Path(), server};
    // The case runs before Build, so its files, server answers and reachability are in place when
    // the scene loads.
    const auto stage = GetParam().stage(setup);
    Build();
    Prepare(stage);
    ExpectFailed(GetParam().popup);
    // The toast's timer has not moved, so the failure was told by the popup alone.
    EXPECT_EQ(UIToast::elapsedTime, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnlineDataSampleFailure,
    testing::Values(
        FailureCase{"BuiltInAudioMissing",
                    [](FailureSetup&)
                    {
                        // With no track data the stage counts as built in, and no resource matches
                        // its id, so the load ends at the audio with NotFound.
                        auto stage = std::make_shared<StageData>();
                        stage->id = "no_such_song";
                        return stage;
                    },
                    SomethingWrongs + "\n ERROR #NotFound"},
        FailureCase{"NotCachedAndOffline",
                    [](FailureSetup& setup)
                    { return TrackStage("far", setup.server.Url("/far.mp3"), setup.server.Url("/far")); },
                    DownloadFirstTime + "\n\nPlease check your internet connection!"},
        FailureCase{"DownloadStalls",
                    [](FailureSetup& setup)
                    {
                        setup.reachability = NetworkReachability::LocalNetwork;
                        // Headers and no byte of the body: the progress never
                        // moves, whenever the answer comes.
                        setup.server.Stall("/slow.mp3", 100000, 0);
                        return TrackStage("slow", setup.server.Url("/slow.mp3"), setup.server.Url("/slow"));
                    },
                    DownloadFirstTime + "\n\nThe download stopped. Please try again!", true},
        FailureCase{"DownloadFails",
                    [](FailureSetup& setup)
                    {
                        setup.reachability = NetworkReachability::LocalNetwork;
                        setup.server.Fail("/gone.mp3", 404);
                        return TrackStage("gone", setup.server.Url("/gone.mp3"), setup.server.Url("/gone"));
                    },
                    SomethingWrongs + "\n ERROR #Fail"},
        FailureCase{"NotesMissing",
                    [](FailureSetup& setup)
                    {
                        // The audio is valid, so the load gets past it and the failure comes from
                        // the notes. Their path leads to no file, and the popup ends in the same
                        // Fail as a refused download.
                        WriteFile(setup.data / "mine.ogg", ResourceBytes("tracks/morning_run"));
                        return TrackStage("mine", (setup.data / "mine.ogg").string(),
                                          (setup.data / "missing.mid").string());
                    },
                    SomethingWrongs + "\n ERROR #Fail"},
        FailureCase{"NotesUnreadable",
                    [](FailureSetup& setup)
                    {
                        WriteFile(setup.data / "mine.ogg", ResourceBytes("tracks/morning_run"));
                        // The text starts with the tag of a MIDI header chunk, but the next four
                        // bytes, where the chunk length belongs, are " but". The file is found and
                        // opened, then fails in parsing, hence Exception and not Fail.
                        WriteFile(setup.data / "broken.mid", "MThd but not a MIDI file");
                        return TrackStage("mine", (setup.data / "mine.ogg").string(),
                                          (setup.data / "broken.mid").string());
                    },
                    SomethingWrongs + "\n ERROR #Exception"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(OnlineDataSampleTest, StateThatNeverLeavesInitTimesOutAfter15SecondsWithoutPopup)
{
    Build(false);
    InstallClip("morning_run");
    Prepare(Stage("morning_run"), 2000);
    ExpectFailed("");
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Init);
    // 39 frames to Init, 15 s of waiting frames, then the roll-back of a
    // gate that kept rising while it waited.
    EXPECT_EQ(answerFrame - startFrame, 1004);
}

TEST_F(OnlineDataSampleTest, ReturnToIdleWhileWaitingRollsBackWithoutPopup)
{
    Build();
    InstallClip("morning_run");
    // Called directly because Prepare would step until the answer, and this test has to act in the
    // middle of the load. After 10 frames of 0.025 the gate stands at 0.25.
    OnlineDataSample::TryPrepairDataToPlay(Stage("morning_run"), [this](bool ok) { result = ok; });
    Frames(10);
    ASSERT_FALSE(result.has_value());
    GameStateManager::Idle(true);
    // The gate (0.25) rolls back by a tenth a frame, at least 0.01.
    Frames(30);
    ExpectFailed("");
}

TEST_F(OnlineDataSampleTest, PreviewOfAnUncachedRemoteSongPlaysTheDefaultClipWithoutDownloading)
{
    TestSupport::TestHttpServer server;
    reachability = NetworkReachability::LocalNetwork;
    Build();
    std::optional<FileStatus> status;
    OnlineDataSample::LoadAudio([&status](FileStatus s) { status = s; },
                                Stage("far", server.Url("/far.mp3"), server.Url("/far")), true, false);
    Frames(2);
    // The status tells that the song was not found, yet a clip is installed all the same: the
    // default one given to the component in Build. The network is reachable here, so the zero hits
    // are not just the result of being offline.
    EXPECT_EQ(status, std::optional(FileStatus::NotFound));
    ASSERT_NE(OnlineDataSample::clip, nullptr);
    EXPECT_EQ(OnlineDataSample::clip->name, "default_song");
    EXPECT_EQ(MusicManager::audioClip, OnlineDataSample::clip);
    EXPECT_EQ(server.Hits("/far.mp3"), 0);
}

TEST_F(OnlineDataSampleTest, DownloadProgressPutsNinetyPercentOfItOnTheLastStep)
{
    Build();
    // Ten advances of 0.025 put the gate at 0.25, the base the download then builds on: half a
    // download adds 0.9 * 0.5 = 0.45, which makes 0.7.
    for (int i = 0; i < 10; ++i)
    {
        UILoadGame::Process(-1.0f, 1.0f, "");
    }
    sample->FileHelper_OnProgressStatus(0.5f);
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0.7f);
    // Whole or no progress leaves the bar alone, and so does Idle.
    for (float percent : {0.0f, 1.0f})
    {
        sample->FileHelper_OnProgressStatus(percent);
        EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0.7f);
    }
    GameStateManager::Idle(false);
    // In Idle the call has to change nothing. Had it counted, the bar would have dropped to 0.25 +
    // 0.9 * 0.2 = 0.43.
    sample->FileHelper_OnProgressStatus(0.2f);
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0.7f);
}

} // namespace
