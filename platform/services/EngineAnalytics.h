#pragma once
// EngineAnalytics: the engine's own built-in analytics service, which takes
// custom events made of a name and a map of parameter values.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Platform
{

class EngineAnalytics
{
public:
    using Value = std::variant<std::string, bool, std::int64_t, double>;
    using Parameters = std::map<std::string, Value>;

    virtual ~EngineAnalytics() = default;

    virtual void CustomEvent(const std::string& name, const Parameters& parameters) = 0;
};

} // namespace Platform
