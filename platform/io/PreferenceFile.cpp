/*
 * Converts between the preference store's map and its JSON text. Reading puts each member through
 * Held, which gives an int, a float or a string, or nothing. A refused member loses only its own
 * key; the others are kept. The two Can functions let the store test a value before it gets as far
 * as Write.
 */
#include "platform/io/PreferenceFile.h"

#include "platform/core/Log.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace Platform::PreferenceFile
{
namespace
{

// The member as a value of the store, or nothing when it cannot be held.
std::optional<Value> Held(const nlohmann::json& member)
{
    if (member.is_number_unsigned())
    {
        // Unsigned first: read as signed, the largest 64-bit values wrap.
        const auto number = member.get<std::uint64_t>();
        // 2147483647 is kept; 2147483648 fails the test and reaches the nullopt at the end.
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        {
            return static_cast<int>(number);
        }
    }
    else if (member.is_number_integer())
    {
        const auto number = member.get<std::int64_t>();
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
        {
            return static_cast<int>(number);
        }
    }
    else if (member.is_number_float())
    {
        const auto number = member.get<double>();
        // The range is tested before narrowing: 1e39 is finite as a double but beyond float's
        // maximum of about 3.4e38.
        if (std::isfinite(number) &&
            std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max()))
        {
            return static_cast<float>(number);
        }
    }
    else if (member.is_string())
    {
        return member.get<std::string>();
    }
    return std::nullopt;
}

} // namespace

std::optional<Values> Read(std::string_view text)
{
    // With exceptions off, malformed text gives a discarded value, which is not an object either,
    // so one check covers both.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object())
    {
        return std::nullopt;
    }
    Values values;
    for (const auto& [key, member] : document.items())
    {
        if (std::optional<Value> value = Held(member))
        {
            values.insert_or_assign(key, std::move(*value));
        }
        else
        {
            Log::Warning("Preferences: refused the value of " + key + ", which the store cannot hold");
        }
    }
    return values;
}

std::string Write(const Values& values)
{
    nlohmann::json document = nlohmann::json::object();
    for (const auto& entry : values)
    {
        // A whole float such as 2.0f is written as 2.0, so it reads back as a float and not as an
        // int.
        std::visit([&](const auto& held) { document[entry.first] = held; }, entry.second);
    }
    // The store lets no invalid UTF-8 in; replacing keeps a save from ever throwing.
    return document.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
}

bool CanHoldText(std::string_view text)
{
    // Under its default strict handling, dump throws type_error on invalid UTF-8, so a trial dump
    // serves as the test.
    try
    {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    }
    catch (const nlohmann::json::type_error&)
    {
        return false;
    }
}

bool CanHoldFloat(float value)
{
    return std::isfinite(value);
}

} // namespace Platform::PreferenceFile
