/*
 * Decodes a record stream into a Graph in one forward pass, then checks that the root and the
 * references exist. Run takes the header, then hands each top-level tag to ReadLibrary or
 * ReadObject until the end record. ReadObject recurses through ReadValue, ReadElements and
 * ReadRecordValue, so a nested record is stored as an object of its own and its holder keeps just
 * the id. These steps share the byte cursor, the library and layout tables and one element budget.
 * A library or layout must be read before a record that names it, while object references may
 * point forward.
 */
#include "platform/nrbf/NrbfGraph.h"

#include "platform/nrbf/NrbfBytes.h"

#include <algorithm>
#include <map>
#include <utility>

namespace Platform::Nrbf
{

// Copies characters until a comma at bracket depth two or more, then drops text up to the bracket
// that closes that depth. In "List`1[[Entry, Game]]" the comma is at depth 2, so skipUntil becomes
// 2; the first ']' ends the skip and is copied, giving "List`1[[Entry]]". Commas at depth one
// separate generic arguments and are kept.
std::string CanonicalTypeName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    int depth = 0;
    // While skipping an assembly qualifier: the bracket depth that ends it.
    int skipUntil = -1;
    for (const char c : name)
    {
        if (c == '[')
        {
            ++depth;
        }
        else if (c == ']')
        {
            // Compared before the decrement, because skipUntil holds the depth inside this
            // bracket. Ending the skip here lets the bracket itself be copied below.
            if (depth == skipUntil)
            {
                skipUntil = -1;
            }
            --depth;
        }
        else if (c == ',' && skipUntil < 0 && depth >= 2)
        {
            // Inside "[[T, Assembly]]" the text after the comma names T's assembly.
            skipUntil = depth;
            continue;
        }
        if (skipUntil < 0)
        {
            out.push_back(c);
        }
    }
    return out;
}

namespace
{

// Accepts 1 to 16 except 4, which has no enumerator. Null and String are refused as well, so
// ReadPrimitive's default case always gets a type with a non-zero size.
bool IsKnownPrimitive(std::uint8_t code)
{
    return code >= 1 && code <= 16 && code != 4;
}

// Holds the state of one read. Run moves the graph out, so an instance serves a single stream; the
// allow-list is held by reference and must outlive it.
class GraphReader
{
public:
    GraphReader(std::span<const std::uint8_t> bytes, const AllowList& allowed) : in(bytes), allowed(allowed)
    {
        graph.inputSize = bytes.size();
        // A guess at the records that spares most moves, bounded whatever the
        // input says.
        const std::size_t records = std::min<std::size_t>(bytes.size() / 32, 1 << 14);
        // For example, 3,200 bytes reserve 100 entries, and the guess stops at 16,384.
        graph.objects.reserve(records);
        graph.positions.reserve(records);
    }

    Graph Run()
    {
        ReadHeader();
        for (;;)
        {
            // Taken before the tag is consumed, so that errors and the object's offset point at
            // the record's first byte.
            const std::size_t at = in.Offset();
            const std::uint8_t tag = in.U8();
            if (tag == static_cast<std::uint8_t>(RecordType::MessageEnd))
            {
                break;
            }
            if (tag == static_cast<std::uint8_t>(RecordType::BinaryLibrary))
            {
                ReadLibrary();
                continue;
            }
            ReadObject(tag, at, 0);
        }
        ResolveReferences();
        // The graph is a member, so without the move the return would copy it whole.
        return std::move(graph);
    }

private:
    void ReadHeader()
    {
        const std::size_t at = in.Offset();
        if (in.U8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
        {
            in.Fail("missing stream header", at);
        }
        graph.rootId = in.I32();
        in.I32(); // Header id: unused by object graphs.
        const std::int32_t major = in.I32();
        const std::int32_t minor = in.I32();
        if (major != 1 || minor != 0)
        {
            in.Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), at);
        }
    }

    void ReadLibrary()
    {
        const std::size_t at = in.Offset();
        const std::int32_t id = in.I32();
        std::string name = in.String();
        // On a repeated id emplace keeps the first entry and returns false, which raises the
        // error.
        if (!libraries.emplace(id, std::move(name)).second)
        {
            in.Fail("duplicate library id " + std::to_string(id), at);
        }
    }

    void CheckLibrary(std::int32_t id, std::size_t at) const
    {
        if (libraries.find(id) == libraries.end())
        {
            in.Fail("unknown library id " + std::to_string(id), at);
        }
    }

    PrimitiveType ReadPrimitiveType()
    {
        const std::size_t at = in.Offset();
        const std::uint8_t code = in.U8();
        if (!IsKnownPrimitive(code))
        {
            in.Fail("invalid primitive type " + std::to_string(code), at);
        }
        return static_cast<PrimitiveType>(code);
    }

    Value ReadPrimitive(PrimitiveType type)
    {
        Value value;
        value.kind = Value::Kind::Primitive;
        value.primitive = type;
        value.offset = in.Offset();
        switch (type)
        {
        case PrimitiveType::Boolean:
            // Any non-zero byte counts as true and is stored as 1.
            value.bits = in.U8() != 0 ? 1 : 0;
            break;
        case PrimitiveType::Char:
            value.bits = in.Char();
            break;
        case PrimitiveType::Decimal:
            // Read to move the cursor past the text; bits stays 0.
            in.String();
            break;
        default:
            // An Int16 of -1 arrives as 0xFFFF, so whoever wants the number must narrow it to the
            // type first.
            value.bits = in.Raw(PrimitiveSize(type));
            break;
        }
        return value;
    }

    // The type tags of a class's members, then the extra information each
    // tag carries, in member order.
    std::vector<MemberType> ReadMemberTypes(std::size_t count)
    {
        std::vector<MemberType> types;
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::size_t at = in.Offset();
            const std::uint8_t code = in.U8();
            if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
            {
                in.Fail("invalid member type " + std::to_string(code), at);
            }
            MemberType type;
            type.binaryType = static_cast<BinaryType>(code);
            types.push_back(std::move(type));
        }
        // Needs its own loop: reading the extra information right after each tag would take the
        // next member's tag for type information.
        for (MemberType& type : types)
        {
            ReadTypeInfo(type);
        }
        return types;
    }

    // Consumes exactly what the tag calls for, and nothing for String, Object, ObjectArray and
    // StringArray. The stream has no separators, so one byte too few or too many would shift all
    // later reads. Type names are not compared with the allow-list here; ReadObject does that when
    // a class record arrives.
    void ReadTypeInfo(MemberType& type)
    {
        switch (type.binaryType)
        {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            type.primitive = ReadPrimitiveType();
            break;
        case BinaryType::SystemClass:
            type.typeName = in.String();
            break;
        case BinaryType::Class:
        {
            type.typeName = in.String();
            const std::size_t at = in.Offset();
            CheckLibrary(in.I32(), at);
            break;
        }
        default:
            break;
        }
    }

    // Reads a member or element that is itself a record. `nulls` is set to
    // the number of nulls the record stands for (0 when it is not null).
    Value ReadRecordValue(int depth, bool inArray, std::int64_t& nulls)
    {
        nulls = 0;
        for (;;)
        {
            const std::size_t at = in.Offset();
            const std::uint8_t tag = in.U8();
            Value value;
            value.offset = at;
            switch (static_cast<RecordType>(tag))
            {
            // A library record is not a value: it is stored, and the loop goes on to the tag of
            // the value that was asked for.
            case RecordType::BinaryLibrary:
                ReadLibrary();
                continue;
            case RecordType::ObjectNull:
                nulls = 1;
                return value;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple:
            {
                // A member slot holds one value, so even a run of one is refused in a class.
                if (!inArray)
                {
                    in.Fail("null run outside an array", at);
                }
                // The short form counts in one byte, the long one in a signed four. Zero must not
                // pass, because callers take 0 as "not null" and would add one element for an
                // empty run.
                nulls = tag == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple) ? in.I32() : in.U8();
                if (nulls < 1)
                {
                    in.Fail("invalid null run " + std::to_string(nulls), at);
                }
                return value;
            }
            case RecordType::MemberReference:
                value.kind = Value::Kind::Object;
                // The id may belong to a record still to come, so it is not looked up until
                // ResolveReferences.
                value.id = in.I32();
                return value;
            case RecordType::MemberPrimitiveTyped:
            {
                const PrimitiveType type = ReadPrimitiveType();
                // ReadPrimitive builds its own value, so the offset returned is that of the data,
                // after both tag bytes.
                return ReadPrimitive(type);
            }
            default:
                value.kind = Value::Kind::Object;
                // Any other tag has to define an object. Its holder gets the same kind of value as
                // for a MemberReference, and the raised depth feeds the limit in ReadObject.
                value.id = ReadObject(tag, at, depth + 1);
                return value;
            }
        }
    }

    Value ReadValue(const MemberType& type, int depth)
    {
        // Primitive members are stored bare, without a record tag, so the declared type is the one
        // clue to how to read them. Other members start with a tag, which alone decides what is
        // read.
        if (type.binaryType == BinaryType::Primitive)
        {
            return ReadPrimitive(type.primitive);
        }
        std::int64_t nulls = 0;
        return ReadRecordValue(depth, false, nulls);
    }

    // Reads an array's elements; records may stand for runs of nulls.
    void ReadElements(Object& array, std::int64_t length, int depth)
    {
        // Charged before any element is read, so an excessive total fails before the vector grows.
        Reserve(length, array.offset);
        if (array.elementType.binaryType == BinaryType::Primitive)
        {
            const std::size_t size = PrimitiveSize(array.elementType.primitive);
            // Fixed-size elements can be checked at once: 1,000 Int32 values need 4,000 bytes. The
            // product cannot overflow, with length at most 2^20 and size at most 8. Char and
            // Decimal give size 0 and rely on the byte reader's own end check.
            if (size > 0 && static_cast<std::uint64_t>(length) * size > in.Remaining())
            {
                in.Fail("truncated input: array of " + std::to_string(length) + " elements");
            }
            for (std::int64_t i = 0; i < length; ++i)
            {
                array.values.push_back(ReadPrimitive(array.elementType.primitive));
            }
            return;
        }
        std::int64_t filled = 0;
        while (filled < length)
        {
            std::int64_t nulls = 0;
            Value value = ReadRecordValue(depth, true, nulls);
            // Here filled counts elements, not records. With length 5 and filled 2, a run of 3
            // fits and ends the loop, while a run of 4 is refused before anything is copied.
            if (nulls > length - filled)
            {
                in.Fail("null run overflows the array", value.offset);
            }
            if (nulls == 0)
            {
                array.values.push_back(value);
                ++filled;
            }
            for (; nulls > 0; --nulls, ++filled)
            {
                array.values.push_back(value);
            }
        }
    }

    std::int64_t CheckLength(std::int64_t length, std::size_t at) const
    {
        if (length < 0 || length > Limits::maxArrayElements)
        {
            in.Fail("array length " + std::to_string(length) + " out of range", at);
        }
        return length;
    }

    // Null runs make long arrays from few bytes, so all arrays share one bound.
    void Reserve(std::int64_t length, std::size_t at)
    {
        // CheckLength has already limited length to 0 through 2^20, so this cannot overflow. Two
        // arrays of 600,000 elements each pass that check, but the second takes the budget of
        // 1,048,576 below zero and fails.
        elementsLeft -= length;
        if (elementsLeft < 0)
        {
            in.Fail("arrays hold more than " + std::to_string(Limits::maxArrayElements) + " elements", at);
        }
    }

    // Reads a record that defines an object and returns the object's id.
    std::int32_t ReadObject(std::uint8_t tag, std::size_t at, int depth)
    {
        // Nested records recurse on the call stack, so the depth is checked before the record's
        // body is read. Top-level records have depth 0; 64 is accepted and 65 fails.
        if (depth > Limits::maxDepth)
        {
            in.Fail("records nested deeper than " + std::to_string(Limits::maxDepth), at);
        }
        Object object;
        object.offset = at;
        std::int32_t id = 0;
        switch (static_cast<RecordType>(tag))
        {
        // Carries its own object id and then the id of an earlier object whose layout it reuses.
        // That layout passed the allow-list when it was first read, so the name is not checked
        // again.
        case RecordType::ClassWithId:
        {
            id = in.I32();
            const std::size_t metaAt = in.Offset();
            const auto layout = layouts.find(in.I32());
            if (layout == layouts.end())
            {
                in.Fail("unknown class layout id", metaAt);
            }
            object.layout = layout->second;
            ReadMemberValues(object, depth);
            break;
        }
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::SystemClassWithMembersAndTypes:
        {
            id = in.I32();
            auto layout = std::make_shared<ClassLayout>();
            layout->name = in.String();
            layout->canonicalName = CanonicalTypeName(layout->name);
            // Checked before the members are read, and on the canonical name; the message shows
            // the name as written.
            if (allowed.find(layout->canonicalName) == allowed.end())
            {
                in.Fail("class '" + layout->name + "' is not allowed", at);
            }
            const std::size_t countAt = in.Offset();
            const std::int32_t count = in.I32();
            if (count < 0)
            {
                in.Fail("invalid member count " + std::to_string(count), countAt);
            }
            // Nothing is reserved for count. Each name takes at least one length byte, so an
            // inflated count runs into the end of the input instead of allocating memory.
            for (std::int32_t i = 0; i < count; ++i)
            {
                layout->memberNames.push_back(in.String());
            }
            layout->memberTypes = ReadMemberTypes(layout->memberNames.size());
            // The system form has no library id after its member types, so reading one there would
            // eat into the first member value.
            if (tag == static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes))
            {
                const std::size_t libraryAt = in.Offset();
                CheckLibrary(in.I32(), libraryAt);
            }
            object.layout = layout;
            // Registered before the member values are read, because a nested instance of the same
            // class may already name this layout. The key is the object's own id, which is what
            // ClassWithId records refer to.
            layouts[id] = std::move(layout);
            ReadMemberValues(object, depth);
            break;
        }
        case RecordType::BinaryObjectString:
            object.kind = Object::Kind::String;
            id = in.I32();
            object.text = in.String();
            break;
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
        {
            object.kind = Object::Kind::Array;
            id = in.I32();
            const std::size_t lengthAt = in.Offset();
            const std::int64_t length = CheckLength(in.I32(), lengthAt);
            if (tag == static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive))
            {
                object.elementType.binaryType = BinaryType::Primitive;
                object.elementType.primitive = ReadPrimitiveType();
            }
            else
            {
                object.elementType.binaryType =
                    tag == static_cast<std::uint8_t>(RecordType::ArraySingleString) ? BinaryType::String
                                                                                    : BinaryType::Object;
            }
            ReadElements(object, length, depth);
            break;
        }
        case RecordType::BinaryArray:
            id = ReadBinaryArray(object, depth);
            break;
        // Without member types a bare primitive cannot be told from a tagged record, so the values
        // cannot be read. Fail does not return, hence no break.
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembers:
            in.Fail("unsupported record type " + std::to_string(tag) + " (class without member types)", at);
        default:
            in.Fail("unexpected record type " + std::to_string(tag), at);
        }
        // Negative ids pass; just 0 is refused, which is also the id of a Value that refers to
        // nothing.
        if (id == 0)
        {
            in.Fail("invalid object id 0", at);
        }
        // The size before the push is the position this object is about to get. Nested objects
        // were stored while the body was read, so they stand before their holder.
        if (!graph.positions.emplace(id, graph.objects.size()).second)
        {
            in.Fail("duplicate object id " + std::to_string(id), at);
        }
        graph.objects.push_back(std::move(object));
        return id;
    }

    void ReadMemberValues(Object& object, int depth)
    {
        object.values.reserve(object.layout->memberTypes.size());
        for (const MemberType& type : object.layout->memberTypes)
        {
            object.values.push_back(ReadValue(type, depth));
        }
    }

    std::int32_t ReadBinaryArray(Object& object, int depth)
    {
        object.kind = Object::Kind::Array;
        const std::int32_t id = in.I32();
        const std::size_t typeAt = in.Offset();
        const std::uint8_t arrayType = in.U8();
        if (arrayType > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset))
        {
            in.Fail("invalid array type " + std::to_string(arrayType), typeAt);
        }
        const std::size_t rankAt = in.Offset();
        object.rank = in.I32();
        if (object.rank < 1 || object.rank > 32)
        {
            in.Fail("invalid array rank " + std::to_string(object.rank), rankAt);
        }
        std::int64_t total = 1;
        for (std::int32_t i = 0; i < object.rank; ++i)
        {
            const std::size_t lengthAt = in.Offset();
            // Each length is checked alone and then the running product, so the multiplication
            // stays within 2^40. For 3 by 4 the total goes 1, 3, 12; a zero length makes it 0, yet
            // later lengths are still read and checked.
            total = CheckLength(total * CheckLength(in.I32(), lengthAt), lengthAt);
        }
        // The three offset forms have the highest tags, and store one lower bound per dimension
        // after all the lengths.
        const bool offsets = arrayType >= static_cast<std::uint8_t>(BinaryArrayType::SingleOffset);
        for (std::int32_t i = 0; offsets && i < object.rank; ++i)
        {
            in.I32(); // Lower bounds do not change how the elements are stored.
        }
        const std::size_t elementAt = in.Offset();
        const std::uint8_t code = in.U8();
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
        {
            in.Fail("invalid member type " + std::to_string(code), elementAt);
        }
        object.elementType.binaryType = static_cast<BinaryType>(code);
        ReadTypeInfo(object.elementType);
        // All dimensions are read as one flat run of total elements.
        ReadElements(object, total, depth);
        return id;
    }

    void ResolveReferences() const
    {
        if (graph.Find(graph.rootId) == nullptr)
        {
            throw Error("root object id " + std::to_string(graph.rootId) + " is missing");
        }
        // Finds the first value that refers to an id the graph lacks, or the end iterator. Nulls
        // and primitives are passed over.
        auto dangling = [this](const Object& object)
        {
            return std::find_if(object.values.begin(), object.values.end(),
                                [this](const Value& value) {
                                    return value.kind == Value::Kind::Object &&
                                           graph.Find(value.id) == nullptr;
                                });
        };
        // This scan settles the normal case, so the table is copied and sorted on failure alone.
        if (std::none_of(graph.objects.begin(), graph.objects.end(),
                         [&](const Object& object) { return dangling(object) != object.values.end(); }))
        {
            return;
        }
        // The fault reported is the first in the order of object ids.
        std::vector<std::pair<std::int32_t, std::size_t>> byId(graph.positions.begin(),
                                                               graph.positions.end());
        // The hash map has no dependable order; sorting makes the reported fault the same on each
        // run. Ids are unique, so they alone decide the order.
        std::sort(byId.begin(), byId.end());
        for (const auto& [id, position] : byId)
        {
            const Object& object = graph.objects[position];
            const auto value = dangling(object);
            if (value != object.values.end())
            {
                in.Fail("dangling reference to object id " + std::to_string(value->id), value->offset);
            }
        }
    }

    ByteReader in;
    const AllowList& allowed;
    Graph graph;
    std::map<std::int32_t, std::string> libraries;
    // Keyed by the id of the object whose record spelled the layout out. Shared ownership keeps a
    // layout alive in its objects after the reader is gone.
    std::map<std::int32_t, std::shared_ptr<const ClassLayout>> layouts;
    std::int64_t elementsLeft = Limits::maxArrayElements;
};

} // namespace

// The graph owns its strings and layouts, so neither argument has to outlive the call.
Graph ReadGraph(std::span<const std::uint8_t> bytes, const AllowList& allowed)
{
    return GraphReader(bytes, allowed).Run();
}

} // namespace Platform::Nrbf
