#include "support/ClientFixture.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/Request.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

using Nimbrel::Context::Server;
using Nimbrel::Utils::Request;
using Nimbrel::Utils::TransferRecord;

namespace
{
std::unique_ptr<char[]> Bytes(const char* text)
{
    auto bytes = std::make_unique<char[]>(std::strlen(text));
    std::memcpy(bytes.get(), text, std::strlen(text));
    return bytes;
}

class RequestTest : public TestSupport::ClientFixture
{
protected:
    RequestTest() : server("peer.local", 0, 3), request(&Client(), &server) {}

    // Stands in for the transfer library on a worker thread: starts a transfer, lets the record
    // receive the given header bytes, then asks the progress callback again whenever a cancel or the
    // test wakes it, until it aborts or the reply ends, and ends the transfer.
    void StartTransfer(const char* headers)
    {
        std::promise<void> started;
        std::future<void> running = started.get_future();
        worker = std::thread([this, headers, &started] {
            request.SetTransfer(&handle);
            request.SetTransferRecord(&record);
            record.headers.assign(headers, headers + std::strlen(headers));
            int result = Request::OnTransferProgress(&request, 0, 0, 0, 0);
            started.set_value();
            (void)TestSupport::WaitFor([&] {
                result = Request::OnTransferProgress(&request, 0, 0, 0, 0);
                return result != 0 || replyEnds;
            });
            lastProgress = result;
            request.SetTransfer(nullptr);
            finished = true;
            transferWorker->ended = true;
            TestSupport::Announce();
        });
        request.SetWorker(transferWorker);
        running.wait();
    }
    void EndTheReply()
    {
        replyEnds = true;
        TestSupport::Announce();
    }
    void TearDown() override
    {
        EndTheReply();
        if (worker.joinable())
            worker.join();
    }

    Server server;
    Request request;
    TransferRecord record;
    int handle = 0;
    std::thread worker;
    std::shared_ptr<Nimbrel::Utils::TransferWorker> transferWorker =
        std::make_shared<Nimbrel::Utils::TransferWorker>();
    std::atomic<bool> replyEnds{false};
    std::atomic<bool> finished{false};
    std::atomic<int> lastProgress{-1};
};

TEST_F(RequestTest, BodyUrlAndContentHash)
{
    EXPECT_EQ(request.GetBody(), nullptr);
    EXPECT_EQ(request.GetUrl(), "http://peer.local");
    server.SetSecure(true);
    EXPECT_EQ(request.GetUrl(), "https://peer.local");
    // SHA-1 of the key followed by the body.
    request.SetBody(Bytes("bc"), 2);
    Client().GetSettings()->SetKey("a");
    EXPECT_EQ(request.GetContentHash(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    request.SetBody(Bytes("abc"), 3);
    EXPECT_EQ(std::string(request.GetBody(), request.GetBodyLength()), "abc");
    Client().GetSettings()->SetKey("");
    EXPECT_EQ(request.GetContentHash(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    request.SetBody(nullptr, 5);
    EXPECT_EQ(request.GetBodyLength(), 0u);
    EXPECT_EQ(request.GetContentHash(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST_F(RequestTest, CancelWithoutATransferChangesNothing)
{
    EXPECT_FALSE(request.Cancel());
    EXPECT_EQ(Request::OnTransferProgress(&request, 0, 0, 0, 0), 0);
}

TEST_F(RequestTest, CancelBeforeAnyReplyByteAbortsAndWaitsForTheWorker)
{
    StartTransfer("");
    EXPECT_TRUE(request.Cancel());
    // Cancel returned only after the worker ended its work, and the transfer saw the abort; the
    // thread is left for its owner to join.
    EXPECT_TRUE(finished);
    EXPECT_TRUE(worker.joinable());
    EXPECT_EQ(lastProgress, Request::kAbortedByCallback);
    EXPECT_FALSE(request.Cancel());
}

TEST_F(RequestTest, CancelAfterTheFirstReplyByteLetsTheRequestRunToItsEnd)
{
    StartTransfer("HTTP/1.1 200 OK\r\n");
    EXPECT_FALSE(request.Cancel());
    EndTheReply();
    worker.join();
    EXPECT_EQ(lastProgress, 0);
}

TEST_F(RequestTest, ASecondCancelFailsAndANewTransferStartsAfresh)
{
    request.SetTransfer(&handle);
    EXPECT_TRUE(request.Cancel());
    EXPECT_FALSE(request.Cancel());
    EXPECT_EQ(Request::OnTransferProgress(&request, 0, 0, 0, 0), Request::kAbortedByCallback);
    request.SetTransfer(nullptr);
    request.SetTransfer(&handle);
    EXPECT_EQ(Request::OnTransferProgress(&request, 0, 0, 0, 0), 0);
    EXPECT_TRUE(request.Cancel());
}

TEST_F(RequestTest, TheTokenDiesWithTheRequest)
{
    auto owned = std::make_unique<Request>(&Client(), &server);
    std::weak_ptr<Request*> token = owned->GetToken();
    ASSERT_FALSE(token.expired());
    EXPECT_EQ(*token.lock(), owned.get());
    owned.reset();
    EXPECT_TRUE(token.expired());
}
}
