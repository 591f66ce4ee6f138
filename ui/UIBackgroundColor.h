#pragma once
// The menus' tint and background picture, chosen per stage.
//
// UIBackgroundColor tints the camera's background with the first colour
// key of one gradient out of colorGradients and a set of world sprites with
// its last, by tweens. Set(index) takes the index modulo the number of
// gradients and changes only when it differs from the current one; every
// colour key takes the alpha of the alpha key at the same place in the list
// (a colour key past the last alpha key takes the gradient's alpha at its
// time). The green-screen mode paints the camera greenColor and hides
// hideObjs. Without gradients nothing changes.
//
// UIBackgroundSprite cross-fades the main picture (and an optional second
// one) to the entry of its lists at the current index; Set(index, step)
// takes picture group index / step (0 when step is 0), so a step of 3 gives
// one picture to every 3 stages. Without pictures nothing changes.
#include "platform/image/Sprite.h"
#include "platform/math/Gradient.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Toggle.h"

#include <functional>
#include <memory>
#include <vector>

class UIBackgroundColor : public Platform::Component
{
public:
    Platform::Handle<Platform::Camera> cameraColor;
    std::vector<Platform::Handle<Platform::SpriteRenderer>> spriteRenders;
    std::vector<Platform::Gradient> colorGradients;
    static inline Platform::Gradient CurrentColorGradient;
    std::vector<Platform::GradientColorKey> colorKeys;
    std::vector<Platform::GradientAlphaKey> alphaKeys;
    int currentIndex = -1;
    Platform::Handle<Platform::Toggle> greenToggle;
    Platform::Color greenColor = Platform::Color(0.0f, 1.0f, 0.0f, 1.0f);
    std::vector<Platform::Handle<Platform::GameObject>> hideObjs;
    bool onlyOneColor = false;

    static UIBackgroundColor* Instance() { return instance.Get(); }

    // On the instance: Set(index, 2.5, 0.5, none).
    static void Set(int index);
    void Set(int index, float timeAnimation, float timeDelay, std::function<void()> onDone);
    void Next(float timeAnimation);
    void Next(float timeAnimation, float timeDelay, std::function<void()> onDone);
    void GreenScreen(bool isOn);
    void DoChange(float timeAnimation, float timeDelay, std::function<void()> onDone);

    // The keys of a gradient with every colour key's alpha taken from the
    // alpha key at its place in the list.
    static std::vector<Platform::GradientColorKey> KeysWithAlpha(const Platform::Gradient& gradient);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    Platform::Color FirstColor() const;
    Platform::Color LastColor() const;

    static Platform::Handle<UIBackgroundColor> instance;
};

class UIBackgroundSprite : public Platform::Component
{
public:
    using Picture = std::shared_ptr<const Platform::Sprite>;

    float spriteAlpha = 1.0f;
    Platform::Handle<Platform::SpriteRenderer> spriteRendererMain;
    Platform::Handle<Platform::SpriteRenderer> spriteRendererSub;
    std::vector<Picture> spritesListMain;
    std::vector<Picture> spritesListThumb;
    std::vector<Picture> spritesListSub;
    int currentIndex = -1;

    static UIBackgroundSprite* Instance() { return instance.Get(); }

    // Picture group index / step (0 when step is 0).
    static int Group(int index, int step);
    static void Set(int index, int step);
    void Set(int index, float timeAnimation, float timeDelay, std::function<void()> onHide,
             std::function<void()> onDone);
    // The thumbnail of a stage; none without an instance or thumbnails.
    static Picture GetByIndex(int index, int step);
    void Next(float timeAnimation, float timeDelay, std::function<void()> onHide,
              std::function<void()> onDone);
    void DoChange(float timeAnimation, float timeDelay, std::function<void()> onHide,
                  std::function<void()> onDone);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    static Platform::Handle<UIBackgroundSprite> instance;
};
