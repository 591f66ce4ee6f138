/*
 * Tests the codec as a whole in three ways: against files made by the standard writer, by writing
 * values and reading them back, and with streams built by hand. The Stream class appends records
 * piece by piece and checks nothing, so it can also make broken input. ErrorOf turns the outcome
 * of a read into text, and the tables of cases look for an expected part in it. The last tests
 * cover the limits on nesting and total size that keep small inputs from growing without bound.
 */
#include "platform/nrbf/Nrbf.h"
#include "platform/nrbf/NrbfBytes.h"
#include "tests/platform/nrbf/NrbfTestRecords.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace Nrbf = Platform::Nrbf;
using namespace NrbfTest;
using Nrbf::BinaryType;
using Nrbf::PrimitiveType;
using Nrbf::RecordType;

namespace
{

// Records only these tests use.
struct Pair
{
    // Two lists of one type, so that a stream can point both at the same array.
    std::vector<std::int32_t> a;
    std::vector<std::int32_t> b;
};

// A list of its own type lets records nest to any depth, which the tests of the limits need.
struct Node
{
    std::vector<Node> children;
};

struct Defaults
{
    // Defaults unlike zero or empty show whether a read has touched the member.
    std::int32_t kept = 77;
    std::optional<std::string> name;
    // A plain string has no state for null, so a null in the stream must be refused.
    std::string required = "unset";
};

} // namespace

// A specialization cannot stand inside the unnamed namespace, which is why that one is closed
// above and opened again below.
template <> struct Platform::Nrbf::Record<Pair>
{
    static TypeInfo Describe()
    {
        return Class<Pair>("Pair", library).Member("a", &Pair::a).Member("b", &Pair::b);
    }
};

template <> struct Platform::Nrbf::Record<Node>
{
    static TypeInfo Describe() { return Class<Node>("Node", library).Member("children", &Node::children); }
};

template <> struct Platform::Nrbf::Record<Defaults>
{
    static TypeInfo Describe()
    {
        return Class<Defaults>("Defaults", library)
            .Member("kept", &Defaults::kept)
            .Member("name", &Defaults::name)
            .Member("required", &Defaults::required);
    }
};

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Reads a whole fixture in binary mode, so no byte is changed as a line ending. A file that cannot
// be opened gives an empty vector, which is reported here; the caller still goes on with it.
Bytes Fixture(const std::string& name)
{
    std::ifstream in(std::string(NRBF_FIXTURES) + "/" + name, std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

const std::string intList = "System.Collections.Generic.List`1[[System.Int32, mscorlib]]";
const std::string nodeList = "System.Collections.Generic.List`1[[Node, NrbfFixtures]]";

// One member in a class record. Which of the last two fields is written depends on the type:
// primitive for primitives and their arrays, typeName for classes.
struct MemberDecl
{
    std::string name;
    BinaryType type = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32;
    std::string typeName;
};

MemberDecl Text(std::string name)
{
    // Strings have no further type data, so the primitive type is a filler that Class does not
    // write.
    return {std::move(name), BinaryType::String, PrimitiveType::Null, {}};
}

MemberDecl Int(std::string name)
{
    return {std::move(name), BinaryType::Primitive, PrimitiveType::Int32, {}};
}

// For types that are described by a name. With BinaryType::Object the name is not written and may
// stay empty.
MemberDecl Of(std::string name, BinaryType type, std::string typeName)
{
    return {std::move(name), type, PrimitiveType::Null, std::move(typeName)};
}

// Builds streams record by record, for the cases a standard writer never
// makes. It starts with a header whose root is object 1 and library 2.
class Stream
{
public:
    explicit Stream(std::int32_t root = 1)
    {
        // The header: record type 0, the id of the root, header id -1 and format version 1.0.
        // Record type 12 then declares the library that Class and NodeArray refer to by the number
        // 2.
        U8(0).I32(root).I32(-1).I32(1).I32(0);
        U8(12).I32(2).Str(library);
    }

    // The appending methods return the stream itself, so a record reads as one chain of calls in
    // the order of its bytes.
    Stream& U8(std::uint8_t value)
    {
        out.U8(value);
        return *this;
    }
    Stream& I32(std::int32_t value)
    {
        out.I32(value);
        return *this;
    }
    Stream& Str(const std::string& text)
    {
        out.String(text);
        return *this;
    }
    Stream& Tag(RecordType type) { return U8(static_cast<std::uint8_t>(type)); }

    // A class record with its member types; the values follow by hand.
    Stream& Class(std::int32_t id, const std::string& name, const std::vector<MemberDecl>& members,
                  bool system = false)
    {
        Tag(system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
        // The format keeps names, types and extra type data in three separate runs, hence three
        // loops over the members. For IntList that gives three names, then three type bytes, then
        // three primitive codes.
        I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
        for (const MemberDecl& member : members)
        {
            Str(member.name);
        }
        for (const MemberDecl& member : members)
        {
            U8(static_cast<std::uint8_t>(member.type));
        }
        for (const MemberDecl& member : members)
        {
            // Strings and objects match none of these branches, because the format has no extra
            // data for them.
            if (member.type == BinaryType::Primitive || member.type == BinaryType::PrimitiveArray)
            {
                U8(static_cast<std::uint8_t>(member.primitive));
            }
            else if (member.type == BinaryType::SystemClass)
            {
                Str(member.typeName);
            }
            else if (member.type == BinaryType::Class)
            {
                // A class outside the system library is named together with the id of its library.
                Str(member.typeName).I32(2);
            }
        }
        // System classes end without a library id; an extra number here would be read as the first
        // member value.
        return system ? *this : I32(2);
    }
    // Another object with the layout of an earlier one. The second number is the id of the object
    // whose record carried the names and types, and that record must come first in the stream.
    Stream& SameClass(std::int32_t id, std::int32_t layout)
    {
        return Tag(RecordType::ClassWithId).I32(id).I32(layout);
    }
    // The caller adds the values in this order: a reference to the array, the number of elements
    // in use, and the version.
    Stream& IntList(std::int32_t id)
    {
        return Class(
            id, intList,
            {{"_items", BinaryType::PrimitiveArray, PrimitiveType::Int32, {}}, Int("_size"), Int("_version")},
            true);
    }
    Stream& NodeList(std::int32_t id)
    {
        return Class(id, nodeList, {Of("_items", BinaryType::Class, "Node[]"), Int("_size"), Int("_version")},
                     true);
    }
    Stream& NodeArray(std::int32_t id, std::int32_t length)
    {
        // The numbers are the array kind 0 (one dimension, starting at zero), the rank 1, the
        // length, and the element type 4, a class, with its name and library. The elements have to
        // follow.
        return Tag(RecordType::BinaryArray).I32(id).U8(0).I32(1).I32(length).U8(4).Str("Node").I32(2);
    }
    Stream& String(std::int32_t id, const std::string& text)
    {
        // The string has an id of its own, so references can share it.
        return Tag(RecordType::BinaryObjectString).I32(id).Str(text);
    }
    // The id may belong to a record that comes later in the stream.
    Stream& Ref(std::int32_t id) { return Tag(RecordType::MemberReference).I32(id); }
    Stream& Null() { return Tag(RecordType::ObjectNull); }
    // The bytes so far, without an end record. The reference is valid no longer than the stream,
    // so a caller using a temporary must copy it at once.
    const Bytes& Raw() const { return out.Bytes(); }
    // Returns a copy, which outlives a temporary stream. It appends the end record at each call,
    // so call it once per stream.
    Bytes End()
    {
        Tag(RecordType::MessageEnd);
        return out.Bytes();
    }

private:
    Nrbf::ByteWriter out;
};

// Opens a Track as object 1 and stops before its values: the caller must add two, for urlMp3 and
// urlMid.
Stream TrackHeader()
{
    Stream s;
    s.Class(1, "Track", {Text("urlMp3"), Text("urlMid")});
    return s;
}

// Other exceptions are not caught and fail the test. The text for success can itself be expected
// by a case.
std::string ErrorOf(const std::function<void()>& read)
{
    try
    {
        read();
    }
    catch (const Nrbf::Error& error)
    {
        return error.what();
    }
    return "no error";
}

// Makes a chain of nested nodes in which the root counts as the first: Chain(3) is a root, its
// child and its grandchild.
Node Chain(int depth)
{
    Node root;
    Node* last = &root;
    for (int i = 1; i < depth; ++i)
    {
        // The pointer stays valid because every list gets a single element, so no later insertion
        // moves a node already linked.
        last = &last->children.emplace_back();
    }
    return root;
}

} // namespace

TEST(NrbfCodec, ReadsWhatTheStandardWriterWrote)
{
    // Forward references, nested enums under negative ids, repeated layouts,
    // a string shared by reference, two lists sharing one empty array and the
    // unused capacity of a list as nulls.
    EXPECT_EQ(Nrbf::Read<Everything>(Fixture("everything.bin")), MakeEverything());

    // The three lengths lie at the borders between prefixes of one, two and three bytes.
    const Texts texts = Nrbf::Read<Texts>(Fixture("texts.bin"));
    EXPECT_EQ(texts.short127, std::string(127, 'a'));
    EXPECT_EQ(texts.long128, std::string(128, 'b'));
    EXPECT_EQ(texts.huge16384, std::string(16384, 'c'));
    // The accented letter takes two bytes in UTF-8 and the note three, so the text is nine bytes
    // long for six characters.
    EXPECT_EQ(texts.accented, "caf\u00e9 \u266b");
    EXPECT_EQ(texts.first, "same instance");
    EXPECT_EQ(texts.second, "same instance");

    // Lists of lists, of enums and of doubles; a null list; runs of nulls.
    EXPECT_EQ(Nrbf::Read<Unusual>(Fixture("unusual.bin")), MakeUnusual());
}

// Compares bytes and not values: a change in member order, id numbering or choice of records fails
// here even if a round trip still works.
TEST(NrbfCodec, WritesTheLayoutTheStandardReaderRead)
{
    // codec_everything.bin was written by this codec and read back by the
    // standard reader of NrbfFixtures.cs with every value intact.
    EXPECT_EQ(Nrbf::Write(MakeEverything()), Fixture("codec_everything.bin"));
}

TEST(NrbfCodec, RoundTripsEveryMemberType)
{
    Everything extremes = MakeEverything();
    extremes.u8 = 255;
    extremes.i8 = -128;
    extremes.i16 = std::numeric_limits<std::int16_t>::min();
    extremes.u16 = 65535;
    extremes.i32 = std::numeric_limits<std::int32_t>::min();
    extremes.u32 = std::numeric_limits<std::uint32_t>::max();
    extremes.i64 = std::numeric_limits<std::int64_t>::min();
    extremes.u64 = std::numeric_limits<std::uint64_t>::max();
    // Infinity and the smallest subnormal number equal themselves, so the comparison below works;
    // a NaN would not.
    extremes.f32 = -std::numeric_limits<float>::infinity();
    extremes.f64 = std::numeric_limits<double>::denorm_min();
    // Turns the usual roles round: members that MakeEverything leaves null now hold values, and
    // track becomes null.
    extremes.nothing = std::string(16384, 'n');
    extremes.noTrack = Track{"", ""};
    extremes.track.reset();
    // More nulls in a row than a one-byte run count can express.
    extremes.words.assign(300, std::nullopt);
    EXPECT_EQ(Nrbf::Read<Everything>(Nrbf::Write(extremes)), extremes);
    // The other extreme: all strings and objects null, all lists empty.
    EXPECT_EQ(Nrbf::Read<Everything>(Nrbf::Write(Everything{})), Everything{});

    const Unusual unusual = MakeUnusual();
    EXPECT_EQ(Nrbf::Read<Unusual>(Nrbf::Write(unusual)), unusual);

    // Strings whose length prefix takes one, two and three bytes.
    const Texts texts = Nrbf::Read<Texts>(Fixture("texts.bin"));
    EXPECT_EQ(Nrbf::Read<Texts>(Nrbf::Write(texts)), texts);
}

TEST(NrbfCodec, NullAndEmptyStringsStayApart)
{
    // Members not set here are null as well, so the empty string is written among nulls.
    Texts texts;
    texts.first = "";
    texts.second = std::nullopt;
    const Texts back = Nrbf::Read<Texts>(Nrbf::Write(texts));
    EXPECT_EQ(back.first, std::optional<std::string>(""));
    EXPECT_EQ(back.second, std::nullopt);
}

TEST(NrbfCodec, MatchesMembersByName)
{
    // A member the file lacks keeps its default; one the record lacks is skipped.
    Stream s;
    // The value 5 belongs to the unknown member. It must still be read past, or the two strings
    // after it would go to the wrong members.
    s.Class(1, "Defaults", {Int("unknown"), Text("name"), Text("required")})
        .I32(5)
        .String(3, "n")
        .String(4, "r");
    const Defaults read = Nrbf::Read<Defaults>(s.End());
    EXPECT_EQ(read.kept, 77);
    EXPECT_EQ(read.name, "n");
    EXPECT_EQ(read.required, "r");

    // A member declared as object carries its primitive's type with it.
    Stream typed;
    // The declared type says nothing about the value, so the record brings the type code, 8 for
    // Int32, before the number.
    typed.Class(1, "Defaults", {Of("kept", BinaryType::Object, "")})
        .Tag(RecordType::MemberPrimitiveTyped)
        .U8(8)
        .I32(-4);
    EXPECT_EQ(Nrbf::Read<Defaults>(typed.End()).kept, -4);
}

TEST(NrbfCodec, ResolvesReferencesAfterTheLastRecord)
{
    Stream s = TrackHeader();
    // Both references precede their strings, and the strings follow in the opposite order.
    // Matching by position would swap the results, so this passes only by id.
    s.Ref(5).Ref(3).String(3, "mid").String(5, "mp3");
    const Track track = Nrbf::Read<Track>(s.End());
    EXPECT_EQ(track.urlMp3, "mp3");
    EXPECT_EQ(track.urlMid, "mid");
}

TEST(NrbfCodec, ListsMayShareOneArray)
{
    const std::string list = "System.Collections.Generic.List`1[[System.Int32, mscorlib]]";
    Stream s;
    s.Class(1, "Pair", {Of("a", BinaryType::SystemClass, list), Of("b", BinaryType::SystemClass, list)});
    s.Ref(3).Ref(4);
    // List 3 uses both elements of array 5. List 4 below takes its layout from list 3 but has size
    // 1, so it must stop after the first element although the array holds two.
    s.IntList(3).Ref(5).I32(2).I32(0);
    s.SameClass(4, 3).Ref(5).I32(1).I32(0);
    // Array 5 has length 2 and element type 8 (Int32). It comes after both lists that refer to it.
    s.Tag(RecordType::ArraySinglePrimitive).I32(5).I32(2).U8(8).I32(10).I32(20);
    const Pair pair = Nrbf::Read<Pair>(s.End());
    EXPECT_EQ(pair.a, (std::vector<std::int32_t>{10, 20}));
    EXPECT_EQ(pair.b, (std::vector<std::int32_t>{10}));
}

// Even a file that lacks just its last byte, the end record, must be refused as truncated.
TEST(NrbfCodec, EveryPrefixOfAFileIsRefused)
{
    struct Case
    {
        std::string name;
        Bytes bytes;
        std::function<void(const Bytes&)> read;
    };
    // The lambdas give reads with different result types one common signature.
    const std::vector<Case> cases = {
        {"everything.bin", Fixture("everything.bin"),
         [](const Bytes& b)
         {
             Nrbf::Read<Everything>(b);
         }},
        {"codec_everything.bin", Fixture("codec_everything.bin"),
         [](const Bytes& b)
         {
             Nrbf::Read<Everything>(b);
         }},
        {"texts.bin", Fixture("texts.bin"),
         [](const Bytes& b)
         {
             Nrbf::Read<Texts>(b);
         }},
        {"unusual.bin", Fixture("unusual.bin"),
         [](const Bytes& b)
         {
             Nrbf::Read<Unusual>(b);
         }},
    };
    for (const Case& c : cases)
    {
        for (std::size_t size = 0; size < c.bytes.size(); ++size)
        {
            const Bytes prefix(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(size));
            const std::string error = ErrorOf([&] { c.read(prefix); });
            if (error.find("truncated input") == std::string::npos)
            {
                ADD_FAILURE() << c.name << " cut at " << size << ": " << error;
                // One report per file is enough; the remaining lengths would mostly repeat it.
                break;
            }
        }
    }
}

TEST(NrbfCodec, RefusesMalformedStreams)
{
    struct Case
    {
        std::string name;
        Bytes bytes;
        std::string error;
    };
    // A new stream for each case, because appending changes it.
    const auto track = []
    {
        return TrackHeader();
    };
    // Expected texts without a number after "offset" leave the position open. The limit is 1048576
    // elements, counted in two ways. The rectangular array has sides of 32768, each below the
    // limit, but their product is 1073741824. The two arrays of 600000 are allowed singly but hold
    // 1200000 together. The string case claims 2147483647 bytes, the largest length a prefix can
    // express, so the length itself is valid and the missing input is what must be reported.
    const std::vector<Case> cases = {
        {"no header", Bytes{5, 1, 0, 0, 0}, "missing stream header at offset 0"},
        {"other version", Bytes{0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 2, 0, 0, 0, 0, 0, 0, 0, 11},
         "unsupported format version 2.0 at offset 0"},
        {"empty input", Bytes{}, "truncated input at offset 0"},
        {"unknown record at top level", Stream().U8(42).End(), "unexpected record type 42 at offset"},
        {"unknown record in a member", track().U8(99).End(), "unexpected record type 99 at offset"},
        {"remote call record", Stream().U8(21).End(), "unexpected record type 21"},
        {"class without member types", Stream().U8(3).End(), "unsupported record type 3"},
        {"end record missing", track().Null().Null().Raw(), "truncated input"},
        {"malformed length prefix",
         Stream()
             .Tag(RecordType::ClassWithMembersAndTypes)
             .I32(1)
             .U8(0xff)
             .U8(0xff)
             .U8(0xff)
             .U8(0xff)
             .U8(0xff)
             .End(),
         "malformed string length"},
        {"string longer than the input",
         Stream()
             .Tag(RecordType::ClassWithMembersAndTypes)
             .I32(1)
             .U8(0xff)
             .U8(0xff)
             .U8(0xff)
             .U8(0xff)
             .U8(0x07)
             .End(),
         "truncated input: string of 2147483647 bytes"},
        {"array beyond the limit", Stream().Tag(RecordType::ArraySingleObject).I32(1).I32(1 << 30).End(),
         "array length 1073741824 out of range"},
        {"negative array length", Stream().Tag(RecordType::ArraySingleString).I32(1).I32(-1).End(),
         "array length -1 out of range"},
        {"primitive array longer than the input",
         Stream().Tag(RecordType::ArraySinglePrimitive).I32(1).I32(1000).U8(9).I32(0).End(),
         "truncated input: array of 1000 elements"},
        {"rectangular array beyond the limit",
         Stream().Tag(RecordType::BinaryArray).I32(1).U8(2).I32(2).I32(1 << 15).I32(1 << 15).End(),
         "array length 1073741824 out of range"},
        {"arrays beyond the limit together",
         Stream()
             .Tag(RecordType::ArraySingleObject)
             .I32(1)
             .I32(600000)
             .Tag(RecordType::ObjectNullMultiple)
             .I32(600000)
             .Tag(RecordType::ArraySingleObject)
             .I32(3)
             .I32(600000)
             .End(),
         "arrays hold more than 1048576 elements"},
        {"null run overflowing its array",
         Stream()
             .Tag(RecordType::ArraySingleObject)
             .I32(1)
             .I32(2)
             .Tag(RecordType::ObjectNullMultiple256)
             .U8(5)
             .End(),
         "null run overflows the array"},
        {"null run in a member", track().Tag(RecordType::ObjectNullMultiple256).U8(2).End(),
         "null run outside an array"},
        {"negative member count",
         Stream().Tag(RecordType::ClassWithMembersAndTypes).I32(1).Str("Track").I32(-1).End(),
         "invalid member count -1"},
        {"invalid member type",
         Stream().Tag(RecordType::ClassWithMembersAndTypes).I32(1).Str("Track").I32(1).Str("x").U8(9).End(),
         "invalid member type 9"},
        {"invalid primitive type", Stream().Tag(RecordType::ArraySinglePrimitive).I32(1).I32(1).U8(4).End(),
         "invalid primitive type 4"},
        {"duplicate id", track().String(3, "a").String(3, "b").End(), "duplicate object id 3"},
        {"object id zero", track().String(0, "a").Null().End(), "invalid object id 0"},
        {"dangling reference", track().Ref(99).Null().End(), "dangling reference to object id 99"},
        // Of several, the one of the lowest object id, whatever the order read.
        {"dangling references", track().Ref(99).Null().SameClass(-3, 1).Ref(98).Null().End(),
         "dangling reference to object id 98"},
        {"missing root", Stream(7).String(1, "a").End(), "root object id 7 is missing"},
        {"duplicate library", Stream().U8(12).I32(2).Str("again").End(), "duplicate library id 2"},
        {"unknown library",
         Stream().Tag(RecordType::ClassWithMembersAndTypes).I32(1).Str("Track").I32(0).I32(9).End(),
         "unknown library id 9"},
        {"unknown layout", Stream().SameClass(1, 50).End(), "unknown class layout id"},
        {"class not allowed", Stream().Class(1, "Evil", {}).End(), "class 'Evil' is not allowed at offset"},
        {"system class not allowed", Stream().Class(1, "System.Collections.Hashtable", {}, true).End(),
         "class 'System.Collections.Hashtable' is not allowed"},
    };
    for (const Case& c : cases)
    {
        // Every stream is read as a Track, so a class that a Track cannot contain is refused by
        // its name.
        const std::string error = ErrorOf([&] { Nrbf::Read<Track>(c.bytes); });
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(NrbfCodec, RefusesValuesThatDoNotFitTheRecord)
{
    struct Case
    {
        std::string name;
        Bytes bytes;
        std::function<void(const Bytes&)> read;
        std::string error;
    };
    const auto asEverything = [](const Bytes& b)
    {
        Nrbf::Read<Everything>(b);
    };
    const auto asTrack = [](const Bytes& b)
    {
        Nrbf::Read<Track>(b);
    };
    Stream enumOutOfRange;
    enumOutOfRange.Class(1, "Entry", {Text("id"), Int("count"), Of("shade", BinaryType::Class, "Shade")})
        .Null()
        .I32(1);
    // The two words form the 64-bit value 1 * 2^32 + 0 = 4294967296. Cut to 32 bits it would
    // become 0 and pass as Dark, so the range has to be checked before converting.
    enumOutOfRange.Class(-3, "Shade", {{"value__", BinaryType::Primitive, PrimitiveType::Int64, {}}})
        .I32(0)
        .I32(1);
    Stream listTooLong;
    listTooLong.Class(1, "Pair", {Of("a", BinaryType::SystemClass, intList)}).Ref(3);
    // The list claims five elements, while array 4 below holds two.
    listTooLong.IntList(3).Ref(4).I32(5).I32(0);
    listTooLong.Tag(RecordType::ArraySinglePrimitive).I32(4).I32(2).U8(8).I32(1).I32(2);
    Stream wrongClass;
    wrongClass.Class(1, "Everything", {Of("track", BinaryType::Class, "Track")}).Ref(3);
    // Entry is a class that Everything may contain, so the name alone is accepted. The error must
    // come when the object is assigned to a member of type Track.
    wrongClass.Class(3, "Entry", {});
    // The case of another width writes its 64-bit number as two 32-bit words. The last case uses
    // an intact file whose root is a class that Texts does not contain.
    const std::vector<Case> cases = {
        {"integer where a string belongs",
         TrackHeader().Tag(RecordType::MemberPrimitiveTyped).U8(8).I32(1).Null().End(), asTrack,
         "'Track.urlMp3': expected a string, found System.Int32"},
        {"null where the record holds no null",
         Stream().Class(1, "Defaults", {Text("required")}).Null().End(),
         [](const Bytes& b) { Nrbf::Read<Defaults>(b); },
         "'Defaults.required': expected a string, found null"},
        {"primitive of another width",
         Stream()
             .Class(1, "Everything", {{"i32", BinaryType::Primitive, PrimitiveType::Int64, {}}})
             .I32(1)
             .I32(0)
             .End(),
         asEverything, "'Everything.i32': expected System.Int32, found System.Int64"},
        {"object of another class", wrongClass.End(), asEverything,
         "'Everything.track': expected 'Track', found 'Entry'"},
        {"enum value out of range", enumOutOfRange.End(), [](const Bytes& b) { Nrbf::Read<Entry>(b); },
         "'Entry.shade': invalid value of enum 'Shade'"},
        {"list longer than its array", listTooLong.End(), [](const Bytes& b) { Nrbf::Read<Pair>(b); },
         "list size 5 does not fit its array"},
        {"another root class", Fixture("everything.bin"), [](const Bytes& b) { Nrbf::Read<Texts>(b); },
         "class 'Everything' is not allowed"},
    };
    for (const Case& c : cases)
    {
        const std::string error = ErrorOf([&] { c.read(c.bytes); });
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(NrbfCodec, BoundsNestingAndSharing)
{
    // Records nested in place, deeper than the limit.
    Stream nested;
    for (int i = 0; i < 100; ++i)
    {
        // Each array has one element, which is the next array: a hundred levels without a single
        // reference.
        nested.Tag(RecordType::ArraySingleObject).I32(i + 1).I32(1);
    }
    nested.Null();

    // A node whose children list holds the node itself.
    Stream cycle;
    // Node 1 refers to list 2, that to array 3, and the array back to node 1. Copying this into
    // nested values would never end, so the depth limit has to stop it.
    cycle.Class(1, "Node", {Of("children", BinaryType::SystemClass, nodeList)}).Ref(2);
    cycle.NodeList(2).Ref(3).I32(1).I32(0);
    cycle.NodeArray(3, 1).Ref(1);

    // Forty nodes, each listing the next one twice: 2^40 nodes once expanded.
    Stream doubling(10);
    for (int i = 0; i < 40; ++i)
    {
        // Each round uses three ids: the node, its list and its array. The first has 10, 11 and
        // 12, the next 13, 14 and 15, and the last node is 127.
        const std::int32_t node = 10 + 3 * i;
        // The first round writes the full layouts under ids 10 and 11; later rounds refer back to
        // them.
        if (i == 0)
        {
            doubling.Class(node, "Node", {Of("children", BinaryType::SystemClass, nodeList)});
        }
        else
        {
            doubling.SameClass(node, 10);
        }
        doubling.Ref(node + 1);
        if (i == 0)
        {
            doubling.NodeList(node + 1);
        }
        else
        {
            doubling.SameClass(node + 1, 11);
        }
        // The values of the list are the array, the size and the version. The last node gets an
        // empty list, which ends the chain.
        doubling.Ref(node + 2).I32(i == 39 ? 0 : 2).I32(0);
        doubling.NodeArray(node + 2, i == 39 ? 0 : 2);
        if (i < 39)
        {
            // Both elements are the same next node. The depth stays at 40, below the limit of 64,
            // so a separate limit on the total size must refuse this stream.
            doubling.Ref(node + 3).Ref(node + 3);
        }
    }

    struct Case
    {
        std::string name;
        Bytes bytes;
        std::string error;
    };
    // Write is called here, outside ErrorOf, so it must accept the chain of 100; refusing it is up
    // to Read. The chain of 60 shows that the limit does not reject permitted depths.
    const std::vector<Case> cases = {
        {"records nested in place", nested.End(), "records nested deeper than 64"},
        {"objects nested by reference", Nrbf::Write(Chain(100)), "objects nested deeper than 64"},
        {"reference cycle", cycle.End(), "objects nested deeper than 64"},
        {"shared references", doubling.End(), "object graph too large"},
        {"a chain within the limit", Nrbf::Write(Chain(60)), "no error"},
    };
    for (const Case& c : cases)
    {
        const std::string error = ErrorOf([&] { Nrbf::Read<Node>(c.bytes); });
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}
