/*
 * Sends the card's hide request to PopupCharacter and adds the background to the shared image
 * painting.
 */
#include "screens/CharacterUI.h"

#include "screens/PopupCharacter.h"

#include <utility>

void CharacterUI::HideShop(std::function<void()> onHidden)
{
    PopupCharacter::Hide(std::move(onHidden));
}

void CharacterUI::PaintImages()
{
    SkinUI::PaintImages();
    if (imageBackGround == nullptr || !data)
    {
        return;
    }
    // Without a path the present sprite stays, but is still coloured.
    if (!data->background.empty())
    {
        imageBackGround->sprite = Platform::SpriteResources::Load(data->background);
    }
    imageBackGround->color = ItemExtend::GetMainImageColor(*data, colorType);
}
