#pragma once
// How C++ record types map onto the classes of the format. Each record
// class and enum says once, in a specialisation of Record<T>, its .NET type
// name, its library and its members in order; everything else follows from
// the C++ member types:
//
//   bool, std::int8_t ... std::uint64_t, float, double   primitives
//   std::string                                          string (never null)
//   std::optional<std::string>                           nullable string
//   a described class C                                  nested object
//   std::optional<C>                                     nullable object
//   a described enum E                                   enum (value__ of its underlying type)
//   std::vector<X>                                       System.Collections.Generic.List`1 of X
//   std::optional<std::vector<X>>                        nullable list
//   std::vector<std::optional<C>>                        list that may hold nulls
//
// Reading copies: two members that refer to one object in the file read as
// two equal C++ values. std::vector<bool> is refused (its elements have no
// address); use a list of a described class or of std::uint8_t instead.
//
// Example:
//   template <>
//   struct Platform::Nrbf::Record<Entry>
//   {
//       static Platform::Nrbf::TypeInfo Describe()
//       {
//           return Platform::Nrbf::Class<Entry>("Entry", library).Member("id", &Entry::id);
//       }
//   };
// A private field of a .NET base class is named "Base+field"; a C++ member
// of a base struct is given with its pointer to member, as in &Base::field.
#include "platform/nrbf/NrbfFormat.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform::Nrbf
{

struct TypeInfo;

// Types are referred to lazily, so a record may hold a list of itself.
using TypeRef = const TypeInfo& (*)();

struct MemberInfo
{
    std::string name;
    TypeRef type = nullptr;
    // From the owning object to this member.
    std::function<void*(void*)> access;
};

// The type-erased description of one C++ type.
struct TypeInfo
{
    enum class Kind : std::uint8_t
    {
        Primitive,
        String,
        Class,
        Enum,
        List,
        Optional,
    };

    Kind kind = Kind::Class;
    // The size of the C++ object, which bounds what reading may build.
    std::size_t byteSize = 0;
    // Primitive: its type; Enum: the underlying type.
    PrimitiveType primitive = PrimitiveType::Null;
    // Class and Enum: the .NET full type name and the library (assembly) name.
    std::string name;
    std::string library;
    std::vector<MemberInfo> members;
    // List and Optional: what they hold.
    TypeRef element = nullptr;

    // Primitive and Enum values as the bits of their encoded form.
    std::uint64_t (*load)(const void*) = nullptr;
    void (*store)(void*, std::uint64_t) = nullptr;
    // List.
    std::size_t (*size)(const void*) = nullptr;
    const void* (*at)(const void*, std::size_t) = nullptr;
    void* (*append)(void*) = nullptr;
    void (*clear)(void*) = nullptr;
    // Optional.
    bool (*hasValue)(const void*) = nullptr;
    const void* (*value)(const void*) = nullptr;
    void* (*emplace)(void*) = nullptr;
    void (*reset)(void*) = nullptr;
};

// Specialise for every record class and enum: static TypeInfo Describe().
template <typename T> struct Record;

template <typename T> const TypeInfo& TypeOf();

namespace Detail
{

template <typename T> struct IsVector : std::false_type
{
};
template <typename T> struct IsVector<std::vector<T>> : std::true_type
{
};
template <typename T> struct IsOptional : std::false_type
{
};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type
{
};

template <typename T> constexpr PrimitiveType PrimitiveOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return PrimitiveType::Boolean;
    else if constexpr (std::is_same_v<T, float>)
        return PrimitiveType::Single;
    else if constexpr (std::is_same_v<T, double>)
        return PrimitiveType::Double;
    else
    {
        static_assert(std::is_integral_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
                          !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
                          !std::is_same_v<T, char32_t>,
                      "use a fixed-width integer type");
        constexpr bool isSigned = std::is_signed_v<T>;
        if constexpr (sizeof(T) == 1)
            return isSigned ? PrimitiveType::SByte : PrimitiveType::Byte;
        else if constexpr (sizeof(T) == 2)
            return isSigned ? PrimitiveType::Int16 : PrimitiveType::UInt16;
        else if constexpr (sizeof(T) == 4)
            return isSigned ? PrimitiveType::Int32 : PrimitiveType::UInt32;
        else
            return isSigned ? PrimitiveType::Int64 : PrimitiveType::UInt64;
    }
}

// The encoded bits of an arithmetic value and back.
template <typename T> std::uint64_t ToBits(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? 1 : 0;
    else if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<std::uint32_t>(value);
    else if constexpr (std::is_same_v<T, double>)
        return std::bit_cast<std::uint64_t>(value);
    else
        return static_cast<std::make_unsigned_t<T>>(value);
}

template <typename T> T FromBits(std::uint64_t bits)
{
    if constexpr (std::is_same_v<T, bool>)
        return bits != 0;
    else if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    else if constexpr (std::is_same_v<T, double>)
        return std::bit_cast<double>(bits);
    else
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
}

template <typename T> TypeInfo Describe()
{
    TypeInfo info;
    if constexpr (std::is_arithmetic_v<T>)
    {
        info.kind = TypeInfo::Kind::Primitive;
        info.primitive = PrimitiveOf<T>();
        info.load = [](const void* p)
        {
            return ToBits(*static_cast<const T*>(p));
        };
        info.store = [](void* p, std::uint64_t bits)
        {
            *static_cast<T*>(p) = FromBits<T>(bits);
        };
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        info.kind = TypeInfo::Kind::String;
    }
    else if constexpr (IsOptional<T>::value)
    {
        using V = typename T::value_type;
        static_assert(!std::is_arithmetic_v<V> && !std::is_enum_v<V> && !IsOptional<V>::value,
                      "only strings, classes and lists can be null");
        info.kind = TypeInfo::Kind::Optional;
        info.element = &TypeOf<V>;
        info.hasValue = [](const void* p)
        {
            return static_cast<const T*>(p)->has_value();
        };
        info.value = [](const void* p) -> const void*
        {
            return &**static_cast<const T*>(p);
        };
        info.emplace = [](void* p) -> void*
        {
            return &static_cast<T*>(p)->emplace();
        };
        info.reset = [](void* p)
        {
            static_cast<T*>(p)->reset();
        };
    }
    else if constexpr (IsVector<T>::value)
    {
        using V = typename T::value_type;
        static_assert(!std::is_same_v<V, bool>, "std::vector<bool> holds no addressable elements");
        info.kind = TypeInfo::Kind::List;
        info.element = &TypeOf<V>;
        info.size = [](const void* p)
        {
            return static_cast<const T*>(p)->size();
        };
        info.at = [](const void* p, std::size_t i) -> const void*
        {
            return &(*static_cast<const T*>(p))[i];
        };
        info.append = [](void* p) -> void*
        {
            return &static_cast<T*>(p)->emplace_back();
        };
        info.clear = [](void* p)
        {
            static_cast<T*>(p)->clear();
        };
    }
    else
    {
        info = Record<T>::Describe();
    }
    info.byteSize = sizeof(T);
    return info;
}

} // namespace Detail

template <typename T> const TypeInfo& TypeOf()
{
    static const TypeInfo info = Detail::Describe<T>();
    return info;
}

// Describes a record class: its .NET type name, its library and then its
// members in the order a standard writer lists them.
template <typename T> class Class
{
public:
    Class(std::string name, std::string library)
    {
        info.kind = TypeInfo::Kind::Class;
        info.name = std::move(name);
        info.library = std::move(library);
    }

    template <typename M, typename Owner> Class& Member(std::string name, M Owner::*field)
    {
        static_assert(std::is_base_of_v<Owner, T>, "the member must belong to the class or a base of it");
        info.members.push_back(MemberInfo{std::move(name), &TypeOf<M>,
                                          [field](void* object) -> void*
                                          {
                                              return &(static_cast<T*>(object)->*field);
                                          }});
        return *this;
    }

    operator TypeInfo() const { return info; }

private:
    TypeInfo info;
};

// Describes an enum: its .NET type name and library.
template <typename E> TypeInfo Enum(std::string name, std::string library)
{
    static_assert(std::is_enum_v<E>);
    using U = std::underlying_type_t<E>;
    TypeInfo info;
    info.kind = TypeInfo::Kind::Enum;
    info.name = std::move(name);
    info.library = std::move(library);
    info.primitive = Detail::PrimitiveOf<U>();
    info.load = [](const void* p)
    {
        return Detail::ToBits(static_cast<U>(*static_cast<const E*>(p)));
    };
    info.store = [](void* p, std::uint64_t bits)
    {
        *static_cast<E*>(p) = static_cast<E>(Detail::FromBits<U>(bits));
    };
    return info;
}

// The .NET names of a type: canonical (without assembly qualifiers, as the
// reader compares them), full (as a class record names it) and
// assembly-qualified (as a generic argument names it).
std::string CanonicalName(const TypeInfo& type);
std::string FullName(const TypeInfo& type);
std::string QualifiedName(const TypeInfo& type);

// Whether the type lives in the system library (primitives, strings, lists)
// rather than in the library its description names.
bool IsSystemType(const TypeInfo& type);

} // namespace Platform::Nrbf
