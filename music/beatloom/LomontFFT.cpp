#include "music/beatloom/LomontFFT.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

namespace BeatLoom
{

namespace
{

void CheckLength(std::size_t n)
{
    if (n < 2 || (n & (n - 1)) != 0)
    {
        throw std::invalid_argument("data length " + std::to_string(n) + " in FFT is not a power of 2");
    }
}

// Swaps the complex values into bit-reversed order.
void Reverse(std::span<float> data, std::size_t count)
{
    std::size_t j = 0;
    for (std::size_t i = 0; i + 1 < count; ++i)
    {
        if (i < j)
        {
            std::swap(data[2 * i], data[2 * j]);
            std::swap(data[2 * i + 1], data[2 * j + 1]);
        }
        std::size_t bit = count >> 1;
        while (bit > 0 && (j & bit) != 0)
        {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }
}

} // namespace

void LomontFFT::Initialize(std::size_t complexCount)
{
    cosTable.assign(complexCount > 0 ? complexCount - 1 : 0, 0.0f);
    sinTable.assign(cosTable.size(), 0.0f);
    std::size_t at = 0;
    for (std::size_t half = 1; half < complexCount; half *= 2)
    {
        // The usual recurrence, carried in double so the last twiddles of a
        // long stage stay close to the exact values.
        const double theta = std::numbers::pi / static_cast<double>(half);
        const double step = std::sin(0.5 * theta);
        const double alpha = -2.0 * step * step;
        const double beta = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (std::size_t k = 0; k < half; ++k)
        {
            cosTable[at] = static_cast<float>(wr);
            sinTable[at] = static_cast<float>(wi);
            ++at;
            const double t = wr;
            wr += t * alpha - wi * beta;
            wi += wi * alpha + t * beta;
        }
    }
    tableSize = complexCount;
}

void LomontFFT::InitializeReal(std::size_t realCount)
{
    const std::size_t quarter = realCount / 4 + 1;
    realCos.assign(quarter, 0.0f);
    realSin.assign(quarter, 0.0f);
    const double theta = 2.0 * std::numbers::pi / static_cast<double>(realCount);
    const double step = std::sin(0.5 * theta);
    const double alpha = -2.0 * step * step;
    const double beta = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    for (std::size_t k = 0; k < quarter; ++k)
    {
        realCos[k] = static_cast<float>(wr);
        realSin[k] = static_cast<float>(wi);
        const double t = wr;
        wr += t * alpha - wi * beta;
        wi += wi * alpha + t * beta;
    }
    realSize = realCount;
}

void LomontFFT::FFT(std::span<float> data, bool forward)
{
    const std::size_t n = data.size();
    CheckLength(n);
    const std::size_t count = n / 2;
    Reverse(data, count);
    if (tableSize != count)
    {
        Initialize(count);
    }
    const float sign = forward ? 1.0f : -1.0f;
    // The first stage's only twiddle is 1: plain sums and differences.
    for (std::size_t a = 0; a + 1 < count; a += 2)
    {
        float* first = data.data() + 2 * a;
        const float xr = first[2];
        const float xi = first[3];
        first[2] = first[0] - xr;
        first[3] = first[1] - xi;
        first[0] += xr;
        first[1] += xi;
    }
    std::size_t at = count > 1 ? 1 : 0;
    for (std::size_t half = 2; half < count; half *= 2)
    {
        const std::size_t len = 2 * half;
        const float* cosines = cosTable.data() + at;
        const float* sines = sinTable.data() + at;
        // Blocks outside, twiddles inside: the data is walked in order.
        for (std::size_t block = 0; block < count; block += len)
        {
            float* first = data.data() + 2 * block;
            float* second = first + 2 * half;
            for (std::size_t k = 0; k < half; ++k)
            {
                const float wr = cosines[k];
                const float wi = sign * sines[k];
                const float xr = second[2 * k];
                const float xi = second[2 * k + 1];
                const float tr = wr * xr - wi * xi;
                const float ti = wr * xi + wi * xr;
                second[2 * k] = first[2 * k] - tr;
                second[2 * k + 1] = first[2 * k + 1] - ti;
                first[2 * k] += tr;
                first[2 * k + 1] += ti;
            }
        }
        at += half;
    }
}

void LomontFFT::RealFFT(std::span<float> data, bool forward)
{
    const std::size_t n = data.size();
    CheckLength(n);
    if (n == 2)
    {
        const float a = data[0];
        const float b = data[1];
        data[0] = forward ? a + b : 0.5f * (a + b);
        data[1] = forward ? a - b : 0.5f * (a - b);
        return;
    }
    if (realSize != n)
    {
        InitializeReal(n);
    }
    const std::size_t m = n / 2;
    if (forward)
    {
        FFT(data, true);
    }
    // The split step pairs bin k with bin m - k. With Z the transform of the
    // packed pairs, E = (Z[k] + conj Z[m - k]) / 2 and O = (Z[k] - conj Z[m - k]) / 2i:
    // X[k] = E + w O and X[m - k] = conj(E - w O), w = exp(2 pi i k / n).
    // The inverse solves the same two equations for Z.
    for (std::size_t k = 1; k <= m / 2; ++k)
    {
        const std::size_t j = m - k;
        const float ar = data[2 * k];
        const float ai = data[2 * k + 1];
        const float br = data[2 * j];
        const float bi = data[2 * j + 1];
        const float wr = realCos[k];
        const float wi = realSin[k];
        if (forward)
        {
            const float er = 0.5f * (ar + br);
            const float ei = 0.5f * (ai - bi);
            const float or_ = 0.5f * (ai + bi);
            const float oi = -0.5f * (ar - br);
            const float tr = wr * or_ - wi * oi;
            const float ti = wr * oi + wi * or_;
            data[2 * k] = er + tr;
            data[2 * k + 1] = ei + ti;
            data[2 * j] = er - tr;
            data[2 * j + 1] = -(ei - ti);
        }
        else
        {
            // E = (X[k] + conj X[m - k]) / 2, w O = (X[k] - conj X[m - k]) / 2, Z = E + i O.
            const float er = 0.5f * (ar + br);
            const float ei = 0.5f * (ai - bi);
            const float pr = 0.5f * (ar - br);
            const float pi = 0.5f * (ai + bi);
            // O = conj(w) (w O).
            const float or_ = wr * pr + wi * pi;
            const float oi = wr * pi - wi * pr;
            data[2 * k] = er - oi;
            data[2 * k + 1] = ei + or_;
            // Z[m - k] = conj E + i conj O.
            data[2 * j] = er + oi;
            data[2 * j + 1] = -ei + or_;
        }
    }
    const float dc = data[0];
    const float nyquist = data[1];
    if (forward)
    {
        data[0] = dc + nyquist;
        data[1] = dc - nyquist;
    }
    else
    {
        data[0] = 0.5f * (dc + nyquist);
        data[1] = 0.5f * (dc - nyquist);
        FFT(data, false);
    }
}

} // namespace BeatLoom
