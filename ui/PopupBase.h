#pragma once
// PopupBase<T>: the base of the single-instance list popups (the shops).
//
// Each popup class T has one static instance, the last one created. A show
// runs the data steps (InitData, FillData) and then the popup's panel Show
// with playback, so a popup slides in from its panel's endPos and out to it.
// ResetAndFill refreshes the instance's cards: ResetData, InitData, FillData.
#include "platform/scene/GameObject.h"
#include "platform/ui/Selectable.h"
#include "ui/EntityExtend.h"
#include "ui/UIAnimation.h"

#include <functional>

template <typename T> class PopupBase : public EntityExtend
{
public:
    using Action = std::function<void()>;

    // The popup's panel; the popup's own when unset.
    UIAnimation* anim = nullptr;
    // Switched off at creation.
    Platform::GameObject* notice = nullptr;
    // Bound to the hide by each popup.
    Platform::Button* backButton = nullptr;

    static inline T* instance = nullptr;

    static UIAnimStatus Status()
    {
        return instance != nullptr && instance->anim != nullptr ? instance->anim->Status()
                                                                : UIAnimStatus::IsHide;
    }
    static bool IsAnimation()
    {
        const UIAnimStatus now = Status();
        return now == UIAnimStatus::IsAnimationHide || now == UIAnimStatus::IsAnimationShow;
    }
    static void ResetAndFill()
    {
        if (instance == nullptr)
        {
            return;
        }
        instance->ResetData();
        instance->InitData();
        instance->FillData();
    }

    virtual void InitData() = 0;
    virtual void FillData() = 0;
    // Removes every card.
    virtual void ResetData() = 0;

    virtual void AnimShow(Action onStart, Action onCompleted, Action onHide)
    {
        if (instance == nullptr || instance->anim == nullptr)
        {
            return;
        }
        InitData();
        FillData();
        instance->anim->Show(std::move(onStart), std::move(onCompleted), std::move(onHide), true);
    }
    virtual void AnimHide(Action onHide)
    {
        if (instance == nullptr || instance->anim == nullptr)
        {
            return;
        }
        instance->anim->Hide(std::move(onHide));
    }

protected:
    void OnCreate() override
    {
        EntityExtend::OnCreate();
        if (anim == nullptr)
        {
            anim = GetComponent<UIAnimation>();
        }
        if (notice != nullptr)
        {
            notice->SetActive(false);
        }
        instance = static_cast<T*>(this);
    }
    void OnStart() override {}
    void OnDestroy() override
    {
        if (instance == static_cast<T*>(this))
        {
            instance = nullptr;
        }
    }
    void RemapReferences(const Platform::ReferenceMap& map) override
    {
        EntityExtend::RemapReferences(map);
        map.Remap(anim);
        map.Remap(notice);
        map.Remap(backButton);
    }
};
