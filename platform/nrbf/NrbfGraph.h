#pragma once
// The record reader: turns untrusted bytes into a graph of plain records
// (class instances, arrays, strings) keyed by object id, creating nothing
// but those records. Only class names on the allow-list may appear; every
// length and count is checked against the input and the limits, references
// are resolved after the last record (so forward ones work), and any fault
// throws Error with its offset.
#include "platform/nrbf/NrbfFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform::Nrbf
{

// A type name with the assembly qualifiers of its generic arguments removed:
// "System.Collections.Generic.List`1[[Entry, Game, Version=1.0.0.0]]"
// becomes "System.Collections.Generic.List`1[[Entry]]". Names are compared
// in this form, so a file from another build of the same classes still reads.
std::string CanonicalTypeName(std::string_view name);

// Canonical names of the classes a file may hold.
using AllowList = std::set<std::string, std::less<>>;

// A member's declared type: for Primitive and PrimitiveArray the primitive,
// for Class and SystemClass the type name.
struct MemberType
{
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;
    std::string typeName;
};

// The shared layout of all instances of one class: written once, reused by
// later records of the same class.
struct ClassLayout
{
    std::string name;
    std::string canonicalName;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;
};

// One member or element: null, a primitive, or a reference to an object of
// the graph (a nested record is stored as an object and referenced too).
struct Value
{
    enum class Kind : std::uint8_t
    {
        Null,
        Primitive,
        Object,
    };

    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::Null;
    std::int32_t id = 0;
    // The primitive's bits as written (little-endian, not sign-extended); a
    // character's code point; nothing for a decimal, whose text is dropped.
    std::uint64_t bits = 0;
    std::size_t offset = 0;
};

struct Object
{
    enum class Kind : std::uint8_t
    {
        Class,
        Array,
        String,
    };

    Kind kind = Kind::Class;
    std::size_t offset = 0;
    // Class: its layout, and one value per member in layout order.
    std::shared_ptr<const ClassLayout> layout;
    // Array: the element type, rank and elements in row order.
    MemberType elementType;
    std::int32_t rank = 1;
    std::vector<Value> values;
    // String: its UTF-8 bytes as written.
    std::string text;
};

struct Graph
{
    std::int32_t rootId = 0;
    // The objects in the order their records ended, and where each id's
    // object stands among them.
    std::vector<Object> objects;
    std::unordered_map<std::int32_t, std::size_t> positions;
    // How many bytes were read, for the binder's work budget.
    std::size_t inputSize = 0;

    // The object of an id, or nullptr.
    const Object* Find(std::int32_t id) const
    {
        const auto found = positions.find(id);
        return found == positions.end() ? nullptr : &objects[found->second];
    }
    // The object of an id, which must be there: references are resolved.
    const Object& At(std::int32_t id) const { return objects[positions.at(id)]; }
};

// Reads one stream, from its header to its end record.
Graph ReadGraph(std::span<const std::uint8_t> bytes, const AllowList& allowed);

} // namespace Platform::Nrbf
