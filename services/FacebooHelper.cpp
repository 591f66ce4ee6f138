/*
 * Brings the social service to the point where Activate can report the app as opened and switch on
 * its collection settings. OnCreate takes one of two routes: directly when the service is already
 * up, or through the initialisation task, whose continuation hands Activate to the main thread.
 */
#include "services/FacebooHelper.h"

#include "platform/core/Log.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "platform/services/Services.h"
#include "services/ServicesSettings.h"

namespace
{

void Activate()
{
    const auto social = Platform::Services::social();
    social->ActivateApp();
    social->SetAutoLogAppEvents(true);
    social->SetAdvertiserIdCollection(true);
    Platform::Log::Info("[FacebooHelper] Init: " + social->AppId());
}

} // namespace

FacebooHelper::FacebooHelper() : appId(ServicesSettings::Load().socialAppId)
{
}

void FacebooHelper::OnCreate()
{
    try
    {
        const auto social = Platform::Services::social();
        if (social->IsInitialized())
        {
            Activate();
            return;
        }
        social->Initialize(appId).ContinueWith(
            [](const Platform::Task<>& task)
            {
                if (!task.IsCompleted())
                {
                    const auto failures = task.FlattenedFailures();
                    // The list may be empty, and front() on an empty list is undefined, so the
                    // cause is added only when there is one.
                    Platform::Log::Info("[FacebooHelper] Init: not initialised" +
                                        (failures.empty() ? std::string() : ": " + failures.front().message));
                    return;
                }
                Platform::MainThreadDispatcher::Enqueue(
                    []
                    {
                        // Runs later from the dispatcher's queue, outside the try block of
                        // OnCreate, so it needs a handler of its own.
                        try
                        {
                            Activate();
                        }
                        catch (const std::exception& error)
                        {
                            Platform::Log::Exception(std::string("[FacebooHelper] ") + error.what());
                        }
                    });
            });
    }
    catch (const std::exception& error)
    {
        Platform::Log::Exception(std::string("[FacebooHelper] ") + error.what());
    }
}
