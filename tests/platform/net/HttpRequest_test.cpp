/*
 * Runs HttpRequest against a local test server and a temporary folder: bodies kept in memory or
 * written to a file, failures, aborts, time-outs, progress, local file addresses and the choice of
 * task runner. A test starts a request, polls until it is done and then inspects the result. Those
 * that write files also list the folder, which shows a leftover temporary file as well as a wrong
 * target. Settings and task runner are shared by the whole process, so whatever a test changes
 * there has to be put back.
 */
#include "platform/core/BackgroundTasks.h"
#include "platform/io/FileSystem.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Url.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using Platform::HttpRequest;
using TestSupport::TempFolder;
using TestSupport::TestHttpServer;
using namespace std::chrono_literals;

namespace
{

// Polls like a game routine, once per 1/60 s frame. The limit only keeps a
// fault from hanging the test; no test checks how long a transfer took.
bool WaitDone(const HttpRequest& request, std::chrono::milliseconds limit = 60s)
{
    // The steady clock keeps the limit right even if the system time is changed meanwhile.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!request.IsDone() && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(16ms);
    }
    // Asks once more, so a request that ends during the last sleep still counts as done.
    return request.IsDone();
}

std::string Pattern(std::size_t size)
{
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
    {
        // The repeating alphabet makes lost or shifted data visible, unless the shift is a
        // multiple of 26 bytes.
        body[i] = static_cast<char>('a' + i % 26);
    }
    return body;
}

// Saves the process-wide settings and restores them even when an assertion ends the test early. A
// request held in a local variable of the test is destroyed before these members, so the server
// and the folder outlive it.
class HttpRequestTest : public ::testing::Test
{
protected:
    void SetUp() override { saved = HttpRequest::Settings(); }
    void TearDown() override { HttpRequest::SetSettings(saved); }

    TestHttpServer server;
    TempFolder folder;
    Platform::HttpSettings saved;
};

} // namespace

TEST_F(HttpRequestTest, GetKeepsBodyInMemory)
{
    server.Serve("/list.json", R"({"stages": []})");
    const auto request = HttpRequest::Get(server.Url("/list.json"));
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(200, request->Status());
    EXPECT_EQ(R"({"stages": []})", request->Text());
    EXPECT_EQ(1.0f, request->Progress());
}

TEST_F(HttpRequestTest, GetToFileRenamesIntoPlaceOnlyOnSuccess)
{
    const std::string body = Pattern(200000);
    server.Serve("/song.mp3", body);
    const auto target = folder / "song.mp3";
    const auto request = HttpRequest::GetToFile(server.Url("/song.mp3"), target);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    // A transfer to a file leaves the body in memory empty.
    EXPECT_TRUE(request->Body().empty());
    EXPECT_EQ(body, Platform::ReadFileText(target).value());
    // The target must be the sole entry: a temporary file left beside it would fail here.
    EXPECT_EQ(std::vector<std::string>{"song.mp3"}, folder.Entries());
}

TEST_F(HttpRequestTest, FailedTransfersLeaveNoFileAndKeepAnOldOne)
{
    server.Fail("/missing", 404);
    server.Fail("/broken", 500);
    server.CutShort("/cut", Pattern(100000), 30000);
    server.Redirect("/to-file", "file:///etc/hostname");
    // A complete answer without a single byte is no file either.
    server.Serve("/empty", "");
    // The empty source file lives in a second folder, because the checks below count the entries
    // of the first.
    TempFolder elsewhere;
    ASSERT_TRUE(Platform::WriteFileAtomically(elsewhere / "empty", std::string_view()));
    const struct
    {
        std::string url;
        std::string error;
    } cases[] = {
        {server.Url("/missing"), "HTTP error 404"},
        {server.Url("/broken"), "HTTP error 500"},
        {server.Url("/cut"), ""},
        {server.Url("/to-file"), ""},
        {"ftp://127.0.0.1/x", "Unsupported address"},
        {"/etc/hostname", "Unsupported address"},
        {"", "Unsupported address"},
        {"file://" + (folder / "nothing").string(), ""},
        {server.Url("/empty"), "Empty body"},
        {Platform::FileUrl((elsewhere / "empty").string()), "Empty body"},
    };
    for (const auto& c : cases)
    {
        // Each address runs twice, first without a target and then with an older file in its
        // place, which must survive the failure unchanged.
        for (const bool hadOldFile : {false, true})
        {
            const auto target = folder / "target.bin";
            // Clears what the previous run left; removing a file that does not exist is no error.
            std::filesystem::remove(target);
            if (hadOldFile)
            {
                ASSERT_TRUE(Platform::WriteFileAtomically(target, std::string_view("old")));
            }
            const auto request = HttpRequest::GetToFile(c.url, target);
            ASSERT_TRUE(WaitDone(*request)) << c.url;
            EXPECT_FALSE(request->Succeeded()) << c.url;
            // The expected text needs to be just a part of the message. The next check demands
            // some message for every failure, including those whose wording is left open.
            EXPECT_NE(std::string::npos, request->Error().find(c.error)) << c.url << ": " << request->Error();
            EXPECT_FALSE(request->Error().empty()) << c.url;
            if (hadOldFile)
            {
                EXPECT_EQ("old", Platform::ReadFileText(target).value()) << c.url;
                EXPECT_EQ(std::vector<std::string>{"target.bin"}, folder.Entries()) << c.url;
            }
            else
            {
                EXPECT_TRUE(folder.Entries().empty()) << c.url;
            }
        }
    }
    // One hit for each of the two runs, so a failed answer is not requested again.
    EXPECT_EQ(2, server.Hits("/missing"));
    EXPECT_EQ(2, server.Hits("/empty"));
}

TEST_F(HttpRequestTest, AbortAndDestructionEndStalledTransfersWithoutFile)
{
    // The client's own time-outs never end these transfers: only the abort
    // or the destruction does (a destructor that waited for the transfer
    // would hang the test).
    HttpRequest::SetSettings({.lowSpeedBytesPerSecond = 1, .lowSpeedSeconds = 24 * 3600});
    server.Stall("/stall", 100000, 1000);
    {
        const auto request = HttpRequest::GetToFile(server.Url("/stall"), folder / "a.mp3");
        // Waits for the first 1000 bytes, so that the abort meets a transfer that is under way and
        // not one still connecting.
        while (request->BytesReceived() < 1000)
        {
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_FALSE(request->IsDone());
        EXPECT_EQ(100000, request->TotalBytes());
        // 1000 of 100000 bytes is 0.01.
        EXPECT_FLOAT_EQ(0.01f, request->Progress());
        request->Abort();
        // Abort need not finish the request at once, so the test waits for it before reading the
        // error.
        ASSERT_TRUE(WaitDone(*request));
        EXPECT_EQ("Request aborted", request->Error());
        EXPECT_TRUE(folder.Entries().empty());
    }
    {
        {
            // Nothing aborts this request: leaving the inner block destroys it while the server is
            // stalling. The folder is checked right after that, so the destructor itself must have
            // removed the temporary file.
            const auto request = HttpRequest::GetToFile(server.Url("/stall"), folder / "b.mp3");
            while (request->BytesReceived() < 1000)
            {
                std::this_thread::sleep_for(5ms);
            }
            EXPECT_FALSE(folder.Entries().empty()); // The temporary file exists while running.
        }
        EXPECT_TRUE(folder.Entries().empty());
    }
}

TEST_F(HttpRequestTest, StalledTransferTimesOutAtClientLevel)
{
    // Less than one byte per second for one second ends the transfer. The server stalls before the
    // first byte of the body, so this limit is reached.
    HttpRequest::SetSettings({.connectTimeoutSeconds = 2, .lowSpeedBytesPerSecond = 1, .lowSpeedSeconds = 1});
    server.Stall("/stall", 5000, 0);
    const auto request = HttpRequest::GetToFile(server.Url("/stall"), folder / "c.mp3");
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_NE(std::string::npos, request->Error().find("Timeout")) << request->Error();
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(HttpRequestTest, ProgressMovesWithEveryChunk)
{
    const std::string body = Pattern(4000);
    // 4000 bytes in chunks of 500 make eight chunks. The loop releases seven of them, which keeps
    // the request unfinished at every check inside it.
    server.Gate("/slow", body, 500);
    const auto request = HttpRequest::Get(server.Url("/slow"));
    // Each chunk is sent only when released; the progress is read once it is in.
    for (int chunk = 1; chunk < 8; ++chunk)
    {
        // The result is the total released so far and not the size of this chunk: after the third
        // one it is 1500, and the progress is 1500 / 4000 = 0.375.
        const std::size_t released = server.Release("/slow");
        while (request->BytesReceived() < released)
        {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(released, request->BytesReceived());
        EXPECT_EQ(4000, request->TotalBytes());
        EXPECT_FLOAT_EQ(static_cast<float>(released) / 4000.0f, request->Progress());
        EXPECT_FALSE(request->IsDone());
    }
    // The eighth chunk completes the body and lets the request finish.
    server.Release("/slow");
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(body, request->Text());
    EXPECT_FLOAT_EQ(1.0f, request->Progress());
}

TEST_F(HttpRequestTest, FileAddressesReadLocalFiles)
{
    ASSERT_TRUE(Platform::WriteFileAtomically(folder / "local 曲.bin", std::string_view("local")));
    // The address is put together without escaping, so the space and the non-ASCII character reach
    // Get as they are.
    const auto request = HttpRequest::Get("file://" + (folder / "local 曲.bin").string());
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ("local", request->Text());
}

TEST_F(HttpRequestTest, FileUrlReadsNamesWithUrlCharacters)
{
    // Pasted into an address unescaped, '#' would start a fragment, '?' a query and '%' an escape,
    // so the path has to go through FileUrl.
    const auto path = folder / "Song #1 ?100% 曲.mp3";
    ASSERT_TRUE(Platform::WriteFileAtomically(path, std::string_view("odd")));
    const auto request = HttpRequest::Get(Platform::FileUrl(path.string()));
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ("odd", request->Text());
}

// Where the transfers run is the task runner's choice: on a runner that
// keeps its tasks, a request stays untouched until the runner runs it, and
// one destroyed before that ends there and then, without a file.
TEST_F(HttpRequestTest, OnARunnerThatKeepsTasksATransferRunsWhenTheRunnerDoes)
{
    Platform::FrameTaskRunner runner;
    // Must be set before the requests are made, since they hand their transfers to the current
    // runner. The runner is a local object, so the pointer has to be reset before this test
    // returns.
    Platform::BackgroundTasks::SetRunner(&runner);
    server.Serve("/notes", "notes");
    const auto kept = HttpRequest::GetToFile(server.Url("/notes"), folder / "kept");
    {
        // Destroyed at the end of this block, before the runner has run anything; its temporary
        // file must go with it.
        const auto dropped = HttpRequest::GetToFile(server.Url("/notes"), folder / "dropped");
        EXPECT_FALSE(dropped->IsDone());
        // The temporary files exist from the start.
        EXPECT_EQ(2u, folder.Entries().size());
    }
    EXPECT_FALSE(kept->IsDone());
    // Neither request has reached the server yet, because the runner still keeps the tasks.
    EXPECT_EQ(0, server.Hits("/notes"));
    EXPECT_EQ(1u, folder.Entries().size());

    runner.RunAll();
    // Reset before the first assertion that can leave the test, so no later test meets a pointer
    // to the destroyed runner.
    Platform::BackgroundTasks::SetRunner(nullptr);
    // Checked without waiting: RunAll returns after the kept transfer has ended.
    ASSERT_TRUE(kept->IsDone());
    EXPECT_TRUE(kept->Succeeded()) << kept->Error();
    EXPECT_EQ(1, server.Hits("/notes"));
    EXPECT_EQ(std::vector<std::string>{"kept"}, folder.Entries());
}
