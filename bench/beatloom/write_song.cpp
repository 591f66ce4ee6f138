// Writes the benchmarks' song as a stereo 44.1 kHz Ogg Vorbis file:
//   write_song OUT.ogg SECONDS
#include "bench/beatloom/BenchSong.h"

#include <cstdio>
#include <cstdlib>
#include <sndfile.h>
#include <vector>

// Synthesises the song one block at a time and hands each to libsndfile for encoding, so the
// sample buffer stays the same size for any length.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs("Usage: write_song OUT.ogg SECONDS\n", stderr);
        return 2;
    }
    // Whole seconds only; text that is not a number gives 0 and ends in the error exit below.
    const int frames = std::atoi(argv[2]) * BenchSong::kRate;
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = BenchSong::kRate;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(argv[1], SFM_WRITE, &info);
    if (file == nullptr || frames <= 0)
    {
        std::fprintf(stderr, "write_song: cannot write %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    constexpr int Block = 4096;
    std::vector<float> block(2 * Block);
    for (int start = 0; start < frames; start += Block)
    {
        // The last block may be short: one second is 44100 frames, ten full blocks and then 3140.
        const int count = frames - start < Block ? frames - start : Block;
        for (int i = 0; i < count; ++i)
        {
            const float v = BenchSong::Song(start + i);
            block[static_cast<std::size_t>(2 * i)] = v;
            // The right channel is quieter by the same 0.9 as in the analysis benchmark's clip,
            // keeping both inputs alike.
            block[static_cast<std::size_t>(2 * i + 1)] = 0.9f * v;
        }
        // The count is in frames, so 2 * count floats are read from the block.
        sf_writef_float(file, block.data(), count);
    }
    sf_close(file);
    return 0;
}
