/*
 * Takes a stage from its data to a started game: the preparation loads the audio, then the notes,
 * then silences the music and calls GameStateManager::Init. The order matters, because the notes
 * may come from an analysis of the static clip that the audio step installed. The loaders answer
 * through status callbacks, and the preparation polls the stored statuses frame by frame, since an
 * answer may arrive after its loader routine has ended. Every failed step sets one flag that skips
 * the later steps and leads to the rollback at the end.
 */
#include "music/OnlineDataSample.h"

#include "data/FileExtend.h"
#include "foundation/LocalizedManager.h"
#include "gameplay/GameStateManager.h"
#include "music/MidiHelper.h"
#include "music/MusicManager.h"
#include "platform/io/FileSystem.h"
#include "platform/math/Random.h"
#include "platform/scene/Time.h"
#include "screens/UILoadGame.h"
#include "services/FirebaseHelper.h"
#include "ui/PopupMes.h"
#include "ui/UIToast.h"

#include <filesystem>

OnlineDataSample* OnlineDataSample::instance = nullptr;
Platform::AudioClipPtr OnlineDataSample::clip;
std::vector<NoteData> OnlineDataSample::notes;

namespace
{

using Platform::NextFrame;

constexpr float TipSeconds = 5.0f;
constexpr float DownloadToastSeconds = 10.0f;

bool IsIdle()
{
    return GameStateManager::CurrentState() == GameState::Idle;
}

void Report(const OnlineDataSample::StatusCallback& status, FileStatus value)
{
    if (status)
    {
        status(value);
    }
}

bool HasTrackData(const StageData& stage)
{
    return stage.trackDatas && !stage.trackDatas->empty();
}

} // namespace

std::string OnlineDataSample::randomTip() const
{
    return tips[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(tips.size())))];
}

void OnlineDataSample::ShowTip() const
{
    UIToast::ShowLoading(randomTip(), TipSeconds, UIToast::IconTip());
}

void OnlineDataSample::TryPrepairDataToPlay(StagePtr stage, std::function<void(bool)> onDone)
{
    // Without a live component nothing starts and onDone is never called; LoadAudio treats its
    // status callback the same way.
    if (instance != nullptr)
    {
        instance->StartRoutine(instance->DoPrepairDataToPlay(std::move(stage), std::move(onDone)));
    }
}

void OnlineDataSample::LoadAudio(StatusCallback status, StagePtr stage, bool autoPlay, bool downloadToPlay)
{
    if (instance != nullptr)
    {
        instance->StartRoutine(
            instance->DoLoadAudio(std::move(status), std::move(stage), autoPlay, downloadToPlay));
    }
}

Platform::Routine OnlineDataSample::DoPrepairDataToPlay(StagePtr stage, std::function<void(bool)> onDone)
{
    // Cleared up front because DoLoadMidi leaves the list alone when it gets no notes; otherwise
    // the notes of the stage before would stay in it.
    notes.clear();
    UILoadGame::Init(true);
    ShowTip();
    const float maxFillAmount = 1.0f;
    float elapsedTime = 0.0f;
    // The statuses outlive this routine: an analysis answers on its own host.
    auto audioStatus = std::make_shared<FileStatus>(FileStatus::Download);
    auto notesStatus = std::make_shared<FileStatus>(FileStatus::Download);
    bool failed = false;

    // One waiting frame: false when the step must give up.
    auto waitStep = [this, &elapsedTime]()
    {
        // Tested before the frame's time is added, so the step ends on the first pass that finds
        // 15 s or more. At 0.02 s a frame that is about 750 passes.
        if (IsIdle() || elapsedTime >= StepTimeOut)
        {
            return false;
        }
        if (UIToast::Status != UIAnimStatus::IsShow)
        {
            ShowTip();
        }
        UILoadGame::Process(-1.0f, 1.0f, "");
        elapsedTime += Platform::Time::frameTime();
        return true;
    };

    while (UILoadGame::currentProcess < 0.05f * maxFillAmount)
    {
        UILoadGame::Process(-1.0f, 1.0f,
                            LocalizedManager::Key("base_Loading") + LocalizedManager::Key("base_PleaseWait"));
        co_await NextFrame{};
    }

    // Each step counts from zero. Only waitStep adds to the count, so the frames spent inside the
    // co_await below are not part of it.
    elapsedTime = 0.0f;
    const Platform::RoutineHandle loadingAudio =
        StartRoutine(DoLoadAudio([audioStatus](FileStatus s) { *audioStatus = s; }, stage, false, true));
    co_await loadingAudio;
    // Both conditions must clear: a clip that is already installed reports Success at once, yet
    // the loop goes on calling waitStep until the overlay reaches 0.7. That call is also what
    // moves the overlay on and renews the tip.
    while (!failed &&
           (*audioStatus == FileStatus::Download || UILoadGame::currentProcess < 0.7f * maxFillAmount))
    {
        failed = !waitStep();
        if (!failed)
        {
            co_await NextFrame{};
        }
    }
    // The popup is for a load that answered with an error. A wait that ran out or went to Idle has
    // set failed already and skips it. NotFound counts as an error here, even though DoLoadAudio
    // may have installed the default clip.
    if (!failed && *audioStatus != FileStatus::Success)
    {
        ShowError(*audioStatus);
        failed = true;
    }

    // Started only after the audio succeeded, since DoLoadMidi may hand the installed clip to the
    // analysis.
    if (!failed)
    {
        elapsedTime = 0.0f;
        const Platform::RoutineHandle loadingNotes =
            StartRoutine(DoLoadMidi([notesStatus](FileStatus s) { *notesStatus = s; }, stage));
        co_await loadingNotes;
        while (!failed &&
               (*notesStatus == FileStatus::Download || UILoadGame::currentProcess < 0.8f * maxFillAmount))
        {
            failed = !waitStep();
            if (!failed)
            {
                co_await NextFrame{};
            }
        }
        if (!failed && *notesStatus != FileStatus::Success)
        {
            ShowError(*notesStatus);
            failed = true;
        }
    }

    if (!failed)
    {
        if (UIToast::Status != UIAnimStatus::IsShow)
        {
            ShowTip();
        }
        MusicManager::Stop(nullptr, false, 0.25f);
        // Lowers the volume on top of the fade that Stop began: from 0.75 these steps alone need
        // six frames. The source is fetched anew on each pass because it may disappear between two
        // frames.
        while (MusicManager::AudioSourceReal() != nullptr && MusicManager::AudioSourceReal()->volume() > 0.0f)
        {
            auto* source = MusicManager::AudioSourceReal();
            source->SetVolume(source->volume() - 0.125f);
            co_await NextFrame{};
        }

        elapsedTime = 0.0f;
        GameStateManager::Init();
        while (true)
        {
            // Success is tested before the time limit, so a state that is ready on the last pass
            // still counts. The state must have left Init and the overlay must be full; then
            // co_return skips the rollback below.
            if (GameStateManager::CurrentState() != GameState::Init &&
                UILoadGame::currentProcess >= maxFillAmount)
            {
                FirebaseHelper::LogSong(SongEvent::song_ap);
                UIToast::Hide(true);
                if (onDone)
                {
                    onDone(true);
                }
                co_return;
            }
            if (IsIdle() || elapsedTime >= StepTimeOut)
            {
                break;
            }
            UILoadGame::Process(-1.0f, 1.0f, "");
            elapsedTime += Platform::Time::frameTime();
            co_await NextFrame{};
        }
    }

    // Reached only by failures. The toast and the negative answer are handled in the callback
    // given to DoRollBack, which holds its own copy of onDone.
    const Platform::RoutineHandle rollingBack = StartRoutine(UILoadGame::DoRollBack(
        [onDone]()
        {
            UIToast::Hide(true);
            if (onDone)
            {
                onDone(false);
            }
        },
        true, ""));
    co_await rollingBack;
}

Platform::Routine OnlineDataSample::DoLoadAudio(StatusCallback status, StagePtr stage, bool autoPlay,
                                                bool downloadToPlay)
{
    if (stage == nullptr)
    {
        co_return;
    }
    const std::string id = stage->id;

    // Installs the fallback and still reports NotFound, so the caller can tell it from the stage's
    // own audio. It captures status by reference, which holds because it is called only while this
    // routine runs.
    auto useDefault = [this, &status, autoPlay]()
    {
        clip = audioFileDefault;
        if (clip != nullptr)
        {
            MusicManager::Init(nullptr, clip, autoPlay, 0.0f);
        }
        Report(status, FileStatus::NotFound);
    };
    if (id.empty())
    {
        useDefault();
        co_return;
    }
    // The name is the key: handlerA gives each installed clip its stage id. A second request for
    // the same stage therefore skips the load and, with autoPlay, just starts the clip from 0 in a
    // loop.
    if (clip != nullptr && clip->name == id)
    {
        if (autoPlay)
        {
            MusicManager::Play(nullptr, 0.0f, true, 0.5f, 0.0f);
        }
        Report(status, FileStatus::Success);
        co_return;
    }

    // Installs a loaded clip under the stage id and reports once it is in.
    FileExtend::Result<Platform::AudioClipPtr> handlerA =
        [status, id, autoPlay](Platform::AudioClipPtr loaded, FileStatus s)
    {
        // Without a clip the loader's status is passed on and the installed clip stays as it was.
        if (loaded == nullptr)
        {
            Report(status, s);
            return;
        }
        clip = std::move(loaded);
        // Named before Init, because MusicManager compares clip names to decide whether the old
        // clip must be faded out and replaced.
        clip->name = id;
        MusicManager::Init([status, s](bool) { Report(status, s); }, clip, autoPlay, 0.0f);
    };
    // For the two paths that subscribed to the progress event: it ends the subscription first,
    // then hands the result to handlerA. The resource path below never subscribes and uses
    // handlerA directly.
    FileExtend::Result<Platform::AudioClipPtr> handlerB =
        [this, handlerA](Platform::AudioClipPtr loaded, FileStatus s)
    {
        UnsubscribeProgress();
        handlerA(std::move(loaded), s);
    };

    if (!HasTrackData(*stage))
    {
        const Platform::RoutineHandle running =
            StartRoutine(FileExtend::DOLoadRes<Platform::AudioClipPtr>(handlerA, "tracks/" + id));
        co_await running;
        co_return;
    }
    const std::string urlMp3 = stage->trackDatas->front().Mp3();
    const std::string cacheName = id + ".mp3";
    // Judged by the address's scheme: a device path that merely holds the
    // letters "http" is still a file on the device.
    if (!FileExtend::IsWebAddress(urlMp3))
    {
        SubscribeProgress();
        const Platform::RoutineHandle running =
            StartRoutine(FileExtend::DOLoadAudioClip(handlerB, urlMp3, cacheName, true));
        co_await running;
        co_return;
    }
    const std::string cacheFile = FileExtend::FileNameToPath(cacheName);
    std::error_code code;
    // The error_code overload makes a file system error count as not cached instead of throwing.
    const bool cached = !cacheFile.empty() && std::filesystem::is_regular_file(cacheFile, code);
    // The order of these tests decides the outcome. A preview (downloadToPlay false) of an
    // uncached stage gets the default clip, online or not; a preparation of the same stage goes on
    // to the connection test. A cached stage passes both and needs no connection.
    if (!downloadToPlay && !cached)
    {
        useDefault();
        co_return;
    }
    if (!cached && !FileExtend::IsConnected())
    {
        Report(status, FileStatus::NoInternet);
        co_return;
    }
    // The download notice belongs to a first fetch only; a cached stage goes straight to the load.
    if (!cached)
    {
        const std::string text = LocalizedManager::Key("base_DownloadFirstTime");
        UIToast::ShowLoading(text, DownloadToastSeconds, nullptr);
        UILoadGame::Process(-1.0f, 0.74f, text);
    }
    SubscribeProgress();
    const Platform::RoutineHandle running =
        StartRoutine(FileExtend::DOGet<Platform::AudioClipPtr>(handlerB, urlMp3, cacheName, 5, true));
    co_await running;
}

Platform::Routine OnlineDataSample::DoLoadMidi(StatusCallback status, StagePtr stage)
{
    if (stage == nullptr)
    {
        co_return;
    }
    MidiHelper::NotesCallback handler = [status](std::optional<std::vector<NoteData>> list, FileStatus s)
    {
        if (list && !list->empty())
        {
            notes = std::move(*list);
        }
        // Reported after the list is stored, so whoever sees the status change can read notes at
        // once.
        Report(status, s);
    };
    const std::string id = stage->id;
    if (!HasTrackData(*stage))
    {
        const Platform::RoutineHandle running =
            StartRoutine(MidiHelper::DoLoadMidiResource(handler, id, stage->midiType));
        co_await running;
        co_return;
    }
    const std::string urlMid = stage->trackDatas->front().Mid();
    // Tested before the kind of address, since an empty one would otherwise be passed to a loader
    // as a path.
    if (urlMid.empty())
    {
        MidiHelper::GetNotesByClip(handler, clip);
        co_return;
    }
    if (FileExtend::IsWebAddress(urlMid))
    {
        const Platform::RoutineHandle running =
            StartRoutine(MidiHelper::DoLoadMidiOnline(handler, urlMid, id, stage->midiType));
        co_await running;
        co_return;
    }
    // A file on the device is always a Standard MIDI File.
    const Platform::RoutineHandle running =
        StartRoutine(MidiHelper::DoLoadMidiLocal(handler, urlMid, id + ".mid", MidiType::Default));
    co_await running;
}

void OnlineDataSample::ShowError(FileStatus status)
{
    std::string message;
    // These two cases get a lead text and a blank line before their own message. Any other status
    // gets the general text and its name, so NotFound ends in "ERROR #" and what FileStatusName
    // returns for it.
    if (status == FileStatus::TimeOut || status == FileStatus::NoInternet)
    {
        message = LocalizedManager::Key("base_DownloadFirstTime") + "\n\n";
    }
    if (status == FileStatus::NoInternet)
    {
        message += LocalizedManager::Key("base_PleaseCheckYourInternetConnection");
    }
    else if (status == FileStatus::TimeOut)
    {
        message += LocalizedManager::Key("base_DownloadTimeOut");
    }
    else
    {
        message += LocalizedManager::Key("base_SomethingWrongs") + "\n ERROR #" + FileStatusName(status);
    }
    PopupMes::Show("Oops...!", message, "Ok", nullptr, "Cancel", nullptr, true);
}

void OnlineDataSample::FileHelper_OnProgressStatus(float percent)
{
    // Outside a run, in Idle, a load begun by LoadAudio reports progress too, and that must not
    // draw on the overlay.
    if (percent > 0.0f && percent < 1.0f && !IsIdle())
    {
        UILoadGame::Process(percent, 0.9f, LocalizedManager::Key("base_DownloadFirstTime"));
    }
}

void OnlineDataSample::SubscribeProgress()
{
    // Drops the earlier subscription first, so overlapping loads leave one handler and the stored
    // id belongs to it.
    UnsubscribeProgress();
    progressSubscription =
        FileExtend::OnProcessChanged.Add([this](float percent) { FileHelper_OnProgressStatus(percent); });
}

void OnlineDataSample::UnsubscribeProgress()
{
    // An id of 0 means not subscribed, which lets handlerB, SubscribeProgress and OnDestroy call
    // this in any order.
    if (progressSubscription != 0)
    {
        FileExtend::OnProcessChanged.Remove(progressSubscription);
        progressSubscription = 0;
    }
}

void OnlineDataSample::OnCreate()
{
    instance = this;
}

void OnlineDataSample::OnDestroy()
{
    // The subscribed handler holds a bare this pointer, so it must be gone before the component
    // is.
    UnsubscribeProgress();
    // A newer component may have taken the slot already; it must keep it.
    if (instance == this)
    {
        instance = nullptr;
    }
}
