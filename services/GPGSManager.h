#pragma once
// GPGSManager: the games-service wrapper. So far it holds the event of a
// loaded cloud save, which this build raises only with none.
#include "platform/core/Event.h"

#include <memory>

struct GameData;

class GPGSManager
{
public:
    using LoadedDelegate = Platform::Event<std::shared_ptr<GameData>>;
    static inline LoadedDelegate OnLoaded;
};
