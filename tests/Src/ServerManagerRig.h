// The server manager's neighbours for its tests: a live event bus (a bare Lua state, no scripts) with a
// listener of the live connection's events, the saved settings in a folder of the test's own, the store
// kit journalling there with the game's store delegate, and the bridge stand-in over a game-services
// client on the in-memory platform (not started). The stand-ins' logs and answers start empty and are
// put back afterwards.
#pragma once

#include "AdSystem/Communicator.h"
#include "AdSystem/StandInCalls.h"
#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/Utils.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Language.h"
#include "Sdk/Store/Store.h"
#include "Src/DeepLinks/sh_DeepLinkHandler.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_StateChanger.h"
#include "support/JsonLines.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
// The live connection's events as they are posted, each with the length of the stand-in log then, so
// that a test sees what was recorded before it.
class ConnectionEvents : public Skyhaul::EventHandler
{
public:
    struct Heard
    {
        std::string name;
        size_t logLength;
    };

    ConnectionEvents() : EventHandler("ConnectionEvents")
    {
        RegisterAsEventHandler();
        SubscribeToEvent("WBS_CONNECTED");
        SubscribeToEvent("WBS_DISCONNECTED");
    }
    ~ConnectionEvents() override { UnregisterAsEventHandler(); }

    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        heard.push_back(
            {static_cast<const Skyhaul::Event&>(event).GetName(), Skyhaul::StandInLog::GetCalls().size()});
        return 1;
    }

    std::vector<Heard> heard;
};

class ServerManagerRig
{
public:
    explicit ServerManagerRig(bool withServices = true)
    {
        Skyhaul::StandInLog::Clear();
        adsystem::StandInCalls::Clear();
        m_Language = Plinth::Language::GetCurrent();
        Skyhaul::UserDefaults::Init(m_Folder.Path() + "save/", m_Folder.Path() + "caches/");
        Store::Reset();
        Store::SetJournalPath(StoreJournalPath());
        Platform::SetUserDelegates(&m_Delegates);
        m_Lua = std::make_unique<Orvane::LuaState>(true);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        m_Events = std::make_unique<ConnectionEvents>();
        if (withServices) {
            // The content folder is real: the content helper reads the game configuration from it.
            m_Platform.documentsFolder = m_Folder.Path();
            m_Client = std::make_unique<Nimbrel::Manager>(&m_Listener, m_Platform);
            m_Client->GetUtils()->SetProbeHosts({});
            m_Client->GetUtils()->SetPingUrls({});
            Skyhaul::Nimbrel_Helper::SetManager(m_Client.get());
        }
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
    }

    // The manager under test must be gone first.
    ~ServerManagerRig()
    {
        Skyhaul::DeepLinkHandler::GetInstance()->Deinit();
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        m_Client.reset();
        m_Events.reset();
        m_Bus.reset();
        m_Lua.reset();
        Orvane::LuaState::SetCurrent(nullptr);
        Platform::ResetDelegateState();
        Store::Reset();
        Skyhaul::UserDefaults::Shutdown();
        Skyhaul::StateChanger::ResetStates();
        Plinth::Language::SetCurrent(m_Language);
        adsystem::Communicator::ResetAnswers();
        Skyhaul::StandInLog::Clear();
        adsystem::StandInCalls::Clear();
    }

    Nimbrel::Manager& Client() { return *m_Client; }
    // The client's storage folder, in which its content folder lies.
    const TempDir& Storage() const { return m_Folder; }
    Skyhaul::EventHelper& Bus() { return *m_Bus; }
    std::vector<ConnectionEvents::Heard>& Heard() { return m_Events->heard; }

    std::string StoreJournalPath() const { return m_Folder.Path() + "store.jsonl"; }
    // The names of the store calls journalled so far.
    std::vector<std::string> StoreCalls() const
    {
        std::vector<std::string> calls;
        for (const nlohmann::json& line : ReadJsonLines(StoreJournalPath()))
            calls.push_back(line.value("call", ""));
        return calls;
    }

    // The map state, fully entered.
    static void EnterMap()
    {
        Skyhaul::StateChanger::SetManagementStateId(0);
        Skyhaul::StateChanger::SetMapStateId(1);
        Skyhaul::StateChanger::SetFlightStateId(2);
        Skyhaul::StateChanger::SetCurrentStateId(1);
        Skyhaul::StateChanger::SetStateReady(true);
    }

    void ClearJournals()
    {
        Heard().clear();
        Skyhaul::StandInLog::Clear();
        adsystem::StandInCalls::Clear();
    }

private:
    TempDir m_Folder;
    int32_t m_Language = 0;
    Skyhaul::MyUserDelegates m_Delegates;
    std::unique_ptr<Orvane::LuaState> m_Lua;
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    std::unique_ptr<ConnectionEvents> m_Events;
    MemoryPlatform m_Platform;
    NullManagerListener m_Listener;
    std::unique_ptr<Nimbrel::Manager> m_Client;
    Skyhaul::Nimbrel_Helper m_Bridge;
};
}
