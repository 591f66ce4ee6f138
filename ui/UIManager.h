#pragma once
// UIManager: the single UI root. So far it carries the application's build
// number, which the profile stores as its install and current version.
#include "platform/scene/Component.h"

#include <cstdint>

class UIManager : public Platform::Component
{
public:
    static UIManager* instance;

    // The root's build number; the compiled default without a root.
    static std::int32_t BundleVersion();

    std::int32_t bundleVersion = 1901010000;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};
