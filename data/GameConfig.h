#pragma once
// The tunable settings: compiled defaults, replaced by the configuration
// asset and, for the keys remote configuration knows, by its values at
// start-up.
#include <cstdint>
#include <memory>
#include <string>

enum class RebornType : std::int32_t
{
    Continue = 0,
    Checkpoint = 1,
};

enum class RebornBy : std::int32_t
{
    Free = 0,
    Coin = 1,
    Diamond = 2,
    Ads = 3,
};

struct AdsConfig
{
    // Seconds of play before an interstitial may show.
    std::int32_t timePlayToShowAds = 30;
    // Seconds added to that threshold per earlier ad, up to two.
    std::int32_t timePlayRedueToShowAds = 15;
    RebornType rebornType = RebornType::Continue;
    RebornBy rebornBy = RebornBy::Ads;
};

struct GameConfig : AdsConfig
{
    float gameLevelMin = 0.6f;
    float gameLevelMax = 0.12f;
    // The remote stage list; empty means none.
    std::string gameStageUrl;
    // Hearts at the start of a run and after a continue.
    std::int32_t liveAtStart = 3;
    std::int32_t liveAtReborn = 1;
    // 1: a first-time player goes straight into the first stage.
    std::int32_t playAtFirstTime = 1;
    // 1: the evening local notification is scheduled.
    std::int32_t notiLocalHappyTime = 1;
    // Build number below which the update prompt is shown.
    std::int32_t suggestUpdateVersion = 1909090100;
};

// The configuration asset: the settings the game runs with.
struct ConfigData
{
    std::shared_ptr<GameConfig> config = std::make_shared<GameConfig>();
};
