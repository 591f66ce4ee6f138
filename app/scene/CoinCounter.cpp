// The coin counter in the top-left corner, and the coin particles that fly
// to it.
#include "app/scene/SceneParts.h"
#include "platform/render/ParticleEffect.h"
#include "screens/CoinManager.h"
#include "ui/UITextNumber.h"

void GameSceneParts::BuildCoinCounter(SceneKit& kit, GameScene& made, Platform::RectTransform& container)
{
    const GameSceneValues& values = kit.values;
    Platform::RectTransform& rect = kit.Element(
        "CoinManager", container, values.coinCounter,
        {values.edgeMargin + values.coinCounter.x * 0.5f, -values.edgeMargin - values.coinCounter.y * 0.5f},
        {0.0f, 1.0f});
    kit.Picture(rect, "ui_panel", {0.0f, 0.0f, 0.0f, 0.35f}).raycastTarget = false;
    Platform::RectTransform& icon = kit.Element("Coin", rect, {90.0f, 90.0f}, {-105.0f, 0.0f});
    kit.Picture(icon, "icon_coin").raycastTarget = false;
    Platform::RectTransform& label = kit.Element("Number", rect, {200.0f, 100.0f}, {45.0f, 0.0f});
    Platform::Text& text =
        kit.Label(label, "", values.bodySize, values.hudTextColor, Platform::TextAnchor::MiddleLeft);
    text.text = std::to_string(0);
    auto& number = *label.gameObject().AddComponent<UITextNumber>();
    number.uiText = &text;
    // The counter's group hides it during a run without stopping it.
    rect.gameObject().AddComponent<Platform::CanvasGroup>();

    Platform::GameObject& particles = kit.scene.CreateObject("CoinParticles", &container.gameObject());
    auto& effect = *particles.AddComponent<Platform::ParticleEffect>();
    effect.sprite = SceneKit::Art("icon_coin");
    // A handful of coins, each the counter's icon size, flying for a
    // second: the counter counts up over half of it.
    effect.burst = 0;
    effect.lifetime = 1.0f;
    effect.minSpeed = 300.0f;
    effect.maxSpeed = 600.0f;
    effect.startSize = 60.0f;
    effect.endSize = 40.0f;
    auto& lockAt = *particles.AddComponent<ParticleLockAt>();
    lockAt.particle = &effect;
    lockAt.target = &icon.gameObject();

    auto& coins = *rect.gameObject().AddComponent<CoinManager>();
    coins.number = &number;
    coins.particle = &lockAt;
    coins.defaultTarget = &icon.gameObject();
    made.coins = &coins;
}
