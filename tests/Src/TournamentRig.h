// Places real tournament and daily-race descriptions in the tournament manager the way the game
// services do: a leaderboard record whose "data" is the document goes to AddLeaderboard, the "get-a-lid"
// answer assigning it goes through the bridge's keyed listeners, and a finished one comes as the
// "tn-gd" answer. The competitions run on the server clock the rig sets. What the test has not made
// itself (a bridge without a client, a server manager for the main-thread tasks, the player data with
// location 1 open to tournaments, a game-services client whose settings enable the live channel that
// daily races need) the rig makes for its lifetime. A test with a game-services client of its own
// publishes it to the bridge first: the rig's own client would become the process's current one.
#pragma once

#include "Nimbrel/Context/Leaderboard.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tournaments/sh_TournamentPlayerData.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestSupport
{
class TournamentRig
{
public:
    static constexpr int64_t kNowMs = 1700000000000;
    static constexpr int kGateLevel = 18;

    struct Competition
    {
        int location = 1;
        int type = Skyhaul::TournamentManager::kTypeTournament;
        std::string lid;
        int state = Skyhaul::TournamentManager::kStateRunning;
        // Added to the kind's section ("location" and "seed" are there already).
        nlohmann::json section = nlohmann::json::object();
        // Added at the top level of the document: reward and loot-box tables.
        nlohmann::json document = nlohmann::json::object();
        // From now to the end of a running competition.
        int64_t secondsToEnd = 86400;
        // A finished one: with its final results (as "tn-gd" brings them), or as its leaderboard's
        // removal leaves it, 1000 s after its end.
        bool finalResults = true;
    };

    // The manager must outlive the rig.
    explicit TournamentRig(Skyhaul::TournamentManager& manager) : m_Manager(manager)
    {
        if (!Skyhaul::Nimbrel_Helper::GetInstance()) {
            m_Bridge = std::make_unique<Skyhaul::Nimbrel_Helper>();
            Skyhaul::Nimbrel_Helper::SetInstance(m_Bridge.get());
        }
        if (!Skyhaul::ServerManager::GetInstance())
            m_Server = std::make_unique<Skyhaul::ServerManager>();
        if (!Skyhaul::GameData::GetInstance())
            m_Data = std::make_unique<Skyhaul::GameData>();
        if (Skyhaul::Nimbrel_Helper::GetServerTimeMs() == 0)
            Skyhaul::Nimbrel_Helper::SetServerTimeMs(kNowMs);
    }

    ~TournamentRig()
    {
        if (m_Client)
            Skyhaul::Nimbrel_Helper::SetManager(nullptr);
        m_Client.reset();
        m_Server.reset();
        if (m_Bridge)
            Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        m_Bridge.reset();
        m_Data.reset();
        Skyhaul::TournamentPlayerData::Clear();
    }

    static uint64_t NowSeconds()
    {
        return static_cast<uint64_t>(Skyhaul::Nimbrel_Helper::GetServerTimeMs()) / 1000;
    }

    // The competition in its state on its location; fails the test when the manager does not show it.
    Skyhaul::TournamentData& Place(const Competition& competition)
    {
        if (competition.type == Skyhaul::TournamentManager::kTypeDailyRace)
            EnableLiveChannel();
        const int64_t now = static_cast<int64_t>(NowSeconds());
        const nlohmann::json document = Document(competition);
        OpenGate();
        if (competition.state == Skyhaul::TournamentManager::kStateFinished && competition.finalResults) {
            m_Manager.AddFinishedTournamentData(competition.lid);
            RunMainThreadTasks();
            Bridge().GetKeyedListeners().tournamentData.OnSuccess({{"lid", competition.lid},
                                                                   {"name", competition.lid},
                                                                   {"data", document.dump()},
                                                                   {"start", FinishedStart(now) * 1000},
                                                                   {"end", FinishedEnd(now) * 1000}});
        } else if (competition.state == Skyhaul::TournamentManager::kStateFinished) {
            m_Manager.RemoveTournamentLeaderboard(
                Board(competition.lid, document, FinishedStart(now), FinishedEnd(now)));
        } else {
            const bool announced = competition.state == Skyhaul::TournamentManager::kStateAnnounced;
            const int64_t start = announced ? now + 3600 : std::max<int64_t>(0, now - 600);
            const int64_t end = announced ? start + 86400 : now + competition.secondsToEnd;
            m_Manager.AddLeaderboard(Board(competition.lid, document, start, end));
            (competition.type == Skyhaul::TournamentManager::kTypeTournament ? m_TournamentLid : m_RaceLid) =
                competition.lid;
            AnswerAssignedLids();
        }
        m_Placed.push_back({competition.location, competition.type, competition.lid});
        Skyhaul::TournamentData* placed = m_Manager.GetTournamentData(competition.location, competition.type);
        EXPECT_TRUE(placed && competition.lid == placed->GetName()) << competition.lid << " is not placed";
        EXPECT_EQ(m_Manager.GetTournamentState(competition.location, competition.type), competition.state);
        if (!placed)
            throw std::runtime_error("the competition was not placed");
        return *placed;
    }

    Skyhaul::TournamentData& Place(int location, int type, const std::string& lid,
                                   int state = Skyhaul::TournamentManager::kStateRunning)
    {
        Competition competition;
        competition.location = location;
        competition.type = type;
        competition.lid = lid;
        competition.state = state;
        return Place(competition);
    }

    // The manager's next Update asks for the assigned ids; the answer names the competitions placed.
    void AnswerAssignedLids()
    {
        m_Manager.Update();
        nlohmann::json reply = nlohmann::json::object();
        if (!m_RaceLid.empty())
            reply["lid"] = m_RaceLid;
        if (!m_TournamentLid.empty())
            reply["ct_lid"] = m_TournamentLid;
        Bridge().GetKeyedListeners().assignedLid.OnSuccess(reply);
        RunMainThreadTasks();
    }

    // The game-services settings enable the live channel, without which no daily race is placed.
    void EnableLiveChannel()
    {
        if (Nimbrel::Manager* client = Skyhaul::Nimbrel_Helper::GetManager()) {
            client->GetSettings()->SetWebSocketEnabled(true);
            return;
        }
        m_Client = std::make_unique<Nimbrel::Manager>(&m_Listener, m_Platform);
        m_Client->GetSettings()->SetWebSocketEnabled(true);
        Skyhaul::Nimbrel_Helper::SetManager(m_Client.get());
    }

    static void RunMainThreadTasks() { Skyhaul::ServerManager::GetInstance()->RunTasks(); }

    // Every competition placed goes, as when its leaderboard is removed before its end, and the player's
    // values in them with it.
    void Clear()
    {
        const int64_t now = static_cast<int64_t>(NowSeconds());
        for (const Placed& placed : m_Placed) {
            auto board = Board(placed.lid, nlohmann::json::object(), now - 600, now + 86400);
            if (placed.type == Skyhaul::TournamentManager::kTypeDailyRace)
                m_Manager.RemoveDailyRaceLeaderboard(std::move(board));
            else
                m_Manager.RemoveTournamentLeaderboard(std::move(board));
            m_Manager.RemoveFinished(placed.location, static_cast<unsigned>(placed.type));
            m_Manager.ClearStartingTournament(placed.lid.c_str());
        }
        m_Placed.clear();
        Skyhaul::TournamentPlayerData::Clear();
        AnswerAssignedLids();
    }

    // Location 1's last unlocked level at the tournaments' gate.
    static void OpenGate()
    {
        Skyhaul::GameData* data = Skyhaul::GameData::GetInstance();
        if (data->GetLastUnlockedLevel(1) < kGateLevel)
            data->UnlockLevelsUpTo(1, kGateLevel);
    }

    // A leaderboard record with the document as its "data", its times in seconds.
    static std::unique_ptr<Nimbrel::Context::Leaderboard>
    Board(const std::string& lid, const nlohmann::json& document, int64_t start, int64_t end)
    {
        const nlohmann::json entry = {{"lid", lid},
                                      {"name", lid},
                                      {"data", document.dump()},
                                      {"start", start * 1000},
                                      {"end", end * 1000}};
        return std::make_unique<Nimbrel::Context::Leaderboard>(nullptr, entry, 0);
    }

private:
    // A finished competition ended a little before now (at least 1 s before it).
    static int64_t FinishedStart(int64_t now) { return now > 90000 ? now - 90000 : 0; }
    static int64_t FinishedEnd(int64_t now) { return now > 1000 ? now - 1000 : now - 1; }

    static Skyhaul::Nimbrel_Helper& Bridge() { return *Skyhaul::Nimbrel_Helper::GetInstance(); }

    static nlohmann::json Document(const Competition& competition)
    {
        nlohmann::json section = {{"location", competition.location}, {"seed", 7}};
        if (competition.state == Skyhaul::TournamentManager::kStateFinished)
            section["keep_results_time"] = 86400;
        section.update(competition.section);
        nlohmann::json document = competition.document;
        document[competition.type == Skyhaul::TournamentManager::kTypeDailyRace ? "daily_race"
                                                                                : "tournament"] = section;
        return document;
    }

    struct Placed
    {
        int location;
        int type;
        std::string lid;
    };

    Skyhaul::TournamentManager& m_Manager;
    std::vector<Placed> m_Placed;
    std::unique_ptr<Skyhaul::Nimbrel_Helper> m_Bridge;
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    MemoryPlatform m_Platform;
    NullManagerListener m_Listener;
    std::unique_ptr<Nimbrel::Manager> m_Client;
    std::string m_TournamentLid;
    std::string m_RaceLid;
};
}
