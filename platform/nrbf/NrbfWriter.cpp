// Writes the layout of a standard .NET writer: the root class first, every
// referenced class and array after it in the order first referenced, strings
// and enums inline, a library record before the first record that needs it,
// and a layout written once per class and reused by id after that.
#include "platform/nrbf/Nrbf.h"
#include "platform/nrbf/NrbfBytes.h"

#include <deque>
#include <map>
#include <string>
#include <unordered_map>

namespace Platform::Nrbf
{

namespace
{

using Kind = TypeInfo::Kind;

// An optional slot is declared exactly like the slot of its plain type. Whether a value is present
// shows only later, in the value itself, where an absent one becomes a null record.
const TypeInfo& Unwrap(const TypeInfo& type)
{
    return type.kind == Kind::Optional ? type.element() : type;
}

// Holds the state of one file: the output, the id counter and the tables of what is already
// written. Nothing is reset, so an instance serves one Run. The queue keeps plain pointers into
// the caller's objects, so the whole graph must stay alive and unchanged until Run returns.
class GraphWriter
{
public:
    std::vector<std::uint8_t> Run(const TypeInfo& type, const void* root)
    {
        if (type.kind != Kind::Class)
        {
            throw Error("the root of a file must be a class");
        }
        out.U8(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
        out.I32(1);  // Root id.
        out.I32(-1); // Header id.
        out.I32(1);  // Major version.
        out.I32(0);  // Minor version.
        // The counter still stands at 1, so the root gets the id announced in the header. The
        // argument is evaluated before WriteClass writes anything, so a library the root needs
        // gets 2 or higher.
        WriteClass(nextId++, type, root);
        while (!queue.empty())
        {
            // Copied because pop_front destroys the entry. Writing a record may queue more, so the
            // loop ends only when the last record has added nothing.
            const Pending pending = queue.front();
            queue.pop_front();
            if (pending.isArray)
            {
                WriteArray(pending.id, *pending.type, pending.object);
            }
            else
            {
                WriteClass(pending.id, *pending.type, pending.object);
            }
        }
        out.U8(static_cast<std::uint8_t>(RecordType::MessageEnd));
        return out.Take();
    }

private:
    // A list passes through the queue twice: first for its class record, then, with isArray set,
    // for its backing array. Both entries carry the list's type and the list itself, from which
    // WriteArray reads the elements.
    struct Pending
    {
        std::int32_t id = 0;
        const TypeInfo* type = nullptr;
        const void* object = nullptr;
        bool isArray = false;
    };

    // The declared type of a member or of an array's elements.
    struct Slot
    {
        BinaryType binaryType = BinaryType::Object;
        PrimitiveType primitive = PrimitiveType::Null;
        std::string typeName;
        std::string library;
    };

    static Slot SlotOf(const TypeInfo& declared)
    {
        const TypeInfo& type = Unwrap(declared);
        Slot slot;
        switch (type.kind)
        {
        case Kind::Primitive:
            slot.binaryType = BinaryType::Primitive;
            slot.primitive = type.primitive;
            break;
        case Kind::String:
            slot.binaryType = BinaryType::String;
            break;
        case Kind::List:
            slot.binaryType = BinaryType::SystemClass;
            slot.typeName = FullName(type);
            break;
        default:
            // Classes and enums are declared by name plus library, so a record with such a slot
            // can go out only after Library has been called for it.
            slot.binaryType = BinaryType::Class;
            slot.typeName = type.name;
            slot.library = type.library;
            break;
        }
        return slot;
    }

    // The declared type of a list's backing array, an array of `element`.
    static Slot ArraySlotOf(const TypeInfo& element)
    {
        // The element's slot already holds what the array's needs: a list of int32 keeps its
        // primitive type and becomes PrimitiveArray, while a list of class T keeps T's library and
        // becomes "T[]".
        Slot slot = SlotOf(element);
        switch (slot.binaryType)
        {
        case BinaryType::Primitive:
            slot.binaryType = BinaryType::PrimitiveArray;
            break;
        case BinaryType::String:
            slot.binaryType = BinaryType::StringArray;
            break;
        default:
            slot.typeName += "[]";
            break;
        }
        return slot;
    }

    // Returns the id of a library, writing its record on first use. As that puts bytes into the
    // output, it must be called between records or values, never after a record's first byte and
    // before its layout is complete.
    std::int32_t Library(const std::string& name)
    {
        const auto found = libraries.find(name);
        if (found != libraries.end())
        {
            return found->second;
        }
        const std::int32_t id = nextId++;
        libraries.emplace(name, id);
        out.U8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
        out.I32(id);
        out.String(name);
        return id;
    }

    void WriteSlotInfo(const Slot& slot)
    {
        switch (slot.binaryType)
        {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            out.U8(static_cast<std::uint8_t>(slot.primitive));
            break;
        case BinaryType::SystemClass:
            out.String(slot.typeName);
            break;
        case BinaryType::Class:
            out.String(slot.typeName);
            // at() throws if the library has no id yet; PlanOf and WriteArray register it before
            // they let a slot get here.
            out.I32(libraries.at(slot.library));
            break;
        default:
            break;
        }
    }

    // Writes a run of absent elements in its shortest form and sets the caller's count back to
    // zero. A run of 1 takes one byte, 2 to 255 take a record with a one-byte count, and 256 or
    // more a four-byte count. Zero writes nothing, so it can be called before every element.
    void WriteNulls(std::int64_t& count)
    {
        if (count == 1)
        {
            out.U8(static_cast<std::uint8_t>(RecordType::ObjectNull));
        }
        else if (count > 1 && count < 256)
        {
            out.U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
            out.U8(static_cast<std::uint8_t>(count));
        }
        else if (count >= 256)
        {
            out.U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
            out.I32(static_cast<std::int32_t>(count));
        }
        count = 0;
    }

    // Hands out the id now and leaves the record for later, so the caller can write a reference to
    // something not yet in the file. Objects are not compared by address: each call leads to a
    // record of its own.
    std::int32_t Schedule(const TypeInfo& type, const void* object, bool isArray)
    {
        const std::int32_t id = nextId++;
        queue.push_back(Pending{id, &type, object, isArray});
        return id;
    }

    void WriteReference(std::int32_t id)
    {
        out.U8(static_cast<std::uint8_t>(RecordType::MemberReference));
        out.I32(id);
    }

    // A member or array element whose slot is not primitive: null, an
    // inline string or enum, or a reference to a class or list written later.
    void WriteValue(const TypeInfo& type, const void* value)
    {
        switch (type.kind)
        {
        case Kind::Primitive:
            out.Raw(type.load(value), PrimitiveSize(type.primitive));
            break;
        case Kind::String:
            out.U8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
            // The id is used up although this writer never refers back to it; equal strings are
            // written out in full each time.
            out.I32(nextId++);
            out.String(*static_cast<const std::string*>(value));
            break;
        case Kind::Optional:
            if (type.hasValue(value))
            {
                WriteValue(type.element(), type.value(value));
            }
            else
            {
                out.U8(static_cast<std::uint8_t>(RecordType::ObjectNull));
            }
            break;
        // Enums are value types: nested in place under a negative id.
        case Kind::Enum:
            // The negated id still consumes a number from the shared counter: with nextId at 5 the
            // enum becomes -5 and the next object 6.
            WriteClass(-nextId++, type, value);
            break;
        case Kind::Class:
        case Kind::List:
            WriteReference(Schedule(type, value, false));
            break;
        }
    }

    // What writing a record of one type needs, worked out on its first
    // record: the class name, member names and slots, and the layout id to
    // reuse once its layout is written.
    struct Plan
    {
        std::string name;
        std::vector<std::string> names;
        std::vector<Slot> slots;
        bool isSystem = false;
        std::int32_t library = 0;
        std::int32_t layout = 0;
    };

    // Builds the plan on the first request and also writes the library records it calls for, so it
    // must run before the first byte of the record. The returned reference stays valid while plans
    // grows, because an unordered_map does not move its elements.
    Plan& PlanOf(const TypeInfo& type)
    {
        const auto found = plans.find(&type);
        if (found != plans.end())
        {
            return found->second;
        }
        Plan plan;
        if (type.kind == Kind::List)
        {
            // The order must match WriteListMembers, which writes the values without names.
            plan.names = {"_items", "_size", "_version"};
            plan.slots = {ArraySlotOf(type.element()), SlotOf(TypeOf<std::int32_t>()),
                          SlotOf(TypeOf<std::int32_t>())};
        }
        else if (type.kind == Kind::Enum)
        {
            plan.names = {"value__"};
            plan.slots = {Slot{BinaryType::Primitive, type.primitive, {}, {}}};
        }
        else
        {
            for (const MemberInfo& member : type.members)
            {
                plan.names.push_back(member.name);
                plan.slots.push_back(SlotOf(member.type()));
            }
        }
        // A system type has no library record; its 0 is never written, as WriteClass leaves the
        // field out for such types.
        plan.isSystem = IsSystemType(type);
        // The libraries go out before the first record that needs them.
        plan.library = plan.isSystem ? 0 : Library(type.library);
        for (const Slot& slot : plan.slots)
        {
            if (!slot.library.empty())
            {
                Library(slot.library);
            }
        }
        plan.name = FullName(type);
        return plans.emplace(&type, std::move(plan)).first->second;
    }

    // Writes a class, list or enum record with its member values.
    void WriteClass(std::int32_t id, const TypeInfo& type, const void* object)
    {
        Plan& plan = PlanOf(type);
        // 0 can mean "no layout yet" because ids start at 1 and enums take negative ones, so no
        // record has id 0.
        if (plan.layout == 0)
        {
            // Types of one name (a list of T and of optional T) share a layout.
            const auto layout = layouts.find(plan.name);
            if (layout != layouts.end())
            {
                plan.layout = layout->second;
            }
        }
        if (plan.layout != 0)
        {
            out.U8(static_cast<std::uint8_t>(RecordType::ClassWithId));
            out.I32(id);
            out.I32(plan.layout);
        }
        else
        {
            // The first record of a name doubles as the layout for later ones. If an enum is first
            // written as -5, later enums of that name carry their own id followed by -5.
            plan.layout = id;
            layouts.emplace(plan.name, id);
            out.U8(static_cast<std::uint8_t>(plan.isSystem ? RecordType::SystemClassWithMembersAndTypes
                                                           : RecordType::ClassWithMembersAndTypes));
            out.I32(id);
            out.String(plan.name);
            out.I32(static_cast<std::int32_t>(plan.names.size()));
            for (const std::string& member : plan.names)
            {
                out.String(member);
            }
            // The format wants all type bytes together, then the extra details in the same order.
            // For an int32 and a string member that is two type bytes, then one byte for the
            // primitive type, since strings add no detail.
            for (const Slot& slot : plan.slots)
            {
                out.U8(static_cast<std::uint8_t>(slot.binaryType));
            }
            for (const Slot& slot : plan.slots)
            {
                WriteSlotInfo(slot);
            }
            if (!plan.isSystem)
            {
                out.I32(plan.library);
            }
        }
        if (type.kind == Kind::List)
        {
            WriteListMembers(type, object);
        }
        else if (type.kind == Kind::Enum)
        {
            out.Raw(type.load(object), PrimitiveSize(type.primitive));
        }
        else
        {
            for (const MemberInfo& member : type.members)
            {
                // The cast only suits the signature of access; the value is read, not changed.
                // Values follow in the order of type.members, the same order PlanOf used for the
                // names and slots.
                WriteValue(member.type(), member.access(const_cast<void*>(object)));
            }
        }
    }

    void WriteListMembers(const TypeInfo& type, const void* list)
    {
        const std::size_t size = type.size(list);
        // Lengths are signed 32-bit in the format. This check also covers the casts in WriteArray
        // and WriteNulls, since every array is scheduled from here.
        if (size > 0x7fffffffu)
        {
            throw Error("list too long to write");
        }
        if (size == 0)
        {
            // Empty lists of one type share one empty array, as a standard writer's do.
            const auto shared = emptyArrays.find(&type);
            if (shared != emptyArrays.end())
            {
                WriteReference(shared->second);
            }
            else
            {
                // The first empty list stands in for the later ones: WriteArray reads a length of
                // 0 from it. The key is the TypeInfo, so lists of T and of optional T get separate
                // empty arrays.
                const std::int32_t id = Schedule(type, list, true);
                emptyArrays.emplace(&type, id);
                WriteReference(id);
            }
        }
        else
        {
            WriteReference(Schedule(type, list, true));
        }
        out.I32(static_cast<std::int32_t>(size));
        out.I32(0); // Version: counts changes to a live list, meaningless in a file.
    }

    // Writes the backing array of a list, sized to its elements.
    void WriteArray(std::int32_t id, const TypeInfo& list, const void* object)
    {
        const TypeInfo& element = list.element();
        const std::int32_t length = static_cast<std::int32_t>(list.size(object));
        // The array record names the element type itself, without the "[]" that the list's _items
        // member declares.
        const Slot slot = SlotOf(element);
        if (slot.binaryType == BinaryType::Primitive)
        {
            out.U8(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
            out.I32(id);
            out.I32(length);
            out.U8(static_cast<std::uint8_t>(slot.primitive));
        }
        else if (slot.binaryType == BinaryType::String)
        {
            out.U8(static_cast<std::uint8_t>(RecordType::ArraySingleString));
            out.I32(id);
            out.I32(length);
        }
        else
        {
            // Must come before the record type below, or the library record would land inside the
            // array record.
            if (!slot.library.empty())
            {
                Library(slot.library);
            }
            out.U8(static_cast<std::uint8_t>(RecordType::BinaryArray));
            out.I32(id);
            out.U8(static_cast<std::uint8_t>(BinaryArrayType::Single));
            out.I32(1); // Rank.
            out.I32(length);
            out.U8(static_cast<std::uint8_t>(slot.binaryType));
            WriteSlotInfo(slot);
        }
        std::int64_t nulls = 0;
        for (std::int32_t i = 0; i < length; ++i)
        {
            const void* value = list.at(object, static_cast<std::size_t>(i));
            if (element.kind == Kind::Optional && !element.hasValue(value))
            {
                // Absent elements are only counted here and written as one run. For a, null, null,
                // b the output is a, one record with count 2, then b.
                ++nulls;
                continue;
            }
            WriteNulls(nulls);
            WriteValue(element, value);
        }
        // Writes a run that reaches the end of the array; without it the file would hold fewer
        // elements than the length states.
        WriteNulls(nulls);
    }

    ByteWriter out;
    // Shared by objects, arrays, strings, enums and libraries, so no two of them get the same
    // number. A root class with one enum of the same library uses 1, 2 for the library and -3.
    std::int32_t nextId = 1;
    std::map<std::string, std::int32_t> libraries;
    // Keyed by class name, whereas plans is keyed by TypeInfo, so two types with one name have two
    // plans but a single layout.
    std::map<std::string, std::int32_t> layouts;
    std::map<const TypeInfo*, std::int32_t> emptyArrays;
    std::unordered_map<const TypeInfo*, Plan> plans;
    std::deque<Pending> queue;
};

} // namespace

// A fresh writer for each call keeps ids and layouts of one file out of the next.
std::vector<std::uint8_t> WriteObject(const TypeInfo& type, const void* root)
{
    return GraphWriter().Run(type, root);
}

} // namespace Platform::Nrbf
