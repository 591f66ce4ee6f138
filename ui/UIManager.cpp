#include "ui/UIManager.h"

UIManager* UIManager::instance = nullptr;

std::int32_t UIManager::BundleVersion() { return instance != nullptr ? instance->bundleVersion : UIManager().bundleVersion; }

void UIManager::OnCreate() { instance = this; }

void UIManager::OnDestroy()
{
    if (instance == this)
    {
        instance = nullptr;
    }
}
