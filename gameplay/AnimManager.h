#pragma once
// The animations of one road piece.
//
// When created it gathers every AnimController of the piece and its active
// children, in hierarchy order, into anims (logging "Have none any anims in
// this object!" when there is none), and sorts the In ones into showAnims
// and the Out ones into hideAnims; Loop animations go into neither.
// PreShow and Show reset (Init) and start (Run) the immediate show
// animations; PreHide and Hide do the same for the hide animations.
// DoUpdate steps every gathered animation, whatever its type.
#include "gameplay/AnimController.h"
#include "platform/scene/Component.h"

#include <vector>

class AnimManager : public Platform::Component
{
public:
    std::vector<Platform::Handle<AnimController>> anims;
    std::vector<Platform::Handle<AnimController>> showAnims;
    std::vector<Platform::Handle<AnimController>> hideAnims;

    void PreShow();
    void Show();
    void PreHide();
    void Hide();
    void DoUpdate(float dt);

protected:
    void OnCreate() override;
};
