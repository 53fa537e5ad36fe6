// Where a purchase, a claim or a task reports, for tests to read back: a game-services client started on
// the local peer, whose event channel keeps the telemetry waiting to be sent, and the ad system's event
// module, where the analytics land.
#pragma once

#include "AdSystem/Events.h"
#include "AdSystem/StandInCalls.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/RequestChannel.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Src/Event/sh_EventHelper.h"
#include "services-peer/Peer.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
class ReportsRig
{
public:
    static constexpr const char* kHashKey = "abcdefghijkl";

    ReportsRig() = default;
    ~ReportsRig() { Stop(); }
    ReportsRig(const ReportsRig&) = delete;
    ReportsRig& operator=(const ReportsRig&) = delete;

    // The client is the game-services client made last, so telemetry goes to it. An events version of
    // 0 keeps the client's. False, with the failure added, when the peer or the client does not start.
    [[nodiscard]] bool Start(int eventsVersion = 0)
    {
        std::string error;
        if (!m_Peer.Configure(std::string(R"({"key":")") + kHashKey + R"("})", &error) ||
            !m_Peer.Start(&error)) {
            ADD_FAILURE() << error;
            return false;
        }
        m_Client = std::make_unique<Nimbrel::Manager>(&m_Listener, m_Platform);
        m_Client->GetUtils()->SetProbeHosts({});
        m_Client->GetUtils()->SetPingUrls({});
        m_Client->GetSettings()->SetKey(kHashKey);
        m_Client->GetUtils()->GetHelper()->SetConnected();
        m_Server = std::make_unique<Nimbrel::Context::Server>("127.0.0.1", m_Peer.Port(), 3);
        if (!m_Client->Start(m_Server.get()) || !m_Client->GetSession()->GetRequestSender()) {
            ADD_FAILURE() << "the game-services client did not start on the local peer";
            return false;
        }
        if (eventsVersion != 0)
            m_Client->GetSettings()->SetEventsVersion(eventsVersion);
        m_PreviousAdEvents = Skyhaul::EventHelper::GetAdEvents();
        m_AdEvents = adsystem::Events::Create(nullptr, {});
        Skyhaul::EventHelper::SetAdEvents(m_AdEvents.get());
        m_Started = true;
        return true;
    }

    // The ad events module handed back, then the client, the server and the peer.
    void Stop()
    {
        if (m_Started)
            Skyhaul::EventHelper::SetAdEvents(m_PreviousAdEvents);
        m_Started = false;
        m_AdEvents.reset();
        m_Client.reset();
        m_Server.reset();
        m_Peer.Stop();
        adsystem::StandInCalls::Clear();
    }

    Nimbrel::Manager* Client() const { return m_Client.get(); }

    // The records of one type waiting to be sent, each from its type on, as compact JSON.
    std::vector<std::string> Telemetry(const char* type) const
    {
        std::vector<std::string> records;
        if (!m_Client)
            return records;
        for (const nlohmann::json& pending : Events().GetPending()) {
            const nlohmann::json record = nlohmann::json::parse(pending.at("val").get<std::string>());
            const nlohmann::json fields(record.begin() + 2, record.end());
            if (fields.at(0) == type)
                records.push_back(fields.dump());
        }
        return records;
    }

    // The telemetry of the second form waiting to be sent: each event's object.
    std::vector<nlohmann::json> EventsV2() const
    {
        std::vector<nlohmann::json> events;
        if (!m_Client)
            return events;
        for (const nlohmann::json& pending : Events().GetPending()) {
            const nlohmann::json record = nlohmann::json::parse(pending.at("val").get<std::string>());
            if (record.size() == 3 && record.at(2).is_object())
                events.push_back(record.at(2));
        }
        return events;
    }

    // The ad system stand-in's calls that name the event.
    static std::vector<std::string> AdEventCalls(const char* event)
    {
        std::vector<std::string> sent;
        for (const std::string& call : adsystem::StandInCalls::GetCalls())
            if (call.find(event) != std::string::npos)
                sent.push_back(call);
        return sent;
    }

    // Both kinds of report forgotten.
    void Clear()
    {
        if (m_Client)
            Events().Clear();
        adsystem::StandInCalls::Clear();
    }

private:
    Nimbrel::Utils::RequestChannel& Events() const
    {
        return m_Client->GetSession()->GetRequestSender()->GetChannels().GetEvents();
    }

    TestSupport::MemoryPlatform m_Platform;
    TestSupport::NullManagerListener m_Listener;
    ServicesPeer::Peer m_Peer;
    std::unique_ptr<Nimbrel::Context::Server> m_Server;
    std::unique_ptr<Nimbrel::Manager> m_Client;
    adsystem::Events* m_PreviousAdEvents = nullptr;
    std::unique_ptr<adsystem::Events> m_AdEvents;
    bool m_Started = false;
};
}
