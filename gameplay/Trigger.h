#pragma once
// The relay hub of a road piece, on the piece's root object.
//
// When created it finds the piece's Controller on its own object and every
// Ignite on the object and its active children, and sets each of them up
// with itself and the controller, in order. A piece without a Controller
// logs the error "Please add any component component.."; one without an
// Ignite logs "Please add any ignite component.."; either way the piece is
// left without relays.
#include "gameplay/Controller.h"
#include "gameplay/Ignite.h"
#include "platform/scene/Component.h"

#include <vector>

class Trigger : public Platform::Component
{
public:
    std::vector<Platform::Handle<Ignite>> ignites;
    Platform::Handle<Controller> controller;

    // Passes a fired relay on to TriggerManager::Execute.
    void Execute(Ignite& current, Platform::GameObject& target);

protected:
    void OnCreate() override;
};
