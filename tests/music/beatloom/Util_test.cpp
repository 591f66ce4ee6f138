/*
 * Checks the Fourier transform against a slow reference sum, and the array helpers against small
 * inputs with answers worked out by hand. Seeded random signals go through the in-place transform
 * and back, so each test keeps a copy of the input to compare with. Forward and inverse are both
 * unscaled, and the tests divide by the gain themselves. Wrong lengths must throw
 * std::invalid_argument, in most cases with an exact message.
 */
#include "music/beatloom/LomontFFT.h"
#include "music/beatloom/Util.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace
{

using BeatLoom::LomontFFT;
using BeatLoom::Util;

// The same seed gives the same signal on every run with a given standard library, so a failure can
// be repeated. Values lie in [-1, 1), which bounds the sums the tolerances below are set for.
std::vector<float> RandomSignal(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> data(n, 0.0f);
    for (float& v : data)
    {
        v = value(random);
    }
    return data;
}

// The transform by its definition, kernel exp(+2 pi i j k / n), in double.
std::vector<std::complex<double>> NaiveDft(const std::vector<std::complex<double>>& x)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k)
    {
        std::complex<double> sum = 0.0;
        for (std::size_t j = 0; j < n; ++j)
        {
            // The kernel repeats every n steps, so j * k is reduced modulo n while still an
            // integer. This keeps the angle below 2 pi and its rounding error small: for n = 8, j
            // = 5, k = 7 the product 35 becomes 3.
            const double angle =
                2.0 * std::numbers::pi * static_cast<double>(j * k % n) / static_cast<double>(n);
            sum += x[j] * std::polar(1.0, angle);
        }
        out[k] = sum;
    }
    return out;
}

TEST(LomontFFT, ComplexTransformMatchesNaiveDftBothWays)
{
    for (const std::size_t count : {1u, 2u, 4u, 8u, 64u, 512u})
    {
        SCOPED_TRACE(count);
        // Complex values are interleaved, real part first, so count of them need 2 * count floats.
        std::vector<float> data = RandomSignal(2 * count, static_cast<unsigned>(count));
        std::vector<std::complex<double>> x(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            x[i] = {data[2 * i], data[2 * i + 1]};
        }
        const auto expected = NaiveDft(x);
        LomontFFT fft;
        fft.FFT(data, true);
        for (std::size_t k = 0; k < count; ++k)
        {
            // Rounding error grows with the number of terms summed, so the tolerance scales with
            // count: 1e-4 for one value, about 0.05 for 512.
            EXPECT_NEAR(data[2 * k], expected[k].real(), 1e-4 * static_cast<double>(count)) << k;
            EXPECT_NEAR(data[2 * k + 1], expected[k].imag(), 1e-4 * static_cast<double>(count)) << k;
        }
        // Unscaled: the inverse gives count times the input.
        fft.FFT(data, false);
        for (std::size_t i = 0; i < count; ++i)
        {
            EXPECT_NEAR(data[2 * i] / static_cast<float>(count), x[i].real(), 1e-5) << i;
            EXPECT_NEAR(data[2 * i + 1] / static_cast<float>(count), x[i].imag(), 1e-5) << i;
        }
    }
}

TEST(LomontFFT, RealTransformLayoutMatchesNaiveDft)
{
    // The order of sizes matters: 256 after 2048 makes the instance go back to a smaller size, not
    // just grow.
    LomontFFT fft;
    // One instance across sizes: the tables follow the size.
    for (const std::size_t n : {4u, 8u, 16u, 2048u, 256u})
    {
        SCOPED_TRACE(n);
        std::vector<float> data = RandomSignal(n, static_cast<unsigned>(n) + 7u);
        const std::vector<float> input = data;
        std::vector<std::complex<double>> x(input.begin(), input.end());
        const auto expected = NaiveDft(x);
        fft.RealFFT(data, true);
        const double tolerance = 1e-5 * static_cast<double>(n);
        // For real input the DC and n / 2 bins have no imaginary part, so their real parts share
        // the first pair. Bins 1 to n / 2 - 1 follow as ordinary pairs; for n = 8 that is bins 1
        // to 3 in data[2] to data[7].
        EXPECT_NEAR(data[0], expected[0].real(), tolerance);
        EXPECT_NEAR(data[1], expected[n / 2].real(), tolerance);
        for (std::size_t k = 1; k < n / 2; ++k)
        {
            EXPECT_NEAR(data[2 * k], expected[k].real(), tolerance) << k;
            EXPECT_NEAR(data[2 * k + 1], expected[k].imag(), tolerance) << k;
        }
        fft.RealFFT(data, false);
        for (std::size_t i = 0; i < n; ++i)
        {
            // The real round trip has a gain of n / 2, not n as in the complex one.
            EXPECT_NEAR(data[i] / static_cast<float>(n / 2), input[i], 1e-5) << i;
        }
    }
}

TEST(LomontFFT, DcTermIsThePlainSum)
{
    std::vector<float> data(8, 0.25f);
    LomontFFT fft;
    fft.RealFFT(data, true);
    // Eight samples of 0.25 add up to 2. The n / 2 bin adds them with alternating signs, which
    // cancels to 0.
    EXPECT_FLOAT_EQ(data[0], 2.0f);
    EXPECT_FLOAT_EQ(data[1], 0.0f);
}

TEST(LomontFFT, RejectsLengthsThatAreNotPowersOfTwo)
{
    LomontFFT fft;
    // Zero counts as a wrong length too, so an empty vector throws instead of passing through.
    for (const std::size_t n : {0u, 3u, 6u, 1000u})
    {
        std::vector<float> data(n, 0.0f);
        try
        {
            fft.FFT(data, true);
            // Reached only when nothing was thrown; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << n;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_EQ(e.what(), "data length " + std::to_string(n) + " in FFT is not a power of 2");
        }
        EXPECT_THROW(fft.RealFFT(data, true), std::invalid_argument);
    }
}

TEST(BeatLoomUtil, MonoMixIsTheScaledChannelMean)
{
    const std::vector<float> stereo = {1.0f, 0.0f, 0.5f, 0.5f, -1.0f, 1.0f};
    std::vector<float> mono(3, 0.0f);
    Util::GetMono(stereo, mono, 2);
    // The mean of each frame is scaled by 1.4: (1 + 0) / 2 * 1.4 = 0.7. Opposite samples, as in
    // the last frame, cancel to 0.
    EXPECT_FLOAT_EQ(mono[0], 0.7f);
    EXPECT_FLOAT_EQ(mono[1], 0.7f);
    EXPECT_FLOAT_EQ(mono[2], 0.0f);
    // Channels 0: taken from the lengths.
    Util::GetMono(stereo, mono, 0);
    EXPECT_FLOAT_EQ(mono[0], 0.7f);

    std::vector<float> four(4, 0.0f);
    try
    {
        // With channels 0 the count would be 6 / 4, which is not whole.
        Util::GetMono(stereo, four, 0);
        ADD_FAILURE();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "samples length is not a multiple of monoSamples length.");
    }
    try
    {
        // Three channels would make two frames of the six samples, but mono holds three.
        Util::GetMono(stereo, mono, 3);
        ADD_FAILURE();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "monoSamples length does not match samples length for 3 channels");
    }
}

TEST(BeatLoomUtil, MagnitudeLayoutPutsDcAndNyquistLast)
{
    // Spectrum pairs: DC 3, Nyquist -2, bin 1 (3, 4), bin 2 (0, -1), bin 3 (6, 8).
    const std::vector<float> spectrum = {3.0f, -2.0f, 3.0f, 4.0f, 0.0f, -1.0f, 6.0f, 8.0f};
    std::vector<float> magnitude(4, 0.0f);
    Util::GetSpectrumMagnitude(spectrum, magnitude);
    // Bin 1 gives sqrt(9 + 16) = 5 and lands at index 0, so bin k sits at k - 1. The last two
    // slots take DC and Nyquist as they are, sign included. Bin 3, of magnitude 10, therefore does
    // not appear in the output.
    EXPECT_EQ(magnitude, (std::vector<float>{5.0f, 1.0f, 3.0f, -2.0f}));

    std::vector<float> wrong(3, 0.0f);
    try
    {
        Util::GetSpectrumMagnitude(spectrum, wrong);
        ADD_FAILURE();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "magnitude length has to be half of spectrum length.");
    }
    EXPECT_THROW(Util::GetSpectrumPhase(spectrum, wrong), std::invalid_argument);
}

TEST(BeatLoomUtil, HannWindowEndsAtZeroAndPeaksInTheMiddle)
{
    const std::vector<float> window = Util::HannWindow(9);
    EXPECT_FLOAT_EQ(window.front(), 0.0f);
    // The last point goes through a cosine of a full turn, so it is compared with a tolerance, not
    // exactly.
    EXPECT_NEAR(window.back(), 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(window[4], 1.0f);
    // The overload for a single point must agree with the whole window at the same index and size.
    EXPECT_FLOAT_EQ(window[2], Util::HannWindow(2, 9));
}

TEST(BeatLoomUtil, IndexSearchesTakeTheFirstOfTiesAndSkipPastTheEnd)
{
    const std::vector<float> values = {1.0f, 5.0f, 5.0f, -2.0f, -2.0f};
    struct Case
    {
        int start;
        int end;
        int max;
        int min;
    };
    // The two 5s and the two -2s are ties, so the first row expects 1 and 3, not 2 and 4.
    const Case cases[] = {
        {0, 0, 1, 3}, // end 0 is the length
        {2, 5, 2, 3}, // a later start
        {3, 3, 3, 3}, // empty range gives start
        {3, 9, 3, 3}, // positions past the end are skipped
        {7, 9, 7, 7}, // a start past the end comes back as it is
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Util::MaxIndex(values, c.start, c.end), c.max) << c.start << ".." << c.end;
        EXPECT_EQ(Util::MinIndex(values, c.start, c.end), c.min) << c.start << ".." << c.end;
    }
    EXPECT_FLOAT_EQ(Util::Max(values), 5.0f);
    EXPECT_FLOAT_EQ(Util::Min(values), -2.0f);
    // The end is exclusive: (5 + 5) / 2 = 5, while including index 3 would give about 2.67.
    EXPECT_FLOAT_EQ(Util::Mean(values, 1, 3), 5.0f);
}

TEST(BeatLoomUtil, SmoothingSkipsPositionZeroAndThePastEnd)
{
    const std::vector<float> input = {10.0f, 1.0f, 2.0f, 3.0f};
    const std::vector<float> kernel = {1.0f, 1.0f};
    // WeightedSum at i covers p = i - 1 and i; position 0 never counts.
    EXPECT_FLOAT_EQ(Util::WeightedSum(input, kernel, 0), 0.0f);
    EXPECT_FLOAT_EQ(Util::WeightedSum(input, kernel, 1), 1.0f);
    EXPECT_FLOAT_EQ(Util::WeightedSum(input, kernel, 3), 5.0f);
    // One past the last index still sees input[3] = 3; position 4 is skipped.
    EXPECT_FLOAT_EQ(Util::WeightedSum(input, kernel, 4), 3.0f);
    std::vector<float> output(4, 0.0f);
    Util::Smooth(input, output, kernel);
    // Each weighted sum is divided by 2 even where a position was skipped: index 1 gives 1 / 2 and
    // index 3 gives (2 + 3) / 2.
    EXPECT_EQ(output, (std::vector<float>{0.0f, 0.5f, 1.5f, 2.5f}));
}

TEST(BeatLoomUtil, InterpolationAndRounding)
{
    const std::vector<float> values = {0.0f, 10.0f, 20.0f};
    EXPECT_FLOAT_EQ(Util::Interpolate(values, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Util::Interpolate(values, 1.5f), 15.0f);
    // A position exactly on the last index returns that value, although no right neighbour exists.
    EXPECT_FLOAT_EQ(Util::Interpolate(values, 2.0f), 20.0f);
    // Halves go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
    EXPECT_EQ(Util::RoundToInt(2.5f), 2);
    EXPECT_EQ(Util::RoundToInt(3.5f), 4);
    EXPECT_EQ(Util::RoundToInt(-0.5f), 0);
}

} // namespace
