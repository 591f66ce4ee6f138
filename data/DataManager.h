#pragma once
// DataManager: the owner of the game's data for the whole process. The
// runtime catalogues it builds at start-up are reached through its static
// accessors; none is set before the data has been loaded.
#include "data/StageDatas.h"
#include "platform/scene/Component.h"

#include <memory>

class DataManager : public Platform::Component
{
public:
    // The runtime stage catalogue, or null before the data is loaded.
    static std::shared_ptr<::StageDatas> StageDatas();
    static void SetStageDatas(std::shared_ptr<::StageDatas> value);

private:
    static std::shared_ptr<::StageDatas> stageDatasRuntime;
};
