// Challenge leaderboards as the game services send them, and a game context whose location
// requirements name locations 1 "Meadow" and 2 "Harbour", for the challenge tests.
#pragma once

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Nimbrel/Context/Leaderboard.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace TestSupport
{
// A leaderboard record whose "data" is the text given, with its start and end in milliseconds.
inline std::unique_ptr<Nimbrel::Context::Leaderboard>
ChallengeBoardText(const std::string& lid, const std::string& data, uint64_t startMs, uint64_t endMs)
{
    const nlohmann::json entry = {
        {"lid", lid}, {"name", lid}, {"data", data}, {"start", startMs}, {"end", endMs}};
    return std::make_unique<Nimbrel::Context::Leaderboard>(nullptr, entry, 0);
}

// The same with {"challenge": challenge} as its data.
inline std::unique_ptr<Nimbrel::Context::Leaderboard>
ChallengeBoard(const std::string& lid, const nlohmann::json& challenge, uint64_t startMs, uint64_t endMs)
{
    return ChallengeBoardText(lid, nlohmann::json{{"challenge", challenge}}.dump(), startMs, endMs);
}

// The game context with its player data, game configs and challenge manager, over a folder volume that
// holds only the location requirements. The game configuration and the server time start empty and
// are put back afterwards.
class ChallengeWorldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        m_Assets.SetContext(&m_AppContext, &m_Dispatcher);
        LogCapture quiet;
        ASSERT_TRUE(m_Assets.Init());
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        m_Dir.WriteFile("Configs.xml", R"(<Configs><LocationRequirements>
            <Location Nr="1" Name="Meadow"/><Location Nr="2" Name="Harbour"/>
            </LocationRequirements></Configs>)");
        auto* xml =
            new Orvane::CResourceXmlFile("Configs.xml", Orvane::CResourceXmlFile::CParams(), resources);
        resources->AddResource(Skyhaul::GameConfigs::kEnvironmentConfigsResource, xml);
        xml->Load();
        xml->FinishLoad();
        m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        Skyhaul::GameConfigs::GetInstance()->Load(nullptr);
        Data().Reset();
    }

    void TearDown() override
    {
        m_Context.reset();
        m_Assets.Shutdown();
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
        SetGameConfig(nlohmann::json());
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::StandInLog::Clear();
    }

    static void SetGameConfig(nlohmann::json config) { Skyhaul::GameData::SetGameConfig(config); }
    // {"locations": {"<location>": {"levelsChallenge": {"<cid>": levels}}}}
    static void SetChallengeLevels(int32_t location, int32_t cid, const nlohmann::json& levels)
    {
        SetGameConfig(
            {{"locations",
              {{std::to_string(location), {{"levelsChallenge", {{std::to_string(cid), levels}}}}}}}});
    }
    static Skyhaul::GameData& Data() { return *Skyhaul::GameData::GetInstance(); }
    static Skyhaul::ChallengeManager& Challenges() { return *Skyhaul::ChallengeManager::GetInstance(); }

    TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    Orvane::CEventDispatcher m_Dispatcher;
    Orvane::CAppContext m_AppContext;
    Orvane::CAssetModule m_Assets{""};
    ScopedUserDefaults m_UserDefaults;
    std::unique_ptr<Skyhaul::GameContext> m_Context;
};
}
