#pragma once
// UIMissionManager: the mission panel's manager. Nothing opens the panel
// yet, so its hooks do nothing.
#include "platform/scene/Component.h"

class UIMissionManager : public Platform::Component
{
};
