// The reward manager over a game-services client on the in-memory platform (made, never started): the
// client's bridge stays uninstalled and leaves the session state as it found it, so that the installed
// bridge (the test's own, or else the rig's bridge without a client) keeps answering the static queries
// as the test set them. A server manager
// runs the manager's queued work (the test's own when there is one), and rewards arrive as a reply's
// "rewards" through the client's reward module. The manager in the list (else one of the rig's) listens
// to that client. The claims wait in the client's batch before the session, where the rig reads them.
// Telemetry goes to the client made last: a test that reads it makes the rig first.
#pragma once

#include "Nimbrel/Commands/ClaimReward.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/Reward.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/sh_Manager.h"
#include "Src/sh_ServerManager.h"
#include "support/MemoryPlatform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
class RewardRig
{
public:
    // 15 June 2026, noon UTC: June in every time zone; the rig's service clock from the start.
    static constexpr uint64_t kJuneMs = 1781524800000ull;
    static constexpr int32_t kJune = 6;

    RewardRig()
    {
        Skyhaul::ServicesConfig config;
        config.main = {"127.0.0.1", 9, false};
        config.development = {"127.0.0.1", 9, false};
        config.probeHosts = {{"127.0.0.1", 9}};
        config.pingUrls = {"http://127.0.0.1:9/"};
        // The client's bridge starts the session state afresh; the test's answers stay.
        const Skyhaul::NimbrelHelperState::State answers = Skyhaul::NimbrelHelperState::Get();
        m_Bridge = std::make_unique<Skyhaul::Nimbrel_Helper>(m_Platform, config);
        Skyhaul::NimbrelHelperState::Get() = answers;
        if (!Skyhaul::Nimbrel_Helper::GetInstance()) {
            m_Answers = std::make_unique<Skyhaul::Nimbrel_Helper>();
            Skyhaul::Nimbrel_Helper::SetInstance(m_Answers.get());
        }
        if (!Skyhaul::ServerManager::GetInstance())
            m_Server = std::make_unique<Skyhaul::ServerManager>();
        rewards = Skyhaul::Manager::Find<Skyhaul::NimbrelRewardManager>();
        if (rewards)
            rewards->Init();
        else
            Add();
        SetServerTime(kJuneMs);
    }
    ~RewardRig()
    {
        if (m_Owned)
            Remove();
        m_Server.reset();
        m_Bridge.reset();
        if (m_Answers)
            Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
    }

    // A fresh manager in the managers list, listening to the module.
    void Add()
    {
        Skyhaul::Manager::GetList().push_back(std::make_unique<Skyhaul::NimbrelRewardManager>());
        rewards = static_cast<Skyhaul::NimbrelRewardManager*>(Skyhaul::Manager::GetList().back().get());
        rewards->Init();
        m_Owned = true;
    }
    void Remove()
    {
        auto& list = Skyhaul::Manager::GetList();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const auto& manager) { return manager.get() == rewards; }),
                   list.end());
        rewards = nullptr;
        m_Owned = false;
    }

    // The list as one ok reply's "rewards" (the complete set), then the queued work.
    void Reply(const nlohmann::json& list)
    {
        Nimbrel::Utils::ResponseBuilder builder(nullptr, nullptr);
        Nimbrel::Utils::RequestData request;
        Nimbrel::Utils::ResponseData response(&builder, "ok", {{"rewards", list}}, request);
        Module().OnResponse(&response);
        RunTasks();
    }
    // The entries as the list; a braced list of one entry would otherwise pass the entry itself.
    void Reply(std::initializer_list<nlohmann::json> entries) { Reply(nlohmann::json::array_t(entries)); }
    void RunTasks() { Skyhaul::ServerManager::GetInstance()->RunTasks(); }

    // The items of every "claim-reward" waiting in the batch, in order: {"id"} and "data" when given.
    std::vector<nlohmann::json> Claims() const
    {
        std::vector<nlohmann::json> items;
        for (Nimbrel::Utils::RequestBuilder* builder :
             Client().GetRequestBuildersHolder().GetBuilders(true)) {
            Nimbrel::Utils::RequestData& data = builder->GetRequestData();
            for (size_t i = 0; i < data.GetCommands().size(); ++i)
                if (data.GetCommands()[i]->GetName() == Nimbrel::Commands::ClaimReward::kName)
                    for (const nlohmann::json& item : data.GetPayloads()[i]["rewards"])
                        items.push_back(item);
        }
        return items;
    }

    // June's calendar rewards of those days, ids "day-<n>".
    static nlohmann::json Calendar(const std::vector<int32_t>& days)
    {
        nlohmann::json list = nlohmann::json::array();
        for (const int32_t day : days)
            list.push_back({{"rid", "day-" + std::to_string(day)},
                            {"code", 1},
                            {"tot", day},
                            {"data", {{{"m", kJune}}}}});
        return list;
    }

    // Days 1 to count.
    static nlohmann::json FirstDays(int32_t count)
    {
        std::vector<int32_t> days;
        for (int32_t day = 1; day <= count; ++day)
            days.push_back(day);
        return Calendar(days);
    }

    // The service clock, which decides the calendar's month.
    void SetServerTime(uint64_t ms) { Client().GetUtils()->GetHelper()->SetServerTimestamp(ms); }

    Nimbrel::Manager& Client() const { return *m_Bridge->GetManager(); }
    Nimbrel::Modules::Reward& Module() const { return *Client().GetModule<Nimbrel::Modules::Reward>(); }
    Skyhaul::Nimbrel_Helper& Bridge() const { return *m_Bridge; }

    Skyhaul::NimbrelRewardManager* rewards = nullptr;

private:
    MemoryPlatform m_Platform;
    std::unique_ptr<Skyhaul::Nimbrel_Helper> m_Bridge;
    std::unique_ptr<Skyhaul::Nimbrel_Helper> m_Answers;
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    bool m_Owned = false;
};
}
