#pragma once
// LomontFFT: an in-place FFT without scaling.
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
// power of 2") for other lengths.
//
// The transforms are computed by FFTW (single precision) and brought into
// the layout and sign above. Plans are made for the last size of each kind,
// always by FFTW's estimate so the same input gives the same bits on every
// run; making one allocates, so the first call of a size should not fall on
// a thread that must not allocate. Planning is serialised across instances;
// one instance serves one thread.
#include <cstddef>
#include <memory>
#include <span>

namespace BeatLoom
{

class LomontFFT
{
public:
    LomontFFT();
    ~LomontFFT();
    LomontFFT(const LomontFFT&) = delete;
    LomontFFT& operator=(const LomontFFT&) = delete;

    void FFT(std::span<float> data, bool forward);
    void RealFFT(std::span<float> data, bool forward);

private:
    struct Plan;
    // One plan per kind: complex forward and inverse, real forward and inverse.
    std::unique_ptr<Plan> complexForward;
    std::unique_ptr<Plan> complexInverse;
    std::unique_ptr<Plan> realForward;
    std::unique_ptr<Plan> realInverse;
};

} // namespace BeatLoom
