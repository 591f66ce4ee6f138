#pragma once
// The vocabulary of the .NET remoting binary object-graph format: record
// tags, member type tags, primitive tags, the codec's error type and the
// limits the reader enforces on untrusted input.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Platform::Nrbf
{

// The tag byte in front of every record.
enum class RecordType : std::uint8_t
{
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// How a class record declares each member's type.
enum class BinaryType : std::uint8_t
{
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t
{
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryArrayType : std::uint8_t
{
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// The .NET name of a primitive type ("System.Int32"), "" for Null and String.
std::string_view PrimitiveTypeName(PrimitiveType type);

// The encoded size of a fixed-size primitive; 0 for Char, Decimal, Null and
// String, whose size depends on their content.
std::size_t PrimitiveSize(PrimitiveType type);

// Everything the codec refuses, with a message that names the fault and,
// where it comes from the input, the byte offset.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Bounds on untrusted input. Lengths and counts in a file are checked
// against these and against the bytes that remain before anything grows.
struct Limits
{
    // Records nested inside records while reading, and objects nested
    // inside objects while binding (also what stops reference cycles).
    static constexpr int maxDepth = 64;
    // Elements of all arrays of a file together, null runs included.
    static constexpr std::int64_t maxArrayElements = 1 << 20;
    // What binding may build, in bytes of C++ objects and string text: this
    // many per byte of input, plus a floor. It stops shared references from
    // expanding a small file into a huge result.
    static constexpr std::int64_t bindBytesPerInputByte = 64;
    static constexpr std::int64_t bindBytesFloor = 4 << 20;
};

// The library that holds the system types, as a standard writer names it in
// the assembly-qualified arguments of generic types.
inline constexpr std::string_view systemLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

} // namespace Platform::Nrbf
