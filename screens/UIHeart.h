#pragma once
// UIHeart: a lives display. Nothing in the game starts it (no run calls
// DoInit or DoReborn); it stays for scenes that bind Add.
//
// Writing Heart is ignored once a run is ending or over (WaitGameOver,
// WaitComplete, Complete, GameOver); otherwise it shows heart image i for
// i < Heart, and a count of 0 or less moves the game to WaitGameOver.
// DoInit starts from the configuration's liveAtStart (5 when it is 0 or
// less, written back) and shows heart object i for i < Heart unless a single
// life is left; DoReborn does the same from liveAtReborn (1 when 0 or less)
// without touching the objects. Without an instance the statics do nothing
// and Heart reads 0.
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <vector>

class UIHeart : public Platform::Component
{
public:
    std::vector<Platform::GameObject*> heartImgs;
    std::vector<Platform::GameObject*> heartObjs;
    int heart = 0;

    static inline UIHeart* instance = nullptr;

    static void DoInit();
    static void DoReborn();
    static int Heart();
    static void SetHeart(int value);
    // Bound in the scene.
    void Add(int value);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};
