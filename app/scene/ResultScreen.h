#pragma once
// The result and continue screen, assembled in code under the result canvas
// of the main scene (a rectangle that covers the screen, on a canvas scaled
// from a 1080 x 1920 portrait layout).
//
// What stands where:
//   GameOverScreen   the UIGameOver component, on an object that stays
//                    active, so the screen starts before its first result
//                    (on the hidden panel its start-up would wait for the
//                    first show and then empty the lines that show wrote);
//     GameOver       the screen panel (a Screen of the UI root), with the
//                    dimmed backdrop;
//       Continue     the continue panel: title, kind line, the count-down
//                    ring with its dot and number (a tap on it skips a
//                    second), the record line, the video, coin, free and
//                    diamond continue buttons in one place (one shows) and
//                    "No thanks";
//       Result       the result panel: stage name and best line, the three
//                    stars over their empty places, the score, accuracy,
//                    combo and rank, the coin box with its video button, the
//                    gift bar (UIReward: the gift, the stars' track with its
//                    fill and count, the claim and the video claim in one
//                    place), two suggestion cards, and the home, retry, next
//                    and share buttons.
// The two inner panels and the suggestion cards move on their own
// (dontPlayWithParent) and are neither Screens nor Popups: the drop rule of
// the panel animation would otherwise drop their shows while the screen
// panel is listed.
// Every value the layout chooses stands in ResultScreenValues with its reason.
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "screens/UIGameOver.h"

struct ResultScreenValues
{
    // The canvas scaler's reference size: the layout is drawn for it.
    Platform::Vector2 reference{1080.0f, 1920.0f};
    // The result card leaves 60 units each side and room for the buttons below it; tall
    // enough for the gift bar's row under the coin box.
    Platform::Vector2 resultPanelSize{960.0f, 1440.0f};
    // Its top edge 170 units under the screen's, clear of the status bar, so the buttons
    // under it stay in the thumb's reach and above the bottom edge.
    float resultPanelY = 70.0f;
    // The continue card is smaller: one question, one ring, two answers.
    Platform::Vector2 continuePanelSize{900.0f, 1180.0f};
    // The backdrop darkens the frozen road so the cards read on any theme.
    Platform::Color backdrop{0.05f, 0.03f, 0.12f, 0.72f};
    // Texts on the dark card: near white, and a warm yellow for the numbers that matter.
    Platform::Color textColor{0.96f, 0.94f, 1.0f, 1.0f};
    Platform::Color highlightColor{1.0f, 0.83f, 0.24f, 1.0f};
    Platform::Color dimTextColor{0.72f, 0.67f, 0.86f, 1.0f};
    // Title sizes: the stage name is the card's heading; the score the one big number.
    int titleSize = 64;
    int lineSize = 40;
    int scoreSize = 120;
    int statSize = 64;
    int labelSize = 34;
    // The percent and times signs at about half the numbers' size: the formats' own 14 would vanish here.
    std::string accurateFormat = "{0}<size=34>%</size>";
    std::string comboFormat = "<size=34>x</size>{0}";
    // The middle star is larger, the classic podium look that makes three stars read as a set.
    float starSize = 190.0f;
    float middleStarSize = 240.0f;
    float starSpacing = 250.0f;
    // The primary answer (retry, continue) is green and wide; secondary ones round and blue.
    Platform::Color primaryButton{0.24f, 0.75f, 0.38f, 1.0f};
    Platform::Color secondaryButton{0.27f, 0.55f, 0.95f, 1.0f};
    Platform::Color coinButton{1.0f, 0.62f, 0.2f, 1.0f};
    Platform::Vector2 roundButtonSize{170.0f, 170.0f};
    // The ring: big enough for the number inside to be read at arm's length.
    float ringSize = 440.0f;
    // Ring radius to the middle of its stroke (112 of the art's 128), for the dot.
    float ringDotRadius = 440.0f * 112.0f / 256.0f;
    Platform::Color ringBack{1.0f, 1.0f, 1.0f, 0.15f};
    Platform::Color ringFill{1.0f, 0.7f, 0.24f, 1.0f};
    // Panels fade: the run behind stays in view while the card arrives; 0.25 s in, quicker out.
    float panelTimeIn = 0.25f;
    float panelTimeOut = 0.175f;
    // The continue card's rows, from the top (card centre 0, edge at 590): the question
    // first, the ring as the centre of attention, the record line, then the two answers
    // with the continue above the decline so the thumb meets it first.
    float continueTitleY = 500.0f;
    float continueKindY = 420.0f;
    float ringY = 130.0f;
    float recordY = -170.0f;
    float payY = -350.0f;
    Platform::Vector2 paySize{600.0f, 170.0f};
    float noThanksY = -500.0f;
    // The result card's rows, from the top (edge at 720): name and best line, the stars,
    // the score, the three small numbers, the coin box, the gift bar, then the suggestions
    // filling the lower part, so that what counts first is read first.
    float stageNameY = 630.0f;
    float subLineY = 560.0f;
    float starsY = 380.0f;
    float middleStarLift = 30.0f;
    float scoreLabelY = 240.0f;
    float scoreY = 150.0f;
    float statLabelY = 30.0f;
    float statValueY = -35.0f;
    float statSpacing = 300.0f;
    float coinBoxY = -200.0f;
    Platform::Vector2 coinBoxSize{860.0f, 150.0f};
    // The gift bar: as wide as the coin box, a row of its own under it, since its prize
    // follows from the stars just counted.
    float giftBarY = -355.0f;
    Platform::Vector2 giftBarSize{860.0f, 130.0f};
    // The bar's track a thumb's width tall, and the gift beside it large enough to be seen
    // pulsing when the prize is ready.
    Platform::Vector2 giftTrackSize{420.0f, 36.0f};
    float giftIconSize = 110.0f;
    // The gift pulses 12 % larger and back in 0.8 s while it is ready: seen, not restless.
    float giftPulseScale = 1.12f;
    float giftPulseTime = 0.8f;
    // The claim and its video twin stand in one place: the bar offers one at a time.
    Platform::Vector2 giftButtonSize{220.0f, 100.0f};
    // No rewarded video on this desktop (its ad network answers "not ready"), so the bar
    // offers no video claim and waits for the full bar.
    bool giftByVideo = false;
    float firstSuggestionY = -500.0f;
    float suggestionGap = 12.0f;
    // The buttons' row centre, below the card's bottom edge by this much.
    float buttonsBelowCard = 135.0f;
    // Home and retry centred as a pair (the flow keeps next hidden); next at the right
    // edge where it would not crowd them; share on the card's top corner.
    float homeX = -230.0f;
    float retryX = 105.0f;
    Platform::Vector2 retrySize{420.0f, 170.0f};
    float nextX = 440.0f;
    Platform::Vector2 shareAt{390.0f, 630.0f};
    // Two suggestion cards: one stage to play and one to unlock fit under the coin box.
    int suggestionCards = 2;
    Platform::Vector2 suggestionSize{860.0f, 120.0f};
};

// Builds the screen under parent and returns it.
UIGameOver& BuildResultScreen(Platform::RectTransform& parent);
UIGameOver& BuildResultScreen(Platform::RectTransform& parent, const ResultScreenValues& values);
