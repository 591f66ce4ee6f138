#pragma once
// The stage card template, assembled in code for the stage list to copy
// (the list's card template): a StageUI with every part its fill writes,
// built inactive so that only its copies come alive.
//
// What stands where (the card is 440 x 760 units on the 1080 x 1920
// reference canvas; the card sets its own width on tall screens):
//   Card             the StageUI, its opacity group, and its own button
//                    (a tap selects the card) on the background picture,
//                    which the fill swaps between the open, own-song and
//                    locked backgrounds;
//     Content        the card's first child, holding everything else, so
//                    the list's impression check sees the card's face:
//       Flip         the hills along the card's foot, mirrored on odd cards;
//       Index        the stage's number in a round plate;
//       Delete       the own song's remove button, at the top corner;
//       Notice       the "new" badge;
//       Thumb        the stage's picture (a default one until the backdrop
//                    gives a thumbnail), pulsing on the beat;
//       Stars        the best stars as one picture per count, 0 to 3;
//       Name, Description;
//       Info         rank and accuracy, shown on open stages;
//       Status       the lock text with its padlock, shown on locked stages;
//       Buttons      in one place at the card's foot, one shown at a time:
//                    play, the coin, video, star and level price badges,
//                    and the own-song button with its add or video icon.
// Every value the layout chooses stands in StageCardValues with its reason.
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "screens/StageUI.h"

struct StageCardValues
{
    // Portrait, 440 wide: the card's own width rule gives 430 or 445 on tall screens, so the
    // layout is drawn for the width between; tall enough for a square picture and two text rows.
    Platform::Vector2 cardSize{440.0f, 760.0f};
    // Texts on the card: near white, a dim lilac for the description, yellow for the numbers.
    Platform::Color textColor{0.96f, 0.94f, 1.0f, 1.0f};
    Platform::Color dimTextColor{0.85f, 0.8f, 0.95f, 1.0f};
    Platform::Color highlightColor{1.0f, 0.83f, 0.24f, 1.0f};
    // Rows from the card's centre: number, picture, stars, name, description, info or lock
    // text, then the buttons on the foot, so a glance reads picture, name, then price.
    float indexY = 320.0f;
    float thumbY = 150.0f;
    float thumbSize = 300.0f;
    float starsY = -30.0f;
    float nameY = -100.0f;
    float descriptionY = -150.0f;
    float infoY = -215.0f;
    float buttonY = -305.0f;
    Platform::Vector2 buttonSize{300.0f, 100.0f};
    int nameSize = 48;
    int descriptionSize = 30;
    int infoSize = 36;
    int priceSize = 48;
    // The small price words ("FREE", "AD") at about half the price's size: the card format's
    // own 16 would be unreadable at this scale.
    std::string subFontSize = "<size=28>{0}</size>";
    Platform::Color playColor{0.24f, 0.75f, 0.38f, 1.0f};
    Platform::Color ownSongColor{0.18f, 0.62f, 0.58f, 1.0f};
    Platform::Color deleteColor{0.85f, 0.28f, 0.4f, 1.0f};
    // The hills at the foot: faint, a texture rather than a picture.
    Platform::Color flipTint{1.0f, 1.0f, 1.0f, 0.18f};
};

// Builds the template under parent (inactive) and returns its card.
StageUI& BuildStageCard(Platform::RectTransform& parent);
StageUI& BuildStageCard(Platform::RectTransform& parent, const StageCardValues& values);
