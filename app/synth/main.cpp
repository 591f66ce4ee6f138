// tt_synth: renders the game's sound effects and demo songs.
//
//   tt_synth sounds <folder>                    writes <folder>/<name>.wav for every effect
//   tt_synth songs <folder> <content settings>  writes every demo song's audio and notes
//                                               (encrypted with the settings' key for content)
//
// Files whose content would not change are left untouched.
#include "app/synth/DemoSongs.h"
#include "app/synth/SongFiles.h"
#include "app/synth/SoundEffects.h"
#include "app/synth/Synth.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

int Sounds(const std::filesystem::path& folder)
{
    Synth::Renderer renderer(44100, 1);
    for (const auto& sound : Synth::SoundEffects())
    {
        const auto samples = renderer.Render(sound.tracks);
        std::string error;
        if (!Synth::WriteWav(folder / (sound.name + ".wav"), samples, renderer.sampleRate(), error))
        {
            std::fprintf(stderr, "tt_synth: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

int Songs(const std::filesystem::path& folder, const std::filesystem::path& settingsFile)
{
    std::ifstream in(settingsFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Zorvane::Content::ContentKeySettings settings;
    try
    {
        settings = Zorvane::Content::ContentKeySettings::FromJson(text);
    }
    catch (const std::exception& failure)
    {
        std::fprintf(stderr, "tt_synth: %s: %s\n", settingsFile.string().c_str(), failure.what());
        return 1;
    }
    for (const auto& song : Synth::DemoSongs())
    {
        std::string error;
        if (!Synth::WriteSongFiles(song, folder, settings, folder / ".stamps", error))
        {
            std::fprintf(stderr, "tt_synth: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "sounds" && argc == 3)
    {
        return Sounds(argv[2]);
    }
    if (mode == "songs" && argc == 4)
    {
        return Songs(argv[2], argv[3]);
    }
    std::fprintf(stderr, "usage: %s sounds <folder>\n       %s songs <folder> <content settings>\n", argv[0],
                 argv[0]);
    return 2;
}
