#pragma once
// FacebooHelper: starts the social service when created and turns on its
// automatic app events and advertiser-id collection, at once when the
// service is already initialised, else once its initialisation (for appId)
// completes (then on the main thread). An initialisation that fails is
// logged. The application id is public: it may be logged.
#include "platform/scene/Component.h"

#include <string>

class FacebooHelper : public Platform::Component
{
public:
    // The deployment's setting (ServicesSettings::socialAppId); empty leaves
    // the id to the platform's configuration of the application.
    FacebooHelper();

    std::string appId;

protected:
    void OnCreate() override;
};
