#pragma once
// The save file's binary object-graph codec: the .NET remoting binary
// format, written as a standard .NET writer lays out classes of primitive,
// string, enum, nested-class and List<T> members, and read back from such a
// writer's files.
//
//   std::vector<std::uint8_t> bytes = Nrbf::Write(gameData);
//   GameData loaded = Nrbf::Read<GameData>(bytes);
//
// Record types are described once with Record<T> (NrbfTypes.h). Reading is
// safe on untrusted bytes:
// - only the classes reachable from T's description may appear in the file
//   (the allow-list); any other class is refused before it is read;
// - members are matched by name: a member the file lacks keeps the value T
//   was constructed with, a member T lacks is skipped;
// - lengths, counts and nesting are bounded (Limits), nothing is allocated
//   from a count before the bytes it describes are there, and references
//   are resolved once the whole file is read;
// - every fault throws Error: truncated or malformed input, unknown record
//   types, excessive depth, duplicate or dangling ids, a member whose value
//   does not fit its C++ type, a null where the C++ type cannot hold one.
#include "platform/nrbf/NrbfFormat.h"
#include "platform/nrbf/NrbfGraph.h"
#include "platform/nrbf/NrbfTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Platform::Nrbf
{

// Type-erased forms of Write and Read; `type` must describe a class.
std::vector<std::uint8_t> WriteObject(const TypeInfo& type, const void* root);
void ReadObject(const TypeInfo& type, std::span<const std::uint8_t> bytes, void* root);

// The canonical names of every class a file of `type` may hold.
AllowList AllowedClasses(const TypeInfo& type);

template <typename T> std::vector<std::uint8_t> Write(const T& root)
{
    return WriteObject(TypeOf<T>(), &root);
}

// Reads into a default-constructed T; throws Error.
template <typename T> T Read(std::span<const std::uint8_t> bytes)
{
    T root{};
    ReadObject(TypeOf<T>(), bytes, &root);
    return root;
}

} // namespace Platform::Nrbf
