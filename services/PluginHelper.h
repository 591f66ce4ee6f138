#pragma once
// PluginHelper: the phone side's helper classes as the bridges see them.
//
// Validate(className) is true only on Android with a host activity, when the
// class's own Validate answers a non-empty text. The activity and the
// application context are asked for on first read and kept (a read that
// finds none asks again next time). Everything is read from the bound
// helper runtime (Platform::Services); a new runtime bound is asked afresh.
//
// HelperBridge is the pattern of every bridge: its class name, and the class
// handle made on first use once Validate succeeds; while validation fails
// the handle stays absent and the next use asks again. A bridge without its
// class does nothing.
#include "platform/services/HelperRuntime.h"

#include <memory>
#include <optional>
#include <string>

class PluginHelper
{
public:
    static bool Validate(const std::string& className);
    static std::optional<Platform::HelperObject> Activity();
    static std::optional<Platform::HelperObject> ActivityContext();
    // The context's package name on Android with a context, else "".
    static std::string PackageName();
    // PackageName + ".provider" on Android with a context, else "".
    static std::string Authority();
    // The application identifier.
    static std::string bundle();
    static bool IsAndroid();
};

class HelperBridge
{
public:
    explicit HelperBridge(const char* javaClass) : javaClass(javaClass) {}

    // The class handle, made on first use when the class validates; null
    // while it does not.
    std::shared_ptr<Platform::HelperClass> ajc();

    const char* const javaClass;

private:
    std::shared_ptr<Platform::HelperClass> handle;
    std::shared_ptr<Platform::HelperRuntime> runtime;
};
