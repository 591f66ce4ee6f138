#pragma once
// HelperRuntime: the phone side's small helper classes, reached by static
// calls.
//
// FindClass gives the class of that name or throws HelperError when the
// runtime has none. A class answers static calls with typed arguments (texts,
// flags, 32-bit integers and handles of phone-side objects); CallText gives
// back text. A failure inside a class reaches the caller as HelperError with
// the class's message. The host activity and the application context are
// handles of the phone side; a runtime without them gives none.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace Platform
{

class HelperError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A handle of an object of the phone side (0 is none).
struct HelperObject
{
    std::uint64_t id = 0;

    bool operator==(const HelperObject&) const = default;
};

using HelperArgument = std::variant<std::string, bool, std::int32_t, HelperObject>;
using HelperArguments = std::vector<HelperArgument>;

class HelperClass
{
public:
    virtual ~HelperClass() = default;
    // Static calls; both throw HelperError on a failure of the class.
    virtual void Call(const std::string& method, const HelperArguments& arguments) = 0;
    virtual std::string CallText(const std::string& method, const HelperArguments& arguments) = 0;
};

class HelperRuntime
{
public:
    virtual ~HelperRuntime() = default;
    // Throws HelperError when there is no class of that name.
    virtual std::shared_ptr<HelperClass> FindClass(const std::string& name) = 0;
    // The activity the game runs in.
    virtual std::optional<HelperObject> CurrentActivity() = 0;
    // The application context of an activity.
    virtual std::optional<HelperObject> ApplicationContext(HelperObject activity) = 0;
    // The package name of a context.
    virtual std::string PackageName(HelperObject context) = 0;
};

} // namespace Platform
