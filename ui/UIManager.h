#pragma once
// UIManager: the single UI root. So far it carries the application's build
// number, which the profile stores as its install and current version, the
// in-game screenshot, and the screen metrics the scenery of the road reads:
// the height-to-width ratio of the applied UI rectangle and the scale factor
// taken from it.
#include "platform/scene/Component.h"

#include <cstdint>

class UIManager : public Platform::Component
{
public:
    static UIManager* instance;

    // The root's build number; the compiled default without a root.
    static std::int32_t BundleVersion();

    // Height over width of the last applied UI rectangle.
    static inline float screenRatio = 1.78f;
    // False until a rectangle has been applied; the factor is 1 until then.
    static inline bool hasScreenRatio = false;

    // By ratio r, the first matching row: r <= 1: 1.22; <= 1.34: 1.12;
    // <= 1.67: 1.02; <= 1.78: 1.0; <= 2: 0.96; <= 2.06: 0.95; else 1.0.
    static float scaleRatio();

    // The in-game screenshot: taking one (saved to the gallery when save is
    // set) and deleting the stored one. Until screen capture is bound they
    // only mark whether an in-game screenshot is held.
    static void TakeScreenShot(bool save);
    static void DelScreenShot();
    static inline bool hasScreenShot = false;

    std::int32_t bundleVersion = 1901010000;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};
