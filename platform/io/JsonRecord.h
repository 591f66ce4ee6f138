#pragma once
// Records read from and written to JSON by field name, on nlohmann-json.
//
// A record type lists its fields once, in a member template:
//
//     struct Track
//     {
//         std::string url;
//         Kind kind = Kind::Default;
//         template <class Fields> void BindFields(Fields& fields)
//         {
//             fields("url", url);
//             fields("kind", kind);
//         }
//     };
//
// Reading keeps the record's own value for every field that is missing or
// null, ignores fields the record does not list, and reads enumerations as
// integers. A value of the wrong kind (text for a number, a number out of
// range, a float beyond its type's range, an object for a list) or malformed
// text throws JsonError with the field's path, which callers turn into their
// own status.
//
// Field types: bool, integers, floats, std::string, enumerations, std::vector
// of any of these, and nested records.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Platform::Json
{

class JsonError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace Detail
{
struct FieldReader;
struct FieldWriter;
} // namespace Detail

template <class T>
concept Record = requires(T& record, Detail::FieldReader& reader, Detail::FieldWriter& writer)
{
    record.BindFields(reader);
    record.BindFields(writer);
};

// Parses JSON text; malformed text throws JsonError.
nlohmann::json Parse(std::string_view text);

// Reads a value into out (kept as it is when the value is null).
template <class T> void FromJson(const nlohmann::json& value, T& out);
template <class T> nlohmann::json ToJson(const T& value);

// Reads the field name of a JSON object into field; a missing field keeps it.
template <class T> void Read(const nlohmann::json& object, std::string_view name, T& field);
template <class T> void Write(nlohmann::json& object, std::string_view name, const T& field);

// Parses text into a record that starts from its defaults.
template <Record T> T ReadRecord(std::string_view text);
// The record as JSON text; indent below 0 writes it on one line.
template <Record T> std::string WriteRecord(const T& record, int indent = -1);

// ---------------------------------------------------------------------------

namespace Detail
{

template <class T> struct IsVector : std::false_type
{
};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type
{
};

[[noreturn]] void Throw(std::string_view expected, const nlohmann::json& value);
[[noreturn]] void Rethrow(std::string_view location, const JsonError& error);

struct FieldReader
{
    const nlohmann::json& object;
    template <class T> void operator()(std::string_view name, T& field) { Read(object, name, field); }
};

struct FieldWriter
{
    nlohmann::json& object;
    template <class T> void operator()(std::string_view name, const T& field) { Write(object, name, field); }
};

template <class T> void ReadInteger(const nlohmann::json& value, T& out)
{
    if (value.is_number_unsigned())
    {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        {
            Throw("an integer in range", value);
        }
        out = static_cast<T>(number);
    }
    else if (value.is_number_integer())
    {
        const auto number = value.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>)
        {
            if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                number > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
            {
                Throw("an integer in range", value);
            }
        }
        else if (number < 0)
        {
            Throw("an integer in range", value);
        }
        out = static_cast<T>(number);
    }
    else
    {
        Throw("an integer", value);
    }
}

} // namespace Detail

template <class T> void FromJson(const nlohmann::json& value, T& out)
{
    if (value.is_null())
    {
        return;
    }
    if constexpr (std::is_same_v<T, bool>)
    {
        if (!value.is_boolean())
        {
            Detail::Throw("true or false", value);
        }
        out = value.get<bool>();
    }
    else if constexpr (std::is_enum_v<T>)
    {
        std::underlying_type_t<T> number{};
        Detail::ReadInteger(value, number);
        out = static_cast<T>(number);
    }
    else if constexpr (std::is_integral_v<T>)
    {
        Detail::ReadInteger(value, out);
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        if (!value.is_number())
        {
            Detail::Throw("a number", value);
        }
        // Beyond the type's range the value would turn into an infinity,
        // which writes back as null.
        const auto number = value.get<long double>();
        if (!std::isfinite(number) ||
            std::fabs(number) > static_cast<long double>(std::numeric_limits<T>::max()))
        {
            Detail::Throw("a number in range", value);
        }
        out = static_cast<T>(number);
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        if (!value.is_string())
        {
            Detail::Throw("text", value);
        }
        out = value.get<std::string>();
    }
    else if constexpr (Detail::IsVector<T>::value)
    {
        if (!value.is_array())
        {
            Detail::Throw("a list", value);
        }
        T items;
        items.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i)
        {
            typename T::value_type item{};
            try
            {
                FromJson(value[i], item);
            }
            catch (const JsonError& error)
            {
                Detail::Rethrow("[" + std::to_string(i) + "]", error);
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
    }
    else
    {
        static_assert(Record<T>, "Not a JSON field type");
        if (!value.is_object())
        {
            Detail::Throw("an object", value);
        }
        Detail::FieldReader reader{value};
        out.BindFields(reader);
    }
}

template <class T> nlohmann::json ToJson(const T& value)
{
    if constexpr (std::is_enum_v<T>)
    {
        return static_cast<std::underlying_type_t<T>>(value);
    }
    else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>)
    {
        return value;
    }
    else if constexpr (Detail::IsVector<T>::value)
    {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& item : value)
        {
            items.push_back(ToJson(item));
        }
        return items;
    }
    else
    {
        static_assert(Record<T>, "Not a JSON field type");
        nlohmann::json object = nlohmann::json::object();
        Detail::FieldWriter writer{object};
        // Binding only reads the fields when writing.
        const_cast<T&>(value).BindFields(writer);
        return object;
    }
}

template <class T> void Read(const nlohmann::json& object, std::string_view name, T& field)
{
    if (!object.is_object())
    {
        return;
    }
    const auto found = object.find(name);
    if (found == object.end())
    {
        return;
    }
    try
    {
        FromJson(*found, field);
    }
    catch (const JsonError& error)
    {
        Detail::Rethrow(name, error);
    }
}

template <class T> void Write(nlohmann::json& object, std::string_view name, const T& field)
{
    object[std::string(name)] = ToJson(field);
}

template <Record T> T ReadRecord(std::string_view text)
{
    T record{};
    FromJson(Parse(text), record);
    return record;
}

template <Record T> std::string WriteRecord(const T& record, int indent)
{
    return ToJson(record).dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace Platform::Json
