#include "platform/render/Animator.h"

namespace Platform
{

void Animator::SetTrigger(const std::string& name)
{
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

} // namespace Platform
