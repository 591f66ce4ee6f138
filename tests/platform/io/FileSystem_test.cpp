/*
 * Runs the file helpers against real temporary folders. An atomic write fills a temporary file
 * beside the target and renames it over the target on commit, so the tests check the folder's
 * listing as well as the content: a leftover temporary file would show there. The rest covers
 * clearing away temporaries of dead writers, failed reads, and telling whether a path stays inside
 * a folder.
 */
#include "platform/io/FileSystem.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using Platform::AtomicFile;
using Platform::ReadFileText;
using Platform::WriteFileAtomically;
using TestSupport::TempFolder;

namespace
{

// Lowers the file size limit for one scope so writes past it fail with EFBIG.
class FileSizeLimit
{
public:
    // The limit and the signal handler belong to the whole process, so other writes made during
    // the scope are limited too.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default this signal ends the process when a write passes the limit. It must be
        // ignored before the limit drops, so that the write returns an error instead.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit lowered = previous;
        // Only the soft limit is lowered. The hard limit stays, which lets the destructor raise
        // the soft one again without special rights.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // Undone in reverse order: were the handler restored first, a write in between could still
        // end the process.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

} // namespace

TEST(AtomicFile, ReplacesContentExactlyAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    const auto path = folder / "save.gd";
    ASSERT_TRUE(WriteFileAtomically(path, std::string(1000, 'a')));
    // The second text is shorter, so writing over the old file in place would leave some of the
    // 1000 letters behind it.
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("short")));
    EXPECT_EQ("short", ReadFileText(path).value());
    EXPECT_EQ(std::vector<std::string>{"save.gd"}, folder.Entries());
}

TEST(AtomicFile, CreatesMissingFolders)
{
    TempFolder folder;
    const auto path = folder / "a" / "b" / "file.txt";
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("x")));
    EXPECT_EQ("x", ReadFileText(path).value());
}

TEST(AtomicFile, FailedWriteKeepsOldContentAndRemovesTemporaryFile)
{
    TempFolder folder;
    const auto path = folder / "prefs.json";
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("old")));
    std::string error;
    {
        // 4096 bytes cannot fit under 64, so the write must fail part way. The inner scope lifts
        // the limit again before the checks.
        FileSizeLimit limit(64);
        EXPECT_FALSE(WriteFileAtomically(path, std::string(4096, 'n'), &error));
    }
    EXPECT_NE(std::string::npos, error.find("Cannot write")) << error;
    EXPECT_EQ("old", ReadFileText(path).value());
    EXPECT_EQ(std::vector<std::string>{"prefs.json"}, folder.Entries());
}

TEST(AtomicFile, UncommittedOrRefusedWritesLeaveTargetUntouched)
{
    TempFolder folder;
    const auto path = folder / "data.bin";
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("old")));
    {
        // The scope ends without a commit, so the destructor has to remove the temporary file that
        // is seen to exist here.
        AtomicFile file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("new", 3));
        EXPECT_TRUE(std::filesystem::exists(file.TemporaryPath()));
        // Destroyed without a commit.
    }
    EXPECT_EQ("old", ReadFileText(path).value());
    EXPECT_EQ(std::vector<std::string>{"data.bin"}, folder.Entries());

    // A folder in the way of the target: the rename fails and reports it.
    std::filesystem::create_directory(folder / "taken");
    std::string error;
    // A file cannot be renamed over a folder, even an empty one. The failure comes only after the
    // content was written, so the temporary file must still be cleaned up.
    EXPECT_FALSE(WriteFileAtomically(folder / "taken", std::string_view("x"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ((std::vector<std::string>{"data.bin", "taken"}), folder.Entries());
}

TEST(AtomicFile, StaleTemporariesOfOwnNamingAreRemovedAndNothingElse)
{
    TempFolder folder;
    const auto touch = [&](const std::string& name)
    {
        // On failure this returns from the lambda only; the test itself goes on.
        ASSERT_TRUE(WriteFileAtomically(folder / name, std::string_view("x")));
    };
    // Left by writers killed before they could commit or discard.
    const std::vector<std::string> stale = {".preferences.json.tmp-Ab3xY9", ".save.gd.tmp-000000",
                                            ".stage 1.tmp-zzzzzz"};
    // Names that only look alike, and what the folder is for.
    const std::vector<std::string> kept = {
        "preferences.json", "save.tmp-123456", ".x.tmp-12345", ".x.tmp-1234567", ".x.tmp-12_456",
        ".tmp-123456",      "..tmp-123456",    ".x.tmp-",      ".x.TMP-123456",  ".x.tmp-123456.bak"};
    // The naming is a dot, the target's name, ".tmp-" and six letters or digits. The kept names
    // each miss it somewhere: no leading dot, five or seven characters, an underscore, no target
    // name, capitals, or a further ending.
    for (const auto& name : stale)
    {
        touch(name);
    }
    for (const auto& name : kept)
    {
        touch(name);
    }
    // Only regular files go: a folder or a link of that naming stays.
    std::filesystem::create_directory(folder / ".dir.tmp-abcdef");
    std::filesystem::create_symlink(folder / "preferences.json", folder / ".link.tmp-abcdef");
    // A writer still at work keeps its temporary file.
    AtomicFile live(folder / "live.gd");
    ASSERT_TRUE(live.Open());
    ASSERT_TRUE(live.Write("partial", 7));
    // Noted before the commit, which renames the file to its target. This name fits the stale
    // pattern too, so the cleanup must recognise that its writer is still at work.
    const std::string liveName = live.TemporaryPath().filename().string();

    EXPECT_EQ(stale.size(), Platform::RemoveStaleTemporaries(folder.Path()));

    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {".dir.tmp-abcdef", ".link.tmp-abcdef", liveName});
    // The lists are compared in order, and the place of the live writer's name is not known until
    // the test runs.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, folder.Entries());
    // Committing after the cleanup proves that the temporary file was still there with its
    // content.
    ASSERT_TRUE(live.Commit());
    EXPECT_EQ("partial", ReadFileText(folder / "live.gd").value());
    // A missing folder is nothing to clean.
    EXPECT_EQ(0u, Platform::RemoveStaleTemporaries(folder / "missing"));
}

TEST(FileSystem, ReadsMissingFileAsNothing)
{
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(Platform::ReadFileBytes(folder / "missing", &error).has_value());
    EXPECT_FALSE(error.empty());
    // A folder exists but has no bytes to read, so it counts as a failure as well; the error
    // argument may be left out.
    EXPECT_FALSE(Platform::ReadFileBytes(folder.Path()).has_value());
}

TEST(FileSystem, InsideFolderResolvesDotsAndLinks)
{
    TempFolder folder;
    TempFolder outside;
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::create_directory_symlink(outside.Path(), folder / "link");
    // What counts is where a path leads, not how it is spelled: "sub/../a.mp3" comes back inside,
    // while "link/a.mp3" has no dots yet ends in the other folder. An absolute path replaces the
    // folder when std::filesystem joins the two. The .mp3 files are never created, so the answer
    // must not depend on the file existing.
    const struct
    {
        std::filesystem::path path;
        bool inside;
    } cases[] = {
        {"a.mp3", true},        {"sub/a.mp3", true},   {"sub/../a.mp3", true}, {"../a.mp3", false},
        {"sub/../../a", false}, {"link/a.mp3", false}, {"/etc/passwd", false}, {"Ünïcødé 曲.mp3", true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.inside, Platform::IsInsideFolder(folder.Path(), c.path)) << c.path;
    }
}
