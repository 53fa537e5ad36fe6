// The local peer's fixture with the session's WebSocket switched on. The resolver's lookup is replaced
// (loopback for "127.0.0.1", nothing once a test asks for empty answers), and the pump moves the socket
// the way the game's frames do: the socket moves only when the manager's update runs its tick, so
// between frames the pump waits on the connection's socket (or, while connecting, libcurl's) instead
// of on the request sender.
#pragma once

#include "Nimbrel/Utils/Resolver.h"
#include "Nimbrel/Utils/WebSocket_private.h"
#include "support/PeerFixture.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
class WebSocketFixture : public PeerFixture
{
protected:
    // What the replaced lookup answers; shared with lookup threads that may outlive the test.
    struct Lookups
    {
        std::atomic<int> count{0};
        std::atomic<bool> empty{false};
    };

    // One frame's wait on the connection's socket; a pump gives up after kSocketWaits that saw nothing.
    static constexpr int kSocketWaitMs = 100;
    static constexpr int kSocketWaits = 300;
    // Frames in which a due connection attempt starts: the tick after the one that found it due.
    static constexpr int kFramesPerAttempt = 3;

    void SetUp() override
    {
        std::shared_ptr<Lookups> lookups = m_Lookups;
        Nimbrel::Utils::Resolver::SetLookup([lookups](const std::string& host) {
            ++lookups->count;
            if (lookups->empty || host != "127.0.0.1")
                return std::vector<std::string>();
            return std::vector<std::string>{"127.0.0.1"};
        });
        PeerFixture::SetUp();
    }

    void TearDown() override
    {
        PeerFixture::TearDown();
        Nimbrel::Utils::Resolver::SetLookup(nullptr);
    }

    Lookups& LookupState() { return *m_Lookups; }

    // The manager made and configured for the peer with the socket on, before Start.
    Nimbrel::Manager& PrepareSocket()
    {
        Nimbrel::Manager& client = Prepare();
        client.GetSettings()->SetWebSocketEnabled(true);
        return client;
    }

    Nimbrel::Manager& StartSocketClient()
    {
        PrepareSocket();
        return StartClient();
    }

    Nimbrel::Utils::WebSocket& Socket() { return *Session().GetWebSocket(); }
    using SocketImpl = Nimbrel::Utils::WebSocketInternals::Impl;

public:
    static SocketImpl& Inside(Nimbrel::Utils::WebSocket& socket)
    {
        return Nimbrel::Utils::WebSocketInternals::Of(socket);
    }

protected:
    // Waits for the lookup that the socket's last tick started to publish.
    [[nodiscard]] static bool LookupFinished(Nimbrel::Utils::WebSocket& socket)
    {
        Nimbrel::Utils::Resolver* resolver = Inside(socket).resolver.get();
        if (resolver == nullptr) {
            ADD_FAILURE() << "the socket has no resolver";
            return false;
        }
        return WaitFor([resolver] { return resolver->HasFinishedThread(); });
    }

    // Frames of dt until done() holds; between frames each waits for the socket to have something to
    // do. The socket of another client than the session's may be named.
    [[nodiscard]] bool PumpUntil(const std::function<bool()>& done, float dt = 0.016f,
                                 Nimbrel::Utils::WebSocket* socket = nullptr)
    {
        Nimbrel::Utils::WebSocket& watched = socket != nullptr ? *socket : Socket();
        int idleWaits = 0;
        for (int frame = 0; frame < kPumpFrames && idleWaits < kSocketWaits; ++frame) {
            Client().Update(dt);
            if (done())
                return true;
            const SocketImpl::Client::connection_ptr connection = Inside(watched).connection;
            if (connection && !connection->Wait(kSocketWaitMs))
                ++idleWaits;
        }
        ADD_FAILURE() << "the awaited client state did not come within " << kPumpFrames << " frames or "
                      << kSocketWaits * kSocketWaitMs << " ms of a silent socket";
        return false;
    }

    [[nodiscard]] bool PumpUntilOpened()
    {
        return PumpUntil([&] { return Session().GetState() == Nimbrel::Context::SessionState::Opened; });
    }

    // From a socket that just asked for addresses for the first time (a new resolver, or a cached list
    // gone stale): the lookup publishes, the empty answer's wait passes, and the connection opens.
    [[nodiscard]] bool ConnectAfterLookup(Nimbrel::Utils::WebSocket* socket = nullptr)
    {
        Nimbrel::Utils::WebSocket& watched = socket != nullptr ? *socket : Socket();
        if (!LookupFinished(watched))
            return false;
        AdvanceClock(Nimbrel::Utils::WebSocket::kEmptyResolutionWaitMs);
        return PumpUntil([&] { return watched.IsConnected(); }, 0.016f, &watched);
    }

    // A few frames at the current time, the socket's clock held: whether one of them started a
    // connection attempt.
    [[nodiscard]] bool StartsAttempt(Nimbrel::Utils::WebSocket& socket)
    {
        for (int frame = 0; frame < kFramesPerAttempt; ++frame) {
            Client().Update(0.016f);
            if (Inside(socket).connection)
                return true;
        }
        return false;
    }

    [[nodiscard]] bool PumpUntilGone(Nimbrel::Utils::WebSocket& socket)
    {
        return PumpUntil([&] { return !Inside(socket).connection; }, 0.016f, &socket);
    }

    // Connects a socket never started: its first lookup answers, its first attempt starts and ends.
    [[nodiscard]] bool FirstAttemptEnds(Nimbrel::Utils::WebSocket& socket)
    {
        socket.Connect();
        Client().Update(0.016f);
        return LookupFinished(socket) && StartsAttempt(socket) && PumpUntilGone(socket);
    }

    // The socket's clock one ms short of the wait starts no attempt; at the wait one starts.
    [[nodiscard]] bool AttemptsAfter(Nimbrel::Utils::WebSocket& socket, uint64_t waitMs)
    {
        platform.AdvanceMonotonic(waitMs - 1);
        if (StartsAttempt(socket)) {
            ADD_FAILURE() << "an attempt started " << waitMs - 1 << " ms on";
            return false;
        }
        platform.AdvanceMonotonic(1);
        return StartsAttempt(socket);
    }

    // Starts the client over the socket and opens the session.
    [[nodiscard]] bool StartAndOpen()
    {
        StartSocketClient();
        Client().Update(0.016f);
        return ConnectAfterLookup() && PumpUntilOpened();
    }

private:
    std::shared_ptr<Lookups> m_Lookups = std::make_shared<Lookups>();
};
}
