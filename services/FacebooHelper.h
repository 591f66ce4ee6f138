#pragma once
// FacebooHelper: starts the social service when created and turns on its
// automatic app events and advertiser-id collection, at once when the
// service is already initialised, else once its initialisation completes
// (then on the main thread). An initialisation that fails is logged.
#include "platform/scene/Component.h"

class FacebooHelper : public Platform::Component
{
protected:
    void OnCreate() override;
};
