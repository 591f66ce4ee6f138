#pragma once
// FileExtend: the one place where the game touches files and the network.
//
// It loads built-in resources, local files and downloads into memory,
// downloads files into a cache in the persistent data folder and reads them
// back from there, writes and reads binary records (the save file is one),
// and answers simple questions about the network. Everything runs on the main
// thread but transfers and decoding, which are background tasks
// (platform/core/BackgroundTasks.h) that the loaders poll once per frame:
// under the headless engine a task started in one frame is done in the next.
// Nothing is retried.
//
// Asynchronous operations are routines: the caller starts one on a component
// of its own (host.StartRoutine(FileExtend::DODownload(...))) and it ends by
// calling its callback once with a value and a FileStatus ("none" is an empty
// value: an empty path, byte list or text, a null clip, no record). Stopping
// the routine abandons the operation: its request is aborted and nothing is
// reported.
//
// The cache: a cached file is the persistent data folder joined with a file
// name the caller chooses (the stage id + ".mp3" for a song's audio, the bare
// stage id for a downloaded note file, the stage id + ".mid" for a generated
// note file). A file is cached once and never expires.
//
// Cache names come from downloaded data, so FileNameToPath refuses any name
// that could leave the cache folder: empty names, "." and "..", names with a
// "/", a "\" or a NUL, and any name whose joined path resolves outside the
// folder (a link to a place outside is refused as such, not followed).
// Letters beyond ASCII are fine. A refused name fails the operation.
//
// Safety rules kept by every loader:
// - A download is written to a temporary file and renamed to its cache name
//   only when it completed without error; a failure, time-out or abort
//   deletes it, so no partial body is ever taken for a cached file.
// - One cache file has one transfer at a time: a second download of it
//   waits for the first rather than fetching it again, and is answered only
//   when that transfer is over (see DODownload).
// - With deleteIfError, a loader deletes only the cache file it read itself
//   (so the next attempt downloads again), never the caller's address.
// - SaveData and LoadData first sweep the folder of the temporary files
//   that killed writes left (see Platform::RemoveStaleTemporaries); a
//   download still running keeps its own.
// - A record file that cannot be read is moved aside by SetAsideRecord (to
//   fileName + ".gd.bad-<date>"), never overwritten; of those copies only
//   the ones beyond the newest three are deleted.
// - Requests carry the HTTP client's connect and low-speed time-outs, so the
//   loads without a stall timer (DOLoadBytes, DODownloadJson) cannot hang.
//
// Stall timers count frame time while a transfer's progress (or its received
// byte count, for bodies of unknown length) is the same as on the previous
// frame, restart from 0 whenever it moves, and give up once they reach their
// limit. A slow transfer that keeps moving never times out.
#include "data/FileStatus.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Event.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/io/FileSystem.h"
#include "platform/io/JsonRecord.h"
#include "platform/nrbf/Nrbf.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class FileExtend : public Platform::Component
{
public:
    using Bytes = Platform::Bytes;
    using AudioClipPtr = std::shared_ptr<Platform::AudioClip>;
    using TexturePtr = std::shared_ptr<const Platform::Texture>;
    using SpritePtr = std::shared_ptr<const Platform::Sprite>;
    template <typename T> using Result = std::function<void(T, FileStatus)>;
    using ProcessChangedDelegate = Platform::Event<float>::Handler;

    // The live component, stored when it is created; used only by Get.
    static FileExtend* instance;
    // Written by IsConnected and NetworkType each time they are read.
    static bool isConnected;
    // The platform's reachability: 0 none, 1 carrier data, 2 local network.
    static int network;
    // Progress, 0 to 1, of every running download, audio load and texture
    // load, mixed together.
    static Platform::Event<float> OnProcessChanged;

    // --- Asynchronous loaders -------------------------------------------

    // A built-in resource by path without extension: T is std::string (a
    // text resource), Bytes (the resource's bytes) or AudioClipPtr. Success,
    // or NotFound when there is no such resource (or it does not decode).
    template <typename T> static Platform::Routine DOLoadRes(Result<T> result, std::string fileName);

    // Downloads url into the cache file fileName and reports its path. A
    // cached name answers Success at once, whatever the url. A download of a
    // file that another download is fetching joins that transfer (whatever
    // its own url and timeOut): both answer in the frame the one file is
    // complete, with its status. An empty url, a
    // request error or an empty body (nothing is cached) gives Fail, a stall
    // of timeOut seconds TimeOut, an unexpected error Exception; raises
    // OnProcessChanged while it runs.
    static Platform::Routine DODownload(Result<std::string> result, std::string url, std::string fileName,
                                        int timeOut);

    // The cache file fileName as T (Bytes or AudioClipPtr), downloading it
    // first (5 s stall limit) when missing. A failed download reports its
    // status; the load of the file reports its own. timeOut and
    // deleteIfError are not used.
    template <typename T>
    static Platform::Routine DOGet(Result<T> result, std::string url, std::string fileName, int timeOut,
                                   bool deleteIfError);

    // DOLoadBytes (T = Bytes) or DOLoadAudioClip (T = AudioClipPtr), always
    // with deleteIfError; timeOut and deleteIfError are not used.
    template <typename T>
    static Platform::Routine DOLoad(Result<T> result, std::string url, std::string fileName, int timeOut,
                                    bool deleteIfError);

    // The bytes of the cache file fileName when it exists (the cached copy
    // always wins), else of url (an http(s) or file address, or a plain
    // path). A request error falls back to DoLoadFile of fileName; an empty
    // body gives NotFound.
    static Platform::Routine DOLoadBytes(Result<Bytes> result, std::string url, std::string fileName,
                                         bool deleteIfError);

    // A decoded audio clip from the cache file fileName when it exists, else
    // from url; 5 s stall limit; raises OnProcessChanged. A clip that does
    // not decode, or has no samples, gives Fail; a request error falls back
    // to DoLoadFile of fileName.
    static Platform::Routine DOLoadAudioClip(Result<AudioClipPtr> result, std::string url,
                                             std::string fileName, bool deleteIfError);

    // The file fileName of the persistent data folder as T: AudioClipPtr
    // (decoded as MPEG audio), Bytes or std::string (text). An error gives
    // Fail; an empty result gives Fail and, with deleteIfError, deletes the
    // file; a stall of timeOut seconds gives TimeOut.
    template <typename T>
    static Platform::Routine DoLoadFile(Result<T> result, std::string fileName, bool deleteIfError,
                                        float timeOut);

    // Downloads url and reads it as a JSON record of type T (fields by name,
    // see JsonRecord.h). A request error or an empty body gives Fail; a
    // parse error is logged, reported to analytics and gives Exception.
    template <Platform::Json::Record T>
    static Platform::Routine DODownloadJson(std::function<void(std::optional<T>, FileStatus)> result,
                                            std::string url);

    // A texture decoded from the PNG or JPEG picture at url (an http(s) or
    // file address, or a plain path); 5 s stall limit; raises
    // OnProcessChanged. A request error, or a body that is not a picture
    // (corrupt, truncated or too large), gives Fail with the error text
    // logged; a stall gives TimeOut. fileName and timeOut are not used.
    static Platform::Routine DOLoadTexture(Result<TexturePtr> result, std::string url, std::string fileName,
                                           int timeOut);

    // DOLoadTexture(url), then a sprite of the whole texture (rectangle 0, 0,
    // width, height) with its pivot at (0, 0). Every other outcome calls
    // result(none); an exception on the way is logged and gives none too.
    static Platform::Routine DOLoadSprite(std::string url, std::function<void(SpritePtr)> result);

    // --- Synchronous operations -----------------------------------------

    // Starts on the instance DOLoadRes (empty url) or DOGet(result, url,
    // fileName, 5, true). Nothing happens without an instance.
    template <typename T>
    static void Get(Result<T> result, const std::string& url, const std::string& fileName, int timeOut,
                    bool deleteIfError);

    // Writes data as a binary record file fileName + ".gd", atomically: a
    // failed save leaves the previous file whole. False (with an error log,
    // and the reason in *error when given) on failure.
    template <typename T>
    static bool SaveData(const std::string& fileName, const T& data, std::string* error = nullptr);
    // Reads the binary record file fileName + ".gd"; none when it is missing
    // (warning), a folder, a refused link, unreadable or not a record of T
    // (error, saying which).
    template <typename T> static std::optional<T> LoadData(const std::string& fileName);
    // Moves the record file fileName + ".gd" (one that could not be read)
    // aside to fileName + ".gd.bad-<local date>-<time>", so that the next
    // save cannot overwrite it, and deletes all but the newest three of
    // those copies. The copy's path; "" when there is no such file (or it is
    // no regular file), or with an error log when it cannot be moved.
    static std::string SetAsideRecord(const std::string& fileName);
    static constexpr std::string_view SetAsideMark = ".bad-";
    static constexpr std::size_t SetAsideKept = 3;

    // Writes bytes to path (creating its folder), replacing the file
    // atomically; status(Success), or status(NotFound) on a file-system error.
    // A null status is skipped.
    static void Save(const std::function<void(FileStatus)>& status, const std::string& path,
                     const Bytes& bytes);
    // Writes the record as indented JSON to path; throws std::runtime_error
    // when the file cannot be written.
    template <Platform::Json::Record T> static void SaveItemJson(const T& data, const std::string& path);

    // Deletes the file at path when it exists; errors are logged.
    static void Delete(const std::string& path);
    // Delete(fileName), with the name as given (no folder is added).
    static void DeleteData(const std::string& fileName);

    // The persistent data folder joined with fileName; "" (with an error
    // log) for a refused name (see above).
    static std::string FileNameToPath(const std::string& fileName);
    // True for a name that stays one entry of its folder: not empty, not
    // "." or "..", without a separator or NUL.
    static bool IsPlainFileName(std::string_view fileName);
    // For logs and analytics: the last three "/"-separated parts of url, or
    // "" when it has fewer than three.
    static std::string HideUrl(const std::string& url);
    // True for http and https addresses, judged by the address's parsed
    // scheme; false for file addresses and plain paths on the device.
    static bool IsWebAddress(const std::string& url);

    // Reads the reachability into network: true for carrier data or local network.
    static bool IsConnected();
    // Reads the reachability into network: "Mobile", "Wifi" or "Unknow".
    static std::string NetworkType();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // The path of fileName in the data folder, or "" with why it is refused.
    static std::string ResolveFileName(const std::string& fileName, std::string& refusal);
    // The byte-level halves of the record and JSON operations.
    static bool SaveRecordBytes(const std::string& fileName, const Bytes& bytes, std::string* error);
    static std::optional<Bytes> LoadRecordBytes(const std::string& fileName);
    static void LogSaveFailure(const std::string& fileName, const std::string& message);
    static void LogLoadFailure(const std::string& fileName, const std::string& message);
    static void LogRecordLoaded(const std::string& fileName);
    static Platform::Routine DownloadText(std::function<void(std::string, FileStatus)> result,
                                          std::string url);
    static void ReportJsonException(const std::string& url, const std::string& message);
    static void WriteJsonFile(const std::string& text, const std::string& path);
};

// --- Templates ----------------------------------------------------------

template <Platform::Json::Record T>
Platform::Routine FileExtend::DODownloadJson(std::function<void(std::optional<T>, FileStatus)> result,
                                             std::string url)
{
    // The handler keeps its own copy of the address for the analytics call.
    std::string address = url;
    return DownloadText(
        [result = std::move(result), url = std::move(address)](std::string text, FileStatus status)
        {
            if (status != FileStatus::Success)
            {
                if (result)
                {
                    result(std::nullopt, status);
                }
                return;
            }
            std::optional<T> record;
            try
            {
                record = Platform::Json::ReadRecord<T>(text);
            }
            catch (const std::exception& error)
            {
                ReportJsonException(url, error.what());
                if (result)
                {
                    result(std::nullopt, FileStatus::Exception);
                }
                return;
            }
            if (result)
            {
                result(std::move(record), FileStatus::Success);
            }
        },
        std::move(url));
}

template <typename T>
void FileExtend::Get(Result<T> result, const std::string& url, const std::string& fileName, int timeOut,
                     bool deleteIfError)
{
    (void)timeOut;
    (void)deleteIfError;
    if (instance == nullptr)
    {
        return;
    }
    if (url.empty())
    {
        instance->StartRoutine(DOLoadRes<T>(std::move(result), fileName));
    }
    else
    {
        instance->StartRoutine(DOGet<T>(std::move(result), url, fileName, 5, true));
    }
}

template <typename T>
bool FileExtend::SaveData(const std::string& fileName, const T& data, std::string* error)
{
    Bytes bytes;
    try
    {
        bytes = Platform::Nrbf::Write(data);
    }
    catch (const std::exception& thrown)
    {
        LogSaveFailure(fileName, thrown.what());
        if (error != nullptr)
        {
            *error = thrown.what();
        }
        return false;
    }
    return SaveRecordBytes(fileName, bytes, error);
}

template <typename T> std::optional<T> FileExtend::LoadData(const std::string& fileName)
{
    const std::optional<Bytes> bytes = LoadRecordBytes(fileName);
    if (!bytes)
    {
        return std::nullopt;
    }
    try
    {
        T record = Platform::Nrbf::Read<T>(*bytes);
        LogRecordLoaded(fileName);
        return record;
    }
    catch (const std::exception& error)
    {
        LogLoadFailure(fileName, error.what());
        return std::nullopt;
    }
}

template <Platform::Json::Record T> void FileExtend::SaveItemJson(const T& data, const std::string& path)
{
    WriteJsonFile(Platform::Json::WriteRecord(data, 4), path);
}
