/*
 * Downloads one address into memory or a file with libcurl on a background task, while the owner
 * polls its progress. Start checks the scheme, opens any target file and sets up the curl handles
 * before it launches the task. Run drives the transfer and ends in Complete, which settles the
 * file and then calls Finish to publish the outcome. The done flag is set last, and the body is
 * handed out only after it. The destructor aborts and waits, because the task works on State by
 * reference.
 */
#include "platform/net/HttpRequest.h"

#include "platform/core/BackgroundTasks.h"
#include "platform/net/Url.h"

#include <algorithm>
#include <atomic>
#include <curl/curl.h>
#include <mutex>
#include <optional>

namespace Platform
{
namespace
{

std::mutex& SettingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

HttpSettings& CurrentSettings()
{
    static HttpSettings settings;
    return settings;
}

// libcurl needs its global set-up before any handle is made; call_once also holds back other
// threads until it has finished.
void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// How long the worker sleeps in one poll when nothing happens; an abort wakes it at once.
constexpr int PollMilliseconds = 100;

} // namespace

// What the owner and the worker share. It lives on the heap at a fixed address, because curl's
// callbacks and the task keep raw pointers to it.
struct HttpRequest::State
{
    std::string url;
    std::filesystem::path target;
    HttpSettings settings;

    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    // The transfer, a background task that runs Run.
    BackgroundTask<void> transfer;

    std::atomic<bool> done{false};
    std::atomic<bool> abortRequested{false};
    std::atomic<std::uint64_t> received{0};
    // Stays -1 until curl reports a positive size, so a transfer of unknown length keeps it to the
    // end.
    std::atomic<std::int64_t> total{-1};
    std::atomic<long> status{0};

    // Guards error alone; the other shared values are atomics or are covered by done.
    mutable std::mutex mutex;
    std::string error;

    // Written only by the worker until done is set.
    Bytes body;
    std::optional<AtomicFile> file;
    std::string writeError;
    char curlError[CURL_ERROR_SIZE] = {};

    // The easy handle leaves the multi handle before either is freed, as libcurl requires. This
    // body runs before the members are destroyed, so curlError and the callback target outlive the
    // handles.
    ~State()
    {
        if (multi != nullptr && easy != nullptr)
        {
            curl_multi_remove_handle(multi, easy);
        }
        if (easy != nullptr)
        {
            curl_easy_cleanup(easy);
        }
        if (multi != nullptr)
        {
            curl_multi_cleanup(multi);
        }
    }

    // The message is stored before done is set, so a reader that sees done also sees the final
    // error.
    void Finish(std::string message)
    {
        {
            std::lock_guard lock(mutex);
            error = std::move(message);
        }
        done.store(true, std::memory_order_release);
    }

    // Returning less than length makes curl end the transfer with a write error. The file's own
    // message is kept in writeError, which Run prefers to curl's general one.
    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* self = static_cast<State*>(user);
        const std::size_t length = size * count;
        if (self->abortRequested.load())
        {
            return 0;
        }
        if (self->file)
        {
            if (!self->file->Write(data, length))
            {
                self->writeError = self->file->Error();
                return 0;
            }
        }
        else
        {
            self->body.insert(self->body.end(), data, data + length);
        }
        self->received.fetch_add(length);
        return length;
    }

    // A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK. Curl passes a total of 0
    // while the size is unknown, so that is not stored.
    static int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* self = static_cast<State*>(user);
        if (downloadTotal > 0)
        {
            self->total.store(static_cast<std::int64_t>(downloadTotal));
        }
        return self->abortRequested.load() ? 1 : 0;
    }

    // On failure the handles stay where they are, and the destructor frees them.
    bool Configure()
    {
        easy = curl_easy_init();
        multi = curl_multi_init();
        if (easy == nullptr || multi == nullptr)
        {
            return false;
        }
        // A local is enough, since curl copies string options.
        const std::string escaped = EscapeUrl(url);
        curl_easy_setopt(easy, CURLOPT_URL, escaped.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // A redirect may not lead to a file address, although the request itself may start with
        // one.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings.maxRedirects);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
        // No limit is set on the whole transfer; it is given up only when it stays below this rate
        // for lowSpeedSeconds, so a large but steady download can finish.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytesPerSecond);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings.lowSpeedSeconds);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps curl from using signals for timeouts, which would be unsafe off the main thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, curlError);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &State::OnData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        // Curl skips the progress callback unless this is turned off.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &State::OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        return curl_multi_add_handle(multi, easy) == CURLM_OK;
    }

    // Loops over perform, result check and poll until the transfer ends or an abort is requested,
    // then turns the outcome into one message; an empty message means success.
    void Run()
    {
        int running = 1;
        CURLcode result = CURLE_OK;
        bool finished = false;
        while (!abortRequested.load())
        {
            if (curl_multi_perform(multi, &running) != CURLM_OK)
            {
                result = CURLE_FAILED_INIT;
                finished = true;
                break;
            }
            int queued = 0;
            // perform reports only the state of the multi handle; the result of the transfer
            // itself arrives through this queue.
            while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            {
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                {
                    result = message->data.result;
                    finished = true;
                }
            }
            if (finished || running == 0)
            {
                break;
            }
            curl_multi_poll(multi, nullptr, 0, PollMilliseconds, nullptr);
        }
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        status.store(code);

        // Tested first, because an abort noticed in OnData would otherwise show up as a write
        // error. An abort that arrives just after the last byte still counts as one.
        if (abortRequested.load() || result == CURLE_ABORTED_BY_CALLBACK)
        {
            Complete("Request aborted");
        }
        else if (!finished)
        {
            Complete("Transfer ended without a result");
        }
        else if (result != CURLE_OK)
        {
            std::string message = !writeError.empty() ? writeError : curl_easy_strerror(result);
            if (writeError.empty() && curlError[0] != '\0')
            {
                message += std::string(": ") + curlError;
            }
            // Curl's fixed text comes first and the detail from the error buffer, if there is one,
            // after a colon.
            Complete(message);
        }
        else if (code >= 400)
        {
            // Curl counts an error answer as a finished transfer, so a 404 gets here with
            // CURLE_OK. A body held in memory stays readable.
            Complete("HTTP error " + std::to_string(code));
        }
        else if (file && received.load() == 0)
        {
            // An answer without a byte is no file: a cache would take it for one for good.
            Complete("Empty body");
        }
        else
        {
            Complete("");
        }
    }

    // Keeps the downloaded file only when the transfer succeeded.
    void Complete(std::string message)
    {
        if (file)
        {
            // A failed commit turns a successful transfer into a failed request.
            if (message.empty() && !file->Commit())
            {
                message = file->Error();
            }
            file->Discard();
        }
        // Comes after the file is settled, so whoever sees done finds the target already in place.
        Finish(std::move(message));
    }
};

void HttpRequest::SetSettings(const HttpSettings& settings)
{
    std::lock_guard lock(SettingsMutex());
    CurrentSettings() = settings;
}

HttpSettings HttpRequest::Settings()
{
    std::lock_guard lock(SettingsMutex());
    return CurrentSettings();
}

HttpRequest::HttpRequest(std::unique_ptr<State> state) : state(std::move(state))
{
}

std::unique_ptr<HttpRequest> HttpRequest::Get(std::string url)
{
    return Start(std::move(url), {});
}

std::unique_ptr<HttpRequest> HttpRequest::GetToFile(std::string url, std::filesystem::path target)
{
    // Start takes an empty target to mean a download into memory, so it is refused here with a
    // request that is already finished.
    if (target.empty())
    {
        auto request = std::unique_ptr<HttpRequest>(new HttpRequest(std::make_unique<State>()));
        request->state->url = std::move(url);
        request->state->Finish("No target file");
        return request;
    }
    return Start(std::move(url), std::move(target));
}

std::unique_ptr<HttpRequest> HttpRequest::Start(std::string url, std::filesystem::path target)
{
    InitialiseCurlOnce();
    auto state = std::make_unique<State>();
    state->url = std::move(url);
    state->target = std::move(target);
    // A copy, so later calls to SetSettings affect only requests started after them.
    state->settings = Settings();
    auto request = std::unique_ptr<HttpRequest>(new HttpRequest(std::move(state)));
    State& s = *request->state;

    const std::string scheme = UrlScheme(s.url);
    if (scheme != "http" && scheme != "https" && scheme != "file")
    {
        // Failures come back as a finished request carrying an error, not as a null pointer.
        s.Finish("Unsupported address: " + s.url);
        return request;
    }
    if (!s.target.empty())
    {
        s.file.emplace(s.target);
        if (!s.file->Open())
        {
            s.Finish(s.file->Error());
            return request;
        }
    }
    if (!s.Configure())
    {
        // Complete instead of Finish, because a target file may be open by now and has to be
        // discarded.
        s.Complete("Cannot start the request");
        return request;
    }
    s.transfer = BackgroundTasks::Start([&s] { s.Run(); });
    return request;
}

HttpRequest::~HttpRequest()
{
    // A transfer that has not started yet runs here, sees the abort and
    // deletes its temporary file.
    Abort();
    state->transfer.Wait();
}

bool HttpRequest::IsDone() const
{
    return state->done.load(std::memory_order_acquire);
}

// The order matters: before the end an empty error only means that none has been set yet.
bool HttpRequest::Succeeded() const
{
    return IsDone() && Error().empty();
}

// Gives 0 while the size is unknown and jumps to 1 on success. With 50 of 200 bytes it gives 0.25;
// the cap holds it at 1 if more arrives than announced.
float HttpRequest::Progress() const
{
    if (Succeeded())
    {
        return 1.0f;
    }
    const std::int64_t total = state->total.load();
    if (total <= 0)
    {
        return 0.0f;
    }
    const double share = static_cast<double>(state->received.load()) / static_cast<double>(total);
    return static_cast<float>(std::min(share, 1.0));
}

std::uint64_t HttpRequest::BytesReceived() const
{
    return state->received.load();
}

std::int64_t HttpRequest::TotalBytes() const
{
    return state->total.load();
}

long HttpRequest::Status() const
{
    return state->status.load();
}

std::string HttpRequest::Error() const
{
    std::lock_guard lock(state->mutex);
    return state->error;
}

// Until the end callers get a shared empty buffer, since the worker may still be growing the real
// one.
const Bytes& HttpRequest::Body() const
{
    static const Bytes empty;
    return IsDone() ? state->body : empty;
}

std::string HttpRequest::Text() const
{
    const Bytes& body = Body();
    return std::string(body.begin(), body.end());
}

const std::string& HttpRequest::Url() const
{
    return state->url;
}

const std::filesystem::path& HttpRequest::TargetPath() const
{
    return state->target;
}

// Only asks for the stop and returns; IsDone turns true once the worker has finished. A request
// that is already done keeps its result.
void HttpRequest::Abort()
{
    if (IsDone())
    {
        return;
    }
    // Set before the wake-up, so the worker finds the flag when its poll returns.
    state->abortRequested.store(true);
    if (state->multi != nullptr)
    {
        curl_multi_wakeup(state->multi);
    }
}

} // namespace Platform
