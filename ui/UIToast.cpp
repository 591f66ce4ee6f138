/*
 * Runs one toast from static state: Show stores the remaining time in elapsedTime, picks icon and
 * sound, brings the text in and restarts the CountDown routine. Status decides how the text
 * arrives: IsHide leads to a slide-in, anything else to a cross-fade. CountDown drains elapsedTime
 * frame by frame and then slides the content out, so Hide needs only to zero that number. The
 * tween in slideOut links the two ends, letting a new Show cancel a departure under way.
 */
#include "ui/UIToast.h"

#include "music/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

#include <array>

using Platform::Tween;
using Platform::Tweens;
using Platform::Vector2;
using Platform::Vector3;

UIToast* UIToast::instance = nullptr;
Platform::Event<std::string, ToastType> UIToast::OnShown;
ToastType UIToast::toastType = ToastType::Loading;
UIAnimStatus UIToast::Status = UIAnimStatus::IsHide;
float UIToast::elapsedTime = 0.0f;

namespace
{

// A cross-fade uses this twice, out and in, so it takes 0.3 s.
constexpr float kFadeTime = 0.15f;
constexpr float kSlideTime = 0.125f;
// Added to the slide, this makes a toast arrive 0.175 s after Show.
constexpr float kSlideDelay = 0.05f;

bool NoToast()
{
    if (UIToast::instance == nullptr)
    {
        Platform::Log::Warning("[UIToast]  instance NULL");
        return true;
    }
    return false;
}

// Characters of a UTF-8 text (its code points).
std::size_t Characters(const std::string& text)
{
    std::size_t count = 0;
    for (const char c : text)
    {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is the bytes C3 A9
        // and counts once.
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u)
        {
            ++count;
        }
    }
    return count;
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
    {
        return {};
    }
    const std::size_t last = text.find_last_not_of(blanks);
    // For "  a b " first is 2 and last is 4, so three characters, "a b", are kept. A text of
    // blanks alone has already returned empty, which Show treats as nothing to display.
    return text.substr(first, last - first + 1);
}

} // namespace

std::string UIToast::SplitLines(const std::string& mes, int maxLength)
{
    // A negative maxLength is raised to 0, since the cast would turn it into a huge limit that no
    // text exceeds.
    if (mes.empty() || Characters(mes) <= static_cast<std::size_t>(std::max(maxLength, 0)))
    {
        return mes;
    }
    // Order matters: "... " contains ". ", and "...! " contains "! ", so the longer forms come
    // first. Only the first kind found is broken. With maxLength 20, "Oops... Don't do that!
    // Touching...!" becomes "Oops...", a line break, then "Don't do that! Touching...!", and the
    // later "! " stays.
    static const std::array<std::string, 5> separators{"...! ", "... ", ". ", "!? ", "! "};
    for (const std::string& separator : separators)
    {
        if (mes.find(separator) == std::string::npos)
        {
            continue;
        }
        // The separator's closing blank gives way to the line break, so "... " keeps its dots and
        // the text keeps its length.
        const std::string broken = separator.substr(0, separator.size() - 1) + "\n";
        std::string result;
        std::size_t from = 0;
        for (std::size_t at = mes.find(separator); at != std::string::npos; at = mes.find(separator, from))
        {
            result.append(mes, from, at - from);
            result += broken;
            from = at + separator.size();
        }
        result.append(mes, from, std::string::npos);
        return result;
    }
    return mes;
}

void UIToast::ShowNotice(const std::string& mes)
{
    if (!NoToast())
    {
        instance->Show(mes, ToastType::Notification, 3.0f, nullptr, "");
    }
}

void UIToast::ShowError(const std::string& mes)
{
    if (!NoToast())
    {
        instance->Show(mes, ToastType::Error, 5.0f, nullptr, "");
    }
}

void UIToast::ShowUnlock(const std::string& mes, Picture sprite)
{
    if (!NoToast())
    {
        instance->Show(mes, ToastType::Unlock, 5.0f, std::move(sprite), "");
    }
}

void UIToast::ShowLoading(const std::string& mes, float timeAutoHide, Picture icon)
{
    if (!NoToast())
    {
        instance->Show(mes, ToastType::Loading, timeAutoHide, std::move(icon), "");
    }
}

void UIToast::Show(const std::string& mes, Picture icon, ToastType type, float timeAutoHide)
{
    if (!NoToast())
    {
        instance->Show(mes, type, timeAutoHide, std::move(icon), "");
    }
}

void UIToast::Show(const std::string& mes)
{
    Show(mes, ToastType::Notification, 3.0f, nullptr, "");
}

void UIToast::Show(const std::string& mes, ToastType type, float timeAutoHide, Picture icon,
                   std::string soundEffect)
{
    // Close reads this later to decide whether the toast may be dismissed.
    toastType = type;
    OnShown.Raise(mes, type);
    const std::string text = Trim(SplitLines(mes, maxLengthToSplit));
    elapsedTime = timeAutoHide;

    if (iconImage != nullptr)
    {
        // The kind's own sound is chosen only together with its default icon. A caller's picture
        // therefore shows without that sound, and a null picture falls back to both.
        if (icon == nullptr)
        {
            Picture chosen;
            const std::string* sound = nullptr;
            switch (type)
            {
            case ToastType::Loading:
                chosen = iconLoading;
                break;
            case ToastType::Notification:
                chosen = iconNotification;
                sound = &soundNotification;
                break;
            case ToastType::Error:
                chosen = iconError;
                sound = &soundError;
                break;
            case ToastType::Unlock:
                chosen = iconUnlock;
                sound = &soundUnlock;
                break;
            }
            // A kind without a picture leaves the previous sprite in place.
            if (chosen != nullptr)
            {
                iconImage->sprite = chosen;
            }
            if (sound != nullptr && !sound->empty())
            {
                soundEffect = *sound;
            }
        }
        else
        {
            iconImage->sprite = icon;
        }
    }
    if (!soundEffect.empty())
    {
        SoundManager::Play(soundEffect);
    }

    // Two running count-downs would both subtract from the shared elapsedTime and end the toast
    // early.
    StopRoutine(countDown);

    // A show during the slide-out would otherwise swap the text of a toast
    // about to vanish: the slide-out is dropped and the toast slides in anew.
    if (slideOut.IsActive())
    {
        slideOut.Kill();
        // Status turns to IsHide only when the slide-out completes, so it is set by hand here to
        // reach the slide-in branch below.
        Status = UIAnimStatus::IsHide;
    }

    const bool visible = !text.empty();
    // This includes IsAnimationShow: a show during the slide-in changes the text while the content
    // keeps moving.
    if (Status != UIAnimStatus::IsHide)
    {
        if (contents != nullptr)
        {
            Platform::CanvasGroup* group = contents;
            Tweens::Complete(static_cast<Platform::Component*>(group));
            Tweens::To([group] { return group->alpha; }, [group](float value) { group->alpha = value; }, 0.0f,
                       kFadeTime)
                .SetTarget(*group)
                .OnComplete(
                    [this, group, text, visible]
                    {
                        if (message != nullptr)
                        {
                            // The text is swapped when the first fade has reached alpha 0, so the
                            // change is not seen. An empty text then stays at alpha 0 with its
                            // message object off.
                            message->text = text;
                        }
                        ShowMessage(false);
                        Tweens::To([group] { return group->alpha; },
                                   [group](float value) { group->alpha = value; }, visible ? 1.0f : 0.0f,
                                   kFadeTime)
                            .SetTarget(*group)
                            .OnStart([this, visible] { ShowMessage(visible); })
                            .OnComplete([this, visible] { ShowMessage(visible); });
                    });
        }
        else if (message != nullptr)
        {
            message->text = text;
            ShowMessage(visible);
        }
    }
    else
    {
        // Set before the content moves, so that another Show in the meantime cross-fades and does
        // not restart the slide.
        Status = UIAnimStatus::IsAnimationShow;
        if (contentTransform != nullptr)
        {
            contentTransform->gameObject().SetActive(true);
            Tweens::Complete(static_cast<Platform::Component*>(contentTransform));
        }
        if (message != nullptr)
        {
            message->text = text;
        }
        ShowMessage(false);
        // Runs at both the start and the end of the slide. It also restores alpha, which a
        // cross-fade to an empty text leaves at 0.
        const auto arrived = [this, visible]
        {
            SetContentAlpha(visible ? 1.0f : 0.0f);
            ShowMessage(visible);
        };
        if (contentTransform != nullptr)
        {
            // SlideContent starts from the current position, so the content must be put on the
            // marker first.
            contentTransform->SetAnchoredPosition(markerPosition());
            SlideContent({0.0f, 0.0f})
                .SetDelay(kSlideDelay)
                .OnStart(arrived)
                .OnComplete(
                    [arrived]
                    {
                        arrived();
                        Status = UIAnimStatus::IsShow;
                    });
        }
        else
        {
            arrived();
            Status = UIAnimStatus::IsShow;
        }
    }

    // The slide-in counts towards the show time: a 3 s notice spends its first 0.175 s arriving.
    countDown = StartRoutine(CountDown());
    if (deActive != nullptr)
    {
        // Any other kind shown over a loading toast takes the blocker down at once.
        deActive->SetActive(type == ToastType::Loading);
    }
}

void UIToast::Hide(bool active)
{
    (void)active;
    elapsedTime = 0.0f;
}

void UIToast::Close()
{
    // A loading toast ignores Close, while Hide, which closeButton calls, ends every kind.
    if (toastType != ToastType::Loading)
    {
        Hide(true);
    }
}

void UIToast::Test()
{
    static const std::array<const char*, 7> samples{"With music we are the one!",
                                                    "Let's the music!",
                                                    "Let's the music!",
                                                    "",
                                                    "Got music!?",
                                                    "Touching heaven on frequency!",
                                                    "Oops... Don't do that! Touching...!"};
    // indexTest is a public field, so a value outside the samples is brought back to 0 before it
    // is used as an index.
    if (indexTest < 0 || indexTest >= static_cast<std::int32_t>(samples.size()))
    {
        indexTest = 0;
    }
    ShowNotice(samples[static_cast<std::size_t>(indexTest)]);
    indexTest = (indexTest + 1) % static_cast<std::int32_t>(samples.size());
}

UIToast::Picture UIToast::IconNotification()
{
    // Null when no toast exists, so callers must allow for it.
    return instance != nullptr ? instance->iconNotification : nullptr;
}
UIToast::Picture UIToast::IconError()
{
    return instance != nullptr ? instance->iconError : nullptr;
}
UIToast::Picture UIToast::IconUnlock()
{
    return instance != nullptr ? instance->iconUnlock : nullptr;
}
UIToast::Picture UIToast::IconTip()
{
    return instance != nullptr ? instance->iconTip : nullptr;
}

void UIToast::OnCreate()
{
    instance = this;
}

void UIToast::OnStart()
{
    if (closeButton != nullptr)
    {
        closeButton->onClick.AddListener([] { Hide(true); });
    }
    if (deActive != nullptr)
    {
        deActive->SetActive(false);
    }
    if (contentTransform != nullptr)
    {
        // Matches the initial Status of IsHide; the first Show switches the content on.
        contentTransform->gameObject().SetActive(false);
    }
    if (mainTransform != nullptr)
    {
        mainTransform->SetAnchoredPosition({0.0f, 0.0f});
    }
}

void UIToast::OnDestroy()
{
    // The statics outlive the scene object and must be reset for the next toast. If a newer toast
    // has taken over instance, they describe that one and are left alone.
    if (instance == this)
    {
        instance = nullptr;
        Status = UIAnimStatus::IsHide;
        toastType = ToastType::Loading;
        elapsedTime = 0.0f;
    }
}

void UIToast::RemapReferences(const Platform::ReferenceMap& map)
{
    // Each raw pointer member that refers to a scene object is listed here, and a new one must be
    // added. The pictures are shared pointers and are not remapped.
    map.Remap(mainTransform);
    map.Remap(contentTransform);
    map.Remap(contentStartPos);
    map.Remap(contents);
    map.Remap(horizontalLayoutGroup);
    map.Remap(closeButton);
    map.Remap(message);
    map.Remap(deActive);
    map.Remap(iconImage);
}

Platform::Routine UIToast::CountDown()
{
    // elapsedTime is read afresh each frame, so Hide's zero ends the loop at the next step. At
    // 0.02 s a frame, 3 s takes about 150 steps.
    while (elapsedTime > 0.0f)
    {
        elapsedTime -= Platform::Time::frameTime();
        co_await Platform::NextFrame();
    }
    if (deActive != nullptr)
    {
        deActive->SetActive(false);
    }
    const auto hidden = [this]
    {
        Status = UIAnimStatus::IsHide;
        if (contentTransform != nullptr)
        {
            contentTransform->gameObject().SetActive(false);
        }
    };
    if (contentTransform != nullptr)
    {
        // Kept in slideOut so that Show can tell a departing toast from a resting one; Status does
        // not change until `hidden` runs.
        slideOut = SlideContent(markerPosition()).OnComplete(hidden);
    }
    else
    {
        hidden();
    }
}

void UIToast::ShowMessage(bool visible)
{
    if (message != nullptr)
    {
        message->gameObject().SetActive(visible);
    }
    if (horizontalLayoutGroup != nullptr)
    {
        horizontalLayoutGroup->enabled = visible;
    }
}

void UIToast::SetContentAlpha(float alpha)
{
    if (contents != nullptr)
    {
        contents->alpha = alpha;
    }
}

Vector2 UIToast::markerPosition() const
{
    // Without a marker both ends of the slide are the origin, and the content appears in place.
    return contentStartPos != nullptr ? contentStartPos->anchoredPosition() : Vector2(0.0f, 0.0f);
}

Tween UIToast::SlideContent(Vector2 to)
{
    // contentTransform must not be null, which both callers check. The tween works on a Vector3,
    // so z is padded with 0 and dropped again. The rect is also the tween's target, by which Show
    // completes a slide still running.
    Platform::RectTransform* rect = contentTransform;
    return Tweens::To(
               [rect]
               {
                   const Vector2 at = rect->anchoredPosition();
                   return Vector3{at.x, at.y, 0.0f};
               },
               [rect](Vector3 value) {
                   rect->SetAnchoredPosition({value.x, value.y});
               },
               Vector3{to.x, to.y, 0.0f}, kSlideTime)
        .SetTarget(*rect);
}
