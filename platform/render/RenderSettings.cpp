/*
 * Holds one process-wide scaling factor in an atomic, so threads can read and set it without a
 * lock.
 */
#include "platform/render/RenderSettings.h"

#include <atomic>
#include <cmath>

namespace Platform
{

namespace
{

std::atomic<float> ScalingFactor{1.0f};

} // namespace

float RenderSettings::resolutionScalingFixedDPIFactor()
{
    return ScalingFactor.load();
}

bool RenderSettings::SetResolutionScalingFixedDPIFactor(float factor)
{
    // NaN would slip past both comparisons, so isfinite has to catch it.
    if (!std::isfinite(factor) || factor <= 0.0f || factor > 1.0f)
    {
        return false;
    }
    ScalingFactor.store(factor);
    return true;
}

} // namespace Platform
