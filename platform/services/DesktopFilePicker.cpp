/*
 * Lets the player pick an audio file through a child dialog process or by dropping it on the
 * window, and reports one text to a named scene object. Show starts the child and queues a poll;
 * PollChild collects its output and exit status over later frames and passes the path to Accept.
 * Dropped files enter at Accept directly. Accept checks the file, copies it if asked and sends the
 * success or failure message. All of this shares one State, which queued polls and the drop
 * handler hold only weakly, so destroying the picker turns them into no-ops.
 */
#include "platform/services/DesktopFilePicker.h"

#include "platform/audio/AudioDecoder.h"
#include "platform/core/Log.h"
#include "platform/io/DataFolder.h"
#include "platform/io/FileSystem.h"
#include "platform/scene/Input.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "platform/services/SceneMessages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. Show passes it on so that the dialog inherits the
// environment, including the display settings.
extern char** environ;

namespace Platform
{

// Everything that must survive between frames. A child above 0 means a dialog is open; child and
// output are both -1 when there is none, and CloseChild resets them together. The request is kept
// because the answer arrives long after Show has returned.
struct DesktopFilePicker::State
{
    DesktopPickerSettings settings;
    std::string callbackObject;
    std::string successMethod = "OnPickerComplete";
    std::string failureMethod = "OnPickerFailure";
    PickRequest request;
    pid_t child = -1;
    int output = -1;
    std::string answer;
};

namespace
{

using State = DesktopFilePicker::State;

// Sends to the object and method names held at the time of the answer, so names changed while a
// dialog is open apply to that dialog too. Without an object name the answer is logged and
// dropped.
void Answer(const State& state, const std::string& method, const std::string& text)
{
    if (state.callbackObject.empty())
    {
        Log::Warning("DesktopFilePicker: no callback object for " + method);
        return;
    }
    SceneMessages::Send(state.callbackObject, method, text);
}

void Fail(const State& state, const std::string& text)
{
    Answer(state, state.failureMethod, text);
}

std::string Lower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of non-ASCII names can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Compares in lower case, so "Song.MP3" passes. A name without an extension gives an empty string
// and matches nothing.
bool AudioExtension(const std::filesystem::path& path)
{
    static const std::array<const char*, 4> extensions = {".mp3", ".ogg", ".wav", ".flac"};
    const std::string extension = Lower(path.extension().string());
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* known) { return extension == known; });
}

// The decoder's recognition of the file's first bytes.
bool AudioContent(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> head(4096);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // Files shorter than 4096 bytes leave the tail of the buffer as zeros; cutting to the count
    // actually read keeps those out of the detection.
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return AudioDecoder::DetectFormat(head) != AudioFormat::Unknown;
}

// Copies until end of file and returns false on the first real error. EINTR only means a signal
// interrupted the call, so that call is repeated.
bool CopyBytes(int from, int to)
{
    std::array<char, 65536> buffer{};
    while (true)
    {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
        {
            return true;
        }
        if (got < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        ssize_t written = 0;
        // write may take fewer bytes than offered. If 65536 were read and 40000 written, the next
        // round offers the remaining 25536 from offset 40000.
        while (written < got)
        {
            const ssize_t put = ::write(to, buffer.data() + written, static_cast<std::size_t>(got - written));
            if (put < 0)
            {
                if (errno == EINTR)
                {
                    continue;
                }
                return false;
            }
            written += put;
        }
    }
}

// Copies source into folder under a name of its own; empty on failure with
// the reason in error.
std::filesystem::path CopyUnique(const std::filesystem::path& source, const std::filesystem::path& folder,
                                 std::string name, std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code)
    {
        error = "Cannot make the folder for picked files";
        return {};
    }
    // Only the last path component counts, so "../x/song.mp3" becomes "song.mp3" and cannot lead
    // out of the folder. An empty result, as from an empty name or "x/", falls back to the
    // source's own name.
    std::filesystem::path wanted = std::filesystem::path(name).filename();
    if (wanted.empty() || wanted == "." || wanted == "..")
    {
        wanted = source.filename();
    }
    const int input = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
    {
        error = "The file cannot be read";
        return {};
    }
    // The temporary file lies in the target folder because a hard link cannot cross file systems.
    // mkostemp replaces the X characters in place, so the string must be writable and afterwards
    // holds the real name.
    std::string temporary = (folder / ".pick-XXXXXX").string();
    const int output = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (output < 0)
    {
        ::close(input);
        error = "Cannot write in the folder for picked files";
        return {};
    }
    // fsync comes before the link, so the contents have been flushed by the time the final name
    // appears.
    const bool copied = CopyBytes(input, output) && ::fsync(output) == 0;
    ::close(input);
    // close can report a late write error, so its result counts towards success as well.
    const bool closed = ::close(output) == 0;
    std::filesystem::path target;
    if (copied && closed)
    {
        const std::string stem = wanted.stem().string();
        const std::string extension = wanted.extension().string();
        // Tries "song.mp3", then "song-1.mp3", up to "song-9999.mp3". Only a taken name leads to
        // another attempt; any other error ends the loop with target still empty, which is
        // reported as a failure.
        for (int attempt = 0; attempt < 10000 && target.empty(); ++attempt)
        {
            const std::filesystem::path candidate =
                folder / (attempt == 0 ? wanted.string() : stem + "-" + std::to_string(attempt) + extension);
            if (!IsInsideFolder(folder, candidate))
            {
                break;
            }
            // link never replaces: a taken name fails with EEXIST.
            if (::link(temporary.c_str(), candidate.c_str()) == 0)
            {
                // The file now has two names. The unlink after the loop removes the temporary one
                // and leaves the data under this one; when no link was made, it discards the copy.
                target = candidate;
            }
            else if (errno != EEXIST)
            {
                break;
            }
        }
    }
    ::unlink(temporary.c_str());
    if (target.empty())
    {
        error = "The file could not be copied";
    }
    return target;
}

// The common end of both ways of picking. The checks run from cheap to costly: file type and
// access, then extension, then content. Each path through here sends exactly one answer.
void Accept(const State& state, const std::filesystem::path& path, bool copyToLocal,
            const std::string& copyName)
{
    std::error_code code;
    // The error_code overload reports a failed lookup as false instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, code) || ::access(path.c_str(), R_OK) != 0)
    {
        Fail(state, "The file cannot be read: " + path.filename().string());
        return;
    }
    if (!AudioExtension(path) || !AudioContent(path))
    {
        Fail(state, "Not an audio file: " + path.filename().string());
        return;
    }
    if (!copyToLocal)
    {
        Answer(state, state.successMethod, path.string());
        return;
    }
    const std::filesystem::path folder =
        (state.settings.dataFolder.empty() ? DataFolder::Path() : state.settings.dataFolder) / "picked";
    std::string error;
    const std::filesystem::path copy = CopyUnique(path, folder, copyName, error);
    if (copy.empty())
    {
        Fail(state, error);
        return;
    }
    Answer(state, state.successMethod, copy.string());
}

// Takes whatever the child has written so far. Show makes the pipe non-blocking, so an empty pipe
// ends the loop with an error instead of stalling the frame; end of file ends it too.
void ReadAvailable(State& state)
{
    std::array<char, 4096> buffer{};
    while (state.output >= 0)
    {
        const ssize_t got = ::read(state.output, buffer.data(), buffer.size());
        if (got > 0)
        {
            // A path is short; a dialog that writes more is not a dialog.
            if (state.answer.size() < 65536)
            {
                state.answer.append(buffer.data(), static_cast<std::size_t>(got));
            }
            continue;
        }
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        break;
    }
}

void CloseChild(State& state)
{
    if (state.output >= 0)
    {
        ::close(state.output);
        state.output = -1;
    }
    state.child = -1;
}

// One look at the child; true when it has ended and been answered.
bool PollChild(State& state)
{
    if (state.child < 0)
    {
        return true;
    }
    // Draining before the exit check keeps a child that has filled the pipe from waiting forever
    // to write.
    ReadAvailable(state);
    int status = 0;
    const pid_t ended = ::waitpid(state.child, &status, WNOHANG);
    if (ended == 0)
    {
        return false;
    }
    // The child may have written between the first read and its exit, so the rest is fetched
    // before the pipe is closed.
    ReadAvailable(state);
    // The child is forgotten before any answer goes out, so DialogOpen is already false when the
    // answer is sent.
    CloseChild(state);
    if (ended < 0 || !WIFEXITED(status))
    {
        Fail(state, "The file dialog failed");
        return true;
    }
    // Zenity exits with 1 when the dialog is cancelled or closed, which gets its own text.
    if (WEXITSTATUS(status) == 1)
    {
        Fail(state, "No file was chosen");
        return true;
    }
    if (WEXITSTATUS(status) != 0)
    {
        Fail(state, "The file dialog failed");
        return true;
    }
    // The program ends the path with a newline, which is cut off here. Without one, find returns
    // npos and substr keeps the whole text.
    std::string path = state.answer.substr(0, state.answer.find('\n'));
    Accept(state, path, state.request.copyToLocal, state.request.copyFileName);
    return true;
}

// Queues one look at the child and queues itself again while the child runs. The chain stops once
// the child has been answered or the picker is gone.
void SchedulePoll(const std::weak_ptr<State>& weak)
{
    MainThreadDispatcher::Enqueue(
        [weak]
        {
            const auto state = weak.lock();
            if (state && !PollChild(*state))
            {
                SchedulePoll(weak);
            }
        });
}

std::vector<std::string> DialogArguments(const State& state, const PickRequest& request)
{
    std::vector<std::string> arguments = state.settings.dialogCommand;
    arguments.push_back("--file-selection");
    arguments.push_back("--title=" + request.title);
    // rfind with position 0 tests only the start of the text, so "audio/mpeg" matches. The filter
    // merely helps the player choose; Accept still checks the file that comes back.
    if (request.fileType.rfind("audio/", 0) == 0)
    {
        arguments.push_back("--file-filter=Audio files | *.mp3 *.MP3 *.ogg *.OGG *.wav *.WAV *.flac *.FLAC");
    }
    return arguments;
}

} // namespace

DesktopFilePicker::DesktopFilePicker(DesktopPickerSettings settings) : state(std::make_shared<State>())
{
    state->settings = std::move(settings);
    std::weak_ptr<State> weak = state;
    // The handler captures a weak pointer, as a shared one stored in the global event would keep
    // the state alive.
    dropHandler = Input::OnFileDropped.Add(
        [weak](const std::string& path)
        {
            if (const auto picker = weak.lock())
            {
                Accept(*picker, path, true, "");
            }
        });
}

// Ends an open dialog without sending an answer. The drop handler goes first, and waiting for the
// child after SIGTERM leaves no zombie process.
DesktopFilePicker::~DesktopFilePicker()
{
    Input::OnFileDropped.Remove(dropHandler);
    // The test guards the kill: with -1 as the process id, kill would signal every process the
    // user may signal.
    if (state->child > 0)
    {
        ::kill(state->child, SIGTERM);
        int status = 0;
        ::waitpid(state->child, &status, 0);
    }
    CloseChild(*state);
}

bool DesktopFilePicker::DialogOpen() const
{
    return state->child > 0;
}

void DesktopFilePicker::SetCallbackObject(const std::string& objectName)
{
    state->callbackObject = objectName;
}

void DesktopFilePicker::SetCallbackMethodSuccess(const std::string& method)
{
    state->successMethod = method;
}

void DesktopFilePicker::SetCallbackMethodFailure(const std::string& method)
{
    state->failureMethod = method;
}

void DesktopFilePicker::Show(const PickRequest& request)
{
    // A dialog that has exited but not yet been polled is answered here, which makes room for the
    // new one. Only a child still running refuses the request.
    if (state->child > 0 && !PollChild(*state))
    {
        Fail(*state, "A file dialog is already open");
        return;
    }
    std::vector<std::string> arguments = DialogArguments(*state, request);
    if (arguments.empty())
    {
        Fail(*state, "No file dialog program: install the package zenity");
        return;
    }
    // These pointers refer into the strings of arguments, which must therefore stay unchanged
    // until the spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the child. The dup2 action below gives it a copy
    // as standard output, and that copy does not inherit the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        Fail(*state, "The file dialog cannot be started");
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = -1;
    // Searches PATH and starts the program without a shell, so quotes or spaces in the title need
    // no escaping. Errors come back as the return value, not in errno.
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0)
    {
        ::close(pipeEnds[0]);
        Fail(*state, "No file dialog program (" + arguments.front() + "): install the package zenity");
        return;
    }
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    state->child = child;
    state->output = pipeEnds[0];
    // Text left from the previous dialog would otherwise stand in front of the new path.
    state->answer.clear();
    state->request = request;
    SchedulePoll(state);
}

} // namespace Platform
