// The player's own songs on the stage list: the empty slot, picking a file,
// the analysis into notes, the note file, removal.
#include "data/DataManager.h"
#include "data/FileExtend.h"
#include "data/FileUtils.h"
#include "music/MidiCreator.h"
#include "music/MidiHelper.h"
#include "music/MidiUtils.h"
#include "music/MusicManager.h"
#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/net/Url.h"
#include "platform/scene/Input.h"
#include "platform/text/Utf8.h"
#include "platform/tween/Tween.h"
#include "screens/PopupStage.h"
#include "screens/StageUI.h"
#include "services/PickerHelper.h"
#include "ui/PopupMes.h"
#include "ui/UIScrollSnap.h"
#include "ui/UIToast.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace
{

// Turns a picked or dropped audio file into a playable stage. Control runs through a chain of
// callbacks: StartPick claims the slot, PickCompleted checks the path and loads the audio,
// OnAudioLoaded starts the music and asks for notes, OnNotes has them written to a file, and
// OnMidiWritten fills in the stage and schedules its run. Between steps the state lives in adding,
// pickPending and addingSlot, while path and address travel in the callbacks. Steps fetch the slot
// afresh through AddingSlot and leave through EndAdding when they give up, because a left-over
// adding flag would refuse later picks.
constexpr const char* FreeLocalSongKey = "FreeLocalSong";
constexpr const char* SlotName = "Play my favorite song";
constexpr const char* Tag = "[PopupStage] ";

// An added song keeps the Local unlock type, so the empty id alone tells the slot from a song.
// Once OnMidiWritten sets the id, the same stage stops matching and AddStageLocal can append a new
// slot.
bool IsEmptySlot(const StageData& stage)
{
    return stage.unlockType == UnlockType::Local && stage.id.empty();
}

// A stable name for a file name that has no letter or digit: FNV-1a of its
// bytes, so the same file always gets the same id.
std::string HashId(const std::string& text)
{
    // The 64-bit FNV-1a offset basis; the loop multiplies by the matching prime. Changing either
    // would give a known file a new id, and the duplicate check in PickCompleted would miss songs
    // added before.
    std::uint64_t hash = 14695981039346656037ull;
    // Read as unsigned: a signed byte above 127 would be sign-extended and disturb the upper bits
    // of the hash.
    for (const unsigned char byte : text)
    {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    // Sixteen hex digits and the terminator. The format pads with zeros, so the id is 5 + 16 = 21
    // characters for small hashes too.
    char digits[17] = {};
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("Song_") + digits;
}

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// --- The slot -------------------------------------------------------------------

int PopupStage::FreeLocalSong()
{
    return Platform::Preferences::GetInt(FreeLocalSongKey, 1);
}

void PopupStage::SetFreeLocalSong(int value)
{
    Platform::Preferences::SetInt(FreeLocalSongKey, value);
    Platform::Preferences::Save();
}

void PopupStage::AddStageLocal()
{
    const std::shared_ptr<StageDatas> stages = datas();
    if (stages == nullptr)
    {
        return;
    }
    const bool hasSlot = std::any_of(stages->list.begin(), stages->list.end(),
                                     [](const std::shared_ptr<StageData>& stage)
                                     { return stage != nullptr && IsEmptySlot(*stage); });
    if (hasSlot)
    {
        return;
    }
    auto slot = std::make_shared<StageData>();
    // Replaced at once by its position, so the slot is always last.
    slot->index = 9999;
    slot->unlockType = UnlockType::Local;
    slot->name = SlotName;
    // With the default price of 1: free while this is 1, one video when 0.
    slot->unlockPay = FreeLocalSong();
    // Never counted as an unplayed new unlock.
    slot->count = 1;
    stages->list.push_back(slot);
    stages->UpdateIndex();
    // Must follow the read into unlockPay above: cleared earlier, the first slot would start with
    // 0 paid and cost a video.
    SetFreeLocalSong(0);
}

// Searches the cards, not the catalogue, so it returns null while the slot exists but has no card
// on the list.
StageUI* PopupStage::EmptySlot() const
{
    for (const Platform::Handle<StageUI>& handle : objList)
    {
        StageUI* card = handle.Get();
        if (card != nullptr && card->data != nullptr && IsEmptySlot(*card->data))
        {
            return card;
        }
    }
    return nullptr;
}

void PopupStage::RemoveStageLocal(StageUI* card)
{
    if (card == nullptr || card->data == nullptr)
    {
        return;
    }
    if (const std::shared_ptr<StageDatas> stages = datas())
    {
        // Compares pointers, not ids, so just this stage object goes. The card's own pointer keeps
        // the stage alive until the card is destroyed.
        std::erase(stages->list, card->data);
        stages->UpdateIndex();
    }
    // Done together with the child removal below, since objList must keep the order of the list's
    // children.
    std::erase(objList, Platform::Handle<StageUI>(card));
    if (scrollView)
    {
        const int child = scrollView->IndexOf(&card->transform());
        if (child >= 0)
        {
            // Destroys the card, so nothing after this may use the pointer.
            scrollView->RemoveChild(child, true);
        }
        scrollView->UpdateLayout();
    }
}

void PopupStage::RemoveLocalSong(StageUI* card)
{
    if (card == nullptr || card->data == nullptr)
    {
        return;
    }
    // The popup can outlast the card, for example when the list is rebuilt; the handle then yields
    // null where a raw pointer would dangle.
    const Platform::Handle<StageUI> target = card;
    // The buttons stand as the game has always placed them: confirming keeps
    // the song, the cancel button removes it.
    PopupMes::Show(
        "Remove my song", "Are you sure to remove " + card->data->Name() + "?", "Cancel", nullptr, "Remove",
        [target]
        {
            StageUI* live = target.Get();
            if (instance != nullptr && live != nullptr)
            {
                instance->RemoveStageLocal(live);
                instance->AddStageLocal();
            }
        },
        true);
}

// --- Picking ----------------------------------------------------------------------

std::string PopupStage::LocalSongId(const std::string& path)
{
    const std::string named = FileUtils::GetIdByPath(path);
    std::u32string kept;
    // Filters whole code points; a test byte by byte would break up letters outside ASCII. A name
    // such as "My - Song (1)" becomes "My_Song_(1)" and then "My_Song_1".
    for (const char32_t character : Platform::Utf8::Decode(named))
    {
        if (character == U'_' || Platform::Utf8::IsLetterOrDigit(character))
        {
            kept.push_back(character);
        }
    }
    // Only "_" left counts as nothing: the id must name the song.
    const bool named_ = std::any_of(kept.begin(), kept.end(), [](char32_t c) { return c != U'_'; });
    // Without the hash, names made only of symbols would all shrink to nothing or to underscores,
    // and unrelated files would collide as duplicates.
    if (!named_)
    {
        // Hashes only the part after the last slash, so moving the file to another folder keeps
        // its id.
        const std::size_t slash = path.rfind('/');
        return HashId(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    return Platform::Utf8::Encode(kept);
}

void PopupStage::Pick(StageUI* card)
{
    if (card == nullptr || card->data == nullptr)
    {
        return;
    }
    if (!card->data->id.empty())
    {
        RemoveLocalSong(card);
        return;
    }
    if (instance == nullptr)
    {
        return;
    }
    if (instance->adding)
    {
        Platform::Log::Info(std::string(Tag) + "Pick: a song is being added");
        return;
    }
    // Comes before the picker opens, so that pickPending is already set even if the answer arrives
    // at once; PickCompleted would otherwise ignore it.
    instance->StartPick(card);
    PickerHelper::PickFile("Select your music file (MP3)", "audio/*", true, "");
}

// Callers must have checked adding first, as this overwrites the remembered slot. The two flags
// differ in length: pickPending lasts until the answer, adding until the whole add ends.
void PopupStage::StartPick(StageUI* slot)
{
    currentUI = slot;
    addingSlot = slot;
    adding = true;
    pickPending = true;
}

// Null when the card is gone, has no stage, or shows a stage that is not Local. The id is not
// tested, so the slot is still found after it has become a song.
StageUI* PopupStage::AddingSlot() const
{
    StageUI* slot = addingSlot.Get();
    return slot != nullptr && slot->data != nullptr && slot->data->unlockType == UnlockType::Local ? slot
                                                                                                   : nullptr;
}

// Also called before any status subscription exists, when the id is still 0. It leaves the slot's
// name alone; a failure after the rename needs ResetSlot as well.
void PopupStage::EndAdding()
{
    MidiCreator::OnStatusChanged.Remove(statusSubscription);
    statusSubscription = 0;
    adding = false;
    pickPending = false;
    addingSlot = nullptr;
}

// Undoes the rename made in OnAudioLoaded. The id has not been set by then, so the stage is still
// the empty slot.
void PopupStage::ResetSlot(StageUI* slot)
{
    if (slot != nullptr && slot->data != nullptr)
    {
        slot->data->name = SlotName;
        slot->FillData(false);
    }
}

void PopupStage::OnFileDropped(const std::string& /*path*/)
{
    StageUI* slot = EmptySlot();
    if (adding || slot == nullptr)
    {
        Platform::Log::Info(std::string(Tag) + "A dropped file waits for no slot");
        return;
    }
    // Tested before StartPick, so a refused drop leaves no pick pending and its answer is ignored
    // in PickCompleted.
    if (!slot->data->isUnlocked)
    {
        UIToast::ShowNotice(slot->costStatus);
        return;
    }
    // The picker answers with the dropped file: this is its pick.
    StartPick(slot);
    if (scrollView)
    {
        scrollView->ScrollTo(IndexOf(slot), true, 0.0f, true, {});
    }
}

void PopupStage::PickFailed(const std::string& text)
{
    UIToast::ShowError(text);
    // An error that arrives after the answer was accepted shows its toast but must not end the add
    // already under way.
    if (pickPending)
    {
        EndAdding();
    }
}

void PopupStage::OnAppPause(bool paused)
{
    // A picker that returns without an answer: the answer comes right after
    // the resume when there is one.
    if (!paused && pickPending)
    {
        Platform::Tweens::DelayedCall(
            1.0f,
            [this]
            {
                // An answer within the second has cleared the flag and the add goes on. If it is
                // still set, ending the add lets the slot be picked again.
                if (pickPending)
                {
                    Platform::Log::Info(std::string(Tag) + "The picker gave no answer");
                    EndAdding();
                }
            },
            true)
            .SetTarget(*this);
    }
}

void PopupStage::PickCompleted(const std::string& path)
{
    if (!pickPending)
    {
        Platform::Log::Info(std::string(Tag) + "A pick answer with no pick pending is ignored");
        return;
    }
    // Cleared first, so a second answer to the same pick is ignored and the timer of OnAppPause
    // leaves this add alone.
    pickPending = false;
    StageUI* slot = AddingSlot();
    if (slot == nullptr)
    {
        EndAdding();
        return;
    }
    if (path.empty())
    {
        UIToast::ShowError("Something wrong... please try again!");
        EndAdding();
        return;
    }
    // These overloads report through the code instead of throwing, so a bad path ends in the same
    // error toast as a missing file or a folder.
    std::error_code code;
    const std::filesystem::path file = std::filesystem::absolute(path, code);
    if (code || !std::filesystem::is_regular_file(file, code))
    {
        Platform::Log::Error(std::string(Tag) + "Not a regular file: " + path);
        UIToast::ShowError("Something wrong... please try again!");
        EndAdding();
        return;
    }
    UIToast::ShowLoading("Creating data... please wait!", 3.0f, nullptr);
    const std::string plain = file.string();
    const std::string url = Platform::FileUrl(plain);
    // Made from the plain path: in the escaped one a blank is "%20", and "My Song" would become
    // "My20Song" instead of "My_Song".
    const std::string id = LocalSongId(plain);
    const std::shared_ptr<StageDatas> stages = datas();
    // Files of the same name in different folders share an id, so the second is refused here.
    // LocalSongId never returns an empty id, so the empty slot cannot match.
    if (stages != nullptr && stages->ItemById(id) != nullptr)
    {
        PopupMes::Show("Song is exit",
                       FileUtils::GetNameByPath(plain) + " is exit! Please choose another song!", "Ok",
                       nullptr, "Cancel", nullptr, true);
        EndAdding();
        return;
    }
    StartRoutine(
        FileExtend::DOLoadAudioClip([this, plain, url, id](FileExtend::AudioClipPtr clip, FileStatus status)
                                    { OnAudioLoaded(std::move(clip), status, plain, url, id); },
                                    url, id + ".mp3", true));
}

void PopupStage::OnAudioLoaded(std::shared_ptr<Platform::AudioClip> clip, FileStatus status, std::string path,
                               std::string url, std::string id)
{
    StageUI* slot = AddingSlot();
    if (slot == nullptr)
    {
        EndAdding();
        return;
    }
    if (status != FileStatus::Success || clip == nullptr)
    {
        UIToast::ShowError("Something wrong... " + Lower(FileStatusName(status)));
        EndAdding();
        return;
    }
    // The music player's clip takes its stage's id.
    clip->name = id;
    MusicManager::Init(nullptr, clip, true, 1.0f);
    // Only the name changes for now. The id stays empty during the analysis, so AddStageLocal
    // still sees a slot and adds no second one.
    slot->data->name = FileUtils::GetNameByPath(path);
    slot->FillData(false);
    // Subscribed before the analysis starts, so early progress is shown and OnNotes has a
    // subscription to remove even if the answer comes immediately.
    statusSubscription =
        MidiCreator::OnStatusChanged.Add([this](const std::string& text) { MidiCreatorStatusChanged(text); });
    // Holds a handle instead of this, because the analysis may finish after the component is gone.
    auto answer = [self = Platform::Handle<PopupStage>(this), path, url,
                   id](std::optional<std::vector<NoteData>> notes, FileStatus notesStatus)
    {
        if (PopupStage* live = self.Get())
        {
            live->OnNotes(std::move(notes), notesStatus, path, url, id);
        }
    };
    if (createNotes)
    {
        createNotes(std::move(answer), clip);
    }
    else
    {
        MidiHelper::GetNotesByClip(std::move(answer), clip);
    }
}

void PopupStage::MidiCreatorStatusChanged(const std::string& status)
{
    StageUI* slot = AddingSlot();
    if (slot != nullptr && slot->descriptionInfo != nullptr)
    {
        // Written to the card's text only, not to the stage, so progress never reaches the saved
        // data.
        slot->descriptionInfo->text = status;
    }
}

void PopupStage::OnNotes(std::optional<std::vector<NoteData>> notes, FileStatus status, std::string path,
                         std::string url, std::string id)
{
    // Unsubscribes before any exit, so late progress texts cannot overwrite the card.
    MidiCreator::OnStatusChanged.Remove(statusSubscription);
    statusSubscription = 0;
    StageUI* slot = AddingSlot();
    if (slot == nullptr)
    {
        EndAdding();
        return;
    }
    // More than 10 notes make a song.
    if (notes.has_value() && status == FileStatus::Success && notes->size() > 10)
    {
        // Reached with 11 notes or more; 10 fall through to the failure below. The write's status
        // is not looked at, as OnMidiWritten goes on either way.
        MidiUtils::ConvertToFileMidi(
            *notes, id + ".mid",
            [self = Platform::Handle<PopupStage>(this), path, url](std::string midiPath, FileStatus)
            {
                if (PopupStage* live = self.Get())
                {
                    live->OnMidiWritten(midiPath, path, url);
                }
            },
            480, 500000);
        // The add stays busy during the write; OnMidiWritten ends it.
        return;
    }
    ResetSlot(slot);
    Platform::Tweens::DelayedCall(
        1.0f, [] { UIToast::ShowError("Something wrong... try another song!"); }, true)
        .SetTarget(*this);
    EndAdding();
}

void PopupStage::OnMidiWritten(const std::string& midiPath, std::string path, std::string url)
{
    StageUI* slot = AddingSlot();
    if (slot == nullptr)
    {
        EndAdding();
        return;
    }
    // The catalogue holds this same object, so editing it turns the listed slot into the song
    // without any insertion.
    StageData& song = *slot->data;
    // Id, name and description from the plain path; the stored audio
    // address is the escaped one the loader reads. A note file that could
    // not be written leaves the notes to be made from the audio.
    FileUtils::UpdateInfo(song, path, midiPath);
    // Set after UpdateInfo so that this id stands, and before AddStageLocal, which would find an
    // empty slot and add none.
    song.id = LocalSongId(path);
    if (song.trackDatas.has_value() && !song.trackDatas->empty())
    {
        song.trackDatas->front().urlMp3 = url;
    }
    song.midiType = MidiType::Local;
    // The slot was created with 1 to keep it out of the unplayed count; the finished song starts
    // as unplayed.
    song.count = 0;
    slot->FillData(false);
    if (scrollView)
    {
        scrollView->ScrollTo(IndexOf(slot), true, 0.0f, false, {});
    }
    AddStageLocal();
    if (const std::shared_ptr<StageDatas> stages = datas())
    {
        for (const std::shared_ptr<StageData>& stage : stages->list)
        {
            if (stage != nullptr && IsEmptySlot(*stage) &&
                (unlockType == UnlockType::All || unlockType == UnlockType::Local))
            {
                // Appended at the end, matching the slot's last place in the catalogue. On a tab
                // that hides Local stages no card is made.
                StartRoutine(AddStage(stage, -1, true, 0.0f));
            }
        }
    }
    // Kept, so the song comes back after a restart.
    DataManager::Save(true);
    // A handle of its own, because EndAdding clears addingSlot before the run starts and the card
    // may vanish during the wait.
    const Platform::Handle<StageUI> added = slot;
    Platform::Tweens::DelayedCall(
        1.0f,
        [this, added]
        {
            // Ending the add only now keeps picks and previews blocked through the second before
            // the run, and frees the slot even if the card is gone.
            EndAdding();
            if (StageUI* live = added.Get())
            {
                Play(live);
            }
        },
        true)
        .SetTarget(*this);
}
