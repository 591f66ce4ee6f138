/*
 * Logs a fixed line when asked to fill the card and leaves its widgets untouched.
 */
#include "screens/ItemUI.h"

void ItemUI::FillData(bool /*showButtons*/)
{
    Platform::Log::Info("FillData");
}
