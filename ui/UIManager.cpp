#include "ui/UIManager.h"

UIManager* UIManager::instance = nullptr;

std::int32_t UIManager::BundleVersion()
{
    return instance != nullptr ? instance->bundleVersion : UIManager().bundleVersion;
}

void UIManager::OnCreate()
{
    instance = this;
}

void UIManager::OnDestroy()
{
    if (instance == this)
    {
        instance = nullptr;
    }
}

void UIManager::TakeScreenShot(bool /*save*/)
{
    hasScreenShot = true;
}

void UIManager::DelScreenShot()
{
    hasScreenShot = false;
}

float UIManager::scaleRatio()
{
    if (!hasScreenRatio)
    {
        return 1.0f;
    }
    const float r = screenRatio;
    // 1 and 2 compare in single precision, the other thresholds against r widened.
    const double wide = static_cast<double>(r);
    if (r <= 1.0f)
    {
        return 1.22f;
    }
    if (wide <= 1.34)
    {
        return 1.12f;
    }
    if (wide <= 1.67)
    {
        return 1.02f;
    }
    if (wide <= 1.78)
    {
        return 1.0f;
    }
    if (r <= 2.0f)
    {
        return 0.96f;
    }
    if (wide <= 2.06)
    {
        return 0.95f;
    }
    return 1.0f;
}
