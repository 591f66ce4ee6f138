/*
 * Composes the .NET names of a described type by walking its TypeInfo. CanonicalName recurses
 * without assemblies, while FullName and QualifiedName call each other so that a list's element
 * carries its library. Optional is looked through everywhere, as it adds nothing to a name.
 */
#include "platform/nrbf/NrbfTypes.h"

namespace Platform::Nrbf
{

namespace
{

// Opens the argument list and one bracketed argument, so users must append "]]".
constexpr std::string_view listPrefix = "System.Collections.Generic.List`1[[";

} // namespace

std::string CanonicalName(const TypeInfo& type)
{
    switch (type.kind)
    {
    case TypeInfo::Kind::Primitive:
        return std::string(PrimitiveTypeName(type.primitive));
    case TypeInfo::Kind::String:
        return "System.String";
    case TypeInfo::Kind::Optional:
        return CanonicalName(type.element());
    case TypeInfo::Kind::List:
        return std::string(listPrefix) + CanonicalName(type.element()) + "]]";
    case TypeInfo::Kind::Class:
    case TypeInfo::Kind::Enum:
        break;
    }
    return type.name;
}

std::string FullName(const TypeInfo& type)
{
    switch (type.kind)
    {
    case TypeInfo::Kind::Optional:
        return FullName(type.element());
    case TypeInfo::Kind::List:
        // A list of Entry from library Game ends in "[[Entry, Game]]".
        return std::string(listPrefix) + QualifiedName(type.element()) + "]]";
    case TypeInfo::Kind::Class:
    case TypeInfo::Kind::Enum:
        return type.name;
    case TypeInfo::Kind::Primitive:
    case TypeInfo::Kind::String:
        break;
    }
    return CanonicalName(type);
}

bool IsSystemType(const TypeInfo& type)
{
    if (type.kind == TypeInfo::Kind::Optional)
    {
        return IsSystemType(type.element());
    }
    // A list counts as a system type whatever it holds; its element's library appears inside the
    // brackets.
    return type.kind != TypeInfo::Kind::Class && type.kind != TypeInfo::Kind::Enum;
}

std::string QualifiedName(const TypeInfo& type)
{
    if (type.kind == TypeInfo::Kind::Optional)
    {
        return QualifiedName(type.element());
    }
    return FullName(type) + ", " + (IsSystemType(type) ? std::string(systemLibrary) : type.library);
}

} // namespace Platform::Nrbf
