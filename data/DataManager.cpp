#include "data/DataManager.h"

#include <utility>

std::shared_ptr<StageDatas> DataManager::stageDatasRuntime;

std::shared_ptr<StageDatas> DataManager::StageDatas()
{
    return stageDatasRuntime;
}

void DataManager::SetStageDatas(std::shared_ptr<::StageDatas> value)
{
    stageDatasRuntime = std::move(value);
}
