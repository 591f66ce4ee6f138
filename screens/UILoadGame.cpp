/*
 * Drives the loading progress value and mirrors it on the overlay when there is one. Process
 * raises the value, ResetView clears it and DoRollBack lowers it frame by frame; they hand the
 * result to Draw, which skips missing view elements. Init opens or closes the overlay and passes
 * the completion action to the panel, or runs it itself when there is no panel.
 */
#include "screens/UILoadGame.h"

#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

UILoadGame* UILoadGame::instance = nullptr;
float UILoadGame::currentProcess = 0.0f;
float UILoadGame::lastFillAmount = 0.0f;

namespace
{

constexpr float StepAdvance = 0.025f;

} // namespace

void UILoadGame::Draw(float value, const std::string& percent, const std::string* shownStatus)
{
    if (imageTimer)
    {
        imageTimer->fillAmount = value;
    }
    // An empty percent means "keep the label's text", whereas for the status a null pointer means
    // that and an empty string clears the label.
    if (!percent.empty() && percentLabel)
    {
        percentLabel->text = percent;
    }
    if (shownStatus != nullptr && statusLabel)
    {
        statusLabel->text = *shownStatus;
    }
    if (processSlider)
    {
        processSlider->SetValue(value);
    }
}

void UILoadGame::Process(float process, float maxProcess, const std::string& status)
{
    if (process == -1.0f)
    {
        currentProcess += StepAdvance;
        lastFillAmount = currentProcess;
    }
    else
    {
        // The base stays put here, so repeated reports of one sub-task replace each other instead
        // of adding up: with a base of 0.1, Process(0.5, 0.4) gives 0.3 and Process(1, 0.4) gives
        // 0.5.
        currentProcess = process * maxProcess + lastFillAmount;
    }
    // The value is already updated at this point, so code waiting on it moves on even without an
    // overlay.
    if (currentProcess < 0.0f || instance == nullptr)
    {
        return;
    }
    const float percent = std::floor(currentProcess * 100.0f);
    const std::string shown = status.empty() ? std::string(DefaultStatus) : status;
    instance->Draw(currentProcess, percent < 100.0f ? std::to_string(static_cast<int>(percent)) : "", &shown);
}

void UILoadGame::Init(bool show, Action actionOnDone)
{
    if (show)
    {
        if (instance != nullptr)
        {
            Platform::Tweens::Scale(instance->transform(), Platform::Vector3{1.0f, 1.0f, 1.0f}, 0.25f);
        }
        ResetView();
    }
    if (instance != nullptr && instance->anim)
    {
        if (show)
        {
            instance->anim->Show(nullptr, std::move(actionOnDone), false);
        }
        else
        {
            instance->anim->Hide(std::move(actionOnDone));
        }
        // The panel now owns the action; going on would run the code for the case without a panel
        // as well.
        return;
    }
    if (instance != nullptr)
    {
        instance->status = show ? UIAnimStatus::IsShow : UIAnimStatus::IsHide;
    }
    if (actionOnDone)
    {
        actionOnDone();
    }
}

void UILoadGame::ResetView()
{
    currentProcess = 0.0f;
    if (instance != nullptr)
    {
        const std::string empty;
        instance->Draw(0.0f, "0", &empty);
    }
}

Platform::Routine UILoadGame::DoRollBack(Action actionOnDone, bool autoHide, std::string status)
{
    while (true)
    {
        if (currentProcess <= 0.0f)
        {
            if (instance != nullptr && instance->statusLabel)
            {
                instance->statusLabel->text = status;
            }
            if (autoHide)
            {
                Init(false, std::move(actionOnDone));
            }
            co_return;
        }
        // The fixed minimum is what ends the loop, as 10 % steps alone shrink with the value. From
        // 1.0 the bar goes to 0.9, then 0.81; below 0.1 each step is 0.01.
        currentProcess -= std::max(0.1f * currentProcess, 0.01f);
        // The overlay is looked up again each frame because it can be destroyed while the routine
        // is suspended.
        if (instance != nullptr)
        {
            if (currentProcess >= 0.0f)
            {
                const auto percent = static_cast<int>(std::lround(currentProcess * 100.0f));
                instance->Draw(currentProcess, std::to_string(percent), status.empty() ? nullptr : &status);
            }
            else if (instance->percentLabel)
            {
                instance->percentLabel->text = "!?";
            }
        }
        co_await Platform::NextFrame{};
    }
}

void UILoadGame::Hide()
{
    Init(false);
}

UIAnimStatus UILoadGame::Status()
{
    if (instance == nullptr)
    {
        return UIAnimStatus::IsHide;
    }
    return instance->anim ? instance->anim->Status() : instance->status;
}

void UILoadGame::OnCreate()
{
    instance = this;
}

void UILoadGame::OnDestroy()
{
    if (instance == this)
    {
        instance = nullptr;
    }
}
