// The script side of the player data: the "GameData" script object, handed to every script
// environment, and its method table.
#include "Src/sh_GameData.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/PxR_RenderState.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Map/sh_LevelRewards.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Script/sh_ScriptTableCall.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_Manager.h"

namespace Skyhaul
{
namespace
{
// The key of a level's "low" score threshold in the location context's level data.
constexpr int32_t kLowScoreKey = 0;

// The three-integer setters take the location as an unsigned integer.
void SetApparatusLevelOf(GameData* data, unsigned int location, int apparatus, int level)
{
    // Converts the location back to the signed type that the record methods take as their key;
    // apparatus and level pass through unchanged.
    data->SetApparatusLevel(static_cast<int32_t>(location), apparatus, level);
}

// Follows the same pattern as the apparatus setter, so both take their location from scripts in
// the same form.
void SetSouvenirCountOf(GameData* data, unsigned int location, int souvenir, int count)
{
    data->SetSouvenirCount(static_cast<int32_t>(location), souvenir, count);
}

// The object pointer goes unused but must stay, because a function bound with SelfFunction
// receives the script object as its first argument.
float GetScreenAspectOf(GameData*)
{
    return Plinth::Render::GetScreenAspect();
}

float GetRightNotchDistanceOf(GameData*)
{
    // Only the horizontal part of the distance is handed to scripts, as a plain number.
    return KettleCore::Utilities::GetRightNotchDistance().x;
}

float GetLeftNotchDistanceOf(GameData*)
{
    return KettleCore::Utilities::GetLeftNotchDistance().x;
}

// Gives the static count the leading object parameter that the binding needs, so scripts can call
// it on the object like the other entries.
int32_t GetUnclaimedDailyRewardsCountOf(GameData*)
{
    return GameData::GetUnclaimedDailyRewardsCount();
}
}

// The table is built on the first call and then shared, so each caller gets a reference to the
// same definition. The quoted names are what scripts call: renaming a C++ method is harmless to
// them, but changing a string breaks the scripts that use it.
const Orvane::LuaClassDef& GameData::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<GameData>("Skyhaul::GameData")
            .Method("AddFuel", &GameData::AddFuel)
            .Method("AddGems", &GameData::AddGems)
            .Method("AddCoins", &GameData::AddCoins)
            .Method("GetStars", &GameData::GetStars)
            .Method("GetCoins", &GameData::GetCoins)
            .Method("GetGems", &GameData::GetGems)
            .Method("GetFuel", &GameData::GetFuel)
            .Method("GetSmiles", &GameData::GetSmiles)
            .Method("FindPlayerTag", &GameData::FindPlayerTag)
            .Method("GetLocationState", &GameData::GetLocationState)
            .Method("GetLocationCount", &GameData::GetLocationCount)
            .Method("GetBestScore", &GameData::GetBestScore)
            .Method("GetApparatusLevel", &GameData::GetApparatusLevel)
            .SelfFunction("SetApparatusLevel", &SetApparatusLevelOf)
            .Method("GetSouvenirCount", &GameData::GetSouvenirCount)
            .SelfFunction("SetSouvenirCount", &SetSouvenirCountOf)
            .Method("IsApparatusLocked", &GameData::IsApparatusLocked)
            .Method("GetSeatClassLevel", &GameData::GetSeatClassLevel)
            .Method("GetUnclaimedTasksCount", &GameData::GetUnclaimedTasksCount)
            .Method("GetLastUnlockedLevel", &GameData::GetLastUnlockedLevel)
            .Method("GetLastPlayedMaxLevel", &GameData::GetLastPlayedMaxLevel)
            .Method("GetLocationStarsRequirement", &GameData::GetLocationStarsRequirement)
            .Method("GetUnclaimedLevelRewardsCount", &GameData::GetUnclaimedLevelRewardsCount)
            .SelfFunction("GetScreenAspect", &GetScreenAspectOf)
            .SelfFunction("GetRightNotchDistance", &GetRightNotchDistanceOf)
            .SelfFunction("GetLeftNotchDistance", &GetLeftNotchDistanceOf)
            .Method("GetTotalLevelsPlayed", &GameData::GetTotalLevelsPlayed)
            .SelfFunction("GetUnclaimedDailyRewardsCount", &GetUnclaimedDailyRewardsCountOf)
            .Method("GetLevelStars", &GameData::GetLevelStars)
            .Method("GetTotalUnclaimedStars", &GameData::GetTotalUnclaimedStars)
            .Build();
    return def;
}

// Publishes this object to scripts in three steps: run the script that goes with the table,
// arrange for later environments to receive the object, then hand it to the global one. Without a
// script manager nothing is registered, and this method does not try again by itself.
void GameData::RegisterScriptObject()
{
    ScriptManager* scripts = ScriptManager::GetInstance();
    if (!scripts)
        return;
    // Has to run before the hand-over at the end, which calls a function in the script table.
    scripts->ExecuteGlobalScript(kScriptName, kScriptTable);
    // The callback is bound to this very object, so the object must stay alive for as long as
    // environments can still be created.
    scripts->AddOnCreateCallback(
        Orvane::FunctionMember<void, GameData, int32_t>(this, &GameData::SetGameData));
    // Called directly for the global environment instead of waiting for a creation callback.
    SetGameData(ScriptManager::kGlobalEnvironment);
}

// The unnamed parameter lets the method fit the callback's signature; the body passes the same
// table, function and object whatever the environment number is.
void GameData::SetGameData(int32_t)
{
    CallScriptTableMethod(kScriptTable, kScriptFunction, this);
}

// The last unlocked level counts only once its best score reaches the level's low threshold.
int32_t GameData::GetUnclaimedLevelRewardsCount(int32_t location) const
{
    int32_t level = GetLastUnlockedLevel(location);
    if (level > 0) {
        const GameContext* context = GameContext::GetInstance();
        LocationContext* locationContext = context ? context->GetLocationContext() : nullptr;
        // Without a game context or location context the threshold falls back to 0, so any score
        // of 0 or more then satisfies it.
        const int32_t low = locationContext ? locationContext->GetLevelData(level, kLowScoreKey) : 0;
        // With level 7 unlocked, a threshold of 100 and a best score of 80, rewards are counted up
        // to level 6. An unplayed level has a best score of -1, so it is dropped even when the
        // threshold is 0.
        if (GetBestScore(location, level) < low)
            --level;
    }
    return LevelRewards::CountClaimableRewards(location, level);
}

// Reads the reward manager and no player record, so it needs no GameData object. If the manager is
// not found, the count is 0.
int32_t GameData::GetUnclaimedDailyRewardsCount()
{
    const NimbrelRewardManager* rewards = Manager::Find<NimbrelRewardManager>();
    return rewards ? static_cast<int32_t>(rewards->GetDailyRewardCount()) : 0;
}
}
