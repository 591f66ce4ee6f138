/*
 * Maps a primitive tag to two facts the codec builds on: the .NET name used when type names are
 * composed, and the width in bytes used to read a value and to bound an array before its elements
 * are read.
 */
#include "platform/nrbf/NrbfFormat.h"

namespace Platform::Nrbf
{

std::string_view PrimitiveTypeName(PrimitiveType type)
{
    switch (type)
    {
    case PrimitiveType::Boolean:
        return "System.Boolean";
    case PrimitiveType::Byte:
        return "System.Byte";
    case PrimitiveType::Char:
        return "System.Char";
    case PrimitiveType::Decimal:
        return "System.Decimal";
    case PrimitiveType::Double:
        return "System.Double";
    case PrimitiveType::Int16:
        return "System.Int16";
    case PrimitiveType::Int32:
        return "System.Int32";
    case PrimitiveType::Int64:
        return "System.Int64";
    case PrimitiveType::SByte:
        return "System.SByte";
    case PrimitiveType::Single:
        return "System.Single";
    case PrimitiveType::TimeSpan:
        return "System.TimeSpan";
    case PrimitiveType::DateTime:
        return "System.DateTime";
    case PrimitiveType::UInt16:
        return "System.UInt16";
    case PrimitiveType::UInt32:
        return "System.UInt32";
    case PrimitiveType::UInt64:
        return "System.UInt64";
    // Both tags leave the switch and share the empty result with values outside the enumeration.
    case PrimitiveType::Null:
    case PrimitiveType::String:
        break;
    }
    return "";
}

std::size_t PrimitiveSize(PrimitiveType type)
{
    switch (type)
    {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
        return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
        return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
        return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    // TimeSpan and DateTime are each stored as one 64-bit value, hence the width of Int64.
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
        return 8;
    // Zero means "no fixed width": the graph reader handles Char and Decimal before it asks for a
    // size, and skips its up-front length check for arrays of them.
    case PrimitiveType::Char:
    case PrimitiveType::Decimal:
    case PrimitiveType::Null:
    case PrimitiveType::String:
        break;
    }
    return 0;
}

} // namespace Platform::Nrbf
