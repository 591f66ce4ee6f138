/*
 * Runs the adding of a player's own song from end to end: a tap on the empty slot opens the
 * picker, the picked file is loaded and analysed, and the resulting notes turn the slot into a
 * stage that starts a second later. The picker and the analysis are the two points where the tests
 * answer by hand, in that order, so refusals, late answers and interruptions can be placed exactly
 * between them. The catalogue, settings and current music are static state shared with the list,
 * and most checks compare the cards on screen with that catalogue.
 */
#include "data/FileExtend.h"
#include "data/GameConfig.h"
#include "music/MidiCreator.h"
#include "music/MusicManager.h"
#include "music/OnlineDataSample.h"
#include "platform/audio/AudioSource.h"
#include "platform/io/Resources.h"
#include "platform/net/Url.h"
#include "platform/scene/Input.h"
#include "services/PickerHelper.h"
#include "tests/screens/StageListScene.h"
#include "ui/PopupMes.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace TestSupport;

namespace
{

std::vector<NoteData> Notes(int count)
{
    std::vector<NoteData> notes(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        notes[static_cast<std::size_t>(i)].index = i;
        notes[static_cast<std::size_t>(i)].atTime = 1.0f + 0.5f * static_cast<float>(i);
        notes[static_cast<std::size_t>(i)].deltaTime = 0.5f;
    }
    return notes;
}

// The own-song scene: the list with the music player, the file loader, the
// picker on the recording picker, the message popup with its two buttons,
// and an analysis the test answers.
class OwnSongTest : public StageListScene
{
protected:
    // The base builds the scene that the objects below are added to, so it runs first.
    void SetUp() override
    {
        StageListScene::SetUp();
        auto& music = scene().CreateObject("Music");
        music.AddComponent<Platform::AudioSource>();
        music.AddComponent<MusicManager>();
        scene().CreateObject("Loaders").AddComponent<FileExtend>();
        scene().CreateObject("Picker").AddComponent<PickerHelper>();
        BuildMessagePopup();
        messageId = PopupMes::OnShown.Add([this](const std::string& title, const std::string& message)
                                          { messages.push_back(title + ": " + message); });
    }

    void TearDown() override
    {
        // The listener captures this fixture and the event is static, so it has to go before the
        // fixture does.
        PopupMes::OnShown.Remove(messageId);
        StageListScene::TearDown();
    }

    void BuildMessagePopup()
    {
        UIAnimation& panel = Panel("PopupMes", UIAnimation::NavigationType::Popup, UIAnimation::Type::FadeIn,
                                   UIAnimation::Type::FadeOut);
        Platform::RectTransform* rect = panel.rectTransform;
        auto* message = panel.gameObject().AddComponent<PopupMes>();
        message->anim = &panel;
        message->title =
            Element("Title", {100.0f, 40.0f}, {0.0f, 0.0f}, rect).gameObject().AddComponent<Platform::Text>();
        message->message = Element("Message", {100.0f, 40.0f}, {0.0f, 0.0f}, rect)
                               .gameObject()
                               .AddComponent<Platform::Text>();
        // Returns the button and hands its text part back through the reference, so one call fills
        // two fields of the popup. Both buttons share one place, which does no harm because the
        // tests invoke their clicks directly.
        auto button = [&](const std::string& name, Platform::Text*& label)
        {
            Platform::RectTransform& buttonRect = Element(name, {100.0f, 60.0f}, {0.0f, -100.0f}, rect);
            buttonRect.gameObject().AddComponent<Platform::Image>();
            label = Element(name + "Text", {100.0f, 40.0f}, {0.0f, 0.0f}, &buttonRect)
                        .gameObject()
                        .AddComponent<Platform::Text>();
            return buttonRect.gameObject().AddComponent<Platform::Button>();
        };
        message->confirmButton = button("Confirm", message->confirmButtonContent);
        message->cancelButton = button("Cancel", message->cancelButtonContent);
        popupMes = message;
    }

    // The list of stages; the analysis waits for the test's answer.
    void BuildSongs(const std::vector<std::shared_ptr<StageData>>& stages)
    {
        // The order matters: the list is built from the catalogue, and the analysis is replaced
        // after the popup exists but before InitData brings the list to life.
        Catalogue(stages);
        BuildList();
        popup->createNotes =
            [this](PopupStage::NotesCallback answer, std::shared_ptr<Platform::AudioClip> clip)
        {
            // The answer is stored and not called, so the add stays in its analysing state until
            // AnswerNotes is used.
            analysed.push_back(clip);
            pendingNotes = std::move(answer);
        };
        popup->InitData();
        Settle();
    }

    // An audio file at relative (under the test folder), made of a built-in song.
    std::string AudioFile(const std::string& relative)
    {
        const std::filesystem::path path = folder.Path() / "device" / std::filesystem::path(relative);
        std::filesystem::create_directories(path.parent_path());
        // Each file gets the same sound, so the tests tell songs apart by path alone.
        const auto bytes = Platform::Resources::ReadBytes("tracks/morning_run");
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        return path.string();
    }

    // Finds the first card of type Local whose id is empty, or null. A slot whose song is still
    // being analysed also counts, because its id is set only once the notes are accepted. After
    // that, this returns the new slot that follows, so a test that needs the old card must keep
    // its pointer.
    StageUI* Slot() const
    {
        for (const auto& card : popup->objList)
        {
            if (card && card.Get()->data->unlockType == UnlockType::Local && card.Get()->data->id.empty())
            {
                return card.Get();
            }
        }
        return nullptr;
    }

    // Taps the empty slot and lets the list snap to it, which opens the picker.
    void TapSlot()
    {
        // Slot() must not be null here. On a locked slot the same tap shows the price and opens
        // nothing.
        popup->OnSelected(Slot());
        Settle();
    }

    // The picker answers; frames until the analysis is asked (or 120).
    void Answer(const std::string& path)
    {
        remote->picker->Complete(path);
        // The wait has a limit because refused picks never reach the analysis; those run the full
        // 120 frames, or 2 s. If an earlier analysis is still unanswered, the loop ends at once
        // and no frame runs.
        for (int i = 0; i < 120 && !pendingNotes; ++i)
        {
            Frames(1);
        }
    }

    // Passing no notes stands for a failed analysis. The call must follow an Answer that reached
    // the analysis.
    void AnswerNotes(std::optional<std::vector<NoteData>> notes, FileStatus status = FileStatus::Success)
    {
        ASSERT_TRUE(pendingNotes);
        auto answer = std::move(pendingNotes);
        // A moved-from function has no promised state, so it is emptied explicitly; Answer and the
        // check above rely on empty meaning that nothing waits. This happens before the call, so
        // an answer that starts another analysis can store its own.
        pendingNotes = nullptr;
        answer(std::move(notes), status);
    }

    // A whole add: tap, answer, notes, the play 1 s later.
    void AddSong(const std::string& path, int notes = 11)
    {
        TapSlot();
        Answer(path);
        AnswerNotes(Notes(notes));
        // The song starts 60 frames after the notes, so 70 frames pass that point.
        Frames(70);
        Settle();
    }

    // Counts from the start of the test, so a test that opens the picker more than once compares
    // with an earlier count or expects the total.
    int PickerShows() const { return static_cast<int>(remote->picker->recorder.Count("Show")); }

    // The slot after the first is paid as by one video.
    void SetFreeSlot()
    {
        Slot()->data->unlockPay = 1;
        // The card is filled again so that its state follows the changed payment.
        Slot()->FillData(false);
    }

    std::shared_ptr<StageData> StageById(const std::string& id) const
    {
        return DataManager::StageDatas()->ItemById(id);
    }
    // Read in list order, so a dense catalogue of three gives exactly 0, 1, 2.
    std::vector<int> Indexes() const
    {
        std::vector<int> indexes;
        for (const auto& stage : DataManager::StageDatas()->list)
        {
            indexes.push_back(stage->index);
        }
        return indexes;
    }
    // Counts in the catalogue and not among the cards, so an extra slot without a card would be
    // noticed too.
    int EmptySlots() const
    {
        int count = 0;
        for (const auto& stage : DataManager::StageDatas()->list)
        {
            count += stage->unlockType == UnlockType::Local && stage->id.empty() ? 1 : 0;
        }
        return count;
    }

    PopupMes* popupMes = nullptr;
    std::vector<std::string> messages;
    Platform::EventId messageId = 0;
    // Set only while an analysis waits for its answer.
    PopupStage::NotesCallback pendingNotes;
    // Gets one entry per request, so its size tells how often an analysis was asked.
    std::vector<std::shared_ptr<Platform::AudioClip>> analysed;
};

} // namespace

TEST(OwnSongId, TheIdKeepsLettersDigitsAndUnderscoresOrIsAHash)
{
    struct Case
    {
        std::string path;
        std::string id;
    };
    // Only the last part of the path counts, without its extension. Spaces become underscores,
    // other punctuation is dropped and a run leaves a single underscore: "My Song - Band" gives
    // "My_Song_Band". Letters beyond ASCII stay, and "%2F" is not decoded but merely loses its
    // percent sign.
    const std::vector<Case> cases = {
        {"/music/My Song - Band.mp3", "My_Song_Band"},
        {"/music/Rock'n Roll! (Live).mp3", "Rockn_Roll_Live"},
        {"/m\u00FAsica/\u591C\u306E\u6B4C - Caf\u00E9.mp3", "\u591C\u306E\u6B4C_Caf\u00E9"},
        {"/music/../../etc/passwd.mp3", "passwd"},
        {"/music/a%2Fb.mp3", "a2Fb"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PopupStage::LocalSongId(c.path), c.id) << c.path;
    }
    // Nothing left: a hash of the file name, the same each time, never the
    // slot's empty id.
    for (const std::string path : {"/music/.song.mp3", "/music/noext", "/music/___.mp3", "/music/!!!.mp3"})
    {
        const std::string id = PopupStage::LocalSongId(path);
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(id.rfind("Song_", 0), 0u) << path;
        EXPECT_EQ(id, PopupStage::LocalSongId(path));
    }
    // The hash must tell names apart, or two such songs would be taken for the same one.
    EXPECT_NE(PopupStage::LocalSongId("/music/.song.mp3"), PopupStage::LocalSongId("/music/noext"));
}

// The one free song is used up when the list makes its first slot, so the count falls from 1 to 0
// before anything is added.
TEST_F(OwnSongTest, AFreshInstallsSlotIsFreeAndTheNextCostsAVideo)
{
    EXPECT_EQ(PopupStage::FreeLocalSong(), 1);
    BuildSongs({Stage("a", UnlockType::Free, true)});
    ASSERT_NE(Slot(), nullptr);
    EXPECT_TRUE(Slot()->data->isUnlocked);
    EXPECT_EQ(Slot()->data->unlockBy, UnlockType::Ads);
    EXPECT_EQ(PopupStage::FreeLocalSong(), 0);

    AddSong(AudioFile("My Song - Band.mp3"));
    ASSERT_NE(Slot(), nullptr);
    // Slot() now finds the slot made after the added song, and that one is locked.
    EXPECT_FALSE(Slot()->data->isUnlocked);
    EXPECT_EQ(Slot()->costStatus, "Watch a video to add");
    // A tap on the locked slot shows its price and opens no picker.
    const int shows = PickerShows();
    TapSlot();
    EXPECT_EQ(PickerShows(), shows);
    EXPECT_EQ(toasts.back(), "Watch a video to add");
}

// Follows one add through each stage. The path holds spaces, a "#" and accented letters, which
// have to survive in the shown name, the id and the stored address, each with its own rules.
TEST_F(OwnSongTest, ASongFromAPathWithSeparatorsAndLettersBeyondAsciiBecomesAStage)
{
    BuildSongs({Stage("a", UnlockType::Free, true)});
    const std::string path = AudioFile("M\u00FAsica #1/\u00DCber Sch\u00F6n - Caf\u00E9 Band.mp3");
    TapSlot();
    ASSERT_EQ(PickerShows(), 1);
    EXPECT_EQ(remote->picker->recorder.Calls("Show")[0].arguments,
              (std::vector<std::string>{"Select your music file (MP3)", "audio/*", "true", ""}));
    Answer(path);
    EXPECT_EQ(toasts.back(), "Creating data... please wait!");
    ASSERT_EQ(analysed.size(), 1u);
    EXPECT_EQ(MusicManager::audioClip, analysed[0]) << "the picked song plays while it is analysed";
    // Raised by hand, since the replaced analysis reports no progress. Card 1 is the slot, after
    // the stage "a".
    MidiCreator::OnStatusChanged.Raise("Analyzing... 40%");
    EXPECT_EQ(Card(1)->descriptionInfo->text, "Analyzing... 40%");
    // During the analysis the card shows the whole file name; only the finished stage splits it at
    // " - " into name and description.
    EXPECT_EQ(Card(1)->nameInfo->text, "\u00DCber Sch\u00F6n - Caf\u00E9 Band");
    AnswerNotes(Notes(11));
    Frames(2);

    const std::string id = "\u00DCber_Sch\u00F6n_Caf\u00E9_Band";
    const auto song = StageById(id);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->Name(), "\u00DCber Sch\u00F6n");
    EXPECT_EQ(song->description.value_or(""), "Caf\u00E9 Band");
    EXPECT_EQ(song->midiType, MidiType::Local);
    EXPECT_EQ(song->count, 0);
    ASSERT_TRUE(song->trackDatas.has_value());
    // The stored address is a file URL, in which a raw "#" would start a fragment and cut the path
    // short.
    EXPECT_EQ(song->trackDatas->front().Mp3(), Platform::FileUrl(path)) << "only the address is escaped";
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(song->trackDatas->front().Mid())));
    EXPECT_EQ(std::filesystem::path(song->trackDatas->front().Mid()).filename().string(), id + ".mid");
    EXPECT_EQ(CardIds(), (std::vector<std::string>{"a", id, ""})) << "a new slot follows";
    // The order of the card list and of the scene's children must agree, as the new slot has to
    // come last in both.
    EXPECT_EQ(CardIds(), ChildIds());
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2}));

    // One second later the song starts.
    EXPECT_NE(GameStateManager::CurrentState(), GameState::LoadGame);
    // With the 2 frames above, this makes 62 since the notes, just past the 60-frame delay.
    Frames(60);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
    EXPECT_EQ(DataManager::CurrentStage(), song);
    EXPECT_FALSE(popup->IsAdding());
}

TEST_F(OwnSongTest, TheSameSongTwiceIsRefused)
{
    BuildSongs({Stage("a", UnlockType::Free, true)});
    const std::string path = AudioFile("My Song - Band.mp3");
    AddSong(path);
    ASSERT_NE(StageById("My_Song_Band"), nullptr);
    const auto before = CatalogueIds();
    // The slot after the first song is locked, so without this the tap would open no picker and
    // the refusal would never be reached.
    SetFreeSlot();
    TapSlot();
    // The refusal comes before any analysis, so this waits its full 120 frames, long enough for
    // the message to appear.
    Answer(path);
    EXPECT_EQ(messages.back(), "Song is exit: My Song - Band is exit! Please choose another song!");
    EXPECT_EQ(CatalogueIds(), before);
    EXPECT_TRUE(analysed.size() == 1u) << "no second analysis";
    EXPECT_FALSE(popup->IsAdding());
}

// Checks both sides of the limit, each from a fresh state. The outcome takes effect 60 frames
// after the notes, and the add is over in both cases.
TEST_F(OwnSongTest, TenNotesAreRefusedAndElevenAccepted)
{
    for (const int count : {10, 11})
    {
        SCOPED_TRACE(count);
        DataManager::Clear();
        DataManager::gameData = std::make_shared<GameData>();
        // The free first song is remembered in the settings, so the second round would otherwise
        // begin with a locked slot.
        Platform::Preferences::DeleteAll();
        toasts.clear();
        BuildSongs({Stage("a", UnlockType::Free, true)});
        TapSlot();
        Answer(AudioFile("Ten - Eleven.mp3"));
        const std::string name = Slot() != nullptr ? Slot()->data->Name() : "";
        EXPECT_EQ(name, "Ten - Eleven");
        // Kept because after an accepted song Slot() would return the new empty slot instead of
        // this one.
        StageUI* slot = popup->currentUI.Get();
        AnswerNotes(Notes(count));
        // 59 frames are just short of 1 s; the single frame after them completes it.
        Frames(59);
        const bool errorShown = !toasts.empty() && toasts.back() == "Something wrong... try another song!";
        EXPECT_FALSE(errorShown) << "the error waits 1 s";
        Frames(1);
        if (count == 10)
        {
            EXPECT_EQ(toasts.back(), "Something wrong... try another song!");
            EXPECT_EQ(slot->data->Name(), "Play my favorite song");
            EXPECT_TRUE(slot->data->id.empty());
            EXPECT_EQ(StageById("Ten_Eleven"), nullptr);
        }
        else
        {
            EXPECT_EQ(slot->data->id, "Ten_Eleven");
            EXPECT_EQ(EmptySlots(), 1);
        }
        EXPECT_FALSE(popup->IsAdding());
        // The next round builds its own list, so this one has to be gone first.
        scene().Destroy(popup->gameObject());
        Frames(1);
    }
}

// Starts with two own songs on either side of a free stage, so removing the first leaves a gap
// that the later stages must close.
TEST_F(OwnSongTest, RemovingASongFromTheMiddleKeepsTheIndexesDenseAndOneSlot)
{
    auto one = Stage("one", UnlockType::Local, true, 0);
    auto two = Stage("two", UnlockType::Local, true, 0);
    BuildSongs({Stage("a", UnlockType::Free, true), one, Stage("b", UnlockType::Free, true), two});
    PopupStage::RemoveLocalSong(Card(1));
    Frames(40);
    EXPECT_EQ(messages.back(), "Remove my song: Are you sure to remove one?");
    // The roles are swapped: the popup's confirm button carries "Cancel" and its cancel button
    // carries "Remove". Below, invoking cancelButton is therefore what removes the song.
    EXPECT_EQ(popupMes->confirmButtonContent->text, "Cancel");
    EXPECT_EQ(popupMes->cancelButtonContent->text, "Remove");
    // "Cancel" keeps the song.
    popupMes->confirmButton->onClick.Invoke();
    Frames(40);
    EXPECT_EQ(CardIds(), (std::vector<std::string>{"a", "one", "b", "two", ""}));

    PopupStage::RemoveLocalSong(Card(1));
    Frames(40);
    popupMes->cancelButton->onClick.Invoke();
    Frames(40);
    EXPECT_EQ(CatalogueIds(), (std::vector<std::string>{"a", "b", "two", ""}));
    // Five entries became four, and "b", "two" and the slot each moved down by one.
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(EmptySlots(), 1);
    EXPECT_EQ(CardIds(), CatalogueIds());
    EXPECT_EQ(CardIds(), ChildIds());
}

// The slot is never tapped here, so no pick is open when the answer arrives. It must leave the
// catalogue alone and start no analysis.
TEST_F(OwnSongTest, APickAnswerWithNoPickPendingIsIgnored)
{
    BuildSongs({Stage("a", UnlockType::Free, true)});
    const auto before = CatalogueIds();
    Answer(AudioFile("Stray - Answer.mp3"));
    Frames(70);
    EXPECT_EQ(CatalogueIds(), before);
    EXPECT_TRUE(analysed.empty());
    EXPECT_TRUE(logs.Contains("A pick answer with no pick pending is ignored"));
    // A failure with none pending still tells the player.
    remote->picker->Fail("No file was chosen");
    Frames(2);
    EXPECT_EQ(toasts.back(), "No file was chosen");
}

// Three failures in a row on one slot: no notes, a file that cannot be loaded and a path that is a
// folder. Each must end the add and leave the slot free for the next tap.
TEST_F(OwnSongTest, AFailedAnalysisResetsTheSlotAndAFailedLoadNamesItsStatus)
{
    BuildSongs({Stage("a", UnlockType::Free, true)});
    TapSlot();
    Answer(AudioFile("Quiet - Song.mp3"));
    AnswerNotes(std::nullopt, FileStatus::Fail);
    Frames(60);
    EXPECT_EQ(toasts.back(), "Something wrong... try another song!");
    EXPECT_EQ(Slot()->data->Name(), "Play my favorite song");
    EXPECT_FALSE(popup->IsAdding());

    // A file that is not audio: the load fails with its status in lower case.
    const std::filesystem::path text = folder.Path() / "device" / "Notes - Text.mp3";
    // The device folder exists already, made by AudioFile above. The temporary stream closes at
    // the end of this statement, so the text is on disk before the picker answers.
    std::ofstream(text) << "not audio at all";
    // The slot needs no new payment, because a failed add leaves it unlocked.
    TapSlot();
    Answer(text.string());
    Frames(20);
    // This message ends in the load's status, unlike the fixed text used when the analysis fails.
    EXPECT_EQ(toasts.back(), "Something wrong... fail");
    EXPECT_FALSE(popup->IsAdding());
    EXPECT_TRUE(Slot()->data->id.empty());

    // A folder is no file.
    std::filesystem::create_directories(folder.Path() / "device" / "Folder.mp3");
    TapSlot();
    Answer((folder.Path() / "device" / "Folder.mp3").string());
    Frames(5);
    EXPECT_EQ(toasts.back(), "Something wrong... please try again!");
    EXPECT_FALSE(popup->IsAdding());
}

// The list lets the selection move while a song is analysed, so the result has to go to the card
// that was picked and not to the one now in the centre.
TEST_F(OwnSongTest, AScrollDuringTheAnalysisChangesNeitherTheMusicNorTheOtherStage)
{
    BuildSongs({Stage("a", UnlockType::Free, true), Stage("b", UnlockType::Free, true)});
    StageUI* slot = Slot();
    TapSlot();
    Answer(AudioFile("Scroll - Test.mp3"));
    // Holds the picked song's clip, to show later that centring another stage did not replace it.
    const auto clip = MusicManager::audioClip;
    PopupStage::ScrollTo(0, nullptr);
    Settle();
    EXPECT_EQ(popup->currentUI.Get(), Card(0)) << "the selection follows the centring";
    EXPECT_EQ(MusicManager::audioClip, clip) << "no preview replaces the song being added";
    // A tap on another stage starts no run meanwhile.
    popup->OnSelected(Card(1));
    Settle();
    // The run would start here if the tap were obeyed, since the list has already settled on the
    // other stage.
    EXPECT_NE(GameStateManager::CurrentState(), GameState::LoadGame);

    AnswerNotes(Notes(12));
    Frames(70);
    EXPECT_EQ(slot->data->id, "Scroll_Test");
    EXPECT_EQ(Card(0)->data->id, "a");
    EXPECT_EQ(Card(1)->data->id, "b");
    // Stage "b" had the selection when the notes arrived, and "a" before it; neither may receive
    // the song's data.
    EXPECT_FALSE(Card(0)->data->trackDatas.has_value());
    EXPECT_EQ(DataManager::CurrentStage(), slot->data) << "the added song is the one that starts";
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
}

TEST_F(OwnSongTest, ASecondPickDuringTheAnalysisIsRefused)
{
    BuildSongs({Stage("a", UnlockType::Free, true)});
    TapSlot();
    Answer(AudioFile("First - Pick.mp3"));
    ASSERT_TRUE(popup->IsAdding());
    // Tries both ways in, the direct call and the tap, and the picker's count must stay at 1.
    PopupStage::Pick(Slot());
    TapSlot();
    EXPECT_EQ(PickerShows(), 1);
    // A second answer finds no pick pending.
    Answer(AudioFile("Second - Pick.mp3"));
    // The second file is ignored and not queued, so the notes below still belong to the first one.
    EXPECT_EQ(analysed.size(), 1u);
    AnswerNotes(Notes(20));
    Frames(70);
    EXPECT_NE(StageById("First_Pick"), nullptr);
    EXPECT_EQ(StageById("Second_Pick"), nullptr);
    EXPECT_EQ(EmptySlots(), 1);
}

// A drop acts as a pick without a tap or a dialog, but it follows the slot's price like any other.
TEST_F(OwnSongTest, ADroppedFileIsAPickOfTheEmptySlotAndIsRefusedWhileItIsLocked)
{
    BuildSongs({Stage("a", UnlockType::Free, true), Stage("b", UnlockType::Free, true)});
    // The list is moved off the slot first, otherwise index 2 below would prove no snap.
    PopupStage::ScrollTo(0, nullptr);
    Settle();
    const std::string path = AudioFile("Dropped - Song.mp3");
    // As the desktop picker does: the drop, then its answer.
    Platform::Input::DropFile(path);
    // One frame lets the list notice the drop and open a pick; an answer before that would find
    // none pending and be ignored.
    Frames(1);
    Answer(path);
    Settle();
    EXPECT_EQ(list->currentIndex, 2) << "the list snaps to the slot";
    AnswerNotes(Notes(11));
    Frames(70);
    EXPECT_NE(StageById("Dropped_Song"), nullptr);
    EXPECT_EQ(PickerShows(), 0) << "a drop opens no dialog";

    // The next slot costs a video: a drop is refused.
    const std::string other = AudioFile("Other - Song.mp3");
    Platform::Input::DropFile(other);
    Frames(1);
    Answer(other);
    // The refused drop must not start an add later either, so the checks wait more than the 1 s
    // delay.
    Frames(70);
    EXPECT_EQ(toasts.back(), "Watch a video to add");
    EXPECT_EQ(StageById("Other_Song"), nullptr);
}

// Uses a real DataManager in place of the ready-made catalogue, because the song has to be written
// out and read back.
TEST_F(OwnSongTest, AnAddedSongComesBackAfterARestart)
{
    auto& data = scene().CreateObject("Data");
    auto* manager = data.AddComponent<DataManager>();
    // Loading is left to the explicit calls below, so that it happens after the lists are set and
    // can be repeated as the restart.
    manager->loadOnStart = false;
    manager->configData = std::make_shared<ConfigData>();
    manager->stageDatas = std::make_shared<StageDatas>();
    manager->stageDatas->list = {Stage("a", UnlockType::Free, true)};
    manager->characterDatas = std::make_shared<CharacterDatas>();
    manager->balloonDatas = std::make_shared<BalloonDatas>();
    manager->themeDatas = std::make_shared<ThemeDatas>();
    DataManager::Load();
    BuildList();
    popup->createNotes = [this](PopupStage::NotesCallback answer, std::shared_ptr<Platform::AudioClip> clip)
    {
        analysed.push_back(clip);
        pendingNotes = std::move(answer);
    };
    popup->InitData();
    Settle();
    const std::string path = AudioFile("Kept - Song.mp3");
    AddSong(path);
    ASSERT_NE(StageById("Kept_Song"), nullptr);

    // Killed: nothing in memory survives but the files.
    scene().Destroy(popup->gameObject());
    Frames(1);
    // Clear empties the static data and Load fills it again, so a song found afterwards can only
    // come from what was stored.
    DataManager::Clear();
    DataManager::Load();
    BuildList();
    popup->InitData();
    Settle();
    const auto song = StageById("Kept_Song");
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->Name(), "Kept");
    EXPECT_EQ(song->trackDatas->front().Mp3(), Platform::FileUrl(path));
    // The restart brings the added song and exactly one empty slot, in the same order as before.
    EXPECT_EQ(CardIds(), (std::vector<std::string>{"a", "Kept_Song", ""}));

    // The stage preparation reads the stored, escaped address back.
    scene().CreateObject("Preparation").AddComponent<OnlineDataSample>();
    // Stays empty until the load reports, which tells a load still running from one that failed.
    std::optional<FileStatus> loaded;
    OnlineDataSample::LoadAudio([&](FileStatus status) { loaded = status; }, song, false, false);
    // Loading takes several frames; 120 is the limit, after which the empty result fails the check
    // below.
    for (int i = 0; i < 120 && !loaded; ++i)
    {
        Frames(1);
    }
    EXPECT_EQ(loaded, FileStatus::Success);
}

// A player can leave the phone's picker without any answer, and the slot must not stay blocked by
// that.
TEST_F(OwnSongTest, APickerThatReturnsWithoutAnAnswerFreesTheSlotASecondAfterTheResume)
{
    BuildSongs({Stage("a", UnlockType::Free, true)});
    TapSlot();
    ASSERT_TRUE(popup->IsAdding());
    // The phone's picker pauses the game; its answer, when there is one,
    // comes right after the resume.
    engine.SetPaused(true);
    Frames(10);
    engine.SetPaused(false);
    // Counting starts at the resume: after 30 frames, half a second, the add still waits, and the
    // next 31 bring it to 61, just past 1 s.
    Frames(30);
    EXPECT_TRUE(popup->IsAdding());
    Frames(31);
    EXPECT_FALSE(popup->IsAdding());
    EXPECT_TRUE(logs.Contains("The picker gave no answer"));
    // The slot can be picked again.
    TapSlot();
    // The total includes the abandoned pick, so 2 means the second tap really opened the picker.
    EXPECT_EQ(PickerShows(), 2);
    Answer(AudioFile("Late - Pick.mp3"));
    EXPECT_EQ(analysed.size(), 1u);
}

// An add belongs to the list that is showing, so a change of tab is refused meanwhile and hiding
// the list cancels it.
TEST_F(OwnSongTest, NoTabChangesDuringAnAddAndAHiddenListEndsIt)
{
    BuildSongs({Stage("a", UnlockType::Free, true)});
    TapSlot();
    Answer(AudioFile("Tab - Test.mp3"));
    ASSERT_TRUE(popup->IsAdding());
    popup->Switch(static_cast<int>(UnlockType::Coin));
    // The filter is unchanged and no animation runs, so the switch was refused before it began.
    EXPECT_EQ(popup->unlockType, UnlockType::All);
    EXPECT_FALSE(anim->IsAnimation());

    // The list goes out of the scene's view: its loads stop and the add ends.
    StageUI* slot = Slot();
    // Switching the object off ends the add within this call; the checks below run no frame first.
    popup->gameObject().SetActive(false);
    EXPECT_FALSE(popup->IsAdding());
    EXPECT_EQ(slot->data->Name(), "Play my favorite song");
    popup->gameObject().SetActive(true);
    // The test still holds the answer from the cancelled add. It is called on the list that is
    // visible again, and the 70 frames pass the point at which a song would have started.
    AnswerNotes(Notes(11));
    Frames(70);
    EXPECT_EQ(StageById("Tab_Test"), nullptr) << "a late answer is dropped";
    EXPECT_EQ(EmptySlots(), 1);
}
