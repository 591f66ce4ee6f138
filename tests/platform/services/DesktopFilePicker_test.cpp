/*
 * Drives the file picker through a real child process and through dropped files, and checks the
 * answers it sends as scene messages. A test writes a shell script that plays the dialog, calls
 * Show and runs frames until an answer reaches the receiver registered as "Picker". The fixture
 * collects those answers in order, so tests index them by the number of picks made so far. All
 * files live in one temporary folder, with "data" under it as the picker's data folder.
 */
#include "platform/scene/Input.h"
#include "platform/services/DesktopFilePicker.h"
#include "platform/services/SceneMessages.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace
{

struct Answer
{
    std::string method;
    std::string text;
};

// Reads in binary so that contents compare byte for byte. A file that cannot be opened reads as an
// empty string.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the next step reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The first bytes of an MP3 with a tag, then a little of anything.
std::string Mp3Bytes(const std::string& body)
{
    return std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + body;
}

// The constructor registers the receiver under the same name that MakePicker sets as the callback
// object; if the two differed, no answer would arrive here.
class DesktopFilePickerTest : public TestSupport::EngineFixture
{
protected:
    DesktopFilePickerTest()
    {
        receiver =
            Platform::SceneMessages::Register("Picker",
                                              [this](const std::string& method, const std::string& text) {
                                                  answers.push_back({method, text});
                                              });
    }
    // The receiver's lambda holds this, so it is removed before the fixture's members are
    // destroyed.
    ~DesktopFilePickerTest() override { Platform::SceneMessages::Unregister(receiver); }

    // A stand-in dialog program: a script that records its arguments and
    // then runs body.
    std::vector<std::string> Dialog(const std::string& body)
    {
        const auto script = folder / "dialog.sh";
        // Each argument goes on its own line of the arguments file before body runs, so they are
        // recorded even while body is still waiting. Another call replaces the script.
        WriteAll(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                             (folder / "arguments").string() + "'\n" + body + "\n");
        ::chmod(script.c_str(), 0755);
        return {script.string()};
    }

    std::unique_ptr<Platform::DesktopFilePicker> MakePicker(std::vector<std::string> command)
    {
        auto picker = std::make_unique<Platform::DesktopFilePicker>(
            Platform::DesktopPickerSettings{std::move(command), folder / "data"});
        picker->SetCallbackObject("Picker");
        return picker;
    }

    // Runs frames until the dialog program has ended and answered (it is a
    // real process, so this waits for it in real time, with a bound that only
    // keeps a dialog that never ends from hanging the test).
    void FramesUntilAnswered(const Platform::DesktopFilePicker& picker)
    {
        // The count is taken at entry, so the answer must not have arrived before this call. With
        // one answer already held, the loop goes on until there are two and the dialog is closed.
        // Running out of time fails nothing here; the callers' checks on the number of answers
        // catch it.
        const std::size_t before = answers.size();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while ((picker.DialogOpen() || answers.size() == before) && std::chrono::steady_clock::now() < giveUp)
        {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    TestSupport::TempFolder folder;
    // Grows over the whole test unless a test clears it.
    std::vector<Answer> answers;
    Platform::MessageReceiverId receiver = 0;
};

} // namespace

TEST_F(DesktopFilePickerTest, AChosenFileIsCopiedUnderANewNameAndReplacesNothing)
{
    // A cached song and the save in the data folder, and a pick named like the song.
    WriteAll(folder / "data" / "stage_01.mp3", "CACHED SONG");
    WriteAll(folder / "data" / "GameData.gd", "SAVE");
    const auto chosen = folder / "music" / "stage_01.mp3";
    // The tag at the start matters, because a pick that does not look like audio is refused.
    WriteAll(chosen, Mp3Bytes("picked"));
    // What the script prints on its standard output is taken as the chosen path.
    auto picker = MakePicker(Dialog("printf '%s\\n' '" + chosen.string() + "'"));

    picker->Show({"Select your music file (MP3)", "audio/*", true, ""});
    FramesUntilAnswered(*picker);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "OnPickerComplete");
    EXPECT_EQ(answers[0].text, (folder / "data" / "picked" / "stage_01.mp3").string());
    EXPECT_EQ(ReadAll(answers[0].text), Mp3Bytes("picked"));

    // The same pick again, and one asking for the save's name: new names in
    // the folder of their own, nothing else touched.
    picker->Show({"Select", "audio/*", true, ""});
    FramesUntilAnswered(*picker);
    picker->Show({"Select", "audio/*", true, "../GameData.gd"});
    FramesUntilAnswered(*picker);
    ASSERT_EQ(answers.size(), 3u);
    // stage_01.mp3 was taken by the first pick, so a number is put before the extension.
    EXPECT_EQ(answers[1].text, (folder / "data" / "picked" / "stage_01-1.mp3").string());
    // The requested name "../GameData.gd" loses its folder part, so the copy lands in "picked" and
    // not beside the save one level up.
    EXPECT_EQ(answers[2].text, (folder / "data" / "picked" / "GameData.gd").string());
    EXPECT_EQ(ReadAll(folder / "data" / "stage_01.mp3"), "CACHED SONG");
    EXPECT_EQ(ReadAll(folder / "data" / "GameData.gd"), "SAVE");
    EXPECT_EQ(ReadAll(folder / "data" / "picked" / "stage_01.mp3"), Mp3Bytes("picked"));
    // No temporary file is left behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder / "data" / "picked"))
    {
        ++entries;
    }
    // Three picks were copied: stage_01.mp3, stage_01-1.mp3 and GameData.gd.
    EXPECT_EQ(entries, 3u);

    // Without a copy the chosen file itself is handed on.
    picker->Show({"Select", "audio/*", false, ""});
    FramesUntilAnswered(*picker);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[3].text, chosen.string());
}

TEST_F(DesktopFilePickerTest, TheDialogGetsItsArgumentsWithoutAShellAndFramesRunWhileItIsOpen)
{
    // The script waits for the release file, so the test decides when the dialog ends. Its exit
    // code 1 then stands for a dialog closed without a choice.
    auto picker = MakePicker(
        Dialog("while [ ! -e '" + (folder / "release").string() + "' ]; do sleep 0.01; done\nexit 1"));

    // A shell would run the $(touch ...) part of the title and create the file. Passed directly as
    // an argument, it stays plain text.
    picker->Show({"Pick $(touch " + (folder / "pwned").string() + ")", "audio/*", true, ""});
    // These frames finish while the script is still waiting, which shows that neither Show nor a
    // frame blocks on the dialog.
    Frames(30);
    EXPECT_TRUE(picker->DialogOpen());
    EXPECT_TRUE(answers.empty());

    // A second dialog is refused while one is open.
    picker->Show({"Again", "audio/*", true, ""});
    Frames(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "OnPickerFailure");
    EXPECT_EQ(answers[0].text, "A file dialog is already open");

    // Closing the dialog without a choice is a failure answer.
    WriteAll(folder / "release", "");
    // Drops the refusal received above. No frame has run since the release file was written, so
    // the dialog's own answer cannot be lost here.
    answers.clear();
    FramesUntilAnswered(*picker);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "OnPickerFailure");
    EXPECT_EQ(answers[0].text, "No file was chosen");
    EXPECT_FALSE(picker->DialogOpen());

    const std::string arguments = ReadAll(folder / "arguments");
    EXPECT_NE(arguments.find("--file-selection\n"), std::string::npos);
    EXPECT_NE(arguments.find("--title=Pick $(touch "), std::string::npos);
    EXPECT_NE(arguments.find("--file-filter=Audio files | *.mp3"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
}

TEST_F(DesktopFilePickerTest, FailureAnswers)
{
    struct Case
    {
        const char* name;
        std::string body;
        std::string failure;
    };
    WriteAll(folder / "notes.mp3", "plain text, not audio");
    // The first three dialogs succeed and print a path that the picker then turns down; the last
    // one fails with an exit code other than the 1 of a closed dialog.
    const std::vector<Case> cases = {
        {"missing file", "echo '" + (folder / "gone.mp3").string() + "'",
         "The file cannot be read: gone.mp3"},
        {"a folder", "echo '" + folder.Path().string() + "'", "The file cannot be read: "},
        {"not audio", "echo '" + (folder / "notes.mp3").string() + "'", "Not an audio file: notes.mp3"},
        {"dialog error", "exit 5", "The file dialog failed"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        answers.clear();
        auto picker = MakePicker(Dialog(test.body));
        picker->Show({"Select", "audio/*", true, ""});
        FramesUntilAnswered(*picker);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].method, "OnPickerFailure");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The folder case needs it, as the name after the colon is not fixed.
        EXPECT_EQ(answers[0].text.rfind(test.failure, 0), 0u) << answers[0].text;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "data" / "picked" / "notes.mp3"));

    // No dialog program on the machine names the package to install.
    answers.clear();
    auto picker = MakePicker({(folder / "no-such-dialog").string()});
    picker->Show({"Select", "audio/*", true, ""});
    // One frame is enough here, since no process has to run and end before the failure is known.
    Frames(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "OnPickerFailure");
    EXPECT_NE(answers[0].text.find("install the package zenity"), std::string::npos);
}

TEST_F(DesktopFilePickerTest, DroppedFilesMustBeAudioAndAreCopiedBesideNothing)
{
    WriteAll(folder / "data" / "GameData.gd", "SAVE");
    // Has the name of the save but no audio content, so it must be refused without touching the
    // save.
    WriteAll(folder / "elsewhere" / "GameData.gd", "{\"coin\": 999999}");
    WriteAll(folder / "elsewhere" / "song.mp3", Mp3Bytes("dropped"));
    // Show is not called in this test, so the dialog command is only a placeholder and the answers
    // come from the drops alone.
    auto picker = MakePicker({"zenity"});

    Platform::Input::DropFile((folder / "elsewhere" / "GameData.gd").string());
    Frames(1);
    Platform::Input::DropFile((folder / "elsewhere" / "song.mp3").string());
    // Two drops before a single frame must both be answered, in the order they were dropped.
    Platform::Input::DropFile((folder / "elsewhere" / "missing.mp3").string());
    Frames(1);

    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].method, "OnPickerFailure");
    EXPECT_EQ(answers[0].text, "Not an audio file: GameData.gd");
    EXPECT_EQ(answers[1].method, "OnPickerComplete");
    EXPECT_EQ(answers[1].text, (folder / "data" / "picked" / "song.mp3").string());
    EXPECT_EQ(ReadAll(answers[1].text), Mp3Bytes("dropped"));
    EXPECT_EQ(answers[2].method, "OnPickerFailure");
    EXPECT_EQ(ReadAll(folder / "data" / "GameData.gd"), "SAVE");
    EXPECT_FALSE(picker->DialogOpen());
}
