#include "platform/io/FileSystem.h"
#include "tests/support/TempFolder.h"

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
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit lowered = previous;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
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
    EXPECT_FALSE(WriteFileAtomically(folder / "taken", std::string_view("x"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ((std::vector<std::string>{"data.bin", "taken"}), folder.Entries());
}

TEST(FileSystem, ReadsMissingFileAsNothing)
{
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(Platform::ReadFileBytes(folder / "missing", &error).has_value());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Platform::ReadFileBytes(folder.Path()).has_value());
}

TEST(FileSystem, InsideFolderResolvesDotsAndLinks)
{
    TempFolder folder;
    TempFolder outside;
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::create_directory_symlink(outside.Path(), folder / "link");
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
