/*
 * Carries a file request out to a picker and brings the answer back. PickFile returns nothing, so
 * the result comes later through the receiver registered in OnCreate, which chooses a handler by
 * method name. The handlers raise static events, so subscriptions are not tied to one component,
 * while the receiver lasts only from OnCreate to OnDestroy.
 */
#include "services/PickerHelper.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Services.h"

void PickerHelper::OnCreate()
{
    instance = this;
    const std::string objectName = gameObject().name();
    // The lambda captures this, so the registration must not outlive the component; the id kept
    // here is what OnDestroy gives back. A method name other than the two tested is ignored.
    receiver = Platform::SceneMessages::Register(objectName,
                                                 [this](const std::string& method, const std::string& text)
                                                 {
                                                     if (method == "OnPickerComplete")
                                                     {
                                                         OnPickerComplete(text);
                                                     }
                                                     else if (method == "OnPickerFailure")
                                                     {
                                                         OnPickerFailure(text);
                                                     }
                                                 });
    if (!PluginHelper::IsAndroid())
    {
        Platform::Services::picker()->SetCallbackObject(objectName);
    }
}

void PickerHelper::OnDestroy()
{
    Platform::SceneMessages::Unregister(receiver);
    // Another component may have put itself in instance since. If A is created, then B, destroying
    // A must leave B in place.
    if (instance == this)
    {
        instance = nullptr;
    }
}

void PickerHelper::PickFile(const std::string& title, const std::string& fileType, bool copyToLocal,
                            const std::string& fileNameCopyToLocal)
{
    // The receiver belongs to a component, so without one a request is dropped before any picker
    // opens.
    if (instance == nullptr)
    {
        return;
    }
    if (!PluginHelper::IsAndroid())
    {
        Platform::Services::picker()->Show({title, fileType, copyToLocal, fileNameCopyToLocal});
        return;
    }
    const auto picker = bridge.ajc();
    const auto activity = PluginHelper::Activity();
    // A missing class handle or activity ends the request quietly: neither event is raised, so
    // callers should not block waiting for an answer.
    if (!picker || !activity)
    {
        return;
    }
    try
    {
        picker->Call("Show", {*activity, title, fileType, copyToLocal, fileNameCopyToLocal});
    }
    catch (const Platform::HelperError& error)
    {
        // A failed call is logged only; OnPickFailed is raised just for failures reported through
        // the receiver.
        Platform::Log::Error(std::string("[PluginHelper] Show ") + error.what());
    }
}

void PickerHelper::SetListener()
{
    const auto picker = bridge.ajc();
    if (!picker)
    {
        return;
    }
    try
    {
        picker->Call("SetCallbackObject", {std::string("Picker")});
        picker->Call("SetCallbackMethodSuccess", {std::string("PickeCompleted")});
        picker->Call("SetCallbackMethodFailure", {std::string("PickerFailed")});
    }
    catch (const Platform::HelperError& error)
    {
        Platform::Log::Error(std::string("[PluginHelper] SetListener ") + error.what());
    }
}

void PickerHelper::OnPickerComplete(const std::string& path)
{
    if (OnPickCompleted.HasHandlers())
    {
        OnPickCompleted.Raise(path);
    }
    Platform::Log::Info("[PluginHelper] " + path);
}

void PickerHelper::OnPickerFailure(const std::string& text)
{
    if (OnPickFailed.HasHandlers())
    {
        OnPickFailed.Raise(text);
    }
    Platform::Log::Info("[PluginHelper] " + text);
}
