/*
 * Feeds generated sine blocks to the spectrum function and checks where the peak falls, how high
 * it is and which sizes are refused. The tones complete a whole number of cycles per block, so a
 * tone of n cycles belongs exactly to bin n. The sample count must be twice the bin count, which
 * is why 4096 samples go with 2048 bins.
 */
#include "platform/audio/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using namespace Platform;

namespace
{

// With 4 cycles in 16 samples, sample 1 sits at a quarter turn and reads the full amplitude.
std::vector<float> Tone(double cyclesPerBlock, std::size_t size, float amplitude)
{
    std::vector<float> samples(size);
    for (std::size_t i = 0; i < size; ++i)
    {
        samples[i] =
            amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * cyclesPerBlock *
                                                    static_cast<double>(i) / static_cast<double>(size)));
    }
    return samples;
}

} // namespace

TEST(Spectrum, PureTonePeaksInItsBinForEveryWindow)
{
    const FFTWindow windows[] = {FFTWindow::Rectangular, FFTWindow::Triangle, FFTWindow::Hamming,
                                 FFTWindow::Hann,        FFTWindow::Blackman, FFTWindow::BlackmanHarris};
    for (const FFTWindow window : windows)
    {
        for (const int bin : {3, 40, 200, 1000})
        {
            SCOPED_TRACE(testing::Message() << "window " << static_cast<int>(window) << " bin " << bin);
            const std::vector<float> samples = Tone(bin, 4096, 0.8f);
            std::vector<float> bins(2048);
            ASSERT_TRUE(Spectrum::Magnitudes(samples, bins, window));
            const auto peak = std::max_element(bins.begin(), bins.end());
            EXPECT_EQ(peak - bins.begin(), bin);
            // Every window reads half the amplitude on the tone's bin.
            EXPECT_NEAR(*peak, 0.4f, 0.002f);
            // Far from the tone the spectrum is quiet.
            EXPECT_LT(bins[static_cast<std::size_t>((bin + 500) % 2048)], 0.01f);
        }
    }
}

TEST(Spectrum, RefusesBadSizes)
{
    std::vector<float> samples(256, 0.0f);
    // The 7s are markers: they must survive a refusal and be overwritten by a successful call.
    std::vector<float> bins(128, 7.0f);
    std::vector<float> oddBins(100, 7.0f);
    std::vector<float> tinyBins(32, 7.0f);
    std::vector<float> tinySamples(64, 0.0f);
    // The three refusals differ: 200 samples do not match 128 bins; 200 and 100 match but are no
    // power of two; 64 and 32 satisfy both but are too small.
    EXPECT_FALSE(Spectrum::Magnitudes(std::span<const float>(samples).first(200), bins, FFTWindow::Hann));
    EXPECT_FALSE(Spectrum::Magnitudes(std::span<const float>(samples).first(200), oddBins, FFTWindow::Hann));
    EXPECT_FALSE(Spectrum::Magnitudes(tinySamples, tinyBins, FFTWindow::Hann));
    EXPECT_EQ(bins[0], 7.0f);
    EXPECT_TRUE(Spectrum::Magnitudes(samples, bins, FFTWindow::Hann));
    EXPECT_EQ(bins[0], 0.0f);
}
