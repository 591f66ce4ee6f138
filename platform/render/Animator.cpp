/*
 * Turns triggers and float parameters into poses of the objects below the animator. An evaluation
 * settles the current state, lets at most one transition replace it, advances the clock `time`,
 * then writes the clip's values at that time. The state is kept by name and looked up in the
 * controller on use. Enter zeroes the clock that Pose reads, so the order of those two calls
 * decides which moment shows.
 */
#include "platform/render/Animator.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

#include <cmath>

namespace Platform
{

void Animator::SetTrigger(const std::string& name)
{
    // Setting a trigger twice before it is consumed leaves one pending but adds two entries to the
    // record.
    pendingTriggers.insert(name);
    fired.push_back(name);
}

void Animator::ResetTrigger(const std::string& name)
{
    pendingTriggers.erase(name);
}

float Animator::GetFloat(const std::string& name) const
{
    const auto found = floats.find(name);
    return found != floats.end() ? found->second : 0.0f;
}

int Animator::GetInteger(const std::string& name) const
{
    const auto found = integers.find(name);
    return found != integers.end() ? found->second : 0;
}

const AnimatorState* Animator::CurrentState() const
{
    if (!controller)
    {
        return nullptr;
    }
    // An empty or unknown current name falls back to the default state, then to the first listed,
    // so the result is null only without a controller or without states.
    if (const AnimatorState* state = controller->Find(current))
    {
        return state;
    }
    if (const AnimatorState* state = controller->Find(controller->defaultState))
    {
        return state;
    }
    return controller->states.empty() ? nullptr : &controller->states.front();
}

const std::string& Animator::stateName() const
{
    static const std::string none;
    const AnimatorState* state = CurrentState();
    return state != nullptr ? state->name : none;
}

void Animator::Enter(const AnimatorState& state)
{
    current = state.name;
    time = 0.0f;
}

void Animator::Play(const std::string& stateName)
{
    if (!controller)
    {
        return;
    }
    if (const AnimatorState* state = controller->Find(stateName))
    {
        Enter(*state);
        Pose(*state);
    }
}

void Animator::OnLateFrame()
{
    Evaluate(Time::frameTime());
}

void Animator::Evaluate(float dt)
{
    const AnimatorState* state = CurrentState();
    if (state == nullptr)
    {
        return;
    }
    for (const AnimatorTransition& transition : controller->transitions)
    {
        if (!pendingTriggers.contains(transition.trigger) ||
            (!transition.from.empty() && transition.from != state->name))
        {
            continue;
        }
        // A transition to an unknown state is passed over with its trigger still set, and the
        // search goes on.
        if (const AnimatorState* to = controller->Find(transition.to))
        {
            pendingTriggers.erase(transition.trigger);
            Enter(*to);
            state = to;
            break;
        }
    }
    float rate = speed * state->speed;
    if (!state->speedParameter.empty())
    {
        // A parameter that was never set reads as 0, which holds the state at its present time.
        rate *= GetFloat(state->speedParameter);
    }
    // A state just entered by a transition already advances by this dt: with dt 0.1 and rate 2 it
    // is first posed at 0.2.
    time += dt * rate;
    if (state->clip)
    {
        const float length = state->clip->length;
        if (state->clip->loop)
        {
            time = length > 0.0f ? std::fmod(time, length) : 0.0f;
            // fmod keeps the sign of the time, so playing backwards needs the shift: with length
            // 1, -0.25 becomes 0.75.
            if (time < 0.0f)
            {
                time += length;
            }
        }
        else if (time >= length)
        {
            time = length;
            if (const AnimatorState* next = controller->Find(state->next))
            {
                // The end pose of this clip shows for this frame; the next
                // state starts from its beginning in the following one.
                Pose(*state);
                // Must follow Pose, which still needs the end time. Time beyond the clip's end is
                // dropped, not carried into the next state.
                Enter(*next);
                return;
            }
        }
    }
    Pose(*state);
}

namespace
{

// The object at a "/"-separated path of child names below root.
GameObject* FindPath(GameObject& root, const std::string& path)
{
    GameObject* object = &root;
    std::size_t begin = 0;
    // For "Body/Mouth" the first pass takes "Body" and moves begin to 5, the second takes "Mouth"
    // and moves it to 11, past the end. An empty path yields root itself, and a missing child ends
    // the walk with null.
    while (object != nullptr && begin < path.size())
    {
        const std::size_t end = path.find('/', begin);
        const std::size_t stop = end == std::string::npos ? path.size() : end;
        object = object->FindChild(std::string_view(path).substr(begin, stop - begin));
        begin = stop + 1;
    }
    return object;
}

} // namespace

void Animator::Pose(const AnimatorState& state)
{
    if (!state.clip)
    {
        return;
    }
    for (const AnimationTrack& track : state.clip->tracks)
    {
        GameObject* object = FindPath(gameObject(), track.path);
        if (object == nullptr)
        {
            continue;
        }
        Vector3 value = Vector3::Zero();
        if (AnimationClip::Sample(track.localPosition, time, value))
        {
            object->transform().SetLocalPosition(value);
        }
        if (AnimationClip::Sample(track.localScale, time, value))
        {
            object->transform().SetLocalScale(value);
        }
        // A null result means no key is in force yet and leaves the sprite alone, while a key
        // holding a null sprite is still assigned.
        if (const auto* sprite = AnimationClip::SampleSprite(track.sprite, time))
        {
            if (auto* renderer = object->GetComponent<SpriteRenderer>())
            {
                renderer->sprite = *sprite;
            }
        }
    }
}

} // namespace Platform
