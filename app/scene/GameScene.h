#pragma once
// The game's main scene, assembled in code: the gameplay scene that stands
// (GameplayScene), the managers of the game's data, sound, texts, quality
// and outside services, and under the UI root every screen and popup the
// player meets. One builder per screen or popup (app/scene/*.cpp), composed
// by Build in creation order:
//   1. the gameplay scene (its state manager first, so every later
//      component hears a state change after the state machine has moved);
//   2. the managers: data, loaders and song preparation, localisation,
//      quality, sound, the outside services' components (the services
//      registry itself is bound by MakeBackend before the scene is built),
//      and the screen flow (GameUIManager) with the score keeping;
//   3. the UI root: the root canvas with its scaler, the event system, the
//      UI root (UIManager) on the canvas and its full-screen container;
//   4. the screens, bottom to top (later draws on top): main screen (the
//      stage list with its tab strip, the shop buttons), the three shops
//      (popups over the main screen, under the coin counter, so the coins a
//      purchase spends stay in view), in-game display with the progress bar beside it, result and
//      continue screen, the coin counter over them, then what stands over
//      every screen: settings, reward popup, message popup, loading overlay
//      and toast, and over them all the splash, which covers everything
//      until start-up hides it;
//      then the debug kit on the settings popup, the beat pulses on the
//      main screen and the in-game display, and the menus' pictures;
//   5. the bindings the screens leave to the scene (the flow's screen
//      fields and its stage list, the settings controls of the music, sound, steering and
//      quality managers, the progress bar's show and hide by state).
// The controls' preference keys are their object names, so every object
// that carries a UISlider or a UIToggle is named for its setting.
//
// Every value the scene chooses stands in GameSceneValues with its reason.
#include "data/ItemData.h"
#include "gameplay/GameplayScene.h"
#include "platform/math/Math.h"
#include "platform/math/Vectors.h"
#include "platform/scene/Scene.h"
#include "services/AdsManager.h"
#include "services/NotiData.h"

#include <string>
#include <vector>

class CoinManager;
class DebugMode;
class UIBackgroundSprite;
class UIOnBeatScale;
class GameUIManager;
class MusicManager;
class PopupBalloon;
class PopupCharacter;
class PopupMes;
class PopupReward;
class PopupStage;
class PopupTheme;
class QualityManager;
class SoundManager;
class UIAnimation;
class UIGameOver;
class UIInGame;
class UILoadGame;
class UIManager;
class UIProcess;
class UIReward;
class UIScore;
class UISlider;
class UIToast;
class UIScrollSnapVertical;
class UIToggle;
class UIVibrate;
namespace Platform
{
class Button;
class Canvas;
class RectTransform;
class Text;
class Toggle;
} // namespace Platform

struct GameSceneValues
{
    // The gameplay scene's own values.
    GameplaySceneValues gameplay;

    // --- The canvas ------------------------------------------------------

    // Laid out for a 1080 x 1920 portrait phone, the size art is drawn for;
    // the 540 x 960 window shows it at half size.
    Platform::Vector2 referenceResolution{1080.0f, 1920.0f};
    // Fit the height: every screen's column of rows always fits top to
    // bottom; a narrower phone (9:19.5 is 886 units wide) keeps every row,
    // as no row is wider than contentWidth, and a wider window shows more
    // of the gameplay either side.
    float matchWidthOrHeight = 1.0f;
    float contentWidth = 860.0f;
    // Over the gameplay, below nothing.
    int canvasSortingOrder = 10;

    // --- Colours of the project's own look -------------------------------

    // Deep plum behind the splash logo, as the logo's own shadow.
    Platform::Color splashColor{0.19f, 0.11f, 0.27f, 1.0f};
    // Panels dim what is behind them to a third, so the popup reads first.
    Platform::Color dimColor{0.0f, 0.0f, 0.0f, 0.6f};
    // Dark text on the light panels, white text on the gameplay.
    Platform::Color panelTextColor{0.24f, 0.16f, 0.30f, 1.0f};
    Platform::Color hudTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The score's gold and the streak toast's red-orange stand out on sky
    // and night alike.
    Platform::Color scoreColor{1.0f, 0.86f, 0.35f, 1.0f};
    Platform::Color toastColor{1.0f, 0.35f, 0.2f, 1.0f};

    // --- Text sizes (canvas units) ---------------------------------------

    // Titles read at arm's length on a phone; body at the size of a
    // button's label.
    int titleSize = 72;
    int bodySize = 44;
    int smallSize = 34;
    int scoreSize = 96;

    // --- Layout (canvas units; y up from the centre) --------------------

    // Buttons a thumb hits without aiming: at least 140 units (about 9 mm
    // on a 6-inch phone).
    Platform::Vector2 bigButton{560.0f, 170.0f};
    Platform::Vector2 button{380.0f, 140.0f};
    Platform::Vector2 iconButton{140.0f, 140.0f};
    // A margin from the screen's edges that clears a phone's rounded
    // corners and status bar.
    float edgeMargin = 40.0f;
    // The progress bar across the top, clear of the status bar.
    // 700 wide leaves the corners to the pause button and the lives.
    Platform::Vector2 progressSize{700.0f, 36.0f};
    float progressTop = 90.0f;
    // The settings rows: one control per row, tall enough for a thumb.
    float settingsRowHeight = 150.0f;
    Platform::Vector2 settingsPanel{900.0f, 1640.0f};
    Platform::Vector2 messagePanel{860.0f, 700.0f};
    Platform::Vector2 rewardPanel{860.0f, 1000.0f};

    // The splash: the logo a third of the screen wide above the middle, the
    // name under it, and the loading line low, where a phone's eye rests.
    Platform::Vector2 splashLogo{640.0f, 640.0f};
    float splashLogoY = 180.0f;
    float splashTitleY = -240.0f;
    float splashLoadingY = -700.0f;
    // The in-game display's play button low, under the thumb (from the
    // bottom edge).
    float playButtonBottom = 360.0f;
    // The main screen, top to bottom: the top bar (coins, settings), the
    // tab strip under it, the stage list in the middle, the shop buttons
    // along the bottom edge.
    // The tabs: one per unlock kind the catalogue holds (every stage, the
    // diamond stages, the star stages, the player's own songs); the
    // video and level kinds have no stage in it, so no tab of their own.
    struct StageTab
    {
        UnlockType type = UnlockType::All;
        std::string key;
    };
    std::vector<StageTab> stageTabs = {{UnlockType::All, "base_Songs"},
                                       {UnlockType::Coin, "base_Diamonds"},
                                       {UnlockType::Star, "base_Stars"},
                                       {UnlockType::Local, "base_MySongs"}};
    // Four tabs across the content width, tall enough for a thumb, their
    // row just under the top bar (its centre from the top edge).
    Platform::Vector2 tabSize{200.0f, 110.0f};
    float tabSpacing = 20.0f;
    float tabsTop = 260.0f;
    // The list's centre a little below the screen's: the card (760 high)
    // then clears the tabs above and the shop buttons below by about 300
    // units, where the neighbours peek in, faded, as the wheel's next cards.
    float stageListY = -40.0f;
    // The list spans the screen between the tab strip and the shop buttons,
    // so a drag anywhere there scrolls it.
    Platform::Vector2 stageListSize{1080.0f, 1300.0f};
    // 100 units between cards: a shrunken neighbour's edge stays clear of
    // the centred card's.
    float stageCardSpacing = 100.0f;
    // The fade reaches 1.2 cards beyond the centre's height above the
    // canvas origin (the list measures its edges from there): a neighbour
    // one card away shows a little over half opaque (strength 1: the
    // centred card fully so) and shrunk to 0.85; a card two away is off.
    float stageFadeEdge = 1.2f;
    float stageFadeStrength = 1.0f;
    // After a release the list glides on, losing 98% of its speed a
    // second: a flick carries it a card or two, a slow drag about to the
    // card it was dragged to, before it snaps.
    float stageDeceleration = 0.02f;
    // The wheel stays flat: no turn and no depth push on a flat canvas.
    float stageTurn = 0.0f;
    float stageDepth = 0.0f;
    // The bars over the list's two ends, on the sheet art: the top one to
    // just under the tabs, the bottom one a margin above the shop buttons;
    // each runs past the screen's edges by its corner, so only its inner
    // rounded corners show.
    float topBarHeight = 340.0f;
    float bottomBarHeight = 250.0f;
    float barOverhang = 40.0f;
    // The shop buttons: three across the content width, on the bottom
    // edge's margin (their centre from the bottom edge).
    Platform::Vector2 shopButton{270.0f, 140.0f};
    float shopButtonsBottom = 120.0f;
    // Their beat: a pop of 6% in 0.35 s, seen at arm's length without
    // pulling the eye from the centred card (which pulses 5%).
    float shopBeatScale = 1.06f;
    float shopBeatTime = 0.35f;
    // The in-game display, from the top edge down: the progress bar, the
    // stage's name, the score large, its multiplier with the streak's
    // fill, then the combo; each row clear of the one above at its text
    // size.
    float stageNameTop = 160.0f;
    float scoreTop = 260.0f;
    float multiplierTop = 360.0f;
    float streakTop = 410.0f;
    float comboTop = 470.0f;
    // The streak toast over the road ahead, a third of the way down.
    float perfectToastY = 300.0f;
    // The pause menu in the middle: resume above, home below, apart enough
    // that a thumb does not hit both.
    float resumeY = 120.0f;
    float homeY = -120.0f;
    // The lives row: five hearts, in the top-right corner.
    int hearts = 5;
    float heartSize = 70.0f;
    float heartSpacing = 80.0f;
    // The toast under the top edge, over the display's score, sliding in
    // from above the screen.
    float toastTop = 260.0f;
    float toastHeight = 200.0f;
    float toastSlide = 500.0f;
    // The coin counter: the coin and a five-digit total.
    Platform::Vector2 coinCounter{320.0f, 110.0f};
    // Settings: the first row under the title, and the room a slider row
    // takes beyond a switch row (its slider under the caption).
    float settingsFirstRow = 230.0f;
    float sliderRowExtra = 50.0f;

    // The debug panel's row, between the settings' language row and their
    // close button: three actions side by side, a thumb's height; the log
    // over the settings' rows, its share button under it. Small type: the
    // panel is for the developer.
    Platform::Vector2 debugButton{270.0f, 90.0f};
    float debugRowY = -570.0f;
    Platform::Vector2 debugLogSize{840.0f, 1000.0f};
    float debugLogY = 60.0f;
    int debugTextSize = 28;
    // The two switches' names under them, in the gap above the first row.
    int debugCaptionSize = 24;

    // --- Behaviour ------------------------------------------------------

    // The beat pulse: the pause button swells 10 % and back within 0.3 s,
    // so that a pop ends before the next beat of a song at up to 200 beats
    // a minute.
    float pausePulseScale = 1.1f;
    float pulseTime = 0.3f;
    // The stage cards' thumbnails, one per three stages in turn: the day
    // and the night of the road, the game's own two pictures of its world.
    std::vector<std::string> stageThumbnails = {"background_day", "background_night"};

    // The splash stays a second before start-up goes on: long enough to be
    // seen, short enough not to be waited for.
    float splashWait = 1.0f;
    // The latency slider, 0 to 0.3 s in steps of 5 ms (the slider's value
    // in milliseconds times 0.001): a phone's Bluetooth output reaches
    // 0.25 s, a desktop's output is under 0.1 s.
    float latencyMaxMs = 300.0f;
    float latencyScale = 0.001f;
    // The drag-speed slider 0.5 to 3 (the steering's default 1.5 in the
    // middle): below half the finger feels stuck, above three it jitters.
    float dragSpeedMin = 0.5f;
    float dragSpeedMax = 3.0f;
    // The ad network: the mediation with a helper, so every ad call takes
    // the phone's path; on this desktop its service has no ad and answers
    // "not ready" at once.
    AdMobile adNetwork = AdMobile::IRONSOURCE;
    // The local notifications' templates (scheduled only where a phone-side
    // helper exists): the evening happy time at 19:30, when players are
    // home; three reminders at lunch, after work and in the evening on the
    // next three days, each gift a little larger so a longer absence is
    // worth coming back for; the stage unlocks fire at their unlock moment
    // whatever hour is set here.
    struct Notification
    {
        NotifiId id = NotifiId::Timer;
        int hour = 0;
        int minute = 0;
        RewardType reward = RewardType::Coin;
        int value = 0;
    };
    std::vector<Notification> notifications = {
        {NotifiId::HappyTimeEvening, 19, 30, RewardType::Coin, 50},
        {NotifiId::RemiderOne, 12, 0, RewardType::Coin, 100},
        {NotifiId::RemiderTwo, 18, 0, RewardType::Coin, 150},
        {NotifiId::RemiderThree, 20, 0, RewardType::Coin, 200},
        {NotifiId::Unlock_1, 0, 0, RewardType::Stage, 0},
        {NotifiId::Unlock_2, 0, 0, RewardType::Stage, 0},
        {NotifiId::Unlock_3, 0, 0, RewardType::Stage, 0},
        {NotifiId::Unlock_4, 0, 0, RewardType::Stage, 0},
    };
};

// What the builder made, for the program, its tests and benchmarks.
struct GameScene
{
    GameplayScene gameplay;
    GameUIManager* flow = nullptr;
    UIScore* score = nullptr;
    MusicManager* music = nullptr;
    SoundManager* sound = nullptr;
    QualityManager* quality = nullptr;

    Platform::Canvas* canvas = nullptr;
    UIManager* root = nullptr;
    Platform::RectTransform* container = nullptr;

    UIAnimation* splash = nullptr;
    UIAnimation* mainScreen = nullptr;
    Platform::Button* settingsButton = nullptr;
    // The stage list: its component, its snapping list and the tab buttons
    // in the order of GameSceneValues::stageTabs.
    PopupStage* stageList = nullptr;
    UIScrollSnapVertical* stageScroll = nullptr;
    std::vector<Platform::Button*> stageTabs;
    // The shop buttons and their shops.
    Platform::Button* characterShopButton = nullptr;
    Platform::Button* balloonShopButton = nullptr;
    Platform::Button* themeShopButton = nullptr;
    PopupCharacter* characterShop = nullptr;
    PopupBalloon* balloonShop = nullptr;
    PopupTheme* themeShop = nullptr;
    UIInGame* inGame = nullptr;
    UIProcess* progress = nullptr;
    Platform::Text* scoreText = nullptr;
    UIGameOver* result = nullptr;
    UIReward* giftBar = nullptr;

    UIAnimation* settings = nullptr;
    UIToggle* musicToggle = nullptr;
    UIToggle* soundToggle = nullptr;
    UIVibrate* vibrateToggle = nullptr;
    UISlider* dragSpeedSlider = nullptr;
    UISlider* latencySlider = nullptr;
    UISlider* qualitySlider = nullptr;
    Platform::Text* qualityLabel = nullptr;
    Platform::Text* languageName = nullptr;
    Platform::Button* languageNext = nullptr;
    Platform::Button* languagePrevious = nullptr;
    Platform::Button* settingsClose = nullptr;

    PopupReward* reward = nullptr;
    PopupMes* message = nullptr;
    UILoadGame* loading = nullptr;
    UIToast* toast = nullptr;
    CoinManager* coins = nullptr;

    DebugMode* debugMode = nullptr;
    Platform::Toggle* debugModeToggle = nullptr;
    Platform::Button* debugModeButton = nullptr;
    Platform::RectTransform* debugPanel = nullptr;
    Platform::Button* unlockAllStages = nullptr;
    Platform::Button* unlockAllBallons = nullptr;
    Platform::Button* unlockAllCharacter = nullptr;

    UIOnBeatScale* pausePulse = nullptr;
    UIBackgroundSprite* backdrop = nullptr;

    // Creates the scene's objects in the order above. Call before the
    // engine loads.
    static GameScene Build(Platform::Scene& scene, const GameSceneValues& values = {});

    // Headless: from now on the game's local clock (DateTimeConverter) is
    // the moment of this call plus the frame clock's time, so what waits on
    // the local clock (the splash) waits the same frames on any machine.
    static void FollowFrameClock();
};
