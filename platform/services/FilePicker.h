#pragma once
// FilePicker: the system's way of choosing a file, whose answer comes later
// as a scene message (SceneMessages.h) to the callback object: the success
// method with a path the game can read, or the failure method with a text
// to show.
#include <string>

namespace Platform
{

struct PickRequest
{
    std::string title;
    // A MIME type ("audio/*").
    std::string fileType;
    // Answer with a copy in the application's own folder.
    bool copyToLocal = false;
    // The copy's name; empty keeps the picked file's name.
    std::string copyFileName;
};

class FilePicker
{
public:
    virtual ~FilePicker() = default;
    virtual void Show(const PickRequest& request) = 0;
    virtual void SetCallbackObject(const std::string& objectName) = 0;
    virtual void SetCallbackMethodSuccess(const std::string& method) = 0;
    virtual void SetCallbackMethodFailure(const std::string& method) = 0;
};

} // namespace Platform
