// Feeds arbitrary text to the JSON record reader, bound to a record that
// reaches every field kind. Refusal is a JsonError; a record that is read
// must write out and read back as the same record. Anything else is a bug.
#include "platform/io/JsonRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{

enum class Kind
{
    First = 0,
    Second = 1,
};

// Serves both as a single member and as a list element of the outer record, so nested objects are
// reached in both ways.
struct Inner
{
    std::string name;
    // Holds -128 to 127, so a number such as 200 in the text does not fit this field.
    std::int8_t small = 0;
    std::vector<float> values;

    // Compares every member, bound or not. A new member must also be added to BindFields: left
    // out, it keeps its default on both sides and the round trip proves nothing about it.
    bool operator==(const Inner&) const = default;
    template <class Fields> void BindFields(Fields& fields)
    {
        fields("name", name);
        fields("small", small);
        fields("values", values);
    }
};

struct Everything
{
    bool flag = false;
    int count = 0;
    unsigned int unsignedCount = 0;
    std::int64_t big = 0;
    std::uint64_t unsignedBig = 0;
    std::uint8_t byte = 0;
    // Equality on floating-point members follows the language: a NaN differs from itself, so a
    // record holding one would fail the comparison after the round trip.
    float ratio = 0.0f;
    double precise = 0.0;
    std::string text;
    Kind kind = Kind::First;
    std::vector<std::string> texts;
    std::vector<int> numbers;
    std::vector<bool> flags;
    Inner inner;
    std::vector<Inner> inners;

    bool operator==(const Everything&) const = default;
    template <class Fields> void BindFields(Fields& fields)
    {
        fields("flag", flag);
        fields("count", count);
        fields("unsignedCount", unsignedCount);
        fields("big", big);
        fields("unsignedBig", unsignedBig);
        fields("byte", byte);
        fields("ratio", ratio);
        fields("precise", precise);
        fields("text", text);
        fields("kind", kind);
        fields("texts", texts);
        fields("numbers", numbers);
        fields("flags", flags);
        fields("inner", inner);
        fields("inners", inners);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Everything record;
    try
    {
        // Only JsonError counts as a refusal; another exception type leaves the function and stops
        // the run.
        record = Platform::Json::ReadRecord<Everything>(text);
    }
    catch (const Platform::Json::JsonError&)
    {
        return 0;
    }
    // The same record is written with two indent settings, and each text must read back equal.
    for (const int indent : {-1, 4})
    {
        const std::string written = Platform::Json::WriteRecord(record, indent);
        try
        {
            if (!(Platform::Json::ReadRecord<Everything>(written) == record))
            {
                std::abort();
            }
        }
        catch (const Platform::Json::JsonError&)
        {
            // Here a refusal is a failure, because the text came from the writer and not from the
            // input.
            std::abort();
        }
    }
    return 0;
}
