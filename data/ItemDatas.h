#pragma once
// ItemDatas: the catalogue of one item kind, its items in catalogue order.
// The records are shared, so a stage read from the catalogue is the catalogue's
// own and changes to it are the catalogue's.
#include <memory>
#include <vector>

template <typename T> class ItemDatas
{
public:
    // The items in catalogue order.
    std::vector<std::shared_ptr<T>> list;
};
