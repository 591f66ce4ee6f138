// Binds a record graph to C++ objects through their descriptions. The graph
// is already checked for structure; here every value is checked against the
// C++ type it lands in, and the work is bounded so that shared references
// cannot expand a small file into a huge result.
#include "platform/nrbf/Nrbf.h"

#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace Platform::Nrbf
{

namespace
{

using Kind = TypeInfo::Kind;

// BindEnum uses this to refuse an enum whose stored number is of any other primitive type.
bool IsIntegral(PrimitiveType type)
{
    switch (type)
    {
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
        return true;
    default:
        return false;
    }
}

bool IsSigned(PrimitiveType type)
{
    return type == PrimitiveType::SByte || type == PrimitiveType::Int16 || type == PrimitiveType::Int32 ||
           type == PrimitiveType::Int64;
}

// Whether integral bits of type `from` hold a value that type `to` can hold,
// and if so the bits of that value in `to`.
bool ConvertIntegral(std::uint64_t bits, PrimitiveType from, PrimitiveType to, std::uint64_t& converted)
{
    // Bits above the source width are expected to be zero; the range test for non-negative values
    // compares the whole word.
    const unsigned fromBits = static_cast<unsigned>(8 * PrimitiveSize(from));
    const unsigned toBits = static_cast<unsigned>(8 * PrimitiveSize(to));
    // The top bit of the source width is the sign. SByte 0xFE is extended to -2, which fits Int16
    // and comes out as 0xFFFE.
    const bool negative = IsSigned(from) && ((bits >> (fromBits - 1)) & 1) != 0;
    if (negative)
    {
        // Sign-extend, then the value must fit a signed target.
        const std::uint64_t extended = fromBits == 64 ? bits : (bits | (~std::uint64_t{0} << fromBits));
        const std::int64_t value = static_cast<std::int64_t>(extended);
        // The 64-bit case stands apart because negating 1 << 63 would overflow.
        const std::int64_t minimum =
            toBits == 64 ? std::numeric_limits<std::int64_t>::min() : -(std::int64_t{1} << (toBits - 1));
        if (!IsSigned(to) || value < minimum)
        {
            return false;
        }
        // Cuts the sign extension back to the target's width. A shift by 64 is undefined, so a
        // 64-bit target takes the extended bits whole.
        converted = toBits == 64 ? extended : (extended & ((std::uint64_t{1} << toBits) - 1));
        return true;
    }
    // A signed target gives one bit to the sign: Byte 200 is refused for SByte (200 >= 128) but
    // fits Int16. For UInt64 every value fits, and the test is skipped since the shift would be
    // undefined.
    const unsigned valueBits = IsSigned(to) ? toBits - 1 : toBits;
    if (valueBits < 64 && bits >= (std::uint64_t{1} << valueBits))
    {
        return false;
    }
    converted = bits;
    return true;
}

// Walks a type description and the record graph side by side and writes each value straight into
// the C++ object. Bind picks the handler for a type's kind, and the handlers call Bind again for
// members and elements. The budget and the caches last for the Binder's lifetime, so one Binder
// serves one read.
class Binder
{
public:
    explicit Binder(const Graph& graph) : graph(graph)
    {
        // The allowance grows with the input, plus a fixed floor so that small files are not
        // starved. It is signed so that Spend can see it fall below zero.
        budget = static_cast<std::int64_t>(graph.inputSize) * Limits::bindBytesPerInputByte +
                 Limits::bindBytesFloor;
    }

    void BindRoot(const TypeInfo& type, void* root)
    {
        // The root is wrapped as an ordinary object reference, so it passes the same class check
        // as a nested object.
        Value value;
        value.kind = Value::Kind::Object;
        value.id = graph.rootId;
        Bind(type, value, root, 0, Where{type.name, "root"});
    }

private:
    // Where a value sits, for messages: the owning class and the member.
    struct Where
    {
        // Held by reference: the string must outlive the bind it describes. Callers pass a name
        // owned by a TypeInfo or by canonicalNames.
        const std::string& owner;
        std::string_view member;
    };

    [[noreturn]] static void Mismatch(const Where& where, const std::string& expected,
                                      const std::string& found)
    {
        throw Error("'" + where.owner + "." + std::string(where.member) + "': expected " + expected +
                    ", found " + found);
    }

    std::string Describe(const Value& value) const
    {
        switch (value.kind)
        {
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Primitive:
            return std::string(PrimitiveTypeName(value.primitive));
        case Value::Kind::Object:
            break;
        }
        const Object& object = graph.At(value.id);
        switch (object.kind)
        {
        case Object::Kind::String:
            return "a string";
        case Object::Kind::Array:
            return "an array";
        case Object::Kind::Class:
            break;
        }
        // This is the name as the file spells it, not the canonical form used for comparing.
        return "'" + object.layout->name + "'";
    }

    // Callers charge before they copy or append, so the limit stops the work rather than reporting
    // it afterwards. Spending the budget down to exactly 0 is still allowed.
    void Spend(std::int64_t cost)
    {
        budget -= cost;
        if (budget < 0)
        {
            throw Error("object graph too large: shared references expand beyond the limit");
        }
    }

    // What binding objects of one layout into one C++ type needs, worked out
    // once for each pair: whether the class names agree, the member each
    // value lands in (classes), and where the fixed members of lists and
    // enums stand.
    struct Plan
    {
        // When false the object is refused by ClassOf and the rest of the plan goes unused.
        bool sameClass = false;
        // Parallel to the layout's memberNames; nullptr marks a value to skip. Stays empty unless
        // the type is a class.
        std::vector<const MemberInfo*> members;
        // The three indexes below stay npos when the layout has no member of that name.
        std::size_t items = npos;
        std::size_t size = npos;
        std::size_t number = npos;
    };
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Cached by the description's address, so a TypeInfo must stay in place while the Binder is in
    // use. The returned reference survives later insertions, because unordered_map does not move
    // its elements.
    const std::string& Canonical(const TypeInfo& type)
    {
        auto found = canonicalNames.find(&type);
        if (found == canonicalNames.end())
        {
            found = canonicalNames.emplace(&type, CanonicalName(type)).first;
        }
        return found->second;
    }

    static std::size_t IndexOf(const ClassLayout& layout, std::string_view name)
    {
        for (std::size_t i = 0; i < layout.memberNames.size(); ++i)
        {
            if (layout.memberNames[i] == name)
            {
                return i;
            }
        }
        return npos;
    }

    // Objects that share a layout share the plan, so names are matched once rather than for each
    // object. The handlers hold the returned reference while nested binds add more plans; that
    // works because std::map leaves existing nodes where they are. A container that moves its
    // elements would leave them dangling.
    const Plan& PlanOf(const ClassLayout& layout, const TypeInfo& type)
    {
        const auto key = std::pair{&layout, &type};
        const auto found = plans.find(key);
        if (found != plans.end())
        {
            return found->second;
        }
        Plan plan;
        plan.sameClass = layout.canonicalName == Canonical(type);
        if (type.kind == Kind::Class)
        {
            // A member the file repeats lands in the first of the type's
            // members of that name; one the type lacks lands nowhere.
            for (const std::string& name : layout.memberNames)
            {
                const MemberInfo* target = nullptr;
                for (const MemberInfo& member : type.members)
                {
                    if (member.name == name)
                    {
                        target = &member;
                        break;
                    }
                }
                // Pushed even when null, to keep the indexes in step with the object's values.
                plan.members.push_back(target);
            }
        }
        plan.items = IndexOf(layout, "_items");
        plan.size = IndexOf(layout, "_size");
        plan.number = IndexOf(layout, "value__");
        return plans.emplace(key, std::move(plan)).first->second;
    }

    // Relies on an object having one value for each member name of its layout, since the index
    // came from those names.
    static const Value* MemberAt(const Object& object, std::size_t index)
    {
        return index == npos ? nullptr : &object.values[index];
    }

    // The object a value refers to when it is of `kind`, else nullptr.
    const Object* ObjectIf(const Value& value, Object::Kind kind) const
    {
        if (value.kind != Value::Kind::Object)
        {
            return nullptr;
        }
        const Object& object = graph.At(value.id);
        return object.kind == kind ? &object : nullptr;
    }

    // The object a value refers to, which must be of `kind`.
    const Object& ObjectOf(const Value& value, Object::Kind kind, std::string_view expected,
                           const Where& where)
    {
        const Object* object = ObjectIf(value, kind);
        if (object == nullptr)
        {
            // Mismatch throws, so the pointer is not null below.
            Mismatch(where, std::string(expected), Describe(value));
        }
        return *object;
    }

    // The class object a value refers to, which must be of the type's class,
    // with the plan for binding it.
    std::pair<const Object&, const Plan&> ClassOf(const Value& value, const TypeInfo& type,
                                                  const Where& where)
    {
        // The expected name is built only for the message.
        const Object* object = ObjectIf(value, Object::Kind::Class);
        // The layout is read only once the object is known to be a class.
        const Plan* plan = object != nullptr ? &PlanOf(*object->layout, type) : nullptr;
        if (plan == nullptr || !plan->sameClass)
        {
            Mismatch(where, "'" + Canonical(type) + "'", Describe(value));
        }
        return {*object, *plan};
    }

    // `out` must point to a live object of the C++ type that `type` describes. Values are written
    // as they are met, so an Error part-way leaves the earlier ones in place.
    void Bind(const TypeInfo& type, const Value& value, void* out, int depth, const Where& where)
    {
        // Every call costs at least 1, so even empty objects reached again and again through
        // shared references use up the budget.
        Spend(1);
        // This also ends a cycle in the graph: each trip round it passes a class member and goes
        // one deeper, until the limit throws.
        if (depth > Limits::maxDepth)
        {
            throw Error("objects nested deeper than " + std::to_string(Limits::maxDepth));
        }
        // Handled before the switch because a null is accepted here, while the other kinds refuse
        // one as a mismatch. The content is bound at the same depth, as the wrapper adds no
        // nesting to the file.
        if (type.kind == Kind::Optional)
        {
            if (value.kind == Value::Kind::Null)
            {
                type.reset(out);
            }
            else
            {
                Bind(type.element(), value, type.emplace(out), depth, where);
            }
            return;
        }
        switch (type.kind)
        {
        case Kind::Primitive:
            // The types must be identical, with no widening: an Int32 in the file is refused for
            // an Int64 member. Enums are looser, see BindEnum.
            if (value.kind != Value::Kind::Primitive || value.primitive != type.primitive)
            {
                Mismatch(where, std::string(PrimitiveTypeName(type.primitive)), Describe(value));
            }
            type.store(out, value.bits);
            break;
        case Kind::String:
        {
            const Object& text = ObjectOf(value, Object::Kind::String, "a string", where);
            // The text is copied for each reference to it, so each pays: a string of 1000 bytes
            // shared by 50 members costs 50,000 besides the calls.
            Spend(static_cast<std::int64_t>(text.text.size()));
            *static_cast<std::string*>(out) = text.text;
            break;
        }
        case Kind::Enum:
            BindEnum(type, value, out, where);
            break;
        case Kind::Class:
            BindClass(type, value, out, depth, where);
            break;
        case Kind::List:
            BindList(type, value, out, depth, where);
            break;
        // Already dealt with above; listed to complete the switch.
        case Kind::Optional:
            break;
        }
    }

    // An enum arrives as a class object whose number sits in value__. Its integral type may differ
    // from the C++ one as long as the value fits: Int32 3 lands in a Byte enum as 3, while Int32
    // 300 is refused.
    void BindEnum(const TypeInfo& type, const Value& value, void* out, const Where& where)
    {
        const auto [object, plan] = ClassOf(value, type, where);
        const Value* number = MemberAt(object, plan.number);
        std::uint64_t bits = 0;
        if (number == nullptr || number->kind != Value::Kind::Primitive || !IsIntegral(number->primitive) ||
            !ConvertIntegral(number->bits, number->primitive, type.primitive, bits))
        {
            throw Error("'" + where.owner + "." + std::string(where.member) + "': invalid value of enum '" +
                        type.name + "'");
        }
        type.store(out, bits);
    }

    // Goes through the members in the file's order, not the type's. A member the file lacks is
    // therefore never touched and keeps its constructed value, and when the file repeats a name
    // the later value is bound over the earlier one.
    void BindClass(const TypeInfo& type, const Value& value, void* out, int depth, const Where& where)
    {
        const auto [object, plan] = ClassOf(value, type, where);
        for (std::size_t i = 0; i < plan.members.size(); ++i)
        {
            // A skipped value is not looked at, so neither its type nor what it refers to can
            // cause an error here.
            if (const MemberInfo* member = plan.members[i])
            {
                Bind(member->type(), object.values[i], member->access(out), depth + 1,
                     Where{type.name, member->name});
            }
        }
    }

    void BindList(const TypeInfo& type, const Value& value, void* out, int depth, const Where& where)
    {
        // A reference into the cache, used as the owner name in messages while the elements below
        // are bound.
        const std::string& name = Canonical(type);
        const auto [object, plan] = ClassOf(value, type, where);
        const Value* items = MemberAt(object, plan.items);
        const Value* size = MemberAt(object, plan.size);
        if (items == nullptr || size == nullptr || size->kind != Value::Kind::Primitive ||
            size->primitive != PrimitiveType::Int32)
        {
            throw Error("'" + where.owner + "." + std::string(where.member) + "': malformed list");
        }
        // Narrowing to 32 bits first brings back the sign: 0xFFFFFFFF becomes -1 and is refused
        // below.
        const std::int64_t count = static_cast<std::int32_t>(static_cast<std::uint32_t>(size->bits));
        const Object* array = nullptr;
        // A null array is accepted as capacity 0. Only a count of 0 then passes the check, so the
        // loop never reaches the null pointer.
        if (items->kind != Value::Kind::Null)
        {
            array = &ObjectOf(*items, Object::Kind::Array, "an array", Where{name, "_items"});
        }
        // The array may be longer than the list: with 8 slots and _size 5, the first five are
        // bound and the other three ignored.
        const std::int64_t capacity = array == nullptr ? 0 : static_cast<std::int64_t>(array->values.size());
        if (count < 0 || count > capacity || (array != nullptr && array->rank != 1))
        {
            throw Error("'" + where.owner + "." + std::string(where.member) + "': list size " +
                        std::to_string(count) + " does not fit its array");
        }
        // Drops elements the constructor may have put there, which would otherwise stay in front
        // of the file's. It comes after the checks, so a malformed list leaves the old content
        // alone.
        type.clear(out);
        const TypeInfo& element = type.element();
        // Elements count at the list's own depth: every cycle passes through
        // a class member, which counts.
        for (std::int64_t i = 0; i < count; ++i)
        {
            // Pays for the element's own storage before append creates it; Bind then charges for
            // the visit and for what the element holds. 100 elements of 16 bytes cost 1600 here
            // and at least 100 more in Bind.
            Spend(static_cast<std::int64_t>(element.byteSize));
            Bind(element, array->values[static_cast<std::size_t>(i)], type.append(out), depth,
                 Where{name, "_items"});
        }
    }

    // Not owned: the graph must outlive the Binder.
    const Graph& graph;
    std::int64_t budget = 0;
    std::unordered_map<const TypeInfo*, std::string> canonicalNames;
    std::map<std::pair<const ClassLayout*, const TypeInfo*>, Plan> plans;
};

// Follows the C++ description, not the file, so the input has no say in the result. `seen` ends
// the recursion for a type that contains itself, such as a class with a list of its own kind.
void CollectClasses(const TypeInfo& type, AllowList& allowed, std::set<const TypeInfo*>& seen)
{
    if (!seen.insert(&type).second)
    {
        return;
    }
    switch (type.kind)
    {
    case Kind::Class:
        allowed.insert(CanonicalName(type));
        for (const MemberInfo& member : type.members)
        {
            CollectClasses(member.type(), allowed, seen);
        }
        break;
    case Kind::Enum:
        allowed.insert(CanonicalName(type));
        break;
    case Kind::List:
        // A list is stored as a class object of its own, so its name is needed besides those of
        // its elements.
        allowed.insert(CanonicalName(type));
        CollectClasses(type.element(), allowed, seen);
        break;
    case Kind::Optional:
        // The wrapper has no class in the file, so only its content counts.
        CollectClasses(type.element(), allowed, seen);
        break;
    case Kind::Primitive:
    case Kind::String:
        break;
    }
}

} // namespace

AllowList AllowedClasses(const TypeInfo& type)
{
    AllowList allowed;
    std::set<const TypeInfo*> seen;
    CollectClasses(type, allowed, seen);
    return allowed;
}

// The allow-list is built first and the whole graph read before anything is bound, so a structural
// fault leaves root untouched. A fault found while binding may leave it partly filled; Read<T>
// then discards its local object.
void ReadObject(const TypeInfo& type, std::span<const std::uint8_t> bytes, void* root)
{
    if (type.kind != Kind::Class)
    {
        throw Error("the root of a file must be a class");
    }
    const Graph graph = ReadGraph(bytes, AllowedClasses(type));
    Binder(graph).BindRoot(type, root);
}

} // namespace Platform::Nrbf
