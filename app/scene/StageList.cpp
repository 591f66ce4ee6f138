// The main screen's stage list: the snapping column of stage cards copied
// from the card template, its tab strip above it, and the bindings the list
// leaves to the scene (the first build, the preview on every centring, the
// tabs' filters, the notice badge).
//
// PopupStage stands on an object of its own beside the main screen, never
// under a panel's animator: the shops hide the main screen and the tabs hide
// the list's panel, and a switched-off PopupStage would stop its build and
// end a song's add half-way. The list it drives stays on the main screen.
#include "app/scene/LayoutParts.h"
#include "app/scene/SceneParts.h"
#include "app/scene/StageCard.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollView.h"
#include "screens/GameUIManager.h"
#include "screens/PopupStage.h"
#include "ui/UIScrollSnap.h"

#include <memory>

namespace
{

using Platform::RectTransform;
using Platform::Vector2;

// The snapping list fades and shrinks a card by its distance from the
// centre over the world height of its edge mark (the mark's own world y, as
// if the centre stood at the origin). On a canvas whose origin is the
// screen's corner, the marks are kept each frame where that gives the same
// fade above and below: the top mark reach above the centre, the bottom
// mark as far below the origin, so both edges read as one distance.
class StageListEdges : public Platform::Component
{
public:
    Platform::Handle<RectTransform> centre;
    Platform::Handle<RectTransform> top;
    Platform::Handle<RectTransform> bottom;
    // The reach in the list's own units.
    float reach = 0.0f;

protected:
    void OnLateFrame() override
    {
        const RectTransform* mark = centre.Get();
        RectTransform* upper = top.Get();
        RectTransform* lower = bottom.Get();
        if (mark == nullptr || upper == nullptr || lower == nullptr)
        {
            return;
        }
        const Platform::Vector3 middle = mark->transform().position();
        const float scale = mark->transform().lossyScale().y;
        const float edge = middle.y + reach * scale;
        upper->transform().SetPosition({middle.x, edge, middle.z});
        lower->transform().SetPosition({middle.x, -edge, middle.z});
    }
};

// The tab strip: one button per tab, the chosen one on the raised art.
void BuildTabs(SceneKit& kit, GameScene& made, RectTransform& screen, PopupStage& popup)
{
    const GameSceneValues& values = kit.values;
    const float count = static_cast<float>(values.stageTabs.size());
    const float width = count * values.tabSize.x + (count - 1.0f) * values.tabSpacing;
    RectTransform& strip =
        kit.Element("Tabs", screen, {width, values.tabSize.y}, {0.0f, -values.tabsTop}, {0.5f, 1.0f});
    const auto raised = SceneKit::Art("tab_selected");
    const auto plain = SceneKit::Art("tab");
    auto faces = std::make_shared<std::vector<std::pair<UnlockType, Platform::Handle<Platform::Image>>>>();
    for (std::size_t i = 0; i < values.stageTabs.size(); ++i)
    {
        const GameSceneValues::StageTab& tab = values.stageTabs[i];
        const float x = -width * 0.5f + values.tabSize.x * (static_cast<float>(i) + 0.5f) +
                        values.tabSpacing * static_cast<float>(i);
        Platform::Button& button =
            LayoutParts::Button("Tab" + UnlockTypeName(tab.type), strip, {x, 0.0f}, values.tabSize, "tab",
                                Platform::Color::White(), 28.0f);
        LayoutParts::Words("Caption", LayoutParts::RectOf(button), {0.0f, -6.0f}, values.tabSize,
                           values.smallSize, values.hudTextColor, tab.key);
        auto* face = button.gameObject().GetComponent<Platform::Image>();
        if (tab.type == popup.unlockType)
        {
            face->sprite = raised;
        }
        faces->emplace_back(tab.type, face);
        made.stageTabs.push_back(&button);
        const Platform::Handle<PopupStage> list(&popup);
        button.onClick.AddListener(
            [list, type = tab.type, faces, raised, plain]
            {
                PopupStage* live = list.Get();
                if (live == nullptr)
                {
                    return;
                }
                live->Switch(static_cast<int>(type));
                // The raised tab follows the filter the list took (a refused
                // switch keeps the old one).
                for (const auto& [shown, image] : *faces)
                {
                    if (Platform::Image* drawn = image.Get())
                    {
                        drawn->sprite = shown == live->unlockType ? raised : plain;
                    }
                }
            });
    }
}

} // namespace

void GameSceneParts::BuildStageList(SceneKit& kit, GameScene& made, UIAnimation& mainScreen)
{
    const GameSceneValues& values = kit.values;
    RectTransform& screen = *mainScreen.rectTransform;
    RectTransform* container =
        mainScreen.transform().parent() != nullptr
            ? mainScreen.transform().parent()->gameObject().GetComponent<RectTransform>()
            : &screen;
    Platform::GameObject& holder = kit.Stretch("StageList", *container).gameObject();

    // The list's panel, which the tabs fade out and back in; shown from the
    // start, so it never switches itself off between the two.
    UIAnimation& panel = kit.Panel("ListPanel", screen, UIAnimation::NavigationType::None,
                                   UIAnimation::Type::FadeIn, UIAnimation::Type::FadeOut);
    panel.hideAtStart = false;
    panel.hideAtEnd = false;
    panel.animationAtStart = true;
    panel.startPos = UIAnimation::MovePosition::ParentPosition;
    panel.endPos = UIAnimation::MovePosition::ParentPosition;

    // The list: a clear surface that takes the drags, its content a column
    // from the top whose first card starts at the centre mark.
    RectTransform& listRect =
        kit.Element("List", *panel.rectTransform, values.stageListSize, {0.0f, values.stageListY});
    kit.Fill(listRect, Platform::Color::Clear()).raycastTarget = true;
    auto* scroll = listRect.gameObject().AddComponent<Platform::ScrollView>();
    scroll->horizontal = false;
    scroll->vertical = true;
    // The list snaps by itself; the scroll view's own ends would fight the
    // snap. Its glide after a release stays: the list takes the card the
    // content comes to rest nearest and snaps to it (a glide stops it).
    scroll->movementType = Platform::ScrollView::MovementType::Unrestricted;
    scroll->inertia = true;
    scroll->decelerationRate = values.stageDeceleration;
    StageUI& card = BuildStageCard(listRect);
    const StageCardValues cardValues;
    const float itemHeight = cardValues.cardSize.y + values.stageCardSpacing;
    RectTransform& content = kit.Element("Content", listRect, {cardValues.cardSize.x, 0.0f});
    content.pivot = {0.5f, 1.0f};
    content.SetAnchoredPosition({0.0f, itemHeight * 0.5f});
    auto* column = content.gameObject().AddComponent<Platform::VerticalLayoutGroup>();
    column->spacing = values.stageCardSpacing;
    // Half a gap above the first card, so each card's middle stands at a
    // whole item height from the next (the list snaps item i to i + 1/2
    // item heights down the content) and the centred card on the mark.
    column->padding.top = static_cast<int>(values.stageCardSpacing * 0.5f);
    column->childAlignment = Platform::TextAnchor::UpperCenter;
    column->childControlWidth = false;
    column->childControlHeight = false;
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
    scroll->content = &content;
    // The centre mark and the fade's edges above and below it.
    RectTransform& centre = kit.Element("Center", listRect, {10.0f, 10.0f});
    RectTransform& top =
        kit.Element("Top", listRect, {10.0f, 10.0f}, {0.0f, itemHeight * values.stageFadeEdge});
    RectTransform& bottomEdge =
        kit.Element("Bottom", listRect, {10.0f, 10.0f}, {0.0f, -itemHeight * values.stageFadeEdge});

    // Before the list, so the marks stand when the list reads them.
    auto* edges = listRect.gameObject().AddComponent<StageListEdges>();
    edges->centre = &centre;
    edges->top = &top;
    edges->bottom = &bottomEdge;
    edges->reach = itemHeight * values.stageFadeEdge;
    auto* list = listRect.gameObject().AddComponent<UIScrollSnapVertical>();
    list->scrollRect = scroll;
    list->item = &card.gameObject();
    list->contentRect = &content;
    list->verticalLayoutGroup = column;
    list->centerTransform = &centre;
    list->topTransform = &top;
    list->bottomTransform = &bottomEdge;
    list->scaleRotate = values.stageTurn;
    list->localZ = values.stageDepth;
    list->alphaExtra = values.stageFadeStrength;

    // The bars over the list's ends: the top one behind the coins, the
    // settings and the tabs, the bottom one behind the shop buttons, so a
    // neighbour card shows only in the gaps beside the centred one.
    const float overhang = values.barOverhang;
    RectTransform& topBar =
        LayoutParts::Pinned("TopBar", screen, {0.5f, 1.0f}, {0.0f, overhang},
                            {values.referenceResolution.x + 2.0f * overhang, values.topBarHeight + overhang});
    LayoutParts::Picture(topBar, "ui_panel_dark", Platform::Color::White(), 32.0f).raycastTarget = true;
    RectTransform& bottomBar = LayoutParts::Pinned(
        "BottomBar", screen, {0.5f, 0.0f}, {0.0f, -overhang},
        {values.referenceResolution.x + 2.0f * overhang, values.bottomBarHeight + overhang});
    LayoutParts::Picture(bottomBar, "ui_panel_dark", Platform::Color::White(), 32.0f).raycastTarget = true;

    // The "new" badge beside the "all songs" tab's corner.
    auto* popup = holder.AddComponent<PopupStage>();
    popup->anim = &panel;
    popup->scrollView = list;
    BuildTabs(kit, made, screen, *popup);
    RectTransform& badge =
        kit.Element("Notice", *made.stageTabs.front()->gameObject().GetComponent<RectTransform>(),
                    {56.0f, 56.0f}, {-12.0f, -12.0f}, {1.0f, 1.0f});
    kit.Picture(badge, "notice").raycastTarget = false;
    popup->notice = &badge.gameObject();

    // Every centring previews the centred stage.
    const Platform::Handle<PopupStage> bound(popup);
    list->onChangedEvent.Bind(
        [bound](int)
        {
            if (PopupStage* live = bound.Get())
            {
                live->CheckToPlayMusic();
            }
        });
    // The first build when the main screen first shows (the catalogue is
    // loaded by then); each later show refills the cards, so a run's stars
    // and unlocks show on them.
    auto built = std::make_shared<bool>(false);
    mainScreen.m_StartEvent.AddListener(
        [bound, built]
        {
            PopupStage* live = bound.Get();
            if (live == nullptr)
            {
                return;
            }
            if (!*built)
            {
                *built = true;
                live->InitData();
            }
            else if (!live->doInit.IsRunning())
            {
                live->FillData();
            }
        });
    made.stageList = popup;
    made.stageScroll = list;
}
