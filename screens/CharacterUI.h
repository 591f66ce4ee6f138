#pragma once
// CharacterUI: the card of one character in the character shop (PopupShop's
// card, SkinUI.h tells its whole story). It also paints the character's
// background picture, coloured like the main one.
#include "data/SkinDatas.h"
#include "screens/SkinUI.h"

#include <functional>
#include <memory>

class CharacterUI : public SkinUI<CharacterUI, CharacterData, CharacterDatas>
{
public:
    static std::shared_ptr<CharacterDatas> Catalogue() { return DataManager::CharacterDatas(); }
    // The shop's hide, asked for by the play button.
    static void HideShop(std::function<void()> onHidden);

protected:
    void PaintImages() override;
};
