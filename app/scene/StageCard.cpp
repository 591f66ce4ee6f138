/*
 * Builds one inactive stage card and stores its pictures, texts and buttons in the fields of the
 * StageUI it returns. The short overload passes shared default values to the full one. The root
 * object carries the StageUI and the opacity group, while the visible parts hang under Content.
 * Parts that exclude one another are stacked in the same place and start hidden, so the code that
 * fills a copy only switches them on or off and never moves them.
 */
#include "app/scene/StageCard.h"

#include "app/scene/LayoutParts.h"

#include <string>

namespace
{

using namespace LayoutParts;
using Platform::Color;
using Platform::RectTransform;
using Platform::Vector2;

// A price badge at the card's foot: its art with the icon at the left, the price beside it.
void PriceBadge(const StageCardValues& v, RectTransform& parent, const char* name, const char* art,
                Platform::Handle<Platform::Button>& button, Platform::Handle<Platform::Text>& price)
{
    Platform::Button& made = Button(name, parent, {0.0f, v.buttonY}, v.buttonSize, art);
    button = &made;
    // The text is shifted right to leave room for the icon in the art: centred at 45 and 180 wide,
    // it starts at -45, which keeps 105 units free from the badge's left edge at -150.
    price = &Label("Price", RectOf(made), {45.0f, 4.0f}, {180.0f, 90.0f}, v.priceSize, v.textColor);
    // Hidden until a fill picks it, as several buttons share this spot.
    made.gameObject().SetActive(false);
}

} // namespace

StageUI& BuildStageCard(RectTransform& parent)
{
    // Made once, on the first call, and shared by later ones.
    static const StageCardValues values;
    return BuildStageCard(parent, values);
}

StageUI& BuildStageCard(RectTransform& parent, const StageCardValues& v)
{
    RectTransform& rect = Rect("StageCard", parent, {0.0f, 0.0f}, v.cardSize);
    Platform::GameObject& object = rect.gameObject();
    // Never shown itself: the list copies it, and the copies come alive.
    object.SetActive(false);
    auto* card = object.AddComponent<StageUI>();
    card->canvasGroup = object.AddComponent<Platform::CanvasGroup>();
    // Despite their names, these three fields take background art, not colours.
    card->unlockColor = Art("card_unlock");
    card->localColor = Art("card_local");
    card->lockColor = Art("card_lock");
    card->spriteAddLocalSong = Art("icon_add_song");
    card->spriteVideoLocalSong = Art("icon_video");
    // The order matters: a picture's position equals its star count, so index 2 holds "stars_2".
    for (const char* stars : {"stars_0", "stars_1", "stars_2", "stars_3"})
    {
        card->starSpites.push_back(Art(stars));
    }
    card->subFontSize = v.subFontSize;

    // Stretched over the root, so the parts inside are placed from the card's centre.
    RectTransform& content = Stretch("Content", rect);
    Platform::Image& background = Picture(content, "card_unlock", Color::White(), 40.0f);
    // Needed for the card's button, which sits on this same object and receives its taps through
    // the background.
    background.raycastTarget = true;
    card->imageMain = &background;
    auto* own = content.gameObject().AddComponent<Platform::Button>();
    own->targetGraphic = Platform::Handle<Platform::Graphic>(&background);
    card->button = own;

    // Centred at -760 / 2 + 110 = -270 and 200 tall, the strip ends 10 units above the card's
    // foot; its width of 440 - 20 leaves the same margin at the sides.
    RectTransform& flip =
        Rect("Flip", content, {0.0f, -v.cardSize.y / 2.0f + 110.0f}, {v.cardSize.x - 20.0f, 200.0f});
    Picture(flip, "hills", v.flipTint);
    card->flipTransform = &flip;

    RectTransform& plate = Rect("IndexPlate", content, {-150.0f, v.indexY}, {90.0f, 90.0f});
    Picture(plate, "ring_dot", Color(0.0f, 0.0f, 0.0f, 0.35f));
    card->index = &Label("Index", plate, {0.0f, 2.0f}, {90.0f, 80.0f}, 44, v.highlightColor);

    Platform::Button& remove = Button("Delete", content, {150.0f, v.indexY}, {90.0f, 90.0f},
                                      "ui_button_plain", v.deleteColor, 24.0f);
    Picture(Rect("Icon", RectOf(remove), {0.0f, 3.0f}, {56.0f, 56.0f}), "icon_delete");
    card->buttonDelete = &remove;
    // Hidden by default, so only a card that may be removed has to switch it on.
    remove.gameObject().SetActive(false);

    RectTransform& thumb = Rect("Thumb", content, {0.0f, v.thumbY}, {v.thumbSize, v.thumbSize});
    card->thumbImage = &Picture(thumb, "stage_thumb");
    // The thumb and, further down, the play button are the two parts registered to move with the
    // beat.
    card->onBeatTransform.emplace_back(&thumb);

    // Follows the thumb's upper right corner, 10 units inside it: with the default values the
    // corner is at (150, 300) and the badge's centre at (140, 290).
    RectTransform& notice =
        Rect("Notice", content, {v.thumbSize / 2.0f - 10.0f, v.thumbY + v.thumbSize / 2.0f - 10.0f},
             {72.0f, 72.0f});
    Picture(notice, "notice");
    card->noticeObj = &notice.gameObject();

    card->starImage = &Picture(Rect("Stars", content, {0.0f, v.starsY}, {200.0f, 72.0f}), "stars_0");
    card->nameInfo =
        &Label("Name", content, {0.0f, v.nameY}, {v.cardSize.x - 40.0f, 60.0f}, v.nameSize, v.textColor);
    card->descriptionInfo = &Label("Description", content, {0.0f, v.descriptionY},
                                   {v.cardSize.x - 40.0f, 44.0f}, v.descriptionSize, v.dimTextColor);

    RectTransform& info = Rect("Info", content, {0.0f, v.infoY}, {v.cardSize.x - 40.0f, 70.0f});
    // Both labels and both values hang under this one object, so a single switch hides the row.
    card->stageInfoGroup = &info.gameObject();
    Words("RankLabel", info, {-150.0f, 0.0f}, {110.0f, 50.0f}, 26, v.dimTextColor, "base_Rank");
    card->rankInfo = &Label("Rank", info, {-60.0f, 0.0f}, {80.0f, 60.0f}, v.infoSize, v.highlightColor);
    Words("AccuracyLabel", info, {70.0f, 0.0f}, {150.0f, 50.0f}, 26, v.dimTextColor, "base_Accuracy");
    card->perfectInfo =
        &Label("Accuracy", info, {170.0f, 0.0f}, {80.0f, 60.0f}, v.infoSize, v.highlightColor);

    // Shares the row of Info, so only one of the two should be visible; Info starts shown and this
    // starts hidden.
    Platform::Text& status =
        Label("Status", content, {20.0f, v.infoY}, {v.cardSize.x - 90.0f, 80.0f}, 28, v.textColor);
    // Placed just outside the text's left edge: the text is 350 wide, so the edge is at -175, and
    // a 42 wide padlock centred at -197 ends at -176. As a child of the text it hides along with
    // it.
    Picture(Rect("Lock", RectOf(status), {-(v.cardSize.x - 90.0f) / 2.0f - 22.0f, 0.0f}, {42.0f, 49.0f}),
            "lock");
    card->statusInfo = &status;
    status.gameObject().SetActive(false);

    Platform::Button& play =
        Button("Play", content, {0.0f, v.buttonY}, v.buttonSize, "ui_button_plain", v.playColor, 24.0f);
    Picture(Rect("Icon", RectOf(play), {-70.0f, 4.0f}, {60.0f, 60.0f}), "icon_play");
    Words("Text", RectOf(play), {30.0f, 4.0f}, {160.0f, 80.0f}, 44, v.textColor, "base_Play");
    card->buttonPlay = &play;
    card->onBeatTransform.emplace_back(&RectOf(play));
    play.gameObject().SetActive(false);

    PriceBadge(v, content, "Coin", "badge_coin", card->buttonUnlockCoin, card->buttonUnlockCoinPrice);
    PriceBadge(v, content, "Video", "badge_video", card->buttonUnlockAds, card->buttonUnlockAdsPrice);
    PriceBadge(v, content, "Star", "badge_star", card->buttonUnlockStar, card->buttonUnlockStarPrice);
    PriceBadge(v, content, "Level", "badge_level", card->buttonUnlockLevel, card->buttonUnlockLevelPrice);

    Platform::Button& local = Button("LocalSong", content, {0.0f, v.buttonY}, v.buttonSize, "ui_button_plain",
                                     v.ownSongColor, 24.0f);
    // The icon is kept apart from the button so that it can be swapped between the add and video
    // art stored above.
    card->imageLocalSong =
        &Picture(Rect("Icon", RectOf(local), {-90.0f, 4.0f}, {64.0f, 64.0f}), "icon_add_song");
    card->buttonLocalSongPrice =
        &Label("Price", RectOf(local), {40.0f, 4.0f}, {180.0f, 90.0f}, v.priceSize, v.textColor);
    card->buttonLocalSong = &local;
    local.gameObject().SetActive(false);
    // The card is still inactive here, and its object stays owned by the tree under parent.
    return *card;
}
