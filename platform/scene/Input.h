#pragma once
// Input: the pointer and back-key events of the current frame, and the
// files dropped onto the window.
//
// The backend delivers the frame's events in the input phase (see
// Engine.h). Each pointer event is then raised on Input::OnPointer, in the
// order delivered, and the frame's events stay readable until the next input
// phase, so OnFrame hooks may poll them. A file dropped onto the window is
// handed over by the backend while it polls (DropFile) and raised on
// OnFileDropped in the same input phase, after the pointer events.
#include "platform/core/Event.h"
#include "platform/math/Math.h"

#include <string>
#include <vector>

namespace Platform
{

enum class InputKind
{
    PointerDown,
    PointerDrag,
    PointerUp,
    BackKey,
};

struct InputEvent
{
    InputKind kind = InputKind::PointerDown;
    // Screen position in pixels (z = 0); unused for the back key.
    Vector3 position = Vector3::Zero();
    int pointerId = 0;

    bool operator==(const InputEvent&) const = default;
};

class Input
{
public:
    // Raised in the input phase for every pointer event of the frame.
    static Event<const InputEvent&> OnPointer;
    // Raised in the input phase with the path of every file dropped.
    static Event<const std::string&> OnFileDropped;

    // A backend's drop of a file, raised in this frame's input phase.
    static void DropFile(std::string path);

    // The events of this frame, in order.
    static const std::vector<InputEvent>& events();
    // True when the frame holds a back-key press.
    static bool GetBackKeyDown();
    // True when the frame holds a pointer-down.
    static bool GetPointerDown();
    // The position of the last pointer event seen so far.
    static Vector3 pointerPosition();

private:
    friend class Engine;
    // The input phase: replaces the frame's events and raises OnPointer.
    static void Deliver(std::vector<InputEvent> frameEvents);
    static void Reset();
};

} // namespace Platform
