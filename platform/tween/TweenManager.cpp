#include "platform/tween/TweenManager.h"

#include "platform/scene/Time.h"
#include "platform/tween/TweenState.h"

#include <algorithm>

namespace Platform
{

namespace
{

TweenManager* currentManager = nullptr;

} // namespace

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenManager* TweenManager::current()
{
    return currentManager;
}
void TweenManager::SetCurrent(TweenManager* manager)
{
    currentManager = manager;
}

Tween TweenManager::Add(std::shared_ptr<TweenState> state)
{
    state->createdFrame = Time::frameCount();
    running.push_back(state);
    return Tween(std::move(state));
}

Sequence TweenManager::AddSequence(std::shared_ptr<TweenState> state)
{
    state->createdFrame = Time::frameCount();
    running.push_back(state);
    return Sequence(std::move(state));
}

void TweenManager::Step(std::int64_t frame, float frameTime, float unscaledFrameTime)
{
    // Callbacks may make or kill tweens; work on the list as it was.
    const auto list = running;
    for (const auto& state : list)
    {
        if (state->Over() || state->inSequence || state->createdFrame >= frame)
        {
            continue;
        }
        if (!state->TargetAlive())
        {
            state->killed = true;
            continue;
        }
        TweenGoTo(*state, state->time + (state->unscaled ? unscaledFrameTime : frameTime));
    }
    Compact();
}

bool TweenManager::Matches(const TweenState& state, const TweenKey& key)
{
    if (const auto* text = std::get_if<std::string>(&key.key))
    {
        return state.hasTextId && state.textId == *text;
    }
    const void* pointer = std::get<const void*>(key.key);
    return pointer != nullptr && (state.pointerId == pointer || state.target == pointer);
}

int TweenManager::Kill(const TweenKey& key, bool complete)
{
    return KillWhere([&key](const TweenState& state) { return Matches(state, key); }, complete);
}

int TweenManager::Complete(const TweenKey& key)
{
    int count = 0;
    const auto list = running;
    for (const auto& state : list)
    {
        if (state->Over() || state->inSequence || !Matches(*state, key))
        {
            continue;
        }
        TweenComplete(*state);
        ++count;
    }
    Compact();
    return count;
}

int TweenManager::KillAll(bool complete)
{
    return KillWhere([](const TweenState&) { return true; }, complete);
}

int TweenManager::KillWhere(const std::function<bool(const TweenState&)>& match, bool complete)
{
    int count = 0;
    // In the order the tweens were made; completion callbacks may make more.
    const auto list = running;
    for (const auto& state : list)
    {
        if (state->Over() || state->inSequence || !match(*state))
        {
            continue;
        }
        if (complete)
        {
            TweenComplete(*state);
        }
        state->killed = !state->completed;
        ++count;
    }
    Compact();
    return count;
}

int TweenManager::activeCount() const
{
    return static_cast<int>(std::count_if(running.begin(), running.end(),
                                          [](const auto& state)
                                          { return !state->Over() && !state->inSequence; }));
}

void TweenManager::Adopt(const std::shared_ptr<TweenState>& state)
{
    running.erase(std::remove(running.begin(), running.end(), state), running.end());
}

void TweenManager::Compact()
{
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [](const auto& state) { return state->Over() || state->inSequence; }),
                  running.end());
}

} // namespace Platform
