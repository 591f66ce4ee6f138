/*
 * Builds a shop popup as a tree of UI objects and stores its parts in the handles of the popup,
 * the card template and the preview. BuildShop is one template for three shops: ShopLook supplies
 * the object name, title key and picture size, and compile-time branches add what only the
 * character shop has. The panel stays inactive while the sheet, list, card template, coin button
 * and preview are made, and is activated last. After that ShopPreview follows the catalogue's
 * change event, and FitRowWidth keeps the scrollable width in step with the cards.
 */
#include "app/scene/ShopPopups.h"

#include "app/scene/LayoutParts.h"
#include "platform/io/Resources.h"
#include "platform/render/SpriteResources.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{

using namespace LayoutParts;
using Platform::Color;
using Platform::RectTransform;
using Platform::Vector2;

// What tells the three shops apart.
template <typename Popup> struct ShopLook;
// The primary template has no body, so building a shop for a popup without its own specialisation
// fails to compile instead of showing a wrong title or size.
template <> struct ShopLook<PopupCharacter>
{
    static constexpr const char* name = "PopupCharacter";
    static constexpr const char* titleKey = "base_Skins";
    static Vector2 Picture(const ShopPopupValues& v) { return v.characterPicture; }
};
template <> struct ShopLook<PopupBalloon>
{
    static constexpr const char* name = "PopupBalloon";
    static constexpr const char* titleKey = "base_Balloons";
    static Vector2 Picture(const ShopPopupValues& v) { return v.balloonPicture; }
};
template <> struct ShopLook<PopupTheme>
{
    static constexpr const char* name = "PopupTheme";
    static constexpr const char* titleKey = "base_Themes";
    static Vector2 Picture(const ShopPopupValues& v) { return v.themePicture; }
};

// An item's picture by the catalogue's path; none when the resource is missing.
SpritePtr ItemPicture(const std::string& path)
{
    // The empty path is tested first, so neither Exists nor Load receives one. Callers must handle
    // null: Show clears the main picture with it but keeps the former glow.
    return !path.empty() && Platform::Resources::Exists(path) ? Platform::SpriteResources::Load(path)
                                                              : nullptr;
}

// The open part of a shop: names the selected item and shows its picture
// (and a character's background), following the catalogue's change event
// while the shop is shown, and the popup's current card when it appears
// (the first fill previews before the panel is active).
template <typename Popup> class ShopPreview : public Platform::Component
{
public:
    using Datas = typename Popup::Datas;
    using Item = typename Popup::Item;

    Platform::Handle<Popup> popup;
    Platform::Handle<Platform::Image> picture;
    // Set for the character shop only; elsewhere the handle stays empty and Show skips it.
    Platform::Handle<Platform::Image> glow;
    Platform::Handle<Platform::Text> title;
    float pictureHeight = 0.0f;

    // Runs from the change event and from OnEnabled. Parts are fetched through their handles and
    // tested, so an unset one is skipped while the others still update.
    void Show(const Item& item)
    {
        // With no item the preview keeps what it last showed.
        if (!item)
        {
            return;
        }
        if (Platform::Text* label = title.Get())
        {
            label->text = item->name.value_or("");
        }
        if (Platform::Image* image = picture.Get())
        {
            // A missing resource gives null here, which removes the previous item's picture, so a
            // new name never stands beside an old picture.
            image->sprite = ItemPicture(item->main);
            // The picture keeps its own shape at the preview's height.
            if (image->sprite != nullptr)
            {
                // Read after the sprite is assigned, because the size belongs to the new picture.
                // At a height of 380, a 200 x 400 sprite becomes 380 * 200 / 400 = 190 wide. The
                // lower bound of 1 prevents a division by zero.
                const Vector2 native = image->nativeSize();
                image->rectTransform().SetSizeDelta(
                    {pictureHeight * native.x / std::max(native.y, 1.0f), pictureHeight});
            }
        }
        // Compiled only for item types that have a background member; for the others the block
        // vanishes, so they need no dummy field.
        if constexpr (requires { item->background; })
        {
            if (Platform::Image* back = glow.Get())
            {
                if (SpritePtr sprite = ItemPicture(item->background))
                {
                    back->sprite = sprite;
                }
            }
        }
    }

protected:
    void OnEnabled() override
    {
        // The event is static and outlives this component, and the callback captures this, so the
        // id must be kept for OnDisabled to remove it.
        listener = Datas::OnChanged.Add([this](const Item& item, const auto&) { Show(item); });
        // Changes made while the preview was disabled were not heard, so the current card's item
        // is fetched once. Before any card is current there is nothing to show, and the listener
        // waits for the first change.
        if (Popup* shop = popup.Get())
        {
            if (auto* card = shop->currentUI.Get())
            {
                Show(card->data);
            }
        }
    }
    void OnDisabled() override
    {
        // Pairs with the Add in OnEnabled. Without it, showing the shop again would register a
        // second callback, and a destroyed preview could still be called.
        Datas::OnChanged.Remove(listener);
        listener = 0;
    }

private:
    Platform::EventId listener = 0;
};

// Keeps the list's content as wide as its row of cards, so the scroll view
// knows how far it may scroll whatever the catalogue holds.
class FitRowWidth : public Platform::Component
{
public:
    Platform::Handle<Platform::HorizontalLayoutGroup> row;

protected:
    void OnLateFrame() override
    {
        if (Platform::HorizontalLayoutGroup* group = row.Get())
        {
            // Done in the late frame, so cards added during the frame are counted. With the
            // default values four cards need 90 + 4 * 260 + 3 * 60 + 90 = 1400 units, more than
            // the 1080 wide list, so the row can scroll.
            RectOf(*group).SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Horizontal,
                                                     group->preferredSize());
        }
    }
};

// A price badge: its art with the icon at the left, the price text beside it.
template <typename Card>
void PriceBadge(const ShopPopupValues& v, RectTransform& card, const char* name, const char* art,
                Platform::Handle<Platform::Button>& button, Platform::Handle<Platform::Text>& price)
{
    Platform::Button& made = Button(name, card, {0.0f, v.badgeY}, v.badgeSize, art);
    // Both handles are references to the card's own fields, so the badge is wired to the card as
    // it is made.
    button = &made;
    price = &Label("Price", RectOf(made), {30.0f, 3.0f}, {130.0f, 66.0f}, 44, v.textColor);
    // The badges and the play button share one spot, so each starts hidden and the card's state
    // decides which one appears.
    made.gameObject().SetActive(false);
}

template <typename Popup>
Platform::GameObject& BuildCardTemplate(const ShopPopupValues& v, RectTransform& parent)
{
    using Card = typename Popup::CardType;
    RectTransform& rect = Rect("Card", parent, {0.0f, 0.0f}, v.cardSize);
    Platform::GameObject& object = rect.gameObject();
    // Never shown itself: the popup copies it, and the copies come alive.
    object.SetActive(false);
    Platform::Image& frame = Picture(rect, "card_unlock", Color::White(), 40.0f);
    // The frame must receive taps, since it is the surface of the card's own button.
    frame.raycastTarget = true;
    auto* own = object.AddComponent<Platform::Button>();
    own->targetGraphic = Platform::Handle<Platform::Graphic>(&frame);

    auto* card = object.AddComponent<Card>();
    card->button = own;
    // The size depends on the popup type, while the other card measures are common to the three
    // shops.
    const Vector2 pictureSize = ShopLook<Popup>::Picture(v);
    if constexpr (std::is_same_v<Popup, PopupCharacter>)
    {
        // The character stands on its own glow, painted in the same colour.
        card->imageBackGround = &Picture(Rect("Background", rect, {0.0f, v.pictureY}, {230.0f, 230.0f}), "");
    }
    card->imageMain = &Picture(Rect("Picture", rect, {0.0f, v.pictureY}, pictureSize), "");
    card->index = &Label("Index", rect, {-90.0f, 150.0f}, {60.0f, 50.0f}, 36, v.dimTextColor);
    // Placed relative to the picture: with pictureY at 30 the lock's centre is at (70, -40), over
    // the picture's lower right part, and it follows when pictureY changes.
    RectTransform& lock = Rect("Lock", rect, {70.0f, v.pictureY - 70.0f}, {80.0f, 93.0f});
    Picture(lock, "lock");
    card->lockObject = &lock.gameObject();
    RectTransform& notice = Rect("Notice", rect, {110.0f, 170.0f}, {64.0f, 64.0f});
    Picture(notice, "notice");
    card->noticeObj = &notice.gameObject();

    Platform::Button& play =
        Button("Play", rect, {0.0f, v.badgeY}, v.badgeSize, "ui_button_plain", v.playColor, 24.0f);
    Picture(Rect("Icon", RectOf(play), {0.0f, 4.0f}, {54.0f, 54.0f}), "icon_play");
    card->buttonPlay = &play;
    play.gameObject().SetActive(false);
    PriceBadge<Card>(v, rect, "Coin", "badge_coin", card->buttonUnlockCoin, card->buttonUnlockCoinPrice);
    PriceBadge<Card>(v, rect, "Video", "badge_video", card->buttonUnlockAds, card->buttonUnlockAdsPrice);
    PriceBadge<Card>(v, rect, "Star", "badge_star", card->buttonUnlockStar, card->buttonUnlockStarPrice);

    // Two states share one tint and therefore look alike; white leaves the picture's own colours
    // unchanged.
    card->colorType.lockColor = v.lockTint;
    card->colorType.notEnoughtColor = v.lockTint;
    card->colorType.unLockColor = Color::White();
    return object;
}

template <typename Popup> void BuildPreview(const ShopPopupValues& v, Popup& popup, RectTransform& sheet)
{
    // Just above the sheet on every screen: the open part grows upwards on taller phones.
    RectTransform& area = Pinned("Preview", sheet, {0.5f, 1.0f}, {0.0f, v.previewGlowSize + 40.0f},
                                 {v.previewGlowSize, v.previewGlowSize});
    auto* preview = area.gameObject().AddComponent<ShopPreview<Popup>>();
    // OnEnabled reads the current card through this handle, so it must be set before the panel is
    // activated.
    preview->popup = &popup;
    preview->pictureHeight = v.previewPictureHeight;
    Platform::Image& glow =
        Picture(Rect("Glow", area, {0.0f, 0.0f}, {v.previewGlowSize, v.previewGlowSize}), "");
    if constexpr (std::is_same_v<Popup, PopupCharacter>)
    {
        // The image starts without art and gets it from the first item whose background exists.
        preview->glow = &glow;
    }
    else
    {
        // An image without art would still draw as a plain square, so it is made transparent where
        // no item supplies a glow.
        glow.color = Color::Clear();
    }
    preview->picture =
        &Picture(Rect("Picture", area, {0.0f, 0.0f}, {v.previewPictureHeight, v.previewPictureHeight}), "");
    // Centred 10 units below the area's lower edge: -460 / 2 - 10 = -240. At 90 units tall, the
    // plate straddles that edge.
    RectTransform& plate =
        Rect("NamePlate", area, {0.0f, -v.previewGlowSize / 2.0f - 10.0f}, {420.0f, 90.0f});
    Picture(plate, "ui_button_plain", Color(0.0f, 0.0f, 0.0f, 0.45f), 24.0f);
    preview->title = &Label("Name", plate, {0.0f, 4.0f}, {400.0f, 80.0f}, v.nameSize, v.textColor);
}

} // namespace

// The returned popup belongs to the object tree under parent, so the reference is good only while
// that tree lives.
template <typename Popup> Popup& BuildShop(RectTransform& parent, const ShopPopupValues& v)
{
    RectTransform& panelRect = Stretch(ShopLook<Popup>::name, parent);
    Platform::GameObject& panelObject = panelRect.gameObject();
    // Built inactive and switched on at the end, so every reference is set when the popup is created.
    panelObject.SetActive(false);
    // Besides tinting the scene, this surface takes the taps that miss the sheet, so they do not
    // reach the screen behind.
    Picture(panelRect, "", v.shade).raycastTarget = true;
    auto* panel = panelObject.AddComponent<UIAnimation>();
    panel->navigation = UIAnimation::NavigationType::Popup;
    panel->animationIn = UIAnimation::Type::FadeIn;
    panel->animationOut = UIAnimation::Type::FadeOut;
    panel->timeAnimationIn = v.panelTimeIn;
    panel->timeAnimationOut = v.panelTimeOut;
    auto* popup = panelObject.AddComponent<Popup>();
    popup->anim = panel;

    RectTransform& sheet = Pinned("Sheet", panelRect, {0.5f, 0.0f}, {0.0f, -v.sheetOverhang},
                                  {v.reference.x, v.sheetHeight + v.sheetOverhang});
    Picture(sheet, "ui_panel_dark", Color::White(), 32.0f).raycastTarget = true;
    // A strip one unit tall at the sheet's top serves as the zero line: the rows below it use
    // negative offsets, and changing the sheet's height does not move them.
    RectTransform& head = Pinned("Head", sheet, {0.5f, 1.0f}, {0.0f, 0.0f}, {v.reference.x, 1.0f});
    Words("Title", head, {0.0f, v.titleY}, {700.0f, 90.0f}, v.titleSize, v.highlightColor,
          ShopLook<Popup>::titleKey);
    Words("Hint", head, {0.0f, v.hintY}, {900.0f, 50.0f}, v.hintSize, v.dimTextColor, "base_TryItOn");
    RectTransform& notice = Rect("Notice", head, {220.0f, v.titleY + 30.0f}, {56.0f, 56.0f});
    Picture(notice, "notice");
    popup->notice = &notice.gameObject();

    Platform::Button& close = Button("Close", head, {v.reference.x / 2.0f - 90.0f, v.titleY},
                                     v.closeButtonSize, "ui_button_plain", v.closeColor, 24.0f);
    Picture(Rect("Icon", RectOf(close), {0.0f, 4.0f}, {60.0f, 60.0f}), "icon_close");
    popup->backButton = &close;

    // The list: a viewport across the screen, its content a row that starts at the left.
    RectTransform& list = Rect("List", head, {0.0f, v.listY}, {v.reference.x, v.listHeight});
    // Invisible but touchable, so a drag that starts in a gap between cards also scrolls.
    Picture(list, "", Color::Clear()).raycastTarget = true;
    RectTransform& content =
        Pinned("Content", list, {0.0f, 0.5f}, {0.0f, 0.0f}, {v.reference.x, v.listHeight});
    auto* row = content.gameObject().AddComponent<Platform::HorizontalLayoutGroup>();
    row->spacing = v.cardSpacing;
    row->padding = {v.listPadding, v.listPadding, 0, 0};
    row->childAlignment = Platform::TextAnchor::MiddleLeft;
    // The row only positions the cards. Letting it control or expand them would override cardSize
    // and stretch the gaps beyond cardSpacing.
    row->childControlWidth = false;
    row->childControlHeight = false;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    content.gameObject().AddComponent<FitRowWidth>()->row = row;
    auto* scroll = list.gameObject().AddComponent<Platform::ScrollView>();
    scroll->content = &content;
    scroll->horizontal = true;
    scroll->vertical = false;
    popup->contentRect = &content;
    // The template hangs under the list, not the content, so the row holds nothing but the copies.
    popup->item = &BuildCardTemplate<Popup>(v, list);

    Platform::Button& coins = Button("CoinVideo", head, {0.0f, v.coinButtonY}, v.coinButtonSize,
                                     "ui_button_plain", v.coinVideoColor, 24.0f);
    RectTransform& coinRect = RectOf(coins);
    Picture(Rect("Video", coinRect, {-150.0f, 4.0f}, {80.0f, 80.0f}), "icon_video");
    popup->coinGetWatchAVideoStatus =
        &Label("Amount", coinRect, {20.0f, 4.0f}, {180.0f, 100.0f}, 60, v.textColor);
    Picture(Rect("Coin", coinRect, {150.0f, 4.0f}, {76.0f, 76.0f}), "icon_coin");
    popup->coinGetWatchAVideoButton = &coins;

    // Needs the finished popup, and must come before activation because ShopPreview starts
    // listening when it is enabled.
    BuildPreview(v, *popup, sheet);
    panelObject.SetActive(true);
    return *popup;
}

// The template's body is visible only here and the header declares these as extern, so other files
// link against these three. Another shop needs a line here, one in the header and a ShopLook
// specialisation.
template PopupTheme& BuildShop<PopupTheme>(RectTransform&, const ShopPopupValues&);
template PopupBalloon& BuildShop<PopupBalloon>(RectTransform&, const ShopPopupValues&);
template PopupCharacter& BuildShop<PopupCharacter>(RectTransform&, const ShopPopupValues&);

PopupTheme& BuildThemeShop(RectTransform& parent)
{
    // Created on the first call and reused afterwards; for other values call BuildShop directly.
    static const ShopPopupValues values;
    return BuildShop<PopupTheme>(parent, values);
}

PopupBalloon& BuildBalloonShop(RectTransform& parent)
{
    static const ShopPopupValues values;
    return BuildShop<PopupBalloon>(parent, values);
}

PopupCharacter& BuildCharacterShop(RectTransform& parent)
{
    static const ShopPopupValues values;
    return BuildShop<PopupCharacter>(parent, values);
}
