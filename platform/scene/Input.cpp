/*
 * Holds one frame's input in file-level state and raises it to listeners. DropFile collects paths
 * until the next Deliver, which replaces the event list, raises the pointer events and then the
 * drops. The polling calls read that same list until it is replaced. Nothing here locks, so the
 * calls must share one thread.
 */
#include "platform/scene/Input.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace Platform
{

Event<const InputEvent&> Input::OnPointer;
Event<const std::string&> Input::OnFileDropped;

namespace
{

std::vector<InputEvent> frameEvents;
std::vector<std::string> droppedFiles;
Vector3 lastPointer = Vector3::Zero();

} // namespace

const std::vector<InputEvent>& Input::events()
{
    return frameEvents;
}

bool Input::GetBackKeyDown()
{
    return std::any_of(frameEvents.begin(), frameEvents.end(),
                       [](const InputEvent& event) { return event.kind == InputKind::BackKey; });
}

bool Input::GetPointerDown()
{
    return std::any_of(frameEvents.begin(), frameEvents.end(),
                       [](const InputEvent& event) { return event.kind == InputKind::PointerDown; });
}

Vector3 Input::pointerPosition()
{
    return lastPointer;
}

void Input::Deliver(std::vector<InputEvent> events)
{
    frameEvents = std::move(events);
    // Copy: a handler may not change this frame's list, but keep the raise
    // safe if the next frame's delivery happens from inside one.
    const std::vector<InputEvent> raised = frameEvents;
    for (const InputEvent& event : raised)
    {
        // The back key is not raised and is found only by polling. Skipping it here keeps its
        // unused position out of lastPointer.
        if (event.kind == InputKind::BackKey)
        {
            continue;
        }
        // Set before the raise, so a handler that asks for pointerPosition() gets the position of
        // its own event, not of the frame's last one.
        lastPointer = event.position;
        // Handlers are game code: a throw is logged and input goes on.
        try
        {
            OnPointer.Raise(event);
        }
        catch (const std::exception& error)
        {
            Log::Exception(std::string("Input::OnPointer: ") + error.what());
        }
    }
    const std::vector<std::string> dropped = std::move(droppedFiles);
    // Emptied before the raises, so a path dropped from inside a handler waits for the next
    // Deliver.
    droppedFiles.clear();
    for (const std::string& path : dropped)
    {
        try
        {
            OnFileDropped.Raise(path);
        }
        catch (const std::exception& error)
        {
            Log::Exception(std::string("Input::OnFileDropped: ") + error.what());
        }
    }
}

void Input::DropFile(std::string path)
{
    droppedFiles.push_back(std::move(path));
}

// Subscribers of both events stay registered.
void Input::Reset()
{
    frameEvents.clear();
    droppedFiles.clear();
    lastPointer = Vector3::Zero();
}

} // namespace Platform
