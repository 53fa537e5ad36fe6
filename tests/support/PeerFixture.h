// A client manager over the in-memory platform, started against the local peer on loopback. The
// test moves the client's clocks by hand and pumps the manager's update the way the game's frame
// loop does, waiting on events while a request is in flight.
#pragma once

#include "support/ClientFixture.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/Thread.h"
#include "services-peer/Peer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace TestSupport
{
class PeerFixture : public ClientFixture
{
protected:
    static constexpr const char* kHashKey = "abcdefghijkl";
    // Frames a pump may run before it gives up: far beyond what any exchange needs.
    static constexpr int kPumpFrames = 20000;

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(peer.Configure(std::string(R"({"key":")") + kHashKey + R"("})", &error)) << error;
        ASSERT_TRUE(peer.Start(&error)) << error;
    }

    void TearDown() override
    {
        ResetClient();
        peer.Stop();
    }

    // The manager made and configured for the peer, before Start: a test may change settings first.
    Nimbrel::Manager& Prepare()
    {
        Nimbrel::Manager& client = Client();
        client.GetSettings()->SetKey(kHashKey);
        client.GetUtils()->GetHelper()->SetConnected();
        return client;
    }

    // Prepares the client when needed and starts it against the peer.
    Nimbrel::Manager& StartClient()
    {
        Nimbrel::Manager& client = Prepare();
        m_Server = std::make_unique<Nimbrel::Context::Server>("127.0.0.1", peer.Port(), 3);
        EXPECT_TRUE(client.Start(m_Server.get()));
        return client;
    }

    Nimbrel::Context::Session& Session() { return *Client().GetSession(); }
    Nimbrel::Utils::RequestSender& Sender() { return *Session().GetRequestSender(); }

    // Runs frames of dt seconds until done() holds; while a request is in flight, each frame waits
    // for its outcome first. False (and a failed test) when it never holds.
    [[nodiscard]] bool PumpUntil(const std::function<bool()>& done, float dt = 0.016f)
    {
        for (int frame = 0; frame < kPumpFrames; ++frame) {
            Client().Update(dt);
            if (done())
                return true;
            Nimbrel::Utils::RequestSender* sender = Session().GetRequestSender();
            if (sender != nullptr && sender->IsBusy()) {
                Plinth::WaitUntil(
                    [&] { return !sender->IsBusy() || Session().HasQueuedResponses() || done(); },
                    kWaitLimit);
            }
        }
        ADD_FAILURE() << "the awaited client state did not come within " << kPumpFrames << " frames";
        return false;
    }

    [[nodiscard]] bool PumpUntilOpened()
    {
        return PumpUntil([&] { return Session().GetState() == Nimbrel::Context::SessionState::Opened; });
    }

    // Moves the device's wall clock, uptime and monotonic clock together.
    void AdvanceClock(uint64_t ms)
    {
        platform.wallClockMs += ms;
        platform.uptimeMs += ms;
        platform.AdvanceMonotonic(ms);
    }

    ServicesPeer::Journal Journal() const { return peer.GetJournal(); }

    ServicesPeer::Peer peer;

private:
    std::unique_ptr<Nimbrel::Context::Server> m_Server;
};
}
