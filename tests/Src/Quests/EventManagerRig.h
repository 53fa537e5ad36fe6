// The event manager among the game's managers, listening to the event module of a client over the
// in-memory platform that the bridge publishes: events go in through the module as replies or kept
// entries do, and the "handle-event" commands wait in the client's queue, as without an open session.
// One rig at a time: the next one is made after the last one has gone.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/Event.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/sh_Manager.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
class EventManagerRig
{
public:
    EventManagerRig() : m_Client(&m_Listener, m_Platform)
    {
        Skyhaul::Nimbrel_Helper::SetManager(&m_Client);
        m_Manager = Skyhaul::Manager::Get<Skyhaul::NimbrelEventManager>();
        m_Manager->Init();
    }
    ~EventManagerRig()
    {
        auto& list = Skyhaul::Manager::GetList();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const std::unique_ptr<Skyhaul::Manager>& manager) {
                                      return manager.get() == m_Manager;
                                  }),
                   list.end());
        Skyhaul::Nimbrel_Helper::SetManager(nullptr);
    }
    EventManagerRig(const EventManagerRig&) = delete;
    EventManagerRig& operator=(const EventManagerRig&) = delete;

    // Null once a test has emptied the managers list.
    Skyhaul::NimbrelEventManager* Events() const
    {
        return Skyhaul::Manager::Find<Skyhaul::NimbrelEventManager>();
    }
    Nimbrel::Modules::Event& Module() { return *m_Client.GetModule<Nimbrel::Modules::Event>(); }

    // A service entry under the id: code 0 unless given; with "value" a complex one (action 1).
    static nlohmann::json Entry(const std::string& id, nlohmann::json entry)
    {
        entry["eid"] = id;
        if (!entry.contains("code"))
            entry["code"] = 0;
        if (entry.contains("value") && !entry.contains("action"))
            entry["action"] = 1;
        return entry;
    }
    // Entries the module keeps (created or replaced; nothing removed).
    void Add(const std::string& id, const nlohmann::json& entry)
    {
        Module().AddOrUpdate(nlohmann::json::array({Entry(id, entry)}));
    }
    // An ok reply whose "events" are the complete list.
    void Reply(const nlohmann::json& list)
    {
        Nimbrel::Utils::RequestData request;
        Nimbrel::Utils::ResponseData response(nullptr, "ok", {{"events", list}}, request);
        Module().OnResponse(&response);
    }
    // The ids of the waiting "handle-event" commands, in sending order.
    std::vector<std::string> Handled()
    {
        std::vector<std::string> ids;
        for (Nimbrel::Utils::RequestBuilder* builder :
             m_Client.GetRequestBuildersHolder().GetBuilders(true)) {
            Nimbrel::Utils::RequestData& data = builder->GetRequestData();
            for (size_t i = 0; i < data.GetCommands().size(); ++i)
                if (data.GetCommands()[i]->GetName() == "handle-event")
                    for (const nlohmann::json& id : data.GetPayloads()[i].at("events"))
                        ids.push_back(id.get<std::string>());
        }
        return ids;
    }

private:
    MemoryPlatform m_Platform;
    NullManagerListener m_Listener;
    Nimbrel::Manager m_Client;
    Skyhaul::NimbrelEventManager* m_Manager = nullptr;
};
}
