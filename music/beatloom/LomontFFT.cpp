#include "music/beatloom/LomontFFT.h"

#include <algorithm>
#include <fftw3.h>
#include <mutex>
#include <stdexcept>
#include <string>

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

// FFTW's planner keeps global state; only its execution is thread-safe.
// Never destroyed: a static transform may free its plans after every other
// static is gone.
std::mutex& PlannerLock()
{
    static std::mutex* const lock = new std::mutex;
    return *lock;
}

enum class Kind
{
    ComplexForward,
    ComplexInverse,
    RealForward,
    RealInverse,
};

} // namespace

// A plan with its own aligned buffers: data is copied in and out, so the
// caller's span needs no particular alignment and the plan's SIMD choice is
// the same on every call.
struct LomontFFT::Plan
{
    Plan(Kind kind, std::size_t n) : size(n)
    {
        const int length = static_cast<int>(n);
        // Enough for n complex values or n / 2 + 1 of a real transform.
        in = fftwf_alloc_complex(n + 1);
        out = fftwf_alloc_complex(n + 1);
        if (in == nullptr || out == nullptr)
        {
            Free();
            throw std::bad_alloc();
        }
        std::lock_guard<std::mutex> hold(PlannerLock());
        switch (kind)
        {
        // FFTW's forward kernel is exp(-i ...): its backward one is ours forward.
        case Kind::ComplexForward:
            plan = fftwf_plan_dft_1d(length, in, out, FFTW_BACKWARD, FFTW_ESTIMATE);
            break;
        case Kind::ComplexInverse:
            plan = fftwf_plan_dft_1d(length, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
            break;
        case Kind::RealForward:
            plan = fftwf_plan_dft_r2c_1d(length, reinterpret_cast<float*>(in), out, FFTW_ESTIMATE);
            break;
        case Kind::RealInverse:
            plan = fftwf_plan_dft_c2r_1d(length, in, reinterpret_cast<float*>(out), FFTW_ESTIMATE);
            break;
        }
        if (plan == nullptr)
        {
            Free();
            throw std::runtime_error("FFT plan for " + std::to_string(n) + " points could not be made");
        }
    }
    ~Plan() { Free(); }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    void Free()
    {
        if (plan != nullptr)
        {
            std::lock_guard<std::mutex> hold(PlannerLock());
            fftwf_destroy_plan(plan);
        }
        fftwf_free(in);
        fftwf_free(out);
        plan = nullptr;
        in = nullptr;
        out = nullptr;
    }

    float* InValues() { return reinterpret_cast<float*>(in); }
    float* OutValues() { return reinterpret_cast<float*>(out); }

    std::size_t size = 0;
    fftwf_complex* in = nullptr;
    fftwf_complex* out = nullptr;
    fftwf_plan plan = nullptr;
};

LomontFFT::LomontFFT() = default;
LomontFFT::~LomontFFT() = default;

namespace
{

template <typename PlanPtr> auto& PlanFor(PlanPtr& plan, Kind kind, std::size_t n)
{
    if (!plan || plan->size != n)
    {
        plan.reset();
        plan = std::make_unique<typename PlanPtr::element_type>(kind, n);
    }
    return *plan;
}

} // namespace

void LomontFFT::FFT(std::span<float> data, bool forward)
{
    const std::size_t n = data.size();
    CheckLength(n);
    const std::size_t count = n / 2;
    Plan& plan = PlanFor(forward ? complexForward : complexInverse,
                         forward ? Kind::ComplexForward : Kind::ComplexInverse, count);
    std::copy(data.begin(), data.end(), plan.InValues());
    fftwf_execute(plan.plan);
    std::copy_n(plan.OutValues(), n, data.begin());
}

void LomontFFT::RealFFT(std::span<float> data, bool forward)
{
    const std::size_t n = data.size();
    CheckLength(n);
    const std::size_t m = n / 2;
    if (forward)
    {
        Plan& plan = PlanFor(realForward, Kind::RealForward, n);
        std::copy(data.begin(), data.end(), plan.InValues());
        fftwf_execute(plan.plan);
        const float* bins = plan.OutValues();
        data[0] = bins[0];
        data[1] = bins[2 * m];
        // Our kernel is the conjugate of FFTW's: the imaginary parts flip.
        for (std::size_t k = 1; k < m; ++k)
        {
            data[2 * k] = bins[2 * k];
            data[2 * k + 1] = -bins[2 * k + 1];
        }
        return;
    }
    Plan& plan = PlanFor(realInverse, Kind::RealInverse, n);
    float* bins = plan.InValues();
    bins[0] = data[0];
    bins[1] = 0.0f;
    bins[2 * m] = data[1];
    bins[2 * m + 1] = 0.0f;
    for (std::size_t k = 1; k < m; ++k)
    {
        bins[2 * k] = data[2 * k];
        bins[2 * k + 1] = -data[2 * k + 1];
    }
    fftwf_execute(plan.plan);
    // FFTW's inverse gives n times the input; ours gives n / 2.
    const float* values = plan.OutValues();
    for (std::size_t i = 0; i < n; ++i)
    {
        data[i] = 0.5f * values[i];
    }
}

} // namespace BeatLoom
