#pragma once
// The item records: ItemSave, the saved form of every unlockable thing and the
// base of every item, and ItemData, the catalogue row built on it. Saved
// progress is matched by id; index is the item's position in its catalogue.
#include <string>

struct ItemSave
{
    // Identity; saved progress is matched by it.
    std::string id;
    // Position in its catalogue.
    int index = 0;
};

struct ItemData : ItemSave
{
};
