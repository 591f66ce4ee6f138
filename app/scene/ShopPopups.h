#pragma once
// The three skin shops (characters, balloons, themes), assembled in code
// under the main canvas (a rectangle that covers the screen, on a canvas
// scaled from a 1080 x 1920 portrait layout). One builder serves the three:
// they differ only in their popup, card, title and the card picture's size.
//
// What stands where, for a shop named after its popup class:
//   PopupCharacter   the popup (PopupShop) on its panel, a Popup of the UI
//                    root (so the back key closes it), covering the screen
//                    with a clear surface that keeps taps off the main
//                    screen;
//     Preview        the upper part, left open so the scene behind shows
//                    the selected item live; it names the item and shows
//                    its picture on a glow (a ShopPreview following the
//                    catalogue's change event and the current card);
//     Sheet          the lower card, pinned to the screen's bottom: title,
//                    hint, the close button (the popup's back button), the
//                    popup's notice, the video-for-coins button with its
//                    "+35" text, and
//       List         a horizontal scroll view whose content lays the cards
//                    out in a row (sized to them as they come); the card
//                    template (a hidden child of the list) is what the
//                    popup's InitData copies, one card per catalogue item.
// A card: its frame (the card's own button selects it), the item's number,
// the picture (the character's also over its background), the lock over a
// locked picture, the notice badge, and at its foot in one place the play
// button and the coin, video and star price badges (one shows at a time).
// Every value the layout chooses stands in ShopPopupValues with its reason.
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "screens/PopupBalloon.h"
#include "screens/PopupCharacter.h"
#include "screens/PopupTheme.h"

#include <string>

struct ShopPopupValues
{
    // The canvas scaler's reference size: the layout is drawn for it.
    Platform::Vector2 reference{1080.0f, 1920.0f};
    // The sheet takes the lower 900 units: the cards and buttons sit in the thumb's reach, the upper
    // part of even the shortest (9:16) screen stays open for the live preview.
    float sheetHeight = 900.0f;
    // Its top edge leaves the corner radius below the screen's bottom, so only the rounded top shows.
    float sheetOverhang = 40.0f;
    // The open preview: the item's picture on its glow, large enough to see the skin's detail.
    float previewPictureHeight = 380.0f;
    float previewGlowSize = 460.0f;
    float previewNameY = -140.0f;
    // A faint shade over the open part: the scene stays in view, the sheet reads as on top.
    Platform::Color shade{0.05f, 0.03f, 0.12f, 0.25f};
    // Texts on the dark sheet: near white, a warm yellow for prices, a dim violet for hints.
    Platform::Color textColor{0.96f, 0.94f, 1.0f, 1.0f};
    Platform::Color highlightColor{1.0f, 0.83f, 0.24f, 1.0f};
    Platform::Color dimTextColor{0.72f, 0.67f, 0.86f, 1.0f};
    int titleSize = 64;
    int hintSize = 34;
    int nameSize = 56;
    // Sheet rows from its top edge: the title, the hint, the cards' centre, the coin button; the
    // foot badge of a selected (grown) card still clears the coin button.
    float titleY = -90.0f;
    float hintY = -160.0f;
    float listY = -425.0f;
    float coinButtonY = -810.0f;
    // The list spans the screen's width: cards run off either edge, so no clipping is needed.
    float listHeight = 520.0f;
    // Cards: 260 x 380 with 60 between, so a selected card (1.25 times) clears its shrunken
    // (0.85 times) neighbours; four fit across the reference width with the ends peeking out.
    Platform::Vector2 cardSize{260.0f, 380.0f};
    float cardSpacing = 60.0f;
    int listPadding = 90;
    // The picture fills the card's middle; themes are tall scenes, balloons tall and thin.
    Platform::Vector2 characterPicture{170.0f, 212.0f};
    Platform::Vector2 balloonPicture{110.0f, 220.0f};
    Platform::Vector2 themePicture{180.0f, 240.0f};
    float pictureY = 30.0f;
    // A locked picture is dimmed, not blacked out: the player sees what the price buys.
    Platform::Color lockTint{0.42f, 0.42f, 0.52f, 1.0f};
    // The price badge (or the play button) sits on the card's foot, half outside it.
    Platform::Vector2 badgeSize{200.0f, 72.0f};
    float badgeY = -170.0f;
    Platform::Color playColor{0.24f, 0.75f, 0.38f, 1.0f};
    Platform::Color coinVideoColor{1.0f, 0.62f, 0.2f, 1.0f};
    Platform::Vector2 coinButtonSize{440.0f, 130.0f};
    Platform::Vector2 closeButtonSize{110.0f, 110.0f};
    Platform::Color closeColor{0.85f, 0.28f, 0.4f, 1.0f};
    // Panels fade: the scene behind stays in view while the shop arrives; 0.25 s in, quicker out.
    float panelTimeIn = 0.25f;
    float panelTimeOut = 0.175f;
};

// One builder for the three shops (PopupTheme, PopupBalloon, PopupCharacter).
template <typename Popup> Popup& BuildShop(Platform::RectTransform& parent, const ShopPopupValues& values);
extern template PopupTheme& BuildShop<PopupTheme>(Platform::RectTransform&, const ShopPopupValues&);
extern template PopupBalloon& BuildShop<PopupBalloon>(Platform::RectTransform&, const ShopPopupValues&);
extern template PopupCharacter& BuildShop<PopupCharacter>(Platform::RectTransform&, const ShopPopupValues&);

// The shops with the default values.
PopupTheme& BuildThemeShop(Platform::RectTransform& parent);
PopupBalloon& BuildBalloonShop(Platform::RectTransform& parent);
PopupCharacter& BuildCharacterShop(Platform::RectTransform& parent);
