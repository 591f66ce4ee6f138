/*
 * Downloads, caches, loads and decodes files over several frames, and reads, writes and sets aside
 * record files in the data folder. The loaders are Steps coroutines that can run inside one
 * another; RunSteps wraps the outermost in a Routine and turns each wait into one frame. Getting a
 * file downloads it into the cache through a Transfer shared by path, then loads that cache file,
 * and the outcome reaches a callback as a value with a status. File names become data folder paths
 * through ResolveFileName, which refuses separators and links that lead outside. The transfer
 * registry and the network fields are shared without locks, so loaders must stay on the main
 * thread.
 */
#include "data/FileExtend.h"

#include "data/DateTimeConverter.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/core/BackgroundTasks.h"
#include "platform/core/Log.h"
#include "platform/image/ImageDecoder.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Resources.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Network.h"
#include "platform/net/Url.h"
#include "platform/scene/Time.h"
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

using Platform::AudioDecoder;
using Platform::AudioDecodeResult;
using Platform::AudioFormat;
using Platform::HttpRequest;
using Platform::ImageDecoder;
using Platform::ImageDecodeResult;
using Platform::Log;
using Platform::Routine;
using Platform::Time;

FileExtend* FileExtend::instance = nullptr;
// This flag and network below are snapshots, not live values: IsConnected refreshes both, while
// NetworkType refreshes network alone.
bool FileExtend::isConnected = false;
int FileExtend::network = 0;
Platform::Event<float> FileExtend::OnProcessChanged;

namespace
{

using Bytes = FileExtend::Bytes;
using AudioClipPtr = FileExtend::AudioClipPtr;
using TexturePtr = FileExtend::TexturePtr;
using SpritePtr = FileExtend::SpritePtr;
template <typename T> using Result = FileExtend::Result<T>;

// What a step yields: wait for the next frame.
struct WaitFrame
{
};

// A piece of a loader that runs inside the routine of the loader that uses
// it, so one loader can wait for another without a host of its own. Each
// co_yield waits one frame; Next runs up to the next wait.
class Steps
{
public:
    struct promise_type
    {
        // Holds an exception that escaped the body until Next, which was resuming it, throws it
        // again to its own caller. That is how a failure in an inner loader reaches the guard of
        // an outer one.
        std::exception_ptr error;

        Steps get_return_object() { return Steps(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Nothing of the body runs until the first Next. Steps functions therefore take their
        // arguments by value: a reference to a caller's temporary could be dead by the time the
        // body reads it.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Stopping at the end keeps the frame alive, so Next can still ask whether it is done and
        // read the stored error. The destructor of Steps then has to free the frame.
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(WaitFrame) noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    // The source is left with an empty handle, so exactly one object destroys the coroutine frame.
    Steps(Steps&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Steps& operator=(Steps&&) = delete;
    Steps(const Steps&) = delete;
    ~Steps()
    {
        if (handle)
        {
            // Destroying a frame that is still waiting runs the destructors of its locals.
            // Abandoning a loader in this way releases its request, its share of a Transfer and
            // any nested Steps.
            handle.destroy();
        }
    }

    // Runs to the next frame wait; false once the steps are over. An
    // exception of the steps comes out here.
    bool Next()
    {
        // Resuming a finished or empty coroutine is undefined behaviour, so further calls after
        // the end just answer false.
        if (!handle || handle.done())
        {
            return false;
        }
        handle.resume();
        if (handle.promise().error)
        {
            // The exchange clears the stored error, so it is thrown once; the body is finished by
            // then and a later Next returns false.
            std::rethrow_exception(std::exchange(handle.promise().error, {}));
        }
        return !handle.done();
    }

private:
    explicit Steps(std::coroutine_handle<promise_type> handle) : handle(handle) {}

    std::coroutine_handle<promise_type> handle;
};

// Joins the two kinds of coroutine. The Steps object lives in this routine's frame, so dropping
// the routine drops the whole chain of nested loaders, and a wait at whatever depth costs one
// frame here.
Routine RunSteps(Steps steps)
{
    while (steps.Next())
    {
        co_await Platform::NextFrame();
    }
}

// Callers may pass an empty callback; the load then still runs, but its outcome is dropped.
template <typename T> void Report(const Result<T>& result, T value, FileStatus status)
{
    if (result)
    {
        result(std::move(value), status);
    }
}

// Counts frame time while a transfer does not move; see the header.
class StallTimer
{
public:
    explicit StallTimer(float limit) : limit(limit) {}

    // One check per frame: true once the transfer has not moved for the limit.
    bool Stalled(const HttpRequest& request)
    {
        const float progress = request.Progress();
        const std::uint64_t bytes = request.BytesReceived();
        // Movement of either figure restarts the count, so a slow transfer that keeps moving does
        // not time out however long it takes. With a limit of 5 and frames of 0.1 s, about 50
        // frames in a row without movement are needed. Both figures start at zero, so a request
        // that never receives anything is counted from its first check.
        if (progress != lastProgress || bytes != lastBytes)
        {
            lastProgress = progress;
            lastBytes = bytes;
            counter = 0.0f;
            return false;
        }
        counter += Time::frameTime();
        return Time::Reached(counter, limit);
    }

private:
    float limit = 0.0f;
    float counter = 0.0f;
    float lastProgress = 0.0f;
    std::uint64_t lastBytes = 0;
};

bool FileExists(const std::string& path)
{
    // The error code overload makes a failed lookup read as "not there" instead of throwing. A
    // folder at the path also counts as not there.
    std::error_code code;
    return !path.empty() && std::filesystem::is_regular_file(path, code);
}

// What a request is made for: a plain path on the device becomes a file
// address; web and file addresses stay as they are, and anything else is
// refused by the request.
std::string RequestAddress(const std::string& url)
{
    if (Platform::UrlScheme(url).empty() && !url.empty() && url.front() == '/')
    {
        return Platform::FileUrl(url);
    }
    return url;
}

// The address a loader reads: the cache file when it exists, else the
// caller's. shown is the address as logged.
struct Source
{
    std::string shown;
    std::string address;
    std::string cachePath;
    bool fromCache = false;
};

Source UseCacheWhenPresent(const std::string& url, const std::string& fileName, const std::string& operation)
{
    Source source{url, RequestAddress(url), "", false};
    // An empty name skips the lookup, because FileNameToPath would log it as refused. A name that
    // is refused gives an empty path, which FileExists rejects, so the caller's own address stays
    // in use.
    const std::string cachePath = fileName.empty() ? "" : FileExtend::FileNameToPath(fileName);
    if (FileExists(cachePath))
    {
        source.shown = "file://" + cachePath;
        source.address = Platform::FileUrl(cachePath);
        source.cachePath = cachePath;
        source.fromCache = true;
        Log::Info("[FileHelper] " + operation + ": Change " + source.shown);
    }
    return source;
}

// With deleteIfError only the cache file the loader read itself goes, so
// that the next attempt downloads it again; a caller's address is never
// deleted.
void DeleteOwnCache(bool deleteIfError, const Source& source)
{
    if (deleteIfError && source.fromCache)
    {
        FileExtend::Delete(source.cachePath);
    }
}

std::string ClipName(const std::string& fileName)
{
    // Only the last part without its extension is kept: "song01.mp3" names the clip "song01".
    return std::filesystem::path(fileName).stem().string();
}

// Songs and pictures take a while to decode, so decoding is a background
// task while frames go on; the backend decides where it runs (on a thread,
// or headless as the next frame begins). Abandoning the routine waits for
// the decoder to finish.
template <typename Work> auto OffMainThread(Work work)
{
    return Platform::BackgroundTasks::Start(std::move(work));
}

Platform::BackgroundTask<AudioDecodeResult> DecodeAsync(Bytes bytes, std::string name, AudioFormat format)
{
    // The task owns its bytes and name, so the caller may release the request they came from while
    // the decoder is still working.
    return OffMainThread([bytes = std::move(bytes), name = std::move(name), format]
                         { return AudioDecoder::Decode(bytes, name, format); });
}

// One transfer into a cache file. Every download of that file that starts
// while it runs joins it rather than fetching the file again: each polls it
// once a frame, and whichever polls first in a frame moves it on, so the
// stall timer and the progress event count each frame once. The transfer
// lives as long as one download still waits for it; when the last one is
// abandoned the request goes, and its partial file with it.
class Transfer
{
public:
    // The transfer into path that is running now, if any.
    static std::shared_ptr<Transfer> Running(const std::string& path)
    {
        // The registry holds weak pointers, so an entry whose last download has gone locks to null
        // and counts as no running transfer.
        const auto found = Registry().find(path);
        return found == Registry().end() ? nullptr : found->second.lock();
    }

    // Starts the transfer of url into path; it is then joined by path.
    static std::shared_ptr<Transfer> Start(const std::string& url, const std::string& path, int timeOut)
    {
        // The constructor is private, which std::make_shared cannot reach, hence the direct new.
        auto transfer = std::shared_ptr<Transfer>(new Transfer(url, path, timeOut));
        // Registered before the request is made, so that if GetToFile throws, End finds the entry
        // and removes it. The caller then receives a transfer that is already over, and its first
        // Poll returns true with the status Exception.
        Registry()[path] = transfer;
        try
        {
            transfer->request = HttpRequest::GetToFile(RequestAddress(url), path);
        }
        catch (const std::exception& error)
        {
            transfer->End(FileStatus::Exception, error.what());
        }
        return transfer;
    }

    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() { Leave(); }

    // Moves the transfer on once per frame; true once it is over.
    bool Poll()
    {
        // The check of over must come first, since End has released the request by then and the
        // code below would use a null pointer. The frame number makes a second poll in the same
        // frame a plain read of the state.
        if (over || polledFrame == Time::frameCount())
        {
            return over;
        }
        polledFrame = Time::frameCount();
        try
        {
            // Completion is tested before the stall timer, so a transfer that finishes in the very
            // frame its limit would run out still counts as finished.
            if (request->IsDone())
            {
                if (request->Succeeded())
                {
                    Log::Info("Successfully downloaded and saved to " + path + "\n url: " + url);
                    End(FileStatus::Success, "");
                }
                else
                {
                    Log::Error("[FileHelper] DODownloadFile -> request error: " + request->Error() + " " +
                               url);
                    End(FileStatus::Fail, "");
                }
            }
            else if (timer.Stalled(*request))
            {
                Log::Error("[FileHelper] DODownloadFile -> TimeOut: " + path);
                End(FileStatus::TimeOut, "");
            }
            else
            {
                FileExtend::OnProcessChanged.Raise(request->Progress());
            }
        }
        catch (const std::exception& error)
        {
            End(FileStatus::Exception, error.what());
        }
        return over;
    }

    // Reads Download while the transfer runs; it holds a final status only once Poll has returned
    // true.
    FileStatus Status() const { return status; }
    // The cache file's path on success, else "".
    std::string Delivered() const { return status == FileStatus::Success ? path : std::string(); }

private:
    Transfer(std::string url, std::string path, int timeOut)
        : url(std::move(url)), path(std::move(path)), timer(static_cast<float>(timeOut))
    {
    }

    static std::map<std::string, std::weak_ptr<Transfer>>& Registry()
    {
        // Main thread only, as every loader.
        static std::map<std::string, std::weak_ptr<Transfer>> running;
        return running;
    }

    // Over: later downloads of the file find it cached or start afresh.
    void End(FileStatus ended, const std::string& exception)
    {
        // An empty message means the caller has already logged the outcome; only exceptions bring
        // their text here.
        if (!exception.empty())
        {
            Log::Error(exception);
        }
        status = ended;
        over = true;
        // Disposing of an unfinished request aborts it and deletes its partial file.
        request.reset();
        Leave();
    }

    void Leave()
    {
        const auto found = Registry().find(path);
        // Inside the destructor the weak pointer has already expired, so it cannot be compared
        // with this object, and an expired entry is removed as its own. A live entry that belongs
        // to another object is a newer transfer of the same file, started after this one ended,
        // and must stay registered.
        if (found != Registry().end() && (found->second.expired() || found->second.lock().get() == this))
        {
            Registry().erase(found);
        }
    }

    std::string url;
    std::string path;
    StallTimer timer;
    std::unique_ptr<HttpRequest> request;
    // Starts at -1, a number no frame has, so the first poll is not mistaken for a repeat.
    std::int64_t polledFrame = -1;
    bool over = false;
    FileStatus status = FileStatus::Download;
};

// Delivers the path of the cached file, not its contents. The order of the checks matters: a file
// already on the device succeeds without a transfer, and a running transfer is joined before the
// address is looked at, so an empty url fails only when a new transfer would be needed.
Steps DownloadSteps(Result<std::string> result, std::string url, std::string fileName, int timeOut)
{
    const std::string path = FileExtend::FileNameToPath(fileName);
    if (path.empty())
    {
        Report(result, std::string(), FileStatus::Fail);
        co_return;
    }
    if (FileExists(path))
    {
        Report(result, path, FileStatus::Success);
        co_return;
    }
    // Transfers are matched by path alone. A download that joins one therefore takes the url and
    // the time limit of whichever download started it, and its own are not used.
    std::shared_ptr<Transfer> transfer = Transfer::Running(path);
    if (transfer)
    {
        Log::Info("[FileHelper] DODownloadFile -> joins the running download of " + path);
    }
    else
    {
        if (url.empty())
        {
            Log::Error("[FileHelper] DODownloadFile: url is Null or empty");
            Report(result, std::string(), FileStatus::Fail);
            co_return;
        }
        Log::Info("[FileHelper] DODownloadFile->url: " + url);
        transfer = Transfer::Start(url, path, timeOut);
    }
    // Polling comes before the wait, so a transfer that failed while starting is reported without
    // losing a frame. This local pointer is what keeps the transfer alive between frames.
    while (!transfer->Poll())
    {
        co_yield WaitFrame{};
    }
    Report(result, transfer->Delivered(), transfer->Status());
}

template <typename T>
Steps LoadFileSteps(Result<T> result, std::string fileName, bool deleteIfError, float timeOut)
{
    const std::string path = FileExtend::FileNameToPath(fileName);
    if (path.empty())
    {
        Report(result, T{}, FileStatus::Fail);
        co_return;
    }
    // The file is read through a request on its file address, which gives it the same
    // frame-by-frame waiting and stall check as a download.
    Log::Info("[FileHelper] DoLoadFile -> path: " + path);
    auto request = HttpRequest::Get(Platform::FileUrl(path));
    StallTimer timer(timeOut);
    // Done is checked before the stall timer, so a finished request with an
    // error reports Fail rather than TimeOut.
    while (!request->IsDone())
    {
        if (timer.Stalled(*request))
        {
            Log::Error("[FileHelper] DoLoadFileWWW " + path + " TimeOut");
            Report(result, T{}, FileStatus::TimeOut);
            co_return;
        }
        co_yield WaitFrame{};
    }
    if (!request->Succeeded())
    {
        Log::Error("[FileHelper] DoLoadFileWWW " + path + " " + request->Error());
        Report(result, T{}, FileStatus::Fail);
        co_return;
    }
    // Each branch below reports success and returns by itself. Falling out of a branch means the
    // file was read but held nothing usable, and only that case reaches the deletion at the end: a
    // failed or stalled request returned earlier and leaves the file in place.
    std::string deleteNote = "[FileHelper] DoLoadFileWWW Error Delete " + path;
    if constexpr (std::is_same_v<T, AudioClipPtr>)
    {
        // This path names the format as Mp3, while the other clip loaders pass Unknown.
        auto decoding = DecodeAsync(request->Body(), ClipName(fileName), AudioFormat::Mp3);
        // The decoding task has its own bytes, so the request need not stay in memory during the
        // wait.
        request.reset();
        while (!decoding.IsDone())
        {
            co_yield WaitFrame{};
        }
        AudioDecodeResult decoded = decoding.Get();
        // A clip that decodes but has no length counts as a failure, just like one that does not
        // decode.
        if (decoded.clip && decoded.clip->length > 0.0f)
        {
            Report(result, decoded.clip, FileStatus::Success);
            co_return;
        }
    }
    else if constexpr (std::is_same_v<T, Bytes>)
    {
        // An empty file is a failure here, and so is empty text in the branch below; with
        // deleteIfError both are removed.
        if (!request->Body().empty())
        {
            Log::Info("[FileHelper] DoLoadFileWWW Done " + std::to_string(request->Body().size()) + " " +
                      path);
            Report(result, request->Body(), FileStatus::Success);
            co_return;
        }
    }
    else
    {
        static_assert(std::is_same_v<T, std::string>, "DoLoadFile reads clips, bytes or text");
        std::string text = request->Text();
        if (!text.empty())
        {
            Report(result, std::move(text), FileStatus::Success);
            co_return;
        }
        deleteNote += " ";
    }
    if (deleteIfError)
    {
        Log::Error(deleteNote);
        FileExtend::Delete(path);
    }
    Report(result, T{}, FileStatus::Fail);
}

// Reads the cache file when there is one, else the address. A request that succeeds with an empty
// body answers NotFound at once; one that fails goes on to a last attempt at the file named
// fileName. Each path through the function reports exactly once.
Steps LoadBytesSteps(Result<Bytes> result, std::string url, std::string fileName, bool deleteIfError)
{
    if (url.empty())
    {
        Log::Error("[FileHelper] DOLoadBytes: url is Null or empty");
        Report(result, Bytes{}, FileStatus::Fail);
        co_return;
    }
    Log::Info("[FileHelper] DOLoadBytes: " + url);
    const Source source = UseCacheWhenPresent(url, fileName, "DOLoadBytes");
    {
        // The request lives only inside this block, so it is released before the fallback below
        // opens its own.
        auto request = HttpRequest::Get(source.address);
        while (!request->IsDone())
        {
            co_yield WaitFrame{};
        }
        if (request->Succeeded() && !request->Body().empty())
        {
            Log::Info("[FileHelper] DOLoadBytes DONE " + source.shown);
            Report(result, request->Body(), FileStatus::Success);
            co_return;
        }
        Log::Error("[FileHelper] DOLoadBytes FAIL: " + request->Error() + "\n" + source.shown);
        DeleteOwnCache(deleteIfError, source);
        if (request->Succeeded())
        {
            Report(result, Bytes{}, FileStatus::NotFound);
            co_return;
        }
    }
    // This covers an address that failed while the named file can still be read, for instance
    // because another download stored it in the meantime. The callback is handed on, so the
    // fallback gives the only report. With an empty fileName it answers Fail, since no path can be
    // formed.
    Steps fallback = LoadFileSteps<Bytes>(result, fileName, false, 5.0f);
    while (fallback.Next())
    {
        co_yield WaitFrame{};
    }
}

// Here the way of failing decides what follows. A request error goes on to the fallback file,
// whereas a stall answers TimeOut and a body that gives no usable clip answers Fail, both without
// a second attempt.
Steps LoadClipSteps(Result<AudioClipPtr> result, std::string url, std::string fileName, bool deleteIfError)
{
    if (url.empty())
    {
        Log::Error("[FileHelper] DOLoadAudioClip: url is Null or empty");
        Report(result, AudioClipPtr{}, FileStatus::Fail);
        co_return;
    }
    Log::Info("[FileHelper] DOLoadAudioClip: " + url);
    const Source source = UseCacheWhenPresent(url, fileName, "DOLoadAudioClip");
    {
        auto request = HttpRequest::Get(source.address);
        StallTimer timer(5.0f);
        while (!request->IsDone())
        {
            if (timer.Stalled(*request))
            {
                Log::Error("[FileHelper] DOLoadAudioClip: " + source.shown + " TimeOut");
                // The request is released before the deletion, because it may still be reading the
                // very cache file that is about to go.
                request.reset();
                DeleteOwnCache(deleteIfError, source);
                Report(result, AudioClipPtr{}, FileStatus::TimeOut);
                co_return;
            }
            // Progress goes to the one shared event without saying which load it belongs to, so
            // listeners receive the figures of concurrent loads mixed together.
            FileExtend::OnProcessChanged.Raise(request->Progress());
            co_yield WaitFrame{};
        }
        if (request->Succeeded())
        {
            auto decoding = DecodeAsync(request->Body(), ClipName(fileName), AudioFormat::Unknown);
            request.reset();
            while (!decoding.IsDone())
            {
                co_yield WaitFrame{};
            }
            AudioDecodeResult decoded = decoding.Get();
            if (!decoded.clip)
            {
                Log::Error("[FileHelper] DOLoadAudioClip -> clip null:" + source.shown);
                DeleteOwnCache(deleteIfError, source);
                Report(result, AudioClipPtr{}, FileStatus::Fail);
                co_return;
            }
            // Holds the finished clip back for half a second of frame time before it is checked
            // and delivered. Time is added after each wait, so at 0.1 s per frame this takes about
            // five frames.
            float waited = 0.0f;
            while (!Time::Reached(waited, 0.5f))
            {
                co_yield WaitFrame{};
                waited += Time::frameTime();
            }
            // Both figures must be nonzero for success; a clip object alone is not enough.
            if (decoded.clip->samples != 0 && decoded.clip->length != 0.0f)
            {
                Report(result, decoded.clip, FileStatus::Success);
            }
            else
            {
                Log::Error("[[FileHelper] DOLoadAudioClip -> samples 0 length 0: " + source.shown);
                DeleteOwnCache(deleteIfError, source);
                Report(result, AudioClipPtr{}, FileStatus::Fail);
            }
            co_return;
        }
        Log::Error("[FileHelper] DOLoadAudioClip: " + request->Error() + "\n" + source.shown);
    }
    DeleteOwnCache(deleteIfError, source);
    // Reached only after a failed request. The false keeps the fallback from deleting the file, as
    // DeleteOwnCache has already dealt with a cache file this loader read.
    Steps fallback = LoadFileSteps<AudioClipPtr>(result, fileName, false, 5.0f);
    while (fallback.Next())
    {
        co_yield WaitFrame{};
    }
}

// A plain function, not a coroutine: it picks the loader by type while compiling and returns its
// Steps unstarted. The true passed on means that a cache file which fails to load is deleted.
// Another type stops the build at the assertion.
template <typename T> Steps LoadSteps(Result<T> result, std::string url, std::string fileName)
{
    if constexpr (std::is_same_v<T, Bytes>)
    {
        return LoadBytesSteps(std::move(result), std::move(url), std::move(fileName), true);
    }
    else
    {
        static_assert(std::is_same_v<T, AudioClipPtr>, "DOLoad reads bytes or clips");
        return LoadClipSteps(std::move(result), std::move(url), std::move(fileName), true);
    }
}

// Runs in two stages, download if needed and then load, and remembered carries the path between
// them. For a file already cached it is set from the start and the first stage is skipped.
template <typename T> Steps GetSteps(Result<T> result, std::string url, std::string fileName)
{
    const std::string path = FileExtend::FileNameToPath(fileName);
    if (path.empty())
    {
        Report(result, T{}, FileStatus::Fail);
        co_return;
    }
    std::string remembered = path;
    if (!FileExists(path))
    {
        Log::Info("[FileHelper] DOGet: fileName is not exit -> download");
        remembered.clear();
        Steps download = DownloadSteps(
            [&result, &remembered](std::string given, FileStatus status)
            {
                // A failed download is reported right here with its own status. The path stays
                // empty in that case, so the check after the download skips the load and no second
                // report follows. The references captured by this callback point into the
                // enclosing coroutine frame, which outlives the nested download.
                if (given.empty())
                {
                    Report(result, T{}, status);
                }
                remembered = std::move(given);
            },
            url, fileName, 5);
        while (download.Next())
        {
            co_yield WaitFrame{};
        }
    }
    else
    {
        Log::Info("[FileHelper] DOGet: " + fileName + " is exit -> load");
    }
    if (FileExists(remembered))
    {
        // Although the path is passed as the address, the loader finds the cache file again
        // through fileName and marks it as its own. Contents that turn out to be bad are therefore
        // deleted, and the next get downloads the file afresh.
        Steps load = LoadSteps<T>(result, remembered, fileName);
        while (load.Next())
        {
            co_yield WaitFrame{};
        }
    }
}

template <typename T> Steps LoadResSteps(Result<T> result, std::string fileName)
{
    if constexpr (std::is_same_v<T, AudioClipPtr>)
    {
        const auto path = Platform::Resources::Find(fileName);
        std::string error;
        // Stays empty both when the resource is not found and when reading it fails. Only the
        // second case fills error, which is why the log below chooses its text by path.
        std::optional<Bytes> bytes = path ? Platform::ReadFileBytes(*path, &error) : std::nullopt;
        if (!bytes)
        {
            // The status alone cannot tell a player why the song is missing.
            Log::Error("[FileHelper] DOLoadRes: " + (path ? error
                                                          : "no built-in resource " + fileName + " under " +
                                                                Platform::Resources::Root().string()));
            Report(result, AudioClipPtr{}, FileStatus::NotFound);
            co_return;
        }
        // Bytes exist only when a path was found, so path can be dereferenced from here on. The
        // read above was done in one go; only the decoding spreads over frames.
        auto decoding = DecodeAsync(std::move(*bytes), path->stem().string(), AudioFormat::Unknown);
        while (!decoding.IsDone())
        {
            co_yield WaitFrame{};
        }
        AudioDecodeResult decoded = decoding.Get();
        if (!decoded.clip)
        {
            Log::Error("[FileHelper] DOLoadRes: " + path->string() +
                       " is no audio that decodes: " + decoded.error);
        }
        Report(result, decoded.clip, decoded.clip ? FileStatus::Success : FileStatus::NotFound);
    }
    else
    {
        std::optional<T> value;
        if constexpr (std::is_same_v<T, Bytes>)
        {
            value = Platform::Resources::ReadBytes(fileName);
        }
        else
        {
            static_assert(std::is_same_v<T, std::string>, "DOLoadRes reads text, bytes or clips");
            value = Platform::Resources::ReadText(fileName);
        }
        // Being there is what counts, not being filled: an empty resource reports Success with an
        // empty value, whereas an empty file in LoadFileSteps is a Fail.
        Report(result, value.value_or(T{}), value ? FileStatus::Success : FileStatus::NotFound);
    }
}

// Fetches text and reports it once, whatever happens. An empty body keeps the initial Fail, and an
// exception is passed to onException before the status becomes Exception.
Steps TextSteps(std::function<void(std::string, FileStatus)> result, std::string url,
                std::function<void(const std::string&)> onException)
{
    std::string text;
    FileStatus status = FileStatus::Fail;
    try
    {
        auto request = HttpRequest::Get(RequestAddress(url));
        while (!request->IsDone())
        {
            co_yield WaitFrame{};
        }
        if (request->Succeeded() && !request->Body().empty())
        {
            text = request->Text();
            status = FileStatus::Success;
        }
    }
    catch (const std::exception& error)
    {
        onException(error.what());
        status = FileStatus::Exception;
    }
    // Called after the guard, so an exception thrown by the caller's own handler is not recorded
    // as a failed download.
    if (result)
    {
        result(std::move(text), status);
    }
}

// A downloaded texture is named after the last part of its address, without
// query or extension.
std::string TextureName(const std::string& url)
{
    // "pics/cat.png?v=2" is cut to "pics/cat.png" and gives "cat". When neither mark is present
    // the search returns npos, and substr then keeps the whole address.
    return std::filesystem::path(url.substr(0, url.find_first_of("?#"))).stem().string();
}

// Works on the address alone, with no cache file and no fallback: a stall answers TimeOut, and a
// failed request or a body that does not decode answers Fail, each with a null texture.
Steps LoadTextureSteps(Result<TexturePtr> result, std::string url)
{
    auto request = HttpRequest::Get(RequestAddress(url));
    StallTimer timer(5.0f);
    while (!request->IsDone())
    {
        if (timer.Stalled(*request))
        {
            Log::Error("[FileHelper] DOLoadTexture: " + url + " TimeOut");
            request.reset();
            Report(result, TexturePtr{}, FileStatus::TimeOut);
            co_return;
        }
        FileExtend::OnProcessChanged.Raise(request->Progress());
        co_yield WaitFrame{};
    }
    if (!request->Succeeded())
    {
        Log::Error(request->Error());
        Report(result, TexturePtr{}, FileStatus::Fail);
        co_return;
    }
    // The picture's bytes and its name are captured by value, which allows the request to be
    // dropped on the next line while the decoder still runs.
    auto decoding = OffMainThread([bytes = request->Body(), name = TextureName(url)]
                                  { return ImageDecoder::Decode(bytes, name); });
    request.reset();
    while (!decoding.IsDone())
    {
        co_yield WaitFrame{};
    }
    ImageDecodeResult decoded = decoding.Get();
    // A body that is not a whole picture is a failed load, not a texture.
    if (!decoded.Ok())
    {
        Log::Error("[FileHelper] DOLoadTexture: " + decoded.error + "\n" + url);
        Report(result, TexturePtr{}, FileStatus::Fail);
        co_return;
    }
    Log::Info("[FileHelper] DOLoadTexture:  " + url);
    Report(result, std::move(decoded.texture), FileStatus::Success);
}

// Has no status to give, so a null sprite is the sign of failure. Exceptions of the nested texture
// load come out of Next and end in the guard here.
Steps LoadSpriteSteps(std::string url, std::function<void(SpritePtr)> result)
{
    SpritePtr sprite;
    try
    {
        TexturePtr texture;
        FileStatus status = FileStatus::Download;
        // The nested loader reports into these two locals instead of to the caller, because the
        // texture still has to become a sprite.
        Steps load = LoadTextureSteps(
            [&texture, &status](TexturePtr given, FileStatus givenStatus)
            {
                texture = std::move(given);
                status = givenStatus;
            },
            url);
        while (load.Next())
        {
            co_yield WaitFrame{};
        }
        if (status == FileStatus::Success && texture)
        {
            // Covers the full picture, so a 64 by 32 texture gives the rectangle 0, 0, 64, 32. It
            // must be built before the next line, which moves the texture away.
            const Platform::Sprite::Rect whole{0.0f, 0.0f, static_cast<float>(texture->width),
                                               static_cast<float>(texture->height)};
            sprite = Platform::Sprite::Create(std::move(texture), whole, {0.0f, 0.0f});
        }
    }
    catch (const std::exception& error)
    {
        Log::Error(std::string("DoLoadSprite: ") + error.what());
        sprite.reset();
    }
    // Called outside the guard, so an exception of the caller's own handler
    // is not taken for a failed load and answered a second time.
    if (result)
    {
        result(std::move(sprite));
    }
}

std::string LocalDateTime()
{
    // Reads the system time directly rather than through DateTimeConverter, so a replaced game
    // clock does not change the time shown in the save log.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace

// --- Asynchronous loaders ------------------------------------------------

template <typename T> Routine FileExtend::DOLoadRes(Result<T> result, std::string fileName)
{
    // The steps are created suspended, and the work begins when the routine first calls Next. The
    // other asynchronous entry points below are built in the same way.
    return RunSteps(LoadResSteps<T>(std::move(result), std::move(fileName)));
}

Routine FileExtend::DODownload(Result<std::string> result, std::string url, std::string fileName, int timeOut)
{
    return RunSteps(DownloadSteps(std::move(result), std::move(url), std::move(fileName), timeOut));
}

template <typename T>
Routine FileExtend::DOGet(Result<T> result, std::string url, std::string fileName, int, bool)
{
    return RunSteps(GetSteps<T>(std::move(result), std::move(url), std::move(fileName)));
}

template <typename T>
Routine FileExtend::DOLoad(Result<T> result, std::string url, std::string fileName, int, bool)
{
    return RunSteps(LoadSteps<T>(std::move(result), std::move(url), std::move(fileName)));
}

Routine FileExtend::DOLoadBytes(Result<Bytes> result, std::string url, std::string fileName,
                                bool deleteIfError)
{
    return RunSteps(LoadBytesSteps(std::move(result), std::move(url), std::move(fileName), deleteIfError));
}

Routine FileExtend::DOLoadAudioClip(Result<AudioClipPtr> result, std::string url, std::string fileName,
                                    bool deleteIfError)
{
    return RunSteps(LoadClipSteps(std::move(result), std::move(url), std::move(fileName), deleteIfError));
}

template <typename T>
Routine FileExtend::DoLoadFile(Result<T> result, std::string fileName, bool deleteIfError, float timeOut)
{
    return RunSteps(LoadFileSteps<T>(std::move(result), std::move(fileName), deleteIfError, timeOut));
}

Routine FileExtend::DOLoadTexture(Result<TexturePtr> result, std::string url, std::string, int)
{
    return RunSteps(LoadTextureSteps(std::move(result), std::move(url)));
}

Routine FileExtend::DOLoadSprite(std::string url, std::function<void(SpritePtr)> result)
{
    return RunSteps(LoadSpriteSteps(std::move(url), std::move(result)));
}

Routine FileExtend::DownloadText(std::function<void(std::string, FileStatus)> result, std::string url)
{
    // Copied before url is moved into the steps: the order in which arguments are evaluated is not
    // fixed, so a capture of url itself might find it already emptied.
    std::string shownUrl = url;
    return RunSteps(TextSteps(std::move(result), std::move(url),
                              [shownUrl](const std::string& message)
                              { ReportJsonException(shownUrl, message); }));
}

// The log receives the message alone, while analytics receives it with only the tail of the
// address, as cut by HideUrl.
void FileExtend::ReportJsonException(const std::string& url, const std::string& message)
{
    Log::Error("[FileHelper] DODownloadJson: " + message);
    AnalyticsManager::LogDownload("DODownloadJson", HideUrl(url), message);
}

// The template bodies are defined in this source file, so other sources can link only the types
// instantiated here. Supporting another type takes a line in this list as well as a branch in the
// matching steps function.
template Routine FileExtend::DOLoadRes<std::string>(Result<std::string>, std::string);
template Routine FileExtend::DOLoadRes<Bytes>(Result<Bytes>, std::string);
template Routine FileExtend::DOLoadRes<AudioClipPtr>(Result<AudioClipPtr>, std::string);
template Routine FileExtend::DOGet<Bytes>(Result<Bytes>, std::string, std::string, int, bool);
template Routine FileExtend::DOGet<AudioClipPtr>(Result<AudioClipPtr>, std::string, std::string, int, bool);
template Routine FileExtend::DOLoad<Bytes>(Result<Bytes>, std::string, std::string, int, bool);
template Routine FileExtend::DOLoad<AudioClipPtr>(Result<AudioClipPtr>, std::string, std::string, int, bool);
template Routine FileExtend::DoLoadFile<Bytes>(Result<Bytes>, std::string, bool, float);
template Routine FileExtend::DoLoadFile<AudioClipPtr>(Result<AudioClipPtr>, std::string, bool, float);
template Routine FileExtend::DoLoadFile<std::string>(Result<std::string>, std::string, bool, float);

// --- Synchronous operations ----------------------------------------------

bool FileExtend::SaveRecordBytes(const std::string& fileName, const Bytes& bytes, std::string* error)
{
    // Gives every refusal the same treatment: it is logged, copied to the caller's error text if
    // one was passed, and turned into the false that the function returns.
    const auto fail = [&](const std::string& message)
    {
        LogSaveFailure(fileName, message);
        if (error != nullptr)
        {
            *error = message;
        }
        return false;
    };
    std::string refusal;
    // The extension is added before the check, so the complete name is what gets resolved:
    // "GameData" becomes "GameData.gd".
    const std::string path = ResolveFileName(fileName + ".gd", refusal);
    if (path.empty())
    {
        return fail(refusal);
    }
    std::error_code code;
    if (std::filesystem::is_directory(path, code))
    {
        return fail(path + " is a folder, not a file: the save cannot replace it");
    }
    Platform::RemoveStaleTemporaries(std::filesystem::path(path).parent_path());
    // Has to be asked before the write, after which the file is there in either case. It only
    // selects the log line: replacing an earlier save also logs the local time.
    const bool existed = FileExists(path);
    std::string written;
    if (!Platform::WriteFileAtomically(path, bytes, &written))
    {
        return fail(written);
    }
    if (existed)
    {
        Log::Info("[SaveData] Done: " + fileName + " " + LocalDateTime() + "\n" + path);
    }
    else
    {
        Log::Info("[SaveData] Done: " + fileName + "\n" + path);
    }
    return true;
}

// Every failure gives no value, but the log tells them apart: a missing file is only a warning, as
// for a new player, while a refused name, a folder, a special file or a read error is logged as an
// error.
std::optional<Bytes> FileExtend::LoadRecordBytes(const std::string& fileName)
{
    std::string refusal;
    const std::string path = ResolveFileName(fileName + ".gd", refusal);
    if (path.empty())
    {
        LogLoadFailure(fileName, refusal);
        return std::nullopt;
    }
    Platform::RemoveStaleTemporaries(std::filesystem::path(path).parent_path());
    std::error_code code;
    // Follows links, so the tests below judge what a link points to. One lookup serves all three
    // of them.
    const auto status = std::filesystem::status(path, code);
    if (!std::filesystem::exists(status))
    {
        Log::Warning("[LoadData] Error " + fileName + " NOT found");
        return std::nullopt;
    }
    if (std::filesystem::is_directory(status))
    {
        LogLoadFailure(fileName, path + " is a folder, not a file");
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status))
    {
        LogLoadFailure(fileName, path + " is not a regular file");
        return std::nullopt;
    }
    std::string error;
    std::optional<Bytes> bytes = Platform::ReadFileBytes(path, &error);
    if (!bytes)
    {
        LogLoadFailure(fileName, error);
    }
    return bytes;
}

// Renames an unreadable record within its own folder, so its bytes are neither read nor copied.
// Returns the new path, or "" when there is no such file or the rename fails, in which case the
// record stays where it was.
std::string FileExtend::SetAsideRecord(const std::string& fileName)
{
    std::string refusal;
    const std::string path = ResolveFileName(fileName + ".gd", refusal);
    if (path.empty() || !FileExists(path))
    {
        return "";
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // Shared by all copies of this record whatever their date; the pruning at the end recognises
    // them by it.
    const std::string prefix = fileName + ".gd" + std::string(SetAsideMark);
    // The stamp follows the replaceable game clock, so tests can fix the names that result.
    const std::time_t now = std::chrono::system_clock::to_time_t(DateTimeConverter::Now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    // Copies made within one second get a counter after the highest one
    // there (a deleted older copy's name is never taken again), so the
    // names sort in the order the copies were made.
    const std::string stamped = prefix + stamp;
    // Zero means no copy with this stamp exists yet. A copy without a counter counts as 1, so the
    // next one gets "-02"; if "-02" and "-03" are there, the next is "-04".
    int highest = 0;
    std::error_code code;
    for (std::filesystem::directory_iterator entries(folder, code), end; !code && entries != end;
         entries.increment(code))
    {
        const std::string name = entries->path().filename().string();
        if (name == stamped)
        {
            highest = std::max(highest, 1);
        }
        else if (name.rfind(stamped + "-", 0) == 0)
        {
            // The extra 1 steps over the dash, so atoi starts at the digits.
            highest = std::max(highest, std::atoi(name.c_str() + stamped.size() + 1));
        }
    }
    char counter[16] = {};
    if (highest > 0)
    {
        // The leading zero keeps "-02" ahead of "-10" when names are sorted as text, and the copy
        // without a counter sorts before both because it is their beginning.
        std::snprintf(counter, sizeof(counter), "-%02d", highest + 1);
    }
    const std::filesystem::path target = folder / (stamped + counter);
    std::filesystem::rename(path, target, code);
    if (code)
    {
        Log::Error("[LoadData] Cannot keep the unreadable " + path + " as " + target.string() + ": " +
                   code.message());
        return "";
    }
    // Only the newest copies stay; their names sort by date.
    std::vector<std::filesystem::path> kept;
    // A second pass over the folder, now matching copies of any date, including the one just made.
    // Since symlink_status does not follow links, links and folders that carry the prefix are left
    // alone.
    for (std::filesystem::directory_iterator entries(folder, code), end; !code && entries != end;
         entries.increment(code))
    {
        std::error_code statusCode;
        if (entries->path().filename().string().rfind(prefix, 0) == 0 &&
            std::filesystem::is_regular_file(std::filesystem::symlink_status(entries->path(), statusCode)))
        {
            kept.push_back(entries->path());
        }
    }
    std::sort(kept.begin(), kept.end());
    // Removes from the oldest end. With a limit of 5 and seven copies, indexes 0 and 1 would go.
    // Adding to i instead of subtracting from the unsigned size avoids a wrap to a huge number
    // when there are fewer copies than the limit.
    for (std::size_t i = 0; i + SetAsideKept < kept.size(); ++i)
    {
        std::filesystem::remove(kept[i], code);
    }
    return target.string();
}

void FileExtend::LogSaveFailure(const std::string& fileName, const std::string& message)
{
    Log::Error("[SaveData] Exception: " + fileName + " " + message);
}

void FileExtend::LogLoadFailure(const std::string& fileName, const std::string& message)
{
    Log::Error("[LoadData]: Exception: " + fileName + " " + message);
}

void FileExtend::LogRecordLoaded(const std::string& fileName)
{
    Log::Info("[LoadData] Done: " + fileName);
}

// Takes a complete path from the caller and uses it as it is, without the name check that records
// go through. Any write error is reported as NotFound, with the actual reason only in the log.
void FileExtend::Save(const std::function<void(FileStatus)>& status, const std::string& path,
                      const Bytes& bytes)
{
    std::string shown = path;
    // Changes only the text that is logged; the write uses the path as given.
    std::replace(shown.begin(), shown.end(), '/', '\\');
    std::string error;
    if (Platform::WriteFileAtomically(path, bytes, &error))
    {
        Log::Info("Saved Data to: " + shown);
        if (status)
        {
            status(FileStatus::Success);
        }
        return;
    }
    Log::Warning("Failed To Save Data to: " + shown);
    Log::Warning("Error: " + error);
    if (status)
    {
        status(FileStatus::NotFound);
    }
}

// Unlike Save, it signals failure by throwing std::runtime_error with the write error's text, so
// callers need a guard around it.
void FileExtend::WriteJsonFile(const std::string& text, const std::string& path)
{
    std::string error;
    if (!Platform::WriteFileAtomically(path, text, &error))
    {
        throw std::runtime_error(error);
    }
    Log::Info("File created: " + path);
}

void FileExtend::Delete(const std::string& path)
{
    std::error_code code;
    // Looks at the link itself rather than its target, and remove likewise deletes only the link.
    // Missing paths, folders and special files are passed over without a log line.
    const auto status = std::filesystem::symlink_status(path, code);
    if (code || !(std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status)))
    {
        return;
    }
    std::filesystem::remove(path, code);
    if (code)
    {
        Log::Error("[WWWWHeper] + Delete: " + code.message());
    }
}

void FileExtend::DeleteData(const std::string& fileName)
{
    Delete(fileName);
}

bool FileExtend::IsPlainFileName(std::string_view fileName)
{
    // The explicit length of 3 makes the NUL one of the characters searched for; without it the
    // set would end after the backslash. "GameData.gd" passes, while "a/b" and ".." do not.
    return !fileName.empty() && fileName != "." && fileName != ".." &&
           fileName.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Turns a bare name into a path in the data folder, or returns "" and puts the reason into
// refusal. The name is checked as text first, then the location it leads to, because a plain name
// can still be a link that points elsewhere. On success refusal is left untouched.
std::string FileExtend::ResolveFileName(const std::string& fileName, std::string& refusal)
{
    if (!IsPlainFileName(fileName))
    {
        refusal = "Refused file name: " + fileName + " (empty, \".\" or \"..\", or with a separator or NUL)";
        return "";
    }
    const std::filesystem::path folder = Platform::DataFolder::Path();
    const std::filesystem::path path = folder / fileName;
    // The name is given relative to the folder: a relative folder joined
    // first would be looked up inside itself.
    if (Platform::IsInsideFolder(folder, std::filesystem::path(fileName)))
    {
        return path.string();
    }
    std::error_code code;
    // Serves only the message: reading fails when the entry itself is not a link, and the more
    // general wording is used then.
    const std::filesystem::path target = std::filesystem::read_symlink(path, code);
    refusal =
        code ? path.string() + " leads outside the data folder: not followed"
             : path.string() + " is a link to " + target.string() + ", outside the data folder: not followed";
    return "";
}

// The variant for callers that need only the path: the reason for a refusal goes to the log, and
// an empty result is the sign to stop.
std::string FileExtend::FileNameToPath(const std::string& fileName)
{
    std::string refusal;
    std::string path = ResolveFileName(fileName, refusal);
    if (path.empty())
    {
        Log::Error("[FileHelper] " + refusal);
    }
    return path;
}

// Keeps the last three parts between slashes: "a/b/c/d" becomes "b/c/d". An address with fewer
// than three parts, such as "b/c", gives "" rather than being shown whole.
std::string FileExtend::HideUrl(const std::string& url)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t slash = url.find('/', start);
        // Runs for the piece after the last slash too, so an address that ends in a slash yields
        // an empty last part, which counts as one of the three.
        parts.push_back(url.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
        {
            break;
        }
        start = slash + 1;
    }
    if (parts.size() < 3)
    {
        return "";
    }
    const std::size_t n = parts.size();
    return parts[n - 3] + "/" + parts[n - 2] + "/" + parts[n - 1];
}

bool FileExtend::IsWebAddress(const std::string& url)
{
    const std::string scheme = Platform::UrlScheme(url);
    return scheme == "http" || scheme == "https";
}

bool FileExtend::IsConnected()
{
    // Asks the platform anew on each call and stores the answer, so the static fields are only as
    // recent as the last call. The values 1 and 2, which NetworkType names Mobile and Wifi, count
    // as connected.
    network = static_cast<int>(Platform::Network::Reachability());
    isConnected = network == 1 || network == 2;
    return isConnected;
}

std::string FileExtend::NetworkType()
{
    network = static_cast<int>(Platform::Network::Reachability());
    switch (network)
    {
    case 1:
        return "Mobile";
    case 2:
        return "Wifi";
    default:
        return "Unknow";
    }
}

void FileExtend::OnCreate()
{
    // The component created last takes over the static pointer, without a check for an earlier
    // one.
    instance = this;
}

void FileExtend::OnDestroy()
{
    // Guards against an older component clearing the pointer on its way out after a newer one has
    // taken it over.
    if (instance == this)
    {
        instance = nullptr;
    }
}
