#pragma once
// LomontFFT: an in-place radix-2 FFT without scaling.
//
// FFT transforms data.size() / 2 complex values stored as (re, im) pairs with
// the kernel exp(+2 pi i j k / N) forward and exp(-2 pi i j k / N) inverse;
// nothing is scaled, so an inverse after a forward gives N times the input.
// RealFFT transforms n real values through the n / 2-point complex transform:
// forward, data[0] is the DC term (the plain sum of the inputs), data[1] the
// Nyquist term, and data[2k], data[2k + 1] the real and imaginary parts of
// bin k for k = 1 .. n / 2 - 1. The inverse takes that layout back to n / 2
// times the input.
//
// Both throw std::invalid_argument("data length " + n + " in FFT is not a
// power of 2") for other lengths. The twiddle tables are kept for the last
// size, so one instance serves one thread.
#include <span>
#include <vector>

namespace BeatLoom
{

class LomontFFT
{
public:
    void FFT(std::span<float> data, bool forward);
    void RealFFT(std::span<float> data, bool forward);

private:
    void Initialize(std::size_t complexCount);
    void InitializeReal(std::size_t realCount);

    // Twiddles of every stage in stage order: half entries for a stage of
    // half-length half, exp(i pi k / half).
    std::vector<float> cosTable;
    std::vector<float> sinTable;
    std::size_t tableSize = 0;
    // exp(2 pi i k / n) for the split step of the real transform.
    std::vector<float> realCos;
    std::vector<float> realSin;
    std::size_t realSize = 0;
};

} // namespace BeatLoom
