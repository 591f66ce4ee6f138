/*
 * Builds the screen that ends a run: a full-size holder carrying the UIGameOver, a backdrop panel
 * inside it, and on that panel two cards, one offering to continue and one showing the result.
 * BuildResultScreen makes the holder and panel, then BuildContinue and BuildResult fill the cards
 * through one shared Layout, which brings the sizes, positions and colours from
 * ResultScreenValues. The builders store pointers to the finished parts in UIGameOver's fields and
 * attach no listeners themselves. Pieces that depend on the run, such as the pay buttons, the coin
 * box and the ways out, are left switched off.
 */
#include "app/scene/ResultScreen.h"

#include "app/scene/LayoutParts.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

#include <string>
#include <string_view>

namespace
{

using LayoutParts::Art;
using LayoutParts::RectOf;
using Platform::Color;
using Platform::GameObject;
using Platform::RectTransform;
using Platform::Vector2;

// The builder's small vocabulary (SceneParts), with the result screen's
// buttons and panels beside it.
class Layout
{
public:
    // Keeps a reference, not a copy, so the values must outlive the Layout; here it is a local of
    // BuildResultScreen and ends with that call.
    explicit Layout(const ResultScreenValues& values) : values(values) {}

    RectTransform& Rect(const std::string& name, RectTransform& parent, Vector2 position, Vector2 size)
    {
        return LayoutParts::Rect(name, parent, position, size);
    }

    // Where an animated panel stands: a panel's show puts it at its parent's
    // centre, so it sits centred in a place of its own.
    RectTransform& Place(const std::string& name, RectTransform& parent, Vector2 position, Vector2 size)
    {
        // The callers give the place and the panel inside it the same size, with the panel at {0,
        // 0}, so a card is moved by changing its place's position, not its own.
        return Rect(name, parent, position, size);
    }

    RectTransform& Stretch(const std::string& name, RectTransform& parent)
    {
        return LayoutParts::Stretch(name, parent);
    }

    Platform::Image& Picture(RectTransform& rect, std::string_view art, Color color = Color::White(),
                             float border = 0.0f)
    {
        return LayoutParts::Picture(rect, art, color, border);
    }

    Platform::Text& Label(const std::string& name, RectTransform& parent, Vector2 position, Vector2 size,
                          int fontSize, Color color, const std::string& text = "")
    {
        return LayoutParts::Label(name, parent, position, size, fontSize, color, text);
    }

    // A text that shows its key's words in the player's language.
    Platform::Text& Words(const std::string& name, RectTransform& parent, Vector2 position, Vector2 size,
                          int fontSize, Color color, const std::string& key)
    {
        return LayoutParts::Words(name, parent, position, size, fontSize, color, key);
    }

    Platform::Button& Button(const std::string& name, RectTransform& parent, Vector2 position, Vector2 size,
                             Color color)
    {
        // The face is sliced with a border of 24 on each side, so one picture serves the 190 by 96
        // suggestion button as well as the 360 by 120 coin button without stretching its corners.
        return LayoutParts::Button(name, parent, position, size, "ui_button_plain", color, 24.0f);
    }

    // A round button with an icon.
    Platform::Button& IconButton(const std::string& name, RectTransform& parent, Vector2 position,
                                 std::string_view icon, Color color)
    {
        Platform::Button& button = Button(name, parent, position, values.roundButtonSize, color);
        // Picture leaves raycastTarget off, so the icon takes no touches and a press on it lands
        // on the button's face.
        Picture(
            Rect("Icon", *button.gameObject().GetComponent<RectTransform>(), {0.0f, 4.0f}, {92.0f, 92.0f}),
            icon);
        return button;
    }

    // Adds the fade and its times to an object that already has its rectangle. The cards and
    // suggestions take the role None and then set dontPlayWithParent; the outer panel is the one
    // with the role Screen, and it leaves that flag alone.
    UIAnimation& Panel(RectTransform& rect, UIAnimation::NavigationType role)
    {
        auto* panel = rect.gameObject().AddComponent<UIAnimation>();
        panel->navigation = role;
        panel->animationIn = UIAnimation::Type::FadeIn;
        panel->animationOut = UIAnimation::Type::FadeOut;
        panel->timeAnimationIn = values.panelTimeIn;
        panel->timeAnimationOut = values.panelTimeOut;
        return *panel;
    }

    const ResultScreenValues& values;
};

// Fills the continue card from the title down to the quiet refusal, storing in the screen each
// part that is written, turned or switched later. The ring and its dot are built as a pair that
// must turn together, and the four pay buttons as alternatives for one place.
void BuildContinue(Layout& ui, UIGameOver& screen, RectTransform& screenPanel)
{
    const ResultScreenValues& v = ui.values;
    RectTransform& card =
        ui.Rect("Continue", ui.Place("ContinuePlace", screenPanel, {0.0f, 80.0f}, v.continuePanelSize),
                {0.0f, 0.0f}, v.continuePanelSize);
    ui.Picture(card, "ui_panel_dark", Color::White(), 32.0f);
    UIAnimation& panel = ui.Panel(card, UIAnimation::NavigationType::None);
    panel.dontPlayWithParent = true;
    screen.animContinue = &panel;

    screen.rebornByTitle = &ui.Words("Title", card, {0.0f, v.continueTitleY}, {800.0f, 90.0f}, v.titleSize,
                                     v.highlightColor, "base_Continue");
    screen.rebornByDes =
        &ui.Label("Kind", card, {0.0f, v.continueKindY}, {800.0f, 56.0f}, v.lineSize, v.dimTextColor);

    // The ring art is used twice at the same size: the backing in ringBack stays whole, and the
    // fill, its child, draws over it, so the part the fill no longer covers still reads as a ring.
    RectTransform& ring = ui.Rect("Ring", card, {0.0f, v.ringY}, {v.ringSize, v.ringSize});
    ui.Picture(ring, "ring_countdown", v.ringBack);
    RectTransform& fillRect = ui.Rect("Fill", ring, {0.0f, 0.0f}, {v.ringSize, v.ringSize});
    Platform::Image& fill = ui.Picture(fillRect, "ring_countdown", v.ringFill);
    // Filled from the top and counter-clockwise, so its end turns the same way as the dot's positive angle.
    fill.type = Platform::Image::Type::Filled;
    fill.fillMethod = Platform::Image::FillMethod::Radial360;
    fill.fillOrigin = 2;
    fill.fillClockwise = false;
    screen.rebornByCountDownImage = &fill;
    // The pivot has no size and sits at the ring's centre, with the dot ringDotRadius above it, so
    // turning the pivot carries the dot round the ring. At 0 degrees the dot is at the top, where
    // the fill starts; at 90 it is on the left, a quarter turn counter-clockwise, where a fill of
    // 0.25 ends.
    RectTransform& pivot = ui.Rect("DotPivot", ring, {0.0f, 0.0f}, {0.0f, 0.0f});
    ui.Picture(ui.Rect("Dot", pivot, {0.0f, v.ringDotRadius}, {64.0f, 64.0f}), "ring_dot");
    screen.rebornByCountDownImageDotTransform = &pivot.gameObject().transform();
    screen.rebornByCountDownText =
        &ui.Label("CountDown", ring, {0.0f, 0.0f}, {300.0f, 220.0f}, 180, v.textColor, "5");
    // The whole ring is the skip button: a tap on the number skips a second.
    RectTransform& skipRect = ui.Rect("Skip", ring, {0.0f, 0.0f}, {v.ringSize, v.ringSize});
    // No sprite and a clear colour: this image exists to be touched, not seen. Picture switches
    // touches off, so they must be switched on again or the skip button would have nothing to hit.
    Platform::Image& skipFace = ui.Picture(skipRect, "", Color::Clear());
    skipFace.raycastTarget = true;
    screen.rebornBySkipButton = skipRect.gameObject().AddComponent<Platform::Button>();

    screen.rebornByInfo =
        &ui.Label("Record", card, {0.0f, v.recordY}, {800.0f, 110.0f}, v.lineSize, v.textColor);

    // The four ways to pay stand in one place; the continue panel shows one.
    const Vector2 payAt{0.0f, v.payY};
    const Vector2 paySize = v.paySize;
    screen.rebornByAdsButton = &ui.Button("ContinueByVideo", card, payAt, paySize, v.primaryButton);
    RectTransform& video = RectOf(*screen.rebornByAdsButton);
    ui.Picture(ui.Rect("Icon", video, {-190.0f, 4.0f}, {96.0f, 96.0f}), "icon_video");
    ui.Words("Text", video, {50.0f, 4.0f}, {380.0f, 100.0f}, 56, v.textColor, "base_Continue");

    screen.rebornByCoinButton = &ui.Button("ContinueByCoin", card, payAt, paySize, v.coinButton);
    RectTransform& coinPay = RectOf(*screen.rebornByCoinButton);
    ui.Picture(ui.Rect("Icon", coinPay, {-160.0f, 4.0f}, {96.0f, 96.0f}), "icon_coin");
    // A plain Label and not Words: with no key on it, no localised text writes over the price that
    // is put here.
    screen.rebornByCoinDes = &ui.Label("Price", coinPay, {50.0f, 4.0f}, {320.0f, 100.0f}, 64, v.textColor);

    screen.rebornByFreeButton = &ui.Button("ContinueFree", card, payAt, paySize, v.primaryButton);
    ui.Words("Text", RectOf(*screen.rebornByFreeButton), {0.0f, 4.0f}, {500.0f, 100.0f}, 56, v.textColor,
             "base_Free");

    screen.rebornByDiamondButton = &ui.Button("ContinueByDiamond", card, payAt, paySize, v.secondaryButton);
    RectTransform& diamondPay = RectOf(*screen.rebornByDiamondButton);
    ui.Words("Text", diamondPay, {-120.0f, 4.0f}, {300.0f, 100.0f}, 44, v.textColor, "base_Diamonds");
    screen.rebornByDiamondDes =
        &ui.Label("Price", diamondPay, {160.0f, 4.0f}, {220.0f, 100.0f}, 64, v.textColor);
    // All four are switched off because they cover each other exactly; with several on, the one
    // made last would hide the rest and take their presses. Showing the card is not enough: the
    // chosen button has to be switched on as well.
    for (Platform::Button* pay : {screen.rebornByAdsButton, screen.rebornByCoinButton,
                                  screen.rebornByFreeButton, screen.rebornByDiamondButton})
    {
        pay->gameObject().SetActive(false);
    }

    // "No thanks" is a quiet text button, so the continue stays the obvious answer.
    RectTransform& noThanks = ui.Rect("NoThanks", card, {0.0f, v.noThanksY}, {460.0f, 90.0f});
    // Invisible touch face, as on the skip button; the words above it take no touches of their
    // own.
    Platform::Image& noThanksFace = ui.Picture(noThanks, "", Color::Clear());
    noThanksFace.raycastTarget = true;
    screen.noThanksButton = noThanks.gameObject().AddComponent<Platform::Button>();
    ui.Words("Text", noThanks, {0.0f, 0.0f}, {460.0f, 90.0f}, v.lineSize, v.dimTextColor, "base_NoThanks");
    // Switched off apart from the card, so it can appear later than the rest and needs its own
    // SetActive(true).
    noThanks.gameObject().SetActive(false);
}

// Builds one row of the result card that offers something new: icon, two lines of text and a
// button. The row's UINewUnlock holds all its parts, and the caller adds it to the screen's list.
// The index sets both the row's height on the card and the number in its object names.
UINewUnlock& BuildSuggestion(Layout& ui, RectTransform& card, int index)
{
    const ResultScreenValues& v = ui.values;
    // Rows run downwards by one row height plus the gap. With a first row at 100, a height of 120
    // and a gap of 20, indexes 0, 1 and 2 stand at 100, -40 and -180.
    const float y = v.firstSuggestionY - static_cast<float>(index) * (v.suggestionSize.y + v.suggestionGap);
    RectTransform& rect =
        ui.Rect("Suggestion" + std::to_string(index),
                ui.Place("SuggestionPlace" + std::to_string(index), card, {0.0f, y}, v.suggestionSize),
                {0.0f, 0.0f}, v.suggestionSize);
    ui.Picture(rect, "ui_button_plain", Color(1.0f, 1.0f, 1.0f, 0.12f), 24.0f);
    UIAnimation& panel = ui.Panel(rect, UIAnimation::NavigationType::None);
    panel.dontPlayWithParent = true;
    auto* unlock = rect.gameObject().AddComponent<UINewUnlock>();
    unlock->anim = &panel;
    unlock->defaultIcon = Art("icon_star");
    unlock->icon = &ui.Picture(ui.Rect("Icon", rect, {-370.0f, 0.0f}, {90.0f, 90.0f}), "icon_star");
    unlock->title = &ui.Label("Title", rect, {-90.0f, 22.0f}, {440.0f, 50.0f}, 40, v.textColor);
    unlock->title->alignment = Platform::TextAnchor::MiddleLeft;
    // Moves the title from -90 to the description's -100. Both are 440 wide and left-aligned, so
    // both lines start at -320, just right of the icon's edge at -325, and end at 120, clear of
    // the button that begins at 225.
    unlock->title->rectTransform().SetAnchoredPosition({-100.0f, 22.0f});
    unlock->description =
        &ui.Label("Description", rect, {-100.0f, -26.0f}, {440.0f, 44.0f}, 30, v.dimTextColor);
    unlock->description->alignment = Platform::TextAnchor::MiddleLeft;
    unlock->button = &ui.Button("Button", rect, {320.0f, 0.0f}, {190.0f, 96.0f}, v.primaryButton);
    RectTransform& buttonRect = RectOf(*unlock->button);
    // The two icons share one spot on the button and both are left switched on here; UINewUnlock
    // receives their objects, and one has to be switched off or they draw over each other.
    RectTransform& watch = ui.Rect("WatchAd", buttonRect, {0.0f, 4.0f}, {64.0f, 64.0f});
    ui.Picture(watch, "icon_video");
    RectTransform& play = ui.Rect("LetsPlay", buttonRect, {0.0f, 4.0f}, {60.0f, 60.0f});
    ui.Picture(play, "icon_play");
    unlock->watchAd = &watch.gameObject();
    unlock->letsPlay = &play.gameObject();
    return *unlock;
}

// Fills the result card from top to bottom: names, stars, score, three statistics, the coin box
// and the suggestions, then the ways out below the card and the share button. Numbers start as "0"
// and are placeholders until the screen writes them.
void BuildResult(Layout& ui, UIGameOver& screen, RectTransform& screenPanel)
{
    const ResultScreenValues& v = ui.values;
    RectTransform& card =
        ui.Rect("Result", ui.Place("ResultPlace", screenPanel, {0.0f, v.resultPanelY}, v.resultPanelSize),
                {0.0f, 0.0f}, v.resultPanelSize);
    ui.Picture(card, "ui_panel_dark", Color::White(), 32.0f);
    UIAnimation& panel = ui.Panel(card, UIAnimation::NavigationType::None);
    panel.dontPlayWithParent = true;
    screen.animResult = &panel;

    screen.stageName =
        &ui.Label("StageName", card, {0.0f, v.stageNameY}, {720.0f, 80.0f}, v.titleSize, v.textColor);
    screen.stageSubName =
        &ui.Label("StageSubName", card, {0.0f, v.subLineY}, {800.0f, 56.0f}, v.lineSize, v.dimTextColor);

    // The factor i - 1 gives -1, 0 and 1, so the stars stand at -starSpacing, the centre and
    // +starSpacing.
    for (int i = 0; i < 3; ++i)
    {
        const bool middle = i == 1;
        const float size = middle ? v.middleStarSize : v.starSize;
        // The middle star stands higher, the outer ones lean down a little.
        const Vector2 at{static_cast<float>(i - 1) * v.starSpacing,
                         middle ? v.starsY + v.middleStarLift : v.starsY};
        RectTransform& place = ui.Rect("StarPlace" + std::to_string(i), card, at, {size, size});
        ui.Picture(place, "star_empty");
        RectTransform& star = ui.Rect("Star" + std::to_string(i), place, {0.0f, 0.0f}, {size, size});
        // The list runs from left to right, so index 1 is the large middle star. Each earned star
        // is a child of its empty one, which stays visible when the earned star is hidden or
        // scaled down.
        screen.starImages.push_back(&ui.Picture(star, "icon_star"));
    }

    ui.Words("ScoreLabel", card, {0.0f, v.scoreLabelY}, {600.0f, 44.0f}, v.labelSize, v.dimTextColor,
             "base_Score");
    screen.score =
        &ui.Label("Score", card, {0.0f, v.scoreY}, {800.0f, 140.0f}, v.scoreSize, v.highlightColor, "0");

    // The text member points at the screen's own pointer field, not at a text, so the loop below
    // can store each label it makes straight into that field.
    struct Stat
    {
        const char* name;
        const char* key;
        Platform::Text** text;
    };
    const Stat stats[] = {
        {"Accuracy", "base_Accuracy", &screen.accurate},
        {"Combo", "base_Combo", &screen.combo},
        {"Rank", "base_Rank", &screen.rank},
    };
    // The count must match the rows of stats; the same i - 1 centres the three columns, so a
    // fourth row would also need a new formula for x.
    for (int i = 0; i < 3; ++i)
    {
        const float x = static_cast<float>(i - 1) * v.statSpacing;
        ui.Words(std::string(stats[i].name) + "Label", card, {x, v.statLabelY}, {280.0f, 44.0f}, v.labelSize,
                 v.dimTextColor, stats[i].key);
        *stats[i].text =
            &ui.Label(stats[i].name, card, {x, v.statValueY}, {280.0f, 80.0f}, v.statSize, v.textColor, "0");
    }

    screen.accurateFormat = v.accurateFormat;
    screen.comboFormat = v.comboFormat;

    // The row is laid out by hand from the box's centre: icon from -405 to -315, coins from -310
    // to -170, multiplier from -150 to -10, button from 40 to 400. A wider part needs its
    // neighbours moved too.
    RectTransform& coins = ui.Rect("CoinBox", card, {0.0f, v.coinBoxY}, v.coinBoxSize);
    ui.Picture(coins, "ui_button_plain", Color(0.0f, 0.0f, 0.0f, 0.25f), 24.0f);
    screen.scaleCoinGroup = &coins.gameObject();
    ui.Picture(ui.Rect("CoinIcon", coins, {-360.0f, 0.0f}, {90.0f, 90.0f}), "icon_coin");
    screen.coin = &ui.Label("Coin", coins, {-240.0f, 0.0f}, {140.0f, 90.0f}, 64, v.highlightColor, "0");
    screen.scaleCoinDetail =
        &ui.Label("Multiplier", coins, {-80.0f, 0.0f}, {140.0f, 90.0f}, 56, v.textColor, "x5");
    screen.scaleCoinButton =
        &ui.Button("ScaleCoinButton", coins, {220.0f, 0.0f}, {360.0f, 120.0f}, v.coinButton);
    RectTransform& scaleRect = RectOf(*screen.scaleCoinButton);
    ui.Picture(ui.Rect("Icon", scaleRect, {-120.0f, 4.0f}, {80.0f, 80.0f}), "icon_video");
    screen.scaleCoin =
        &ui.Label("ScaleCoin", scaleRect, {50.0f, 4.0f}, {220.0f, 90.0f}, 60, v.textColor, "0");
    // Switching off the box hides the coin count and the multiplier along with the video button,
    // as all of them are its children.
    coins.gameObject().SetActive(false);

    // Index 0 is the topmost row, and uiNewUnlocks keeps that order. With suggestionCards at 0 the
    // list stays empty.
    for (int i = 0; i < v.suggestionCards; ++i)
    {
        screen.uiNewUnlocks.push_back(&BuildSuggestion(ui, card, i));
    }

    // The ways out sit under the card, in the thumb's reach.
    const float buttonsY = -v.resultPanelSize.y / 2.0f - v.buttonsBelowCard;
    // buttonsY is measured from the card's centre: half the card's height, then the gap. A card
    // 1200 high with a gap of 100 gives -600 - 100 = -700. The buttons are children of the card
    // although they lie outside it, so they move with it.
    screen.backButton = &ui.IconButton("Back", card, {v.homeX, buttonsY}, "icon_home", v.secondaryButton);
    screen.restartButton = &ui.Button("Restart", card, {v.retryX, buttonsY}, v.retrySize, v.primaryButton);
    RectTransform& restartRect = RectOf(*screen.restartButton);
    ui.Picture(ui.Rect("Icon", restartRect, {-120.0f, 4.0f}, {84.0f, 84.0f}), "icon_retry");
    ui.Words("Text", restartRect, {50.0f, 4.0f}, {240.0f, 100.0f}, 56, v.textColor, "base_Retry");
    screen.nextButton = &ui.IconButton("Next", card, {v.nextX, buttonsY}, "icon_next", v.secondaryButton);
    // Share rides the card's top corner: it shows the run's screenshot as its face.
    screen.shareButton = &ui.Button("Share", card, v.shareAt, {130.0f, 130.0f}, v.secondaryButton);
    RectTransform& shareRect = RectOf(*screen.shareButton);
    // Made without a sprite, so until a screenshot is set it draws as its colour alone. The white
    // at 0.6 lets the button show through, and the share icon, made after it, draws on top.
    screen.shareImage = &ui.Picture(ui.Rect("Screenshot", shareRect, {0.0f, 4.0f}, {110.0f, 110.0f}), "");
    screen.shareImage->color = Color(1.0f, 1.0f, 1.0f, 0.6f);
    ui.Picture(ui.Rect("Icon", shareRect, {0.0f, 4.0f}, {70.0f, 70.0f}), "icon_share");
    // Each way out starts hidden and has to be switched on by itself; showing the card brings up
    // none of them.
    for (Platform::Button* button :
         {screen.backButton, screen.restartButton, screen.nextButton, screen.shareButton})
    {
        button->gameObject().SetActive(false);
    }
}

} // namespace

// Builds with the default values. They are static, made at the first call and shared by later
// ones, so the reference passed on stays valid.
UIGameOver& BuildResultScreen(RectTransform& parent)
{
    static const ResultScreenValues values;
    return BuildResultScreen(parent, values);
}

// Makes the holder and the backdrop panel first, since both cards hang from that panel, then the
// cards, and switches the holder on last. The returned screen belongs to its object in the scene,
// not to the caller.
UIGameOver& BuildResultScreen(RectTransform& parent, const ResultScreenValues& values)
{
    Layout ui(values);
    RectTransform& holder = ui.Stretch("GameOverScreen", parent);
    // Built inactive and switched on at the end, so every reference is set when the screen is created.
    holder.gameObject().SetActive(false);
    auto* screen = holder.gameObject().AddComponent<UIGameOver>();

    RectTransform& screenPanel = ui.Stretch("GameOver", holder);
    // Touches are switched on again after Picture, so the backdrop catches those that fall beside
    // the cards and they do not reach what lies under the screen.
    ui.Picture(screenPanel, "", values.backdrop).raycastTarget = true;
    screen->anim = &ui.Panel(screenPanel, UIAnimation::NavigationType::Screen);

    // The cards are siblings, and the later one draws on top, so the result card covers the
    // continue card if both are visible.
    BuildContinue(ui, *screen, screenPanel);
    BuildResult(ui, *screen, screenPanel);
    holder.gameObject().SetActive(true);
    return *screen;
}
