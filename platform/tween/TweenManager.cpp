/*
 * Keeps the list of running tweens, advances them once per step and kills or completes them in
 * bulk by key. States enter through Add or AddSequence, which stamp them with a frame and a
 * serial: Step uses the frame to hold back new tweens, ActOn the serial to act in creation order.
 * Both walk a copy of the list, because callbacks can change it, and finish with Compact, which
 * drops states that are over or now belong to a sequence. The parts of a sequence are reached
 * through its items.
 */
#include "platform/tween/TweenManager.h"

#include "platform/scene/Time.h"
#include "platform/tween/TweenState.h"

#include <algorithm>

namespace Platform
{

namespace
{

// Not owned. The destructor does not reset it, so whoever sets a manager must set nullptr before
// that manager goes away.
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
    // Step passes over a state whose createdFrame is not below its frame: a tween made in frame 10
    // first moves in Step(11).
    state->createdFrame = Time::frameCount();
    state->serial = ++made;
    running.push_back(state);
    return Tween(std::move(state));
}

Sequence TweenManager::AddSequence(std::shared_ptr<TweenState> state)
{
    state->createdFrame = Time::frameCount();
    // The counter is shared with Add, so serials order tweens and sequences together.
    state->serial = ++made;
    running.push_back(state);
    return Sequence(std::move(state));
}

void TweenManager::Step(std::int64_t frame, float frameTime, float unscaledFrameTime)
{
    // Callbacks may make or kill tweens; work on the list as it was.
    const auto list = running;
    for (const auto& state : list)
    {
        // The copied list can still hold a state that an earlier callback in this pass killed or
        // put in a sequence, so both are tested at its turn.
        if (state->Over() || state->inSequence || state->createdFrame >= frame)
        {
            continue;
        }
        // Tested before the move, so that apply is not run on a destroyed object.
        if (!state->TargetAlive())
        {
            TweenKill(*state);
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
    // Unset ids and targets are null, so a null key would otherwise match nearly every tween.
    return pointer != nullptr && (state.pointerId == pointer || state.target == pointer);
}

namespace
{

// A running tween and, depth first, the parts of the sequences it holds.
void CollectWithParts(const std::shared_ptr<TweenState>& state,
                      std::vector<std::shared_ptr<TweenState>>& into)
{
    into.push_back(state);
    for (const auto& item : state->items)
    {
        if (item.tween)
        {
            CollectWithParts(item.tween, into);
        }
    }
}

} // namespace

int TweenManager::Kill(const TweenKey& key, bool complete)
{
    // Parts are included, so a key can pick one tween out of a sequence that does not match
    // itself.
    return ActOn([&key](const TweenState& state) { return Matches(state, key); }, true,
                 [complete](TweenState& state) { TweenKill(state, complete); });
}

int TweenManager::Complete(const TweenKey& key)
{
    return ActOn([&key](const TweenState& state) { return Matches(state, key); }, true,
                 [](TweenState& state) { TweenComplete(state); });
}

int TweenManager::KillAll(bool complete)
{
    // Parts of sequences go with their sequence.
    return ActOn([](const TweenState&) { return true; }, false,
                 [complete](TweenState& state) { TweenKill(state, complete); });
}

int TweenManager::ActOn(const std::function<bool(const TweenState&)>& match, bool withParts,
                        const std::function<void(TweenState&)>& act)
{
    std::vector<std::shared_ptr<TweenState>> found;
    for (const auto& state : running)
    {
        if (state->inSequence)
        {
            continue;
        }
        if (withParts)
        {
            CollectWithParts(state, found);
        }
        else
        {
            found.push_back(state);
        }
    }
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&match](const auto& state) { return state->Over() || !match(*state); }),
                found.end());
    // In the order the tweens were made; callbacks may make, kill or
    // complete more, so each is checked again at its turn.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a->serial < b->serial; });
    // Counts calls to act, not matches: if a sequence and its later-made part both match, killing
    // the sequence ends the part too and the result is 1.
    int count = 0;
    for (const auto& state : found)
    {
        if (state->Over())
        {
            continue;
        }
        act(*state);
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
    // Compares pointers, so only this very state leaves the list; a state not in it changes
    // nothing.
    running.erase(std::remove(running.begin(), running.end(), state), running.end());
}

void TweenManager::Compact()
{
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [](const auto& state) { return state->Over() || state->inSequence; }),
                  running.end());
}

} // namespace Platform
