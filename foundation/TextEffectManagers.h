#pragma once
// The pooled floating-text effects: a text that rises from a point and
// disappears, in 3D (TextMeshEffectManager) or on the UI
// (UITextEffectManager).
//
// Before its first frame each makes a pool of initialPoolSize copies of its
// template (ObjectPool) and hides the template. DoAnimation takes a copy
// from the pool under the manager's object and returns it to the pool when
// its animation ends:
// - TextMeshEffectManager: the copy is placed at startPos (local to the
//   manager), coloured, given the text and moved up to startPos.y +
//   moveYOffset in timeAnimation (TextMeshExtend::DoMoveY).
// - UITextEffectManager: the copy gets the font size (defaultFontSize when
//   fontSize is 0), the text, the colour and the world position startPos,
//   then rises by moveYOffset in timeAnimation after 0.2 s, scales from 0 to
//   1 in 0.125 x timeAnimation after 0.1 s, and fades in from 0 in 0.125 x
//   timeAnimation, holds 0.75 x timeAnimation and fades out in 0.125 x
//   timeAnimation, after which it goes back to the pool.
// The short forms use the manager's own moveYOffset and timeAnimation.
#include "platform/math/Math.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"

#include <string>

class TextMeshEffectManager : public Platform::Component
{
public:
    Platform::TextMesh* textMesh = nullptr;
    float moveYOffset = 1.0f;
    float timeAnimation = 0.25f;
    int initialPoolSize = 10;

    Platform::TextMesh* DoAnimation(const std::string& text, Platform::Color color,
                                    Platform::Vector3 startPos);
    Platform::TextMesh* DoAnimation(const std::string& text, Platform::Color color,
                                    Platform::Vector3 startPos, float moveYOffset, float timeAnimation);

protected:
    void OnStart() override;
    void RemapReferences(const Platform::ReferenceMap& map) override { map.Remap(textMesh); }
};

class UITextEffectManager : public Platform::Component
{
public:
    Platform::Text* text = nullptr;
    int defaultFontSize = 28;
    float moveYOffset = 60.0f;
    float timeAnimation = 0.25f;
    int initialPoolSize = 10;

    Platform::Text* DoAnimation(const std::string& content, Platform::Color color, Platform::Vector3 startPos,
                                int fontSize);
    Platform::Text* DoAnimation(const std::string& content, Platform::Color color, Platform::Vector3 startPos,
                                float moveYOffset, float timeAnimation, int fontSize);

protected:
    void OnStart() override;
    void RemapReferences(const Platform::ReferenceMap& map) override { map.Remap(text); }
};
