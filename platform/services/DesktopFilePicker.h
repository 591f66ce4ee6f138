#pragma once
// DesktopFilePicker: picking a file on the desktop, two ways.
//
// - Show runs the file dialog program (zenity --file-selection, with a
//   filter for the audio types when the request asks for "audio/...") as a
//   child process, without a shell. The frame loop never waits for it: the
//   child is polled once a frame, from the main-thread dispatcher, and its
//   answer is sent when it exits. A dialog closed without a choice is a
//   failure; so is a second Show while one is open, and a machine without
//   the program (the text names the package to install).
// - A file dropped onto the window (Input::OnFileDropped) is picked as if
//   chosen in a dialog asking for a local copy.
//
// What is picked must be a readable regular file with an audio extension
// (.mp3, .ogg, .wav, .flac) whose first bytes the audio decoder recognises;
// otherwise the answer is a failure. With copyToLocal the file is copied
// into "picked" inside the data folder, under its own name (or the copy name
// asked for, its file name part only) made unique with "-1", "-2"... when
// taken: the bytes go to a temporary file there that is then linked under
// the new name, which fails rather than replace anything, so no existing
// file is ever overwritten and a half copy is never seen under the name.
// The path handed on is the copy's.
#include "platform/core/Event.h"
#include "platform/services/FilePicker.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{

struct DesktopPickerSettings
{
    // The dialog program and its first arguments; the picker adds its own.
    std::vector<std::string> dialogCommand = {"zenity"};
    // Where "picked" is made; empty: the data folder at the time of the copy.
    std::filesystem::path dataFolder;
};

class DesktopFilePicker final : public FilePicker
{
public:
    explicit DesktopFilePicker(DesktopPickerSettings settings = {});
    // Ends a dialog still open.
    ~DesktopFilePicker() override;

    void Show(const PickRequest& request) override;
    void SetCallbackObject(const std::string& objectName) override;
    void SetCallbackMethodSuccess(const std::string& method) override;
    void SetCallbackMethodFailure(const std::string& method) override;

    // True while a dialog is open.
    bool DialogOpen() const;

    struct State;

private:
    std::shared_ptr<State> state;
    EventId dropHandler = 0;
};

} // namespace Platform
