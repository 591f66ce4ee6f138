#pragma once
// UIPerfectToast: the streak-rank and high-score text that pops up during a
// run and leaves by itself.
//
// A toast of time t comes in over 0.25 t, holds 0.75 t and leaves over
// 0.25 t. Scale style: the text fades in to 0.95 while the rectangle shrinks
// to scaleMin; it leaves fading out while it rises to the anchored height
// maxTranY (or shrinks to nothing when maxTranY is 0). Zoom style: the text
// fades in while the rectangle comes forward to z 0 and leaves back to where
// it came from.
//
// The animation state is shared by every toast (statics): a toast started
// with waitAnimation cannot be replaced while it animates, the others are
// replaced at once, their running tweens completed first. A replacement
// starts from the nearer pose (scaleRe, z -150) rather than the far one
// (scaleMax, z -500), so an interrupted streak reads as one continued pop.
//
// When created without its text or rectangle it logs an error and every
// show does nothing; with both it takes the text's colour as textColor,
// clears the text and remembers the rectangle's anchored height.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIAnimation.h"

#include <string>

class UIPerfectToast : public Platform::Component
{
public:
    UIAnimType type = UIAnimType::Zoom;
    // The anchored height the text rises to when leaving (0: it shrinks away).
    float maxTranY = 100.0f;
    Platform::Text* textMes = nullptr;
    Platform::RectTransform* textMesRectTransform = nullptr;
    Platform::Color textColor = Platform::Color(255.0f / 255.0f, 25.0f / 255.0f, 10.0f / 255.0f, 1.0f);
    float beginTranY = 0.0f;

    static inline Platform::Vector3 scaleMax = Platform::Vector3(1.0f, 1.0f, 1.0f);
    static inline Platform::Vector3 scaleRe = Platform::Vector3(0.55f, 0.55f, 0.55f);
    static inline Platform::Vector3 scaleMin = Platform::Vector3(0.5f, 0.5f, 0.5f);
    static inline bool isAnimation = false;
    // The animating toast was started with waitAnimation.
    static inline bool waitAnimationDone = false;
    static inline float timeIn = 0.25f;
    static inline float timeDelay = 0.25f;

    // For 1.5 s, not waited on, in textColor.
    void Show(const std::string& mes);
    // A clear colour (0, 0, 0, 0) stands for textColor.
    void Show(const std::string& mes, float timeAutoHide, bool waitAnimation, Platform::Color color);

protected:
    void OnCreate() override;
};
