#pragma once
// HTTP GET requests on libcurl that game routines poll once per frame.
//
// A request starts when it is made and runs as a background task
// (platform/core/BackgroundTasks.h): on a thread of its own, or under the
// headless engine in full as the next frame begins. The main thread reads
// IsDone, Progress, Status and Error whenever it likes and the body once
// IsDone is true. Only http, https and file addresses are
// accepted (redirects only to http and https); TLS verification stays on.
// Every request carries the client's time-outs (HttpSettings): a connection
// that is not made in time, or a transfer slower than the low-speed limit
// for the low-speed time, ends with an error, so no request hangs for ever.
//
// A GET to a file writes into a temporary file beside the target and renames
// it into place only when the transfer completed without error (no transport
// error, HTTP status below 400, not aborted) and brought at least one byte: an
// empty body fails with "Empty body". Every failure, abort or
// destruction deletes the temporary file, so the target path never holds a
// partial body.
//
// Destroying a request that is still running aborts it and waits for its
// transfer to let go, which is prompt; one whose transfer has not started
// ends as aborted there and then.
#include "platform/io/FileSystem.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace Platform
{

struct HttpSettings
{
    // Longest time to establish a connection (TCP and TLS).
    long connectTimeoutSeconds = 15;
    // A transfer below lowSpeedBytesPerSecond for lowSpeedSeconds fails. The
    // speed is averaged over the last few seconds, so a transfer that stops
    // after some bytes ends up to about five seconds later than that.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 30;
    long maxRedirects = 10;
};

class HttpRequest
{
public:
    // The client-level settings used by every request made afterwards.
    static void SetSettings(const HttpSettings& settings);
    static HttpSettings Settings();

    // A GET whose body is kept in memory.
    static std::unique_ptr<HttpRequest> Get(std::string url);
    // A GET whose body is written to the file at target (see above).
    static std::unique_ptr<HttpRequest> GetToFile(std::string url, std::filesystem::path target);

    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // True once the request has ended, whether by success, error or abort.
    bool IsDone() const;
    // Done with no error.
    bool Succeeded() const;
    // Received share of the body, 0 to 1; 0 while the length is unknown, 1 on success.
    float Progress() const;
    std::uint64_t BytesReceived() const;
    // The announced body length, or -1 while unknown.
    std::int64_t TotalBytes() const;
    // The HTTP status once known (0 for file addresses and before a response).
    long Status() const;
    // Empty unless the request failed: a transport error, "HTTP error <status>",
    // "Request aborted", "Empty body" (GetToFile), a refused address or a file
    // error.
    std::string Error() const;

    // The body, complete once IsDone (empty for GetToFile).
    const Bytes& Body() const;
    std::string Text() const;

    const std::string& Url() const;
    // The target of GetToFile, else empty.
    const std::filesystem::path& TargetPath() const;

    // Ends the transfer as soon as possible; the request then reads as done
    // with the error "Request aborted" (unless it had already ended).
    void Abort();

private:
    struct State;
    explicit HttpRequest(std::unique_ptr<State> state);
    static std::unique_ptr<HttpRequest> Start(std::string url, std::filesystem::path target);

    std::unique_ptr<State> state;
};

} // namespace Platform
