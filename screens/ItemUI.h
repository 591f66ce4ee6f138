#pragma once
// ItemUI: the plain card, with nothing of its own to fill.
#include "screens/ItemObj.h"

class ItemUI : public ItemObj<ItemUI>
{
public:
    void FillData(bool showButtons) override;
};
