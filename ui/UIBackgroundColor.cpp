/*
 * Changes the menus' background by tweens: one component recolours the camera and a set of sprites
 * from a gradient, the other cross-fades pictures. In both, Set wraps the index and stops if it is
 * already current, while Next just counts up; both then go through DoChange, which brings an index
 * past the end back to 0. DoChange of the colours refreshes colorKeys, which FirstColor, LastColor
 * and GreenScreen read afterwards. The static calls reach the component through instance, filled
 * in OnCreate and emptied in OnDestroy.
 */
#include "ui/UIBackgroundColor.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

using namespace Platform;

Handle<UIBackgroundColor> UIBackgroundColor::instance;
Handle<UIBackgroundSprite> UIBackgroundSprite::instance;

namespace
{

// index modulo count, never negative; 0 for an empty list.
int Wrap(int index, std::size_t count)
{
    if (count == 0)
    {
        return 0;
    }
    const int size = static_cast<int>(count);
    // The % operator keeps the sign of its left side, hence the second step: for 4 entries, -1
    // gives -1, then 3; 5 gives 1, then 5, then 1 again.
    return ((index % size) + size) % size;
}

} // namespace

// Pairs keys by place in the list, not by time, and works on a copy. With three colour keys and
// alpha keys of 1 and 0.5, the first two colours take 1 and 0.5 and the third takes the gradient's
// alpha at its own time.
std::vector<GradientColorKey> UIBackgroundColor::KeysWithAlpha(const Gradient& gradient)
{
    std::vector<GradientColorKey> keys = gradient.colorKeys;
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        // More colour keys than alpha keys: the gradient's own alpha there.
        keys[i].color.a =
            i < gradient.alphaKeys.size() ? gradient.alphaKeys[i].alpha : gradient.Evaluate(keys[i].time).a;
    }
    return keys;
}

void UIBackgroundColor::Set(int index)
{
    if (UIBackgroundColor* background = Instance())
    {
        background->Set(index, 2.5f, 0.5f, nullptr);
    }
}

void UIBackgroundColor::Set(int index, float timeAnimation, float timeDelay, std::function<void()> onDone)
{
    if (colorGradients.empty())
    {
        return;
    }
    const int wrapped = Wrap(index, colorGradients.size());
    // onDone is not called when nothing changes. currentIndex starts at -1, which Wrap can't
    // return, so the first call gets past this test.
    if (wrapped == currentIndex)
    {
        return;
    }
    currentIndex = wrapped;
    DoChange(timeAnimation, timeDelay, std::move(onDone));
}

void UIBackgroundColor::Next(float timeAnimation)
{
    Next(timeAnimation, 0.25f, nullptr);
}

void UIBackgroundColor::Next(float timeAnimation, float timeDelay, std::function<void()> onDone)
{
    // May step past the end; DoChange then sets it to 0, so with 3 gradients 2 is followed by 0.
    // There is no test for an unchanged index, so a single gradient is simply tweened to again.
    ++currentIndex;
    DoChange(timeAnimation, timeDelay, std::move(onDone));
}

Color UIBackgroundColor::FirstColor() const
{
    return colorKeys.empty() ? Color::White() : colorKeys.front().color;
}

Color UIBackgroundColor::LastColor() const
{
    return colorKeys.empty() ? Color::White() : colorKeys.back().color;
}

void UIBackgroundColor::DoChange(float timeAnimation, float timeDelay, std::function<void()> onDone)
{
    Camera* camera = cameraColor.Get();
    // The camera, at least one sprite entry and a gradient are all needed; without one of them
    // nothing is tinted and onDone is not called.
    if (camera == nullptr || spriteRenders.empty() || colorGradients.empty())
    {
        return;
    }
    if (onlyOneColor)
    {
        currentIndex = 0;
    }
    if (currentIndex < 0 || currentIndex >= static_cast<int>(colorGradients.size()))
    {
        currentIndex = 0;
    }
    CurrentColorGradient = colorGradients[static_cast<std::size_t>(currentIndex)];
    alphaKeys = CurrentColorGradient.alphaKeys;
    // Has to come before LastColor and FirstColor are read below, as both take their colour from
    // colorKeys.
    colorKeys = KeysWithAlpha(CurrentColorGradient);
    const Color last = LastColor();
    for (const auto& sprite : spriteRenders)
    {
        if (SpriteRenderer* renderer = sprite.Get())
        {
            // The tween holds a handle, so steps after the renderer is gone write nothing; white
            // only gives the getter something to return.
            Handle<SpriteRenderer> target(renderer);
            Tweens::To([target] { return target ? target->color : Color::White(); },
                       [target](Color value)
                       {
                           if (SpriteRenderer* live = target.Get())
                           {
                               live->color = value;
                           }
                       },
                       last, timeAnimation * 0.8f)
                .SetTarget(*renderer);
        }
    }
    Handle<Camera> target(camera);
    // Sprites start at once and take 80% of the time, the camera waits for the delay and takes all
    // of it. With 2.5 and 0.5 the sprites end at 2 s and the camera at 3 s, which is when onDone
    // runs.
    Tweens::To([target] { return target ? target->backgroundColor : Color::White(); },
               [target](Color value)
               {
                   if (Camera* live = target.Get())
                   {
                       live->backgroundColor = value;
                   }
               },
               FirstColor(), timeAnimation)
        .SetDelay(timeDelay)
        .SetTarget(*camera)
        .OnComplete(
            [onDone = std::move(onDone)]
            {
                if (onDone)
                {
                    onDone();
                }
            });
}

// Sets colours directly, without tweens. Switching off restores the colours of the last DoChange,
// or white if there was none; the sprites get the last key's colour in both modes.
void UIBackgroundColor::GreenScreen(bool isOn)
{
    if (Camera* camera = cameraColor.Get())
    {
        camera->backgroundColor = isOn ? greenColor : FirstColor();
    }
    for (const auto& sprite : spriteRenders)
    {
        if (SpriteRenderer* renderer = sprite.Get())
        {
            renderer->color = LastColor();
        }
    }
    for (const auto& hidden : hideObjs)
    {
        if (GameObject* object = hidden.Get())
        {
            object->SetActive(!isOn);
        }
    }
}

void UIBackgroundColor::OnCreate()
{
    instance = Handle<UIBackgroundColor>(this);
}

void UIBackgroundColor::OnStart()
{
    Set(0, 0.0f, 0.25f, nullptr);
    if (Toggle* toggle = greenToggle.Get())
    {
        // The listener keeps a handle rather than this, so a toggle that outlives the component
        // calls nothing.
        Handle<UIBackgroundColor> self(this);
        toggle->onValueChanged.AddListener(
            [self](bool isOn)
            {
                if (UIBackgroundColor* background = self.Get())
                {
                    background->GreenScreen(isOn);
                }
            });
    }
}

void UIBackgroundColor::OnDestroy()
{
    // If another component has since registered itself in OnCreate, its entry is left alone.
    if (instance.Get() == this)
    {
        instance = nullptr;
    }
}

int UIBackgroundSprite::Group(int index, int step)
{
    // Integer division: with a step of 3, indexes 0 to 2 give group 0 and 3 to 5 give group 1.
    return step != 0 ? index / step : 0;
}

void UIBackgroundSprite::Set(int index, int step)
{
    if (UIBackgroundSprite* background = Instance())
    {
        background->Set(Group(index, step), 0.5f, 0.1f, nullptr, nullptr);
    }
}

void UIBackgroundSprite::Set(int index, float timeAnimation, float timeDelay, std::function<void()> onHide,
                             std::function<void()> onDone)
{
    if (spritesListMain.empty())
    {
        return;
    }
    const int wrapped = Wrap(index, spritesListMain.size());
    if (wrapped == currentIndex)
    {
        return;
    }
    currentIndex = wrapped;
    DoChange(timeAnimation, timeDelay, std::move(onHide), std::move(onDone));
}

UIBackgroundSprite::Picture UIBackgroundSprite::GetByIndex(int index, int step)
{
    const UIBackgroundSprite* background = Instance();
    if (background == nullptr || background->spritesListThumb.empty())
    {
        return nullptr;
    }
    // Wraps by the length of the thumbnail list, not the main one. With 4 thumbnails, index 14 and
    // step 3 give group 4 and so thumbnail 0; lists of different length can therefore pick
    // different places.
    return background->spritesListThumb[static_cast<std::size_t>(
        Wrap(Group(index, step), background->spritesListThumb.size()))];
}

void UIBackgroundSprite::Next(float timeAnimation, float timeDelay, std::function<void()> onHide,
                              std::function<void()> onDone)
{
    ++currentIndex;
    DoChange(timeAnimation, timeDelay, std::move(onHide), std::move(onDone));
}

namespace
{

Tween FadeSprite(SpriteRenderer& renderer, float alpha, float duration)
{
    Handle<SpriteRenderer> target(&renderer);
    return Tweens::Fade([target] { return target ? target->color : Color::White(); },
                        [target](Color value)
                        {
                            if (SpriteRenderer* live = target.Get())
                            {
                                live->color = value;
                            }
                        },
                        alpha, duration)
        .SetTarget(renderer);
}

// Fades out, swaps the picture at index, fades back in to alpha.
void CrossFade(SpriteRenderer& renderer, const std::vector<UIBackgroundSprite::Picture>& pictures, int& index,
               float alpha, float timeAnimation, float timeDelay, std::function<void()> onHide,
               std::function<void()> onDone)
{
    // index is a reference, so for the main picture this reset lands in currentIndex. The caller
    // must pass a non-empty list, since entry 0 is read next.
    if (index < 0 || index >= static_cast<int>(pictures.size()))
    {
        index = 0;
    }
    // Picked now and held by the callback, so a later change of index or list doesn't alter what
    // this fade brings in.
    UIBackgroundSprite::Picture picture = pictures[static_cast<std::size_t>(index)];
    // Ends an earlier fade still running on this renderer, which could otherwise swap in its own
    // picture later.
    Tweens::Kill(&renderer);
    Handle<SpriteRenderer> target(&renderer);
    // The fade out takes 35% and the fade in 65%. With a time of 0.5 and a delay of 0.1, the swap
    // comes at 0.275 s and the end at 0.6 s.
    FadeSprite(renderer, 0.0f, timeAnimation * 0.35f)
        .SetDelay(timeDelay)
        .OnComplete(
            [target, picture, alpha, timeAnimation, onHide = std::move(onHide), onDone = std::move(onDone)]
            {
                // Runs before the renderer is checked, so onHide is called even if the renderer
                // has gone; onDone then is not.
                if (onHide)
                {
                    onHide();
                }
                SpriteRenderer* live = target.Get();
                if (live == nullptr)
                {
                    return;
                }
                // An empty entry keeps the old picture, which fades back in.
                if (picture != nullptr)
                {
                    live->sprite = picture;
                }
                live->color.a = 0.0f;
                FadeSprite(*live, alpha, timeAnimation * 0.65f)
                    .OnComplete(
                        [onDone]
                        {
                            if (onDone)
                            {
                                onDone();
                            }
                        });
            });
}

} // namespace

void UIBackgroundSprite::DoChange(float timeAnimation, float timeDelay, std::function<void()> onHide,
                                  std::function<void()> onDone)
{
    // Goes first because CrossFade may reset currentIndex, which the second picture copies. Both
    // callbacks belong to this fade: without a main renderer or main pictures neither is called.
    if (SpriteRenderer* main = spriteRendererMain.Get(); main != nullptr && !spritesListMain.empty())
    {
        CrossFade(*main, spritesListMain, currentIndex, spriteAlpha, timeAnimation, timeDelay,
                  std::move(onHide), std::move(onDone));
    }
    if (SpriteRenderer* sub = spriteRendererSub.Get(); sub != nullptr && !spritesListSub.empty())
    {
        // The second list may be shorter: its own index wraps to 0 there.
        int subIndex = currentIndex;
        CrossFade(*sub, spritesListSub, subIndex, spriteAlpha, timeAnimation, timeDelay, nullptr, nullptr);
    }
}

void UIBackgroundSprite::OnCreate()
{
    instance = Handle<UIBackgroundSprite>(this);
}

void UIBackgroundSprite::OnStart()
{
    for (const auto& sprite : {spriteRendererMain, spriteRendererSub})
    {
        if (SpriteRenderer* renderer = sprite.Get())
        {
            // Keeps both pictures invisible until the first DoChange fades them in to spriteAlpha.
            renderer->color.a = 0.0f;
        }
    }
}

void UIBackgroundSprite::OnDestroy()
{
    if (instance.Get() == this)
    {
        instance = nullptr;
    }
}
