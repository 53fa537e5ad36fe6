// The game's bridge over the in-memory platform, its main server the local peer on loopback when a
// test starts one: the player data over a live bus, a bare dialog manager whose popup queue shows
// what the bridge opens, the map state current, and a recorder of the session's game events. The
// test moves the frames; while a request is in flight each frame waits for its outcome first.
#pragma once

#include "Src/GameDataRig.h"

#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/Thread.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_StateChanger.h"
#include "services-peer/Peer.h"
#include "support/MemoryPlatform.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
// The names of the session's game events, in the order heard.
class BridgeEvents : public Skyhaul::EventHandler
{
public:
    BridgeEvents() : EventHandler("BridgeEvents")
    {
        RegisterAsEventHandler();
        for (const char* name :
             {"OPEN_SESSION", "FAILED_SESSION", "Nimbrel_Responded", "RemoteConfigFetchCompleted",
              "AccountDeactivated", "GAME_VERSION_NOT_SUPPORTED"})
            SubscribeToEvent(name);
    }
    ~BridgeEvents() override { UnregisterAsEventHandler(); }
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        heard.push_back(static_cast<const Skyhaul::Event&>(event).GetName());
        return 1;
    }
    size_t Count(const std::string& name) const
    {
        return static_cast<size_t>(std::count(heard.begin(), heard.end(), name));
    }

    std::vector<std::string> heard;
};

class BridgeFixture : public ::testing::Test
{
protected:
    static constexpr const char* kKey = "k3y0fth3p33r";
    static constexpr int32_t kManagementId = 1;
    static constexpr int32_t kMapId = 2;
    static constexpr int32_t kFlightId = 3;
    static constexpr int kPumpFrames = 20000;

    void SetUp() override
    {
        m_Data = std::make_unique<GameDataRig>();
        m_Events = std::make_unique<BridgeEvents>();
        m_Dialogs = std::make_unique<Skyhaul::DialogManager>();
        Skyhaul::StateChanger::SetManagementStateId(kManagementId);
        Skyhaul::StateChanger::SetMapStateId(kMapId);
        Skyhaul::StateChanger::SetFlightStateId(kFlightId);
        Skyhaul::StateChanger::SetCurrentStateId(kMapId);
    }

    void TearDown() override
    {
        bridge.reset();
        peer.Stop();
        Skyhaul::Nimbrel_Helper::SetServerType(2);
        Skyhaul::StateChanger::SetCurrentStateId(-1);
        m_Dialogs.reset();
        m_Events.reset();
        m_Data.reset();
    }

    // The scenario's members over the key.
    void StartPeer(nlohmann::json scenario = nlohmann::json::object())
    {
        scenario["key"] = kKey;
        std::string error;
        ASSERT_TRUE(peer.Configure(scenario.dump(), &error)) << error;
        ASSERT_TRUE(peer.Start(&error)) << error;
    }

    Skyhaul::ServicesConfig Config() const
    {
        Skyhaul::ServicesConfig config;
        const uint32_t port = peer.Port();
        config.main = {"127.0.0.1", port, false};
        config.development = {"dev.services.example", 8081, false};
        config.key = kKey;
        // Nothing leaves loopback: the probes and pings go to the peer, or nowhere without one.
        if (port != 0) {
            config.probeHosts = {{"127.0.0.1", static_cast<int32_t>(port)}};
            config.pingUrls = {"http://127.0.0.1:" + std::to_string(port) + "/"};
        } else {
            config.probeHosts = {{"127.0.0.1", 9}};
            config.pingUrls = {"http://127.0.0.1:9/"};
        }
        return config;
    }

    Skyhaul::Nimbrel_Helper& MakeBridge()
    {
        bridge = std::make_unique<Skyhaul::Nimbrel_Helper>(platform, Config());
        Skyhaul::Nimbrel_Helper::SetInstance(bridge.get());
        Client().GetUtils()->GetHelper()->SetConnected();
        return *bridge;
    }

    // Made, initialised and started against the main server, the peer.
    Skyhaul::Nimbrel_Helper& StartBridge()
    {
        MakeBridge();
        Skyhaul::Nimbrel_Helper::SetServerType(1);
        bridge->Init();
        bridge->Start();
        return *bridge;
    }

    Nimbrel::Manager& Client() { return *Skyhaul::Nimbrel_Helper::GetManager(); }
    Nimbrel::Context::Session& Session() { return *Client().GetSession(); }

    [[nodiscard]] bool PumpUntil(const std::function<bool()>& done, float dt = 0.016f)
    {
        for (int frame = 0; frame < kPumpFrames; ++frame) {
            bridge->Update(dt);
            if (done())
                return true;
            Nimbrel::Utils::RequestSender* sender = Session().GetRequestSender();
            if (sender != nullptr && sender->IsBusy())
                Plinth::WaitUntil(
                    [&] { return !sender->IsBusy() || Session().HasQueuedResponses() || done(); },
                    kWaitLimit);
        }
        ADD_FAILURE() << "the awaited bridge state did not come within " << kPumpFrames << " frames";
        return false;
    }
    [[nodiscard]] bool PumpUntilOpened()
    {
        return PumpUntil([&] { return Session().GetState() == Nimbrel::Context::SessionState::Opened; });
    }
    // Runs frames until the peer has answered count requests and the client has taken the answers in.
    [[nodiscard]] bool PumpUntilRequests(size_t count)
    {
        return PumpUntil([&] {
            return peer.GetJournal().requests.size() >= count && !Session().GetRequestSender()->IsBusy() &&
                   !Session().HasQueuedResponses();
        });
    }

    // Releases the request the peer holds once it holds it: a release before that would leave it held.
    [[nodiscard]] bool ReleaseHeldRequest()
    {
        const bool held = peer.WaitFor(
            [](const ServicesPeer::Journal& journal) {
                return !journal.requests.empty() && journal.requests.back().fault == "hold";
            },
            std::chrono::seconds(30));
        peer.Release();
        return held;
    }

    // The commands the peer received, in order, as wire names.
    std::vector<std::string> CommandsSent() const
    {
        std::vector<std::string> names;
        for (const ServicesPeer::RequestRecord& request : peer.GetJournal().requests)
            for (const ServicesPeer::CommandRecord& command : request.commands)
                names.push_back(command.name);
        return names;
    }

    // The payloads of that command the peer received, parsed, in order.
    std::vector<nlohmann::json> Payloads(const std::string& name) const
    {
        std::vector<nlohmann::json> payloads;
        for (const ServicesPeer::RequestRecord& request : peer.GetJournal().requests)
            for (const ServicesPeer::CommandRecord& command : request.commands)
                if (command.name == name)
                    payloads.push_back(nlohmann::json::parse(command.payload));
        return payloads;
    }

    // The telemetry records the peer received, in order, each record's text joined to the next.
    std::string Telemetry() const
    {
        std::string events;
        for (const ServicesPeer::RequestRecord& request : peer.GetJournal().requests)
            if (!request.events.empty())
                for (const nlohmann::json& event : nlohmann::json::parse(request.events, nullptr, false))
                    events += event.is_string() ? event.get<std::string>() : event.dump();
        return events;
    }

    std::vector<std::string> QueuedPopups() const { return m_Dialogs->GetQueuedPopups(); }

    // A failed reply, retried or not, and its error, handed to handle.
    static void
    WithFailure(const std::string& domain, int32_t code, bool retried, bool silent,
                const std::function<void(Nimbrel::Utils::ResponseData*, Nimbrel::Context::Error*)>& handle)
    {
        Nimbrel::Utils::ResponseBuilder builder(nullptr, nullptr);
        builder.SetRetryScheduled(retried);
        Nimbrel::Utils::RequestData request;
        Nimbrel::Utils::ResponseData response(&builder, "fail", nlohmann::json::object(), request);
        Nimbrel::Context::Error error(nullptr, domain, code, "message of " + std::to_string(code), "stack");
        error.SetSilent(silent);
        handle(&response, &error);
    }

    MemoryPlatform platform;
    ServicesPeer::Peer peer;
    std::unique_ptr<Skyhaul::Nimbrel_Helper> bridge;
    std::unique_ptr<GameDataRig> m_Data;
    std::unique_ptr<BridgeEvents> m_Events;
    std::unique_ptr<Skyhaul::DialogManager> m_Dialogs;
};
}
