#pragma once
// A scene shaped like a busy moment of a run of the game, from the built-in
// art, filling the whole screen: the background, hills at both sides, a road
// of strips in three lanes from below the screen's bottom edge to the far
// plane, candies and traps on it, the character with its balloon and a
// score text, and a canvas over it all with a score panel, a coin counter
// with its count, a combo text and a pause button. For drawing tests and
// benchmarks.
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SpriteResources.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Screen.h"

#include <string>

namespace TestSupport
{

struct RoadScene
{
    Platform::Camera* camera = nullptr;
    Platform::SpriteRenderer* character = nullptr;
    // The strip the character stands on.
    Platform::SpriteRenderer* firstStrip = nullptr;
    // Sprite renderers and 3D texts in the scene, and UI graphics on the
    // canvas.
    int sprites = 0;
    int texts = 0;
    int graphics = 0;
};

inline RoadScene BuildRoadScene(Platform::Scene& scene, const std::string& theme = "day")
{
    using namespace Platform;
    RoadScene built;
    auto sprite = [&scene, &built](const std::string& name, Vector3 position, Vector3 euler, float scale,
                                   int order) -> SpriteRenderer*
    {
        auto& object = scene.CreateObject(name);
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(euler);
        object.transform().SetLocalScale({scale, scale, scale});
        auto* renderer = object.AddComponent<SpriteRenderer>();
        renderer->sprite = SpriteResources::Load("Sprites/" + name);
        renderer->sortingOrder = order;
        ++built.sprites;
        return renderer;
    };

    // The camera looks down on the road; the standing pictures (hills,
    // candies, traps, the character and its balloon) turn to face it, as
    // the game's face its camera that looks straight along +z.
    const Vector3 facing{28.0f, 0.0f, 0.0f};
    auto& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0.0f, 4.0f, -5.0f});
    cameraObject.transform().SetEulerAngles({28.0f, 0.0f, 0.0f});
    built.camera = cameraObject.AddComponent<Camera>();
    built.camera->fieldOfView = 60.0f;
    built.camera->farClipPlane = 50.0f;
    built.camera->backgroundColor =
        theme == "day" ? Color(0.5f, 0.82f, 1.0f, 1.0f) : Color(0.08f, 0.1f, 0.24f, 1.0f);

    // The backdrop stands far behind the road, facing the camera, and fills
    // its view.
    sprite("background_" + theme, {0.0f, 6.0f, 44.0f}, facing, 21.0f, -10);
    // Hills stand at both sides of the road, before the backdrop.
    sprite("hills", {-3.6f, 0.2f, 14.0f}, facing, 2.2f, -9);
    sprite("hills", {3.6f, 0.2f, 14.0f}, facing, 2.2f, -9)->flipX = true;

    // Strips lie flat on the ground, one per note, switching lanes; the
    // first ones lie below the camera, under the screen's bottom edge.
    const float lanes[] = {-1.4f, 0.0f, 1.4f, 0.0f};
    for (int i = -3; i < 40; ++i)
    {
        const float z = static_cast<float>(i) * 1.5f;
        const float x = lanes[((i + 3) / 3) % 4];
        auto* strip = sprite("road_strip_" + theme, {x, 0.0f, z + 0.6f}, {90.0f, 0.0f, 0.0f}, 1.0f, 0);
        if (i == 0)
        {
            built.firstStrip = strip;
        }
        if ((i + 3) % 3 == 1)
        {
            const char* candies[] = {"candy_red", "candy_blue", "candy_green", "candy_yellow"};
            sprite(candies[(i + 4) % 4], {x, 0.4f, z + 0.6f}, facing, 0.5f, 1);
        }
        if ((i + 7) % 7 == 5)
        {
            sprite("trap", {x + 0.7f, 0.3f, z + 0.6f}, facing, 0.45f, 1);
        }
    }

    built.character = sprite("character_mouth_open", {0.0f, 0.8f, 0.6f}, facing, 0.9f, 2);
    sprite("balloon", {0.6f, 2.0f, 0.9f}, facing, 0.8f, 2);

    auto& score = scene.CreateObject("Score");
    score.transform().SetPosition({0.0f, 2.6f, 1.5f});
    score.transform().SetEulerAngles({28.0f, 0.0f, 0.0f});
    auto* text = score.AddComponent<TextMesh>();
    text->text = "Perfect!";
    text->characterSize = 0.5f;
    text->sortingOrder = 3;
    ++built.texts;

    // The in-game display, on a canvas scaled from a 1080 x 1920 layout.
    auto& canvasObject = scene.CreateObject("HUD");
    auto* canvas = canvasObject.AddComponent<Canvas>();
    auto* scaler = canvasObject.AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = Vector2(1080.0f, 1920.0f);
    canvas->Refresh();
    auto element = [&scene, canvas, &built](const std::string& name, Vector2 anchor, Vector2 position,
                                            Vector2 size) -> GameObject&
    {
        ++built.graphics;
        auto& object = scene.CreateObject(name, &canvas->gameObject());
        auto* area = object.AddComponent<RectTransform>();
        area->SetAnchors(anchor, anchor);
        area->SetSizeDelta(size);
        area->SetAnchoredPosition(position);
        return object;
    };
    auto* panel =
        element("Score Panel", {0.5f, 1.0f}, {0.0f, -110.0f}, {520.0f, 150.0f}).AddComponent<Image>();
    panel->sprite = SpriteResources::Load("Sprites/ui_panel");
    panel->type = Image::Type::Sliced;
    panel->border = Vector4(30.0f, 30.0f, 30.0f, 30.0f);
    auto* points = element("Points", {0.5f, 1.0f}, {0.0f, -110.0f}, {480.0f, 120.0f}).AddComponent<Text>();
    points->text = "12 480";
    points->fontSize = 72;
    points->alignment = TextAnchor::MiddleCenter;
    points->color = Color(0.35f, 0.22f, 0.12f, 1.0f);
    auto* coin = element("Coin", {0.0f, 1.0f}, {90.0f, -110.0f}, {96.0f, 96.0f}).AddComponent<Image>();
    coin->sprite = SpriteResources::Load("Sprites/icon_coin");
    auto* coins = element("Coins", {0.0f, 1.0f}, {230.0f, -110.0f}, {180.0f, 80.0f}).AddComponent<Text>();
    coins->text = "348";
    coins->fontSize = 56;
    coins->alignment = TextAnchor::MiddleLeft;
    coins->color = Color::White();
    auto* combo = element("Combo", {0.5f, 1.0f}, {0.0f, -260.0f}, {400.0f, 100.0f}).AddComponent<Text>();
    combo->text = "Combo x24";
    combo->fontSize = 64;
    combo->alignment = TextAnchor::MiddleCenter;
    combo->color = Color(1.0f, 0.9f, 0.3f, 1.0f);
    auto* pause = element("Pause", {1.0f, 1.0f}, {-90.0f, -110.0f}, {110.0f, 110.0f}).AddComponent<Image>();
    pause->sprite = SpriteResources::Load("Sprites/icon_pause");
    return built;
}

} // namespace TestSupport
