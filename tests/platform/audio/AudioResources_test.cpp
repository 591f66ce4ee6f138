/*
 * Builds a small tree of sound files in a temporary folder, points the resource root at it and
 * loads clips from it by single path or by whole folder. The frame counts and names the tests
 * expect come from the files the fixture writes before each test. Resetting the root afterwards
 * keeps a later test from looking in a folder that is gone.
 */
#include "platform/audio/AudioResources.h"
#include "platform/io/Resources.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "app/synth/Synth.h"

#include <fstream>
#include <gtest/gtest.h>
#include <vector>

using namespace Platform;

namespace
{

class AudioResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Written b before a, so a result in creation order would not pass the path order test.
        Write("Sounds/b_tone.wav", 100);
        Write("Sounds/a_tone.wav", 200);
        Write("Sounds/more/c_tone.wav", 300);
        std::ofstream(assets / "Sounds/readme.txt") << "not audio";
        // The length is given because the text holds zero bytes, at which a plain C string would
        // end. The data stops right after the "fmt " tag, so there is no format to read.
        const std::string broken("RIFF\x10\0\0\0WAVEfmt ", 16);
        std::ofstream(assets / "Sounds/broken.wav", std::ios::binary).write(broken.data(), 16);
        Resources::SetRoot(assets.Path());
    }
    void TearDown() override { Resources::SetRoot({}); }

    void Write(const std::string& path, int frames)
    {
        std::string error;
        // A failed assert leaves just this helper; SetUp goes on with the next file.
        ASSERT_TRUE(Synth::WriteWav(
            assets / path, std::vector<float>(static_cast<std::size_t>(frames), 0.25f), 22050, error))
            << error;
    }

    TestSupport::TempFolder assets;
};

} // namespace

TEST_F(AudioResourcesTest, LoadsOneClipByPathWithOrWithoutExtension)
{
    for (const char* path : {"Sounds/a_tone", "Sounds/a_tone.wav"})
    {
        const auto clip = AudioResources::Load(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_EQ(clip->name, "a_tone");
        EXPECT_EQ(clip->samples, 200);
        EXPECT_EQ(clip->frequency, 22050);
    }
    EXPECT_EQ(AudioResources::Load("Sounds/missing"), nullptr);
    EXPECT_EQ(AudioResources::Load("Sounds/readme"), nullptr);
}

TEST_F(AudioResourcesTest, LoadsEveryClipUnderAFolderInPathOrder)
{
    TestSupport::LogCapture log;
    const auto clips = AudioResources::LoadAll("Sounds");
    std::vector<std::string> names;
    for (const auto& clip : clips)
    {
        names.push_back(clip->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a_tone", "b_tone", "c_tone"}));
    // The text file is skipped quietly, the broken audio with a warning.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "broken.wav"));
    EXPECT_FALSE(log.Contains("readme"));
}

TEST_F(AudioResourcesTest, RefusesFoldersOutsideTheAssets)
{
    TestSupport::LogCapture log;
    // "Sounds/../.." starts inside the root but climbs out of it, while "Missing" stays inside and
    // does not exist.
    for (const char* folder : {"", "/etc", "../", "Sounds/../..", "Missing"})
    {
        EXPECT_TRUE(AudioResources::LoadAll(folder).empty()) << folder;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Refused resource folder"));
}

TEST(AudioClipName, IsSettable)
{
    AudioClip clip("song", 1, 8000, std::vector<float>(8, 0.0f));
    clip.name = "stage_7";
    EXPECT_EQ(clip.name, "stage_7");
}
