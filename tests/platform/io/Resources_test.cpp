/*
 * Tests how Resources finds files under its root, with or without an extension, and how it turns
 * away paths that lead outside. The fixture fills one temporary folder as the root and links from
 * it to a second folder. A separate test compares the default root with the one named by the
 * environment.
 */
#include "platform/io/FileSystem.h"
#include "platform/io/Resources.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

using Platform::Resources;
using TestSupport::TempFolder;

namespace
{

class ResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Write("tracks/abc.mid", "MThd");
        Write("tracks/abc.txt", "text");
        Write("sounds/click.wav", "RIFF");
        Write("sounds/日本.txt", "ok");
        Write("readme", "bare");
        std::filesystem::create_directory_symlink(outside.Path(), root / "escape");
        // The target really exists, so a read through the link fails because it was refused and
        // not because nothing is there.
        Platform::WriteFileAtomically(outside / "secret.txt", std::string_view("secret"));
        Resources::SetRoot(root.Path());
    }
    void TearDown() override { Resources::SetRoot({}); }

    void Write(const std::string& name, std::string_view content)
    {
        // A failed assertion here ends only this helper; SetUp goes on, though the test is marked
        // as failed.
        ASSERT_TRUE(Platform::WriteFileAtomically(root / name, content));
    }

    TempFolder root;
    TempFolder outside;
};

} // namespace

TEST_F(ResourcesTest, FindsExactNamesAndNamesWithoutExtension)
{
    const struct
    {
        const char* path;
        const char* content;
    } cases[] = {
        {"tracks/abc.mid", "MThd"}, {"tracks/abc.txt", "text"}, {"tracks/abc", "MThd"}, // First in name order
        {"sounds/click", "RIFF"},   {"sounds/日本", "ok"},      {"readme", "bare"},     {"./readme", "bare"},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Resources::Exists(c.path)) << c.path;
        EXPECT_EQ(c.content, Resources::ReadText(c.path).value_or("<missing>")) << c.path;
        const auto bytes = Resources::ReadBytes(c.path);
        ASSERT_TRUE(bytes.has_value()) << c.path;
        EXPECT_EQ(std::string(c.content).size(), bytes->size());
    }
    // Folders are not resources, and "sounds/clic" shows that a name must match in full up to its
    // extension, not just as a prefix.
    for (const char* missing : {"tracks/none", "tracks", "tracks/", "sounds/clic", "nothere/x"})
    {
        EXPECT_FALSE(Resources::Exists(missing)) << missing;
        EXPECT_FALSE(Resources::ReadBytes(missing).has_value()) << missing;
    }
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheAssetsFolder)
{
    // The list also holds "tracks\\abc.mid", a file that exists under a forward slash: the
    // backslash alone gets it refused.
    const std::string absolute = (outside / "secret.txt").string();
    for (const std::string& path :
         {std::string(""), std::string("../secret.txt"), std::string("tracks/../../x"), absolute,
          std::string("escape/secret.txt"), std::string("escape/secret"), std::string("tracks\\abc.mid")})
    {
        TestSupport::LogCapture capture;
        EXPECT_FALSE(Resources::ReadText(path).has_value()) << path;
        // The warning sets a refusal apart from an ordinary miss, which also reads as no value.
        EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "Refused resource path")) << path;
    }
}

TEST(Resources, DefaultRootIsTheTestAssetsFolder)
{
    const char* assets = std::getenv("TT_TEST_ASSETS");
    if (assets == nullptr || std::getenv("TT_ASSETS") != nullptr)
    {
        // Leaves the test, so a null assets pointer never reaches the path below.
        GTEST_SKIP() << "runs under ctest only";
    }
    EXPECT_EQ(std::filesystem::path(assets), Resources::Root());
}
