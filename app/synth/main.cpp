// tt_synth: renders the game's sound effects.
//
//   tt_synth sounds <folder>   writes <folder>/<name>.wav for every effect
//
// Files whose content would not change are left untouched.
#include "app/synth/SoundEffects.h"
#include "app/synth/Synth.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) != "sounds")
    {
        std::fprintf(stderr, "usage: %s sounds <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[2];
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
