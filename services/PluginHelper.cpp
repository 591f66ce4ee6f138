/*
 * Answers questions about the platform and hands out handles to the Java side. HelperBridge::ajc
 * relies on Validate, which needs Activity, which reads through the one Cache of this file. Cache
 * and bridge each remember the runtime their handles came from and drop them when another is
 * bound, so a handle is not used with a runtime that did not make it.
 */
#include "services/PluginHelper.h"

#include "platform/core/Log.h"
#include "platform/services/Services.h"

namespace
{

// The cached handles and the runtime they came from.
struct Cache
{
    // Holding the runtime keeps it alive, so a new one cannot reuse its address and pass for it in
    // the comparison in CacheFor.
    std::shared_ptr<Platform::HelperRuntime> runtime;
    std::optional<Platform::HelperObject> activity;
    std::optional<Platform::HelperObject> context;
};

Cache& CacheFor(const std::shared_ptr<Platform::HelperRuntime>& runtime)
{
    static Cache cache;
    if (cache.runtime != runtime)
    {
        // Both handles go together: after a switch from runtime A to B, the first read of each
        // asks B.
        cache = {runtime, std::nullopt, std::nullopt};
    }
    return cache;
}

} // namespace

bool PluginHelper::IsAndroid()
{
    return Platform::Services::facts()->Platform() == Platform::PlatformKind::Android;
}

std::optional<Platform::HelperObject> PluginHelper::Activity()
{
    const auto runtime = Platform::Services::helpers();
    Cache& cache = CacheFor(runtime);
    if (!cache.activity)
    {
        cache.activity = runtime->CurrentActivity();
    }
    return cache.activity;
}

std::optional<Platform::HelperObject> PluginHelper::ActivityContext()
{
    const auto runtime = Platform::Services::helpers();
    // The context is derived from the activity, so that is fetched first; it fills the same static
    // cache that is read next.
    const auto activity = Activity();
    Cache& cache = CacheFor(runtime);
    if (!cache.context && activity)
    {
        cache.context = runtime->ApplicationContext(*activity);
    }
    return cache.context;
}

std::string PluginHelper::PackageName()
{
    if (!IsAndroid())
    {
        return "";
    }
    const auto context = ActivityContext();
    return context ? Platform::Services::helpers()->PackageName(*context) : "";
}

std::string PluginHelper::Authority()
{
    const std::string package = PackageName();
    // Package "a.b" gives "a.b.provider"; an empty one stays empty instead of becoming a bare
    // ".provider".
    return package.empty() ? "" : package + ".provider";
}

std::string PluginHelper::bundle()
{
    return Platform::Services::facts()->ApplicationIdentifier();
}

bool PluginHelper::Validate(const std::string& className)
{
    // The platform is tested first, so elsewhere the runtime is not asked for an activity.
    if (!IsAndroid() || !Activity())
    {
        return false;
    }
    try
    {
        const std::string answer =
            Platform::Services::helpers()->FindClass(className)->CallText("Validate", {});
        if (answer.empty())
        {
            Platform::Log::Info("[PluginHelper] " + answer);
            return false;
        }
        return true;
    }
    catch (const Platform::HelperError& error)
    {
        Platform::Log::Error(std::string("[PluginHelper] Validate ") + error.what());
        return false;
    }
}

std::shared_ptr<Platform::HelperClass> HelperBridge::ajc()
{
    const auto current = Platform::Services::helpers();
    // This comes before the handle test below, or a handle from the previous runtime would be
    // returned.
    if (current != runtime)
    {
        runtime = current;
        handle.reset();
    }
    if (!handle && PluginHelper::Validate(javaClass))
    {
        try
        {
            // Validate gives only yes or no and keeps no handle, so the class is looked up again
            // here. If that throws, handle stays null.
            handle = runtime->FindClass(javaClass);
        }
        catch (const Platform::HelperError& error)
        {
            Platform::Log::Error(std::string("[PluginHelper] Validate ") + error.what());
        }
    }
    return handle;
}
