/*
 * Declares the record types of the codec tests, the values expected from the fixtures, and one
 * Record specialization per type that ties the names in a stream to C++ members. Read and Write
 * find the description through the type, so a specialization must be visible where they are used
 * with it. Names must match the stream exactly. The default equality operators let a test compare
 * a whole object graph at once.
 */
#pragma once
// Record classes of the codec tests and the fuzz target. They mirror the
// classes of fixtures/NrbfFixtures.cs, whose standard writer made the .bin
// fixtures.
#include "platform/nrbf/Nrbf.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace NrbfTest
{

// Goes into every description below, and the hand-built streams of the codec tests declare it as
// their library 2.
inline const std::string library = "NrbfFixtures, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The gap before 7 shows whether the stored number is kept or just the position in the list. The
// underlying type is fixed, so a value wider than 32 bits does not fit.
enum class Shade : std::int32_t
{
    Dark = 0,
    Light = 1,
    Neon = 7,
};

struct Track
{
    // Optional strings keep null apart from the empty string, which a plain std::string cannot do.
    std::optional<std::string> urlMp3;
    std::optional<std::string> urlMid;
    bool operator==(const Track&) const = default;
};

struct Entry
{
    std::optional<std::string> id;
    std::int32_t count = 0;
    Shade shade = Shade::Dark;
    bool operator==(const Entry&) const = default;
};

// Base part of Everything. The stream has no separate object for it: its members are listed with
// those of the derived class.
struct BaseRecord
{
    std::int32_t secret = 0;
    std::optional<std::string> label;
    bool operator==(const BaseRecord&) const = default;
};

// Holds one member of nearly every supported kind. The default comparison includes the base part,
// so secret and label are compared too.
struct Everything : BaseRecord
{
    bool flag = false;
    std::uint8_t u8 = 0;
    std::int8_t i8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    float f32 = 0.0f;
    double f64 = 0.0;
    std::optional<std::string> text;
    // This one stays null while the next is set to an empty string, so a codec that mixes up the
    // two fails the comparison.
    std::optional<std::string> nothing;
    std::optional<std::string> empty;
    Shade shade = Shade::Dark;
    Shade otherShade = Shade::Dark;
    std::optional<Track> track;
    std::optional<Track> noTrack;
    std::vector<Entry> entries;
    std::vector<std::int32_t> numbers;
    std::vector<std::optional<std::string>> words;
    // Both lists stay empty in MakeEverything; in the standard writer's file they share one array.
    std::vector<Entry> emptyEntries;
    std::vector<Entry> moreEntries;
    bool operator==(const Everything&) const = default;
};

// The lengths 127, 128 and 16384 are the first or last ones for prefixes of one, two and three
// bytes. The last two members hold the same text, which a file can store once and refer to twice.
struct Texts
{
    std::optional<std::string> short127;
    std::optional<std::string> long128;
    std::optional<std::string> huge16384;
    std::optional<std::string> accented;
    std::optional<std::string> first;
    std::optional<std::string> second;
    bool operator==(const Texts&) const = default;
};

// Shapes that Everything lacks: lists of lists and of enums, a list that may itself be null, and a
// list whose elements may be null.
struct Unusual
{
    std::vector<std::vector<std::int32_t>> grid;
    std::vector<Shade> shades;
    std::optional<std::vector<Entry>> maybe;
    std::optional<std::vector<Entry>> missing;
    std::vector<std::optional<Entry>> sparse;
    std::vector<double> values;
    bool operator==(const Unusual&) const = default;
};

// The values NrbfFixtures.cs gives its Everything.
inline Everything MakeEverything()
{
    Everything e;
    e.secret = 42;
    e.label = "base label";
    e.flag = true;
    e.u8 = 200;
    e.i8 = -100;
    e.i16 = -30000;
    e.u16 = 60000;
    e.i32 = -2000000000;
    // Above the largest signed 32-bit value, 2147483647, so a mistaken signed conversion would
    // show. The u64 value below exceeds the signed 64-bit range in the same way.
    e.u32 = 4000000000u;
    e.i64 = -9000000000000000000;
    e.u64 = 18000000000000000000u;
    // Both fractions are exact in binary, so they can be compared with == after a round trip.
    e.f32 = 0.5f;
    e.f64 = -1.25;
    e.text = "hello";
    e.empty = "";
    e.shade = Shade::Neon;
    e.otherShade = Shade::Light;
    e.track = Track{"http://example.invalid/a.mp3", std::nullopt};
    e.entries = {{"one", 1, Shade::Dark}, {"two", 2, Shade::Light}, {std::nullopt, 3, Shade::Neon}};
    e.numbers = {5, -6, 7};
    e.words = {"alpha", std::nullopt, ""};
    // Members not set here keep their defaults, so a comparison also proves that they were read as
    // null or empty.
    return e;
}

// The values NrbfFixtures.cs gives its Unusual.
inline Unusual MakeUnusual()
{
    Unusual u;
    u.grid = {{1, 2}, {}, {3}};
    u.shades = {Shade::Neon, Shade::Dark, Shade::Neon};
    u.maybe = std::vector<Entry>{{"x", 9, Shade::Light}};
    u.sparse = {std::nullopt, Entry{"a", 1, Shade::Neon}};
    // Adds 258 nulls after the first two elements, more than the 255 that a null run with a
    // one-byte count can hold.
    u.sparse.resize(260);
    // A present entry with default values, which must not come back as null. It stands at index
    // 260, and nine more nulls follow it.
    u.sparse.push_back(Entry{});
    u.sparse.resize(270);
    u.values = {0.25, -8.0};
    return u;
}

} // namespace NrbfTest

template <> struct Platform::Nrbf::Record<NrbfTest::Shade>
{
    // An enum needs no member list, just its name and library.
    static TypeInfo Describe() { return Enum<NrbfTest::Shade>("Shade", NrbfTest::library); }
};

template <> struct Platform::Nrbf::Record<NrbfTest::Track>
{
    // A name listed here that the stream lacks leaves its member at the default, and a stream
    // member not listed here is skipped.
    static TypeInfo Describe()
    {
        using NrbfTest::Track;
        return Class<Track>("Track", NrbfTest::library)
            .Member("urlMp3", &Track::urlMp3)
            .Member("urlMid", &Track::urlMid);
    }
};

template <> struct Platform::Nrbf::Record<NrbfTest::Entry>
{
    static TypeInfo Describe()
    {
        using NrbfTest::Entry;
        return Class<Entry>("Entry", NrbfTest::library)
            .Member("id", &Entry::id)
            .Member("count", &Entry::count)
            .Member("shade", &Entry::shade);
    }
};

template <> struct Platform::Nrbf::Record<NrbfTest::Everything>
{
    // Own members first, then the base's public ones, then its private ones
    // under "Base+name", as a standard writer lists them.
    static TypeInfo Describe()
    {
        using NrbfTest::Everything;
        // The order matters: codec_everything.bin is compared byte by byte with what Write makes
        // of this description. The members of the base are given through Everything, but such a
        // pointer has the type of a BaseRecord member, so Member has to accept those of a base
        // class as well.
        return Class<Everything>("Everything", NrbfTest::library)
            .Member("flag", &Everything::flag)
            .Member("u8", &Everything::u8)
            .Member("i8", &Everything::i8)
            .Member("i16", &Everything::i16)
            .Member("u16", &Everything::u16)
            .Member("i32", &Everything::i32)
            .Member("u32", &Everything::u32)
            .Member("i64", &Everything::i64)
            .Member("u64", &Everything::u64)
            .Member("f32", &Everything::f32)
            .Member("f64", &Everything::f64)
            .Member("text", &Everything::text)
            .Member("nothing", &Everything::nothing)
            .Member("empty", &Everything::empty)
            .Member("shade", &Everything::shade)
            .Member("otherShade", &Everything::otherShade)
            .Member("track", &Everything::track)
            .Member("noTrack", &Everything::noTrack)
            .Member("entries", &Everything::entries)
            .Member("numbers", &Everything::numbers)
            .Member("words", &Everything::words)
            .Member("emptyEntries", &Everything::emptyEntries)
            .Member("moreEntries", &Everything::moreEntries)
            .Member("label", &Everything::label)
            .Member("BaseRecord+secret", &Everything::secret);
    }
};

template <> struct Platform::Nrbf::Record<NrbfTest::Texts>
{
    static TypeInfo Describe()
    {
        using NrbfTest::Texts;
        // A string that the file shares between first and second ends up as two separate copies.
        return Class<Texts>("Texts", NrbfTest::library)
            .Member("short127", &Texts::short127)
            .Member("long128", &Texts::long128)
            .Member("huge16384", &Texts::huge16384)
            .Member("accented", &Texts::accented)
            .Member("first", &Texts::first)
            .Member("second", &Texts::second);
    }
};

template <> struct Platform::Nrbf::Record<NrbfTest::Unusual>
{
    static TypeInfo Describe()
    {
        using NrbfTest::Unusual;
        // The member types alone decide how nulls are taken: maybe and missing may be null as a
        // whole, sparse in its elements.
        return Class<Unusual>("Unusual", NrbfTest::library)
            .Member("grid", &Unusual::grid)
            .Member("shades", &Unusual::shades)
            .Member("maybe", &Unusual::maybe)
            .Member("missing", &Unusual::missing)
            .Member("sparse", &Unusual::sparse)
            .Member("values", &Unusual::values);
    }
};
