/*
 * Answers each GET by looking its path up in a map of scripted behaviours and turning the entry
 * into a status, a body or a content provider that the library calls again and again for the next
 * bytes. The test's thread fills the map while server threads read it and count hits, so both go
 * through one mutex. The constructor returns only once the server runs. The destructor raises a
 * flag that ends the waiting providers before it stops the server and joins its thread.
 */
#include "tests/support/TestHttpServer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace TestSupport
{
namespace
{

enum class Kind
{
    Serve,
    Fail,
    Stall,
    Trickle,
    Gate,
    CutShort,
    Redirect,
};

// Which fields count depends on kind. Redirect keeps its location in body, Stall announces total
// instead of a body's size, and Stall and CutShort both read sent as the number of bytes to write
// before they stop.
struct Behaviour
{
    Kind kind = Kind::Serve;
    std::string body;
    int status = 200;
    std::size_t total = 0;
    std::size_t sent = 0;
    std::size_t chunk = 1;
    std::chrono::milliseconds pause{0};
};

} // namespace

struct TestHttpServer::Impl
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> stopping{false};
    // Guards behaviours, hits and released. The flag above is atomic as well, because the stall
    // and trickle providers read it without this lock.
    mutable std::mutex mutex;
    std::map<std::string, Behaviour> behaviours;
    std::map<std::string, int> hits;
    // Chunks released per gated path; waiters wake on every release and on
    // stopping.
    std::map<std::string, std::size_t> released;
    std::condition_variable releasedChanged;

    // Replaces what the path had. Only later requests see the change, since a response under way
    // works on its own copy.
    void Set(const std::string& path, Behaviour behaviour)
    {
        std::lock_guard lock(mutex);
        behaviours[path] = std::move(behaviour);
    }

    void Handle(const httplib::Request& request, httplib::Response& response)
    {
        Behaviour behaviour;
        {
            std::lock_guard lock(mutex);
            // Counted before the lookup, so a request to an unknown path is a hit too, although it
            // gets a 404.
            ++hits[request.path];
            const auto found = behaviours.find(request.path);
            if (found == behaviours.end())
            {
                response.status = 404;
                response.set_content("no such path", "text/plain");
                return;
            }
            // Copied so that the lock can go before the response is built. The providers below run
            // after this method has returned and capture that copy in turn.
            behaviour = found->second;
        }
        switch (behaviour.kind)
        {
        case Kind::Serve:
            response.set_content(behaviour.body, "application/octet-stream");
            break;
        case Kind::Fail:
            response.status = behaviour.status;
            response.set_content("failure " + std::to_string(behaviour.status), "text/plain");
            break;
        case Kind::Redirect:
            response.set_redirect(behaviour.body, 302);
            break;
        case Kind::Stall:
            response.set_content_provider(
                behaviour.total, "application/octet-stream",
                [this, behaviour](std::size_t offset, std::size_t, httplib::DataSink& sink)
                {
                    // The offset is the count of body bytes already written. With total 100 and
                    // sent 10, the first call writes 10 bytes and the next, at offset 10, falls
                    // through to the wait.
                    if (offset < behaviour.sent)
                    {
                        const std::string prefix(behaviour.sent - offset, 's');
                        return sink.write(prefix.data(), prefix.size());
                    }
                    while (!stopping.load())
                    {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                    return false;
                });
            break;
        case Kind::Trickle:
            response.set_content_provider(
                behaviour.body.size(), "application/octet-stream",
                [this, behaviour](std::size_t offset, std::size_t, httplib::DataSink& sink)
                {
                    if (stopping.load())
                    {
                        return false;
                    }
                    // The last chunk may be shorter: a body of 10 in chunks of 4 goes out as 4, 4
                    // and 2.
                    const std::size_t length = std::min(behaviour.chunk, behaviour.body.size() - offset);
                    const bool written = sink.write(behaviour.body.data() + offset, length);
                    std::this_thread::sleep_for(behaviour.pause);
                    return written;
                });
            break;
        case Kind::Gate:
            response.set_content_provider(
                behaviour.body.size(), "application/octet-stream",
                [this, behaviour, path = request.path](std::size_t offset, std::size_t,
                                                       httplib::DataSink& sink)
                {
                    std::unique_lock lock(mutex);
                    // Waits until the releases reach beyond what this response has sent. With
                    // chunks of 4 and offset 4, one release is not enough (4 > 4 fails) and the
                    // second is (8 > 4).
                    releasedChanged.wait(
                        lock, [&] { return stopping.load() || released[path] * behaviour.chunk > offset; });
                    if (stopping.load())
                    {
                        return false;
                    }
                    // Several releases may have come since the last write, so everything released
                    // goes out at once, capped at the body's size.
                    const std::size_t end = std::min(behaviour.body.size(), released[path] * behaviour.chunk);
                    // Writing can block on a slow client. Holding the mutex meanwhile would hold
                    // up Release and every other request.
                    lock.unlock();
                    return sink.write(behaviour.body.data() + offset, end - offset);
                });
            break;
        case Kind::CutShort:
            response.set_content_provider(
                behaviour.body.size(), "application/octet-stream",
                [behaviour](std::size_t offset, std::size_t, httplib::DataSink& sink)
                {
                    if (offset < behaviour.sent)
                    {
                        return sink.write(behaviour.body.data() + offset, behaviour.sent - offset);
                    }
                    // Returning false drops the connection mid-body.
                    return false;
                });
            break;
        }
    }
};

TestHttpServer::TestHttpServer() : impl(std::make_unique<Impl>())
{
    impl->server.Get(".*", [this](const httplib::Request& request, httplib::Response& response)
                     { impl->Handle(request, response); });
    // Binding comes before the thread starts, so the port is known to Url and a failure throws
    // while there is no thread to join.
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0)
    {
        throw std::runtime_error("Test HTTP server cannot bind to loopback");
    }
    impl->thread = std::thread([this] { impl->server.listen_after_bind(); });
    // A test may send its first request as soon as the constructor returns.
    while (!impl->server.is_running())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TestHttpServer::~TestHttpServer()
{
    {
        // The lock matters although the flag is atomic: without it, a gated provider could test
        // the flag, miss the notification and then sleep for good.
        std::lock_guard lock(impl->mutex);
        impl->stopping.store(true);
    }
    impl->releasedChanged.notify_all();
    // Comes after the flag and the wake-up, because the join below waits for responses that are
    // still running.
    impl->server.stop();
    if (impl->thread.joinable())
    {
        impl->thread.join();
    }
}

std::string TestHttpServer::Url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(impl->port) + std::string(path);
}

void TestHttpServer::Serve(const std::string& path, std::string body)
{
    Behaviour behaviour;
    behaviour.body = std::move(body);
    impl->Set(path, std::move(behaviour));
}

void TestHttpServer::Fail(const std::string& path, int status)
{
    Behaviour behaviour;
    behaviour.kind = Kind::Fail;
    behaviour.status = status;
    impl->Set(path, std::move(behaviour));
}

void TestHttpServer::Stall(const std::string& path, std::size_t total, std::size_t sentBeforeStall)
{
    Behaviour behaviour;
    behaviour.kind = Kind::Stall;
    behaviour.total = total;
    behaviour.sent = sentBeforeStall;
    impl->Set(path, std::move(behaviour));
}

void TestHttpServer::Trickle(const std::string& path, std::string body, std::size_t chunk,
                             std::chrono::milliseconds pause)
{
    Behaviour behaviour;
    behaviour.kind = Kind::Trickle;
    behaviour.body = std::move(body);
    behaviour.chunk = chunk;
    behaviour.pause = pause;
    impl->Set(path, std::move(behaviour));
}

void TestHttpServer::Gate(const std::string& path, std::string body, std::size_t chunk)
{
    Behaviour behaviour;
    behaviour.kind = Kind::Gate;
    behaviour.body = std::move(body);
    // With a chunk of 0 no number of releases would ever pass an offset, and the response would
    // wait until shutdown.
    behaviour.chunk = std::max<std::size_t>(1, chunk);
    // The counter and the behaviour change under one lock, so no request meets the new body with
    // the releases of an earlier gate. Set takes the same mutex itself and so cannot be called
    // here.
    std::lock_guard lock(impl->mutex);
    impl->released[path] = 0;
    impl->behaviours[path] = std::move(behaviour);
}

std::size_t TestHttpServer::Release(const std::string& path)
{
    std::size_t sent = 0;
    {
        std::lock_guard lock(impl->mutex);
        const auto found = impl->behaviours.find(path);
        if (found == impl->behaviours.end() || found->second.kind != Kind::Gate)
        {
            throw std::logic_error("Release of a path that is not gated: " + path);
        }
        // The count rises even when no request is waiting, and a later one then sends those chunks
        // at once. For a body of 10 in chunks of 4, successive calls return 4, 8, 10 and then 10
        // again.
        const std::size_t chunks = ++impl->released[path];
        sent = std::min(found->second.body.size(), chunks * found->second.chunk);
    }
    impl->releasedChanged.notify_all();
    return sent;
}

void TestHttpServer::CutShort(const std::string& path, std::string body, std::size_t sent)
{
    Behaviour behaviour;
    behaviour.kind = Kind::CutShort;
    behaviour.body = std::move(body);
    behaviour.sent = sent;
    impl->Set(path, std::move(behaviour));
}

void TestHttpServer::Redirect(const std::string& path, std::string location)
{
    Behaviour behaviour;
    behaviour.kind = Kind::Redirect;
    behaviour.body = std::move(location);
    impl->Set(path, std::move(behaviour));
}

int TestHttpServer::Hits(const std::string& path) const
{
    std::lock_guard lock(impl->mutex);
    // A path never requested has no entry and reads as 0.
    const auto found = impl->hits.find(path);
    return found == impl->hits.end() ? 0 : found->second;
}

} // namespace TestSupport
