/*
 * Turns nlohmann-json failures into JsonError and builds the field path in its message: each level
 * that catches an error puts its own name in front.
 */
#include "platform/io/JsonRecord.h"

namespace Platform::Json
{

nlohmann::json Parse(std::string_view text)
{
    try
    {
        return nlohmann::json::parse(text);
    }
    catch (const nlohmann::json::exception& error)
    {
        throw JsonError(std::string("Malformed JSON: ") + error.what());
    }
}

namespace Detail
{

void Throw(std::string_view expected, const nlohmann::json& value)
{
    // Replacing invalid UTF-8 keeps dump from throwing its own error here.
    throw JsonError("expected " + std::string(expected) + ", found " + std::string(value.type_name()) + " " +
                    value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 40));
}

void Rethrow(std::string_view location, const JsonError& error)
{
    const std::string inner = error.what();
    // Paths join as a.b[2].c; the innermost reason comes last.
    const bool nested = inner.rfind("expected ", 0) != 0;
    std::string joined(location);
    // For item 2 of b in a, a bare reason becomes "[2]: expected ...", then "b[2]: expected ...",
    // then "a.b[2]: expected ...".
    if (nested)
    {
        joined += !inner.empty() && inner.front() == '[' ? "" : ".";
        joined += inner;
    }
    else
    {
        joined += ": " + inner;
    }
    throw JsonError(joined);
}

} // namespace Detail

} // namespace Platform::Json
