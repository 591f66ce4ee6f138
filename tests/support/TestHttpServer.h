#pragma once
// An HTTP server on loopback for download tests. Each path is given a
// behaviour: serve a body, fail with a status, stall, trickle, send it only
// as the test releases it, cut the body short or redirect. The server runs on
// its own threads until destroyed; stalled and held responses end when it is
// destroyed.
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace TestSupport
{

class TestHttpServer
{
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // "http://127.0.0.1:<port>" followed by path (which starts with "/").
    std::string Url(std::string_view path) const;

    // 200 with the whole body and its length.
    void Serve(const std::string& path, std::string body);
    // The status with a short text body.
    void Fail(const std::string& path, int status);
    // Announces total bytes, sends the first sentBeforeStall, then sends nothing more.
    void Stall(const std::string& path, std::size_t total, std::size_t sentBeforeStall);
    // Sends the body chunk by chunk with a pause after each chunk.
    void Trickle(const std::string& path, std::string body, std::size_t chunk,
                 std::chrono::milliseconds pause);
    // Announces the body's length and sends a chunk of it each time the test
    // calls Release, nothing in between: a transfer that moves exactly when
    // the test says, whatever the load on the machine.
    void Gate(const std::string& path, std::string body, std::size_t chunk);
    // Lets the gated path send its next chunk (every response to it shares
    // the releases). Returns the body bytes released so far.
    std::size_t Release(const std::string& path);

    // Announces the whole body's length but closes after the first sent bytes.
    void CutShort(const std::string& path, std::string body, std::size_t sent);
    // 302 to the location.
    void Redirect(const std::string& path, std::string location);

    // How many requests reached the path.
    int Hits(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace TestSupport
