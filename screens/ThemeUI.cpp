/*
 * Passes the theme shop's hide request on to PopupTheme.
 */
#include "screens/ThemeUI.h"

#include "screens/PopupTheme.h"

#include <utility>

void ThemeUI::HideShop(std::function<void()> onHidden)
{
    PopupTheme::Hide(std::move(onHidden));
}
