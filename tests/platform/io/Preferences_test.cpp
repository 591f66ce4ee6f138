/*
 * Tests the Preferences store through its static functions and through the file it keeps in the
 * data folder. The fixture points DataFolder at a temporary folder, and Reload makes the store
 * drop its memory, so that what follows comes from disk. The tests cover value kinds and limits,
 * refused values, damaged files, leftover temporaries, threads and a save that fails. The last one
 * forks a child that saves without pause, kills it again and again, and checks after each kill
 * that the file holds one complete generation.
 */
#include "platform/core/Log.h"
#include "platform/io/DataFolder.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Preferences.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Platform::DataFolder;
using Platform::Preferences;
using TestSupport::TempFolder;

namespace
{

// The store is reached through static functions, so its state outlives a single test; fresh
// folders for each test keep one test's values out of the next.
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { DataFolder::SetPath(folder.Path()); }
    // Runs before the fixture's members are destroyed, so the data folder no longer points at them
    // by then.
    void TearDown() override { DataFolder::SetPath({}); }

    // Makes the store read its file again by moving the data folder away and back.
    void Reload()
    {
        DataFolder::SetPath(other.Path());
        // The answer does not matter: the lookup makes the store turn to the other folder. With no
        // call between the two path changes it could see the same folder as before and keep its
        // memory.
        Preferences::HasKey("x");
        DataFolder::SetPath(folder.Path());
    }

    // Stays with the main folder even while the store points elsewhere, which lets a test look at
    // the old file after a failed save.
    std::filesystem::path File() const { return folder / std::string(Preferences::FileName); }

    TempFolder folder;
    TempFolder other;
};

} // namespace

TEST_F(PreferencesTest, RoundTripKeepsKindsOfValues)
{
    Preferences::SetInt("latency", -120);
    Preferences::SetFloat("volume", 0.1f);
    // A whole number is the float most easily written without its fraction and then taken for an
    // integer, which GetFloat would not accept.
    Preferences::SetFloat("whole", 2.0f);
    Preferences::SetString("localize", "日本語");
    Preferences::SetString("empty", "");
    ASSERT_TRUE(Preferences::Save());
    Reload();

    EXPECT_EQ(-120, Preferences::GetInt("latency"));
    EXPECT_EQ(0.1f, Preferences::GetFloat("volume"));
    EXPECT_EQ(2.0f, Preferences::GetFloat("whole"));
    EXPECT_EQ("日本語", Preferences::GetString("localize"));
    // HasKey tells a stored empty text from a missing key, where comparing the text might not.
    EXPECT_TRUE(Preferences::HasKey("empty"));
    // A key read as another kind gives the default.
    EXPECT_EQ(5, Preferences::GetInt("volume", 5));
    EXPECT_EQ(3.0f, Preferences::GetFloat("latency", 3.0f));
    EXPECT_EQ("d", Preferences::GetString("latency", "d"));
    EXPECT_EQ(9, Preferences::GetInt("missing", 9));
    // The file is the folder's only entry, so the save left no temporary behind.
    EXPECT_EQ(std::vector<std::string>{std::string(Preferences::FileName)}, folder.Entries());
}

TEST_F(PreferencesTest, ExtremeValuesReadBackExactly)
{
    // The length is given because the text holds a NUL, at which a plain literal would be cut to
    // "a".
    const std::string withNul("a\0b", 3);
    Preferences::SetInt("max", std::numeric_limits<int>::max());
    Preferences::SetInt("min", std::numeric_limits<int>::min());
    Preferences::SetFloat("largest", std::numeric_limits<float>::max());
    Preferences::SetFloat("lowest", std::numeric_limits<float>::lowest());
    Preferences::SetFloat("denormal", std::numeric_limits<float>::denorm_min());
    Preferences::SetFloat("negativeZero", -0.0f);
    Preferences::SetString("nul", withNul);
    ASSERT_TRUE(Preferences::Save());
    Reload();
    EXPECT_EQ(std::numeric_limits<int>::max(), Preferences::GetInt("max"));
    EXPECT_EQ(std::numeric_limits<int>::min(), Preferences::GetInt("min"));
    EXPECT_EQ(std::numeric_limits<float>::max(), Preferences::GetFloat("largest"));
    EXPECT_EQ(std::numeric_limits<float>::lowest(), Preferences::GetFloat("lowest"));
    EXPECT_EQ(std::numeric_limits<float>::denorm_min(), Preferences::GetFloat("denormal"));
    // -0.0f compares equal to 0.0f, so only the sign bit tells them apart; the default 1.0f has
    // that bit clear, so a missing key fails too.
    EXPECT_TRUE(std::signbit(Preferences::GetFloat("negativeZero", 1.0f)));
    EXPECT_EQ(withNul, Preferences::GetString("nul"));
}

TEST_F(PreferencesTest, ValuesTheStoreCannotHoldAreRefusedWithAWarning)
{
    // Stored first so that a refused write to the same key shows whether the old value survives.
    // "speed" is left unset to show that a refusal creates no key.
    Preferences::SetFloat("volume", 0.5f);
    Preferences::SetString("name", "kept");
    const struct
    {
        const char* name;
        std::function<void()> set;
        std::string key;
    } cases[] = {
        {"NaN", [] { Preferences::SetFloat("volume", std::numeric_limits<float>::quiet_NaN()); }, "volume"},
        {"infinity", [] { Preferences::SetFloat("volume", std::numeric_limits<float>::infinity()); },
         "volume"},
        {"-infinity", [] { Preferences::SetFloat("speed", -std::numeric_limits<float>::infinity()); },
         "speed"},
        {"text not UTF-8", [] { Preferences::SetString("name", "\xff\xfe"); }, "name"},
        {"key not UTF-8", [] { Preferences::SetInt("\xc3", 1); }, "\xc3"},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case, so a warning from an earlier one cannot satisfy the check.
        TestSupport::LogCapture capture;
        c.set();
        EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "Preferences: refused")) << c.name;
    }
    // The store holds what it held before, in memory and in its file.
    for (bool reloaded : {false, true})
    {
        EXPECT_EQ(0.5f, Preferences::GetFloat("volume")) << reloaded;
        EXPECT_EQ("kept", Preferences::GetString("name")) << reloaded;
        EXPECT_FALSE(Preferences::HasKey("speed")) << reloaded;
        EXPECT_FALSE(Preferences::HasKey("\xc3")) << reloaded;
        // The first round has looked at memory; this save and reload make the second round look at
        // the file.
        ASSERT_TRUE(Preferences::Save());
        Reload();
    }
}

TEST_F(PreferencesTest, FileValuesOutsideTheStoresTypesAreRefused)
{
    // Written by hand or by another program: whatever is not a 32-bit
    // integer, a finite single-precision float or text is refused, never
    // read as something else.
    const struct
    {
        // The numbers sit at and just past the limits. 2147483648 is one above the largest int and
        // would wrap to the smallest, 18446744073709551615 cut to 32 bits would be -1, and -3.5e38
        // lies just below the lowest float, about -3.4e38.
        const char* json;
        bool refused;
    } cases[] = {
        {"18446744073709551615", true},
        {"9223372036854775807", true},
        {"-9223372036854775808", true},
        {"2147483648", true},
        {"-2147483649", true},
        {"1e300", true},
        {"-3.5e38", true},
        {"true", true},
        {"null", true},
        {"[1]", true},
        {"{}", true},
        {"2147483647", false},
        {"-2147483648", false},
        {"1.5", false},
        {"\"text\"", false},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Platform::WriteFileAtomically(File(), "{\"value\": " + std::string(c.json) + "}"));
        TestSupport::LogCapture capture;
        Reload();
        // The lookup comes before the log check, so the file has been read by the time its
        // warnings are looked for.
        EXPECT_EQ(!c.refused, Preferences::HasKey("value")) << c.json;
        // Checks both ways: a refused value must be named in a warning, and an accepted one must
        // not be.
        EXPECT_EQ(c.refused, capture.Contains(Platform::LogLevel::Warning, "value")) << c.json;
    }
    ASSERT_TRUE(Platform::WriteFileAtomically(File(), std::string_view(R"({"i": -2147483648, "f": 1.5})")));
    Reload();
    EXPECT_EQ(std::numeric_limits<int>::min(), Preferences::GetInt("i"));
    EXPECT_EQ(1.5f, Preferences::GetFloat("f"));
}

TEST_F(PreferencesTest, DeletesAndUnsavedChangesFollowSave)
{
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    ASSERT_TRUE(Preferences::Save());
    Preferences::DeleteKey("a");
    // Deleting a key that was never set must do no harm to the others.
    Preferences::DeleteKey("never-there");
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_TRUE(Preferences::HasKey("b"));
    // Drops the deletion of "a", which so far was made in memory only.
    Reload();
    // Without a save the file still holds both.
    EXPECT_TRUE(Preferences::HasKey("a"));
    Preferences::DeleteAll();
    ASSERT_TRUE(Preferences::Save());
    Reload();
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_FALSE(Preferences::HasKey("b"));
}

TEST_F(PreferencesTest, CorruptOrUnusableFileStartsEmptyWithWarning)
{
    const struct
    {
        const char* content;
        // False where the file as a whole is unusable: cut short, not UTF-8, a list instead of an
        // object, or empty. True where the document parses and only single entries are refused, as
        // 99999999999 is for being beyond 32 bits.
        bool keepsGood;
    } cases[] = {
        {"{\"good\": 1, ", false},
        {"\xff\xfe garbage", false},
        {"[1, 2, 3]", false},
        {"", false},
        {R"({"good": 1, "odd": [1], "big": 99999999999})", true},
    };
    for (const auto& c : cases)
    {
        TestSupport::LogCapture capture;
        ASSERT_TRUE(Platform::WriteFileAtomically(File(), std::string_view(c.content)));
        Reload();
        EXPECT_EQ(c.keepsGood, Preferences::HasKey("good")) << c.content;
        EXPECT_FALSE(Preferences::HasKey("odd"));
        EXPECT_FALSE(Preferences::HasKey("big"));
        EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "Preferences")) << c.content;
        // The store works again from there.
        Preferences::SetInt("after", 4);
        // Saving over the damaged file must give one that loads again, so a bad file costs its
        // contents but does not block the store.
        ASSERT_TRUE(Preferences::Save());
        Reload();
        EXPECT_EQ(4, Preferences::GetInt("after"));
    }
}

TEST_F(PreferencesTest, LoadAndSaveRemoveStaleTemporaries)
{
    // Saves killed mid-way, of this store and of others in the same folder.
    const auto leave = [&](const std::string& name)
    {
        ASSERT_TRUE(Platform::WriteFileAtomically(folder / name, std::string(1000, 'p')));
    };
    // The names cover this store's own temporary, one belonging to another file, and an ordinary
    // file that the sweep must spare.
    leave(".preferences.json.tmp-a1B2c3");
    leave(".save.gd.tmp-QWERTY");
    leave("notes.txt");
    Reload();
    // Makes sure the store has loaded before the folder is listed; there is no preference file
    // yet, and the sweep must happen all the same.
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, folder.Entries());

    // Left after the load, so this time it is the save that has to remove it.
    leave(".preferences.json.tmp-d4E5f6");
    Preferences::SetInt("a", 1);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ((std::vector<std::string>{"notes.txt", std::string(Preferences::FileName)}), folder.Entries());
}

TEST_F(PreferencesTest, ThreadsSetReadAndSaveTogether)
{
    constexpr int Threads = 4;
    constexpr int PerThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
    {
        workers.emplace_back(
            [t]
            {
                // Each thread writes under its own prefix, such as "t2-", so it can expect its own
                // value back at once while the others write to the same store.
                const std::string prefix = "t" + std::to_string(t) + "-";
                for (int i = 0; i < PerThread; ++i)
                {
                    Preferences::SetInt(prefix + std::to_string(i), i);
                    Preferences::SetString(prefix + "last", std::to_string(i));
                    EXPECT_EQ(i, Preferences::GetInt(prefix + std::to_string(i), -1));
                    // Saves at 0, 50, 100 and 150, so each thread makes four that can overlap with
                    // those of the others.
                    if (i % 50 == 0)
                    {
                        EXPECT_TRUE(Preferences::Save());
                    }
                }
            });
    }
    for (auto& worker : workers)
    {
        worker.join();
    }
    // The last save inside a thread comes at 150; this one makes sure the values up to 199 reach
    // the file.
    ASSERT_TRUE(Preferences::Save());
    Reload();
    for (int t = 0; t < Threads; ++t)
    {
        const std::string prefix = "t" + std::to_string(t) + "-";
        EXPECT_EQ(std::to_string(PerThread - 1), Preferences::GetString(prefix + "last"));
        EXPECT_EQ(PerThread - 1, Preferences::GetInt(prefix + std::to_string(PerThread - 1)));
    }
    EXPECT_EQ(std::vector<std::string>{std::string(Preferences::FileName)}, folder.Entries());
}

TEST_F(PreferencesTest, FailedSaveReportsAndKeepsOldFile)
{
    Preferences::SetInt("kept", 1);
    ASSERT_TRUE(Preferences::Save());
    // Kept as text, so the comparison at the end catches any changed byte and not only a changed
    // value.
    const std::string before = Platform::ReadFileText(File()).value();

    // Point the store at a folder whose preference file is a folder: the rename fails.
    TempFolder blocked;
    std::filesystem::create_directory(blocked / std::string(Preferences::FileName));
    DataFolder::SetPath(blocked.Path());
    Preferences::SetInt("lost", 2);
    TestSupport::LogCapture capture;
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "Preferences not saved"));
    // The blocking folder is the one entry left, so the failed save cleared away its own
    // temporary.
    EXPECT_EQ(std::vector<std::string>{std::string(Preferences::FileName)}, blocked.Entries());

    DataFolder::SetPath(folder.Path());
    EXPECT_EQ(before, Platform::ReadFileText(File()).value());
}

namespace
{

// A store large enough that a save takes a while: every key holds the
// number of the generation that wrote it.
constexpr int CrashKeys = 4000;
// Stands behind the generation number in each value, as in "7ggg...". With 4000 keys of over 240
// characters the file comes to about a megabyte.
const std::string CrashFiller(240, 'g');

std::string CrashKey(int i)
{
    return "key" + std::to_string(i);
}

// Changes memory only, and until the loop ends the store holds a mix of two generations. Callers
// save after it returns, so a file with mixed values points to a broken save.
void SetGeneration(int generation)
{
    Preferences::SetInt("generation", generation);
    for (int i = 0; i < CrashKeys; ++i)
    {
        Preferences::SetString(CrashKey(i), std::to_string(generation) + CrashFiller);
    }
}

// The child: reads the store and saves generation after generation until it
// is killed (or, should the test go away, for at most 20 s).
[[noreturn]] void SaveGenerations(const std::filesystem::path& folder, const std::filesystem::path& elsewhere)
{
    // The kernel kills this child when its parent dies; the time limit below is the second guard.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Drops the child's log messages, which would otherwise go wherever the parent's logging sends
    // them.
    Platform::Log::SetSink([](Platform::LogLevel, const std::string&) {});
    // The store may still hold what the parent had; read the file afresh.
    DataFolder::SetPath(elsewhere);
    Preferences::HasKey("x");
    DataFolder::SetPath(folder);
    // Goes on from the generation in the file, so the numbers climb from child to child and the
    // parent can demand that they never fall.
    int generation = Preferences::GetInt("generation");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end)
    {
        SetGeneration(++generation);
        Preferences::Save();
    }
    // Ends the process without exit handlers or static destructors, which belong to the parent's
    // test run. It also keeps the child from returning into the test body.
    _exit(0);
}

bool HasTemporary(const TempFolder& folder)
{
    const auto entries = folder.Entries();
    return std::any_of(entries.begin(), entries.end(),
                       [](const std::string& name) { return name.find(".tmp-") != std::string::npos; });
}

// The generation the file holds whole, or a failure when it holds anything else.
int WholeGeneration(const std::filesystem::path& file)
{
    const auto text = Platform::ReadFileText(file);
    if (!text)
    {
        ADD_FAILURE() << "no file";
        return -1;
    }
    // With exceptions turned off, text that does not parse gives a discarded value, which is no
    // object and so fails the next check instead of throwing.
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    // The order matters: the document is const, and reading a key it lacks through [] is not
    // allowed, so contains must come first.
    if (!document.is_object() || !document.contains("generation") ||
        !document["generation"].is_number_integer())
    {
        ADD_FAILURE() << "not a store of " << text->size() << " bytes";
        return -1;
    }
    const int generation = document["generation"].get<int>();
    const std::string expected = std::to_string(generation) + CrashFiller;
    // Counts the matching keys so that a torn file gives one failure with a number, not thousands.
    int whole = 0;
    for (int i = 0; i < CrashKeys; ++i)
    {
        const auto found = document.find(CrashKey(i));
        whole +=
            found != document.end() && found->is_string() && found->get<std::string>() == expected ? 1 : 0;
    }
    EXPECT_EQ(CrashKeys, whole) << "generation " << generation;
    // The keys plus "generation" itself, so a stray entry is caught as well.
    EXPECT_EQ(static_cast<std::size_t>(CrashKeys + 1), document.size());
    return generation;
}

} // namespace

TEST_F(PreferencesTest, ASaveKilledAtAnyMomentLeavesOneWholeGeneration)
{
    // Gives the file a whole generation before the first kill, since a child may die before it
    // saves anything.
    SetGeneration(1);
    ASSERT_TRUE(Preferences::Save());

    // Differs on each run; the trace prints it with a failure so that the same delays can be drawn
    // again.
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int last = 1;
    int kills = 0;
    int midWrite = 0;
    for (; kills < 30 && std::chrono::steady_clock::now() < deadline; ++kills)
    {
        // The child gets a copy of the calling thread only. No other thread may be using the store
        // here, as a lock it held would stay locked in the child.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            SaveGenerations(folder.Path(), other.Path());
        }
        if (kills % 2 == 0)
        {
            // At a random moment of the child's life...
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution(0, 150000)(random)));
        }
        else
        {
            // ... or while a temporary file is being written.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!HasTemporary(folder) && std::chrono::steady_clock::now() < giveUp)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            // Up to 3 ms more, so that the kills spread over the write and what follows it.
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution(0, 3000)(random)));
        }
        kill(child, SIGKILL);
        int status = 0;
        // kill only sends the signal; the file and folder may be judged once the child is known to
        // be gone.
        ASSERT_EQ(child, waitpid(child, &status, 0));
        midWrite += HasTemporary(folder) ? 1 : 0;

        const int generation = WholeGeneration(File());
        // Equal is allowed, because a child killed before its first finished save leaves the
        // earlier generation in place. The -1 of an unreadable file fails here.
        ASSERT_GE(generation, last) << "after kill " << kills;
        last = generation;
    }
    // Recorded and not checked, since the counts depend on timing.
    RecordProperty("kills", kills);
    RecordProperty("killedMidWrite", midWrite);
    RecordProperty("generations", last);

    // The store reads that generation whole, and its load sweeps what the kills left.
    TestSupport::LogCapture capture;
    Reload();
    EXPECT_EQ(last, Preferences::GetInt("generation"));
    EXPECT_EQ(std::to_string(last) + CrashFiller, Preferences::GetString(CrashKey(CrashKeys - 1)));
    // Neither loading the file nor sweeping the leftovers may log anything.
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_EQ(std::vector<std::string>{std::string(Preferences::FileName)}, folder.Entries());
}
