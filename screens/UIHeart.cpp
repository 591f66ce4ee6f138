/*
 * Keeps the life count and its images in step through a single writer: starting, reviving and
 * adding all end in SetHeart, which also ends the run when lives run out. The statics reach the
 * component through instance, so the one created last is served.
 */
#include "screens/UIHeart.h"

#include "data/DataManager.h"
#include "data/GameConfig.h"
#include "gameplay/GameStateManager.h"

namespace
{

// The configured lives, with fallback written back when it is not positive.
int Lives(std::int32_t GameConfig::*field, int fallback)
{
    GameConfig* config = DataManager::GameConfig();
    if (config == nullptr)
    {
        return fallback;
    }
    if (config->*field <= 0)
    {
        // Stored in the configuration object itself, so later reads of that object see the
        // fallback too.
        config->*field = fallback;
    }
    return config->*field;
}

void ShowFirst(const std::vector<Platform::GameObject*>& objects, int count)
{
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        if (objects[i] != nullptr)
        {
            objects[i]->SetActive(static_cast<int>(i) < count);
        }
    }
}

} // namespace

void UIHeart::OnCreate()
{
    instance = this;
}

void UIHeart::OnDestroy()
{
    // A newer component may already have taken the slot, and destroying an older one must not
    // clear it.
    if (instance == this)
    {
        instance = nullptr;
    }
}

int UIHeart::Heart()
{
    return instance != nullptr ? instance->heart : 0;
}

void UIHeart::SetHeart(int value)
{
    if (instance == nullptr)
    {
        return;
    }
    switch (GameStateManager::CurrentState())
    {
    case GameState::WaitGameOver:
    case GameState::WaitComplete:
    case GameState::Complete:
    case GameState::GameOver:
        return;
    default:
        break;
    }
    instance->heart = value;
    ShowFirst(instance->heartImgs, value);
    // The count and images are written first, so code reacting to the state change reads the final
    // value.
    if (value <= 0)
    {
        GameStateManager::WaitGameOver();
    }
}

void UIHeart::DoInit()
{
    if (instance == nullptr)
    {
        return;
    }
    SetHeart(Lives(&GameConfig::liveAtStart, 5));
    // Read back because SetHeart may have ignored the write; the objects then follow the count
    // actually held.
    const int lives = instance->heart;
    ShowFirst(instance->heartObjs, lives != 1 ? lives : 0);
}

void UIHeart::DoReborn()
{
    if (instance == nullptr)
    {
        return;
    }
    SetHeart(Lives(&GameConfig::liveAtReborn, 1));
}

void UIHeart::Add(int value)
{
    SetHeart(Heart() + value);
}
