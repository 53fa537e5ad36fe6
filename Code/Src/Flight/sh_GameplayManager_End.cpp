// Gameplay manager: the level's end by its kind (normal or challenge level, classic tournament, daily
// race), the stars against the location's thresholds, what the end screens are told, the player's
// progress, the location unlock notices and completion reward, the reports to the game services, and
// the telemetry and analytics of the level's result.
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_HudHelper.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_ChallengeInfo.h"
#include "Src/Flight/sh_ItemHolder.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Flight/sh_LocationResourceName.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_DailyTourBase.h"
#include "Src/Tournaments/sh_TournamentBase.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_LocationCompleted.h"
#include "Src/UI/Units/sh_WinScreen.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/Upgrades/sh_ApparatusManager.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

namespace Skyhaul
{
namespace
{
// Top result of a normal level, and the fallback for a challenge level that its challenge does not
// list.
constexpr int32_t kEndMaxStars = 3;
// Location 3 is announced by location 1's progress rather than by stars, and no location is announced
// before location 1's level 18.
constexpr int32_t kEndGatedLocation = 3;
constexpr int32_t kEndGateLevel = 18;
constexpr int32_t kEndFirstLocation = 1;
constexpr int32_t kEndMilestoneLevel = 10;
constexpr const char* kEndMilestone = "zavuza_complete_level_10";
constexpr int32_t kEndLocationAvailableNotice = 2;
// Achievements the level's end reports.
constexpr int32_t kEndThreeStarAchievement = 1;
constexpr int32_t kEndWinStreakAchievement = 6;
constexpr int32_t kEndSmilesAchievement = 20;
constexpr int32_t kEndNoSmilesWinAchievement = 21;

// Joins an event's name and the location's key with a bar, so one telemetry field tells both
// apart. The finishers for challenges and tournaments build it; a normal level sends the bare
// location key.
std::string EndEventClass(const std::string& name, int32_t location)
{
    return name + "|" + LocationKey(location);
}

// Both numbers are padded to two digits: location 3 with souvenir 7 gives "03S07". A larger number
// widens the id, and snprintf would cut it at the buffer's end rather than write past it.
std::string EndSouvenirId(int32_t location, int32_t souvenir)
{
    char id[16];
    std::snprintf(id, sizeof id, "%02dS%02d", location, souvenir);
    return id;
}

// The phrase comes with downloaded dictionaries, so it is never used as a printf format: the name
// goes in place of its first "%s" as it is, and every other "%" stays.
std::string EndReplaceFirstPlaceholder(const std::string& phrase, const std::string& value)
{
    // With "%s is open, 50% off" and the name Harbor the result is "Harbor is open, 50% off". A
    // second "%s" would stay as text, and the inserted name is not searched again.
    const size_t at = phrase.find("%s");
    if (at == std::string::npos)
        return phrase;
    return phrase.substr(0, at) + value + phrase.substr(at + 2);
}

// Calls table.function(table, argument) and leaves its one result on the stack; false, with nothing
// left, when the call fails (the script layer reports it).
template <typename Argument>
bool EndCallForResult(lua_State* l, const Orvane::LuaObject& table, const Orvane::LuaObject& function,
                      const Argument& argument)
{
    // Lua expects the function below its arguments, and the table goes in first among them as
    // self, like a colon call. That is why two arguments are announced for the one the caller
    // passes. On success the caller must pop the result.
    function.Push(l);
    table.Push(l);
    // The choice has to be made at compile time: lua_pushstring would not compile for an integer
    // argument, nor lua_pushinteger for a string.
    if constexpr (std::is_same_v<Argument, int32_t>)
        lua_pushinteger(l, argument);
    else
        lua_pushstring(l, argument);
    return function.Call(2, 1) == 0;
}
}

// Gives queued work a weak handle on this manager. The shared box is made on first use and reused
// afterwards; once the manager's own reference to it is gone, lock() returns null and the work can
// drop out.
std::weak_ptr<GameplayManager*> GameplayManager::Target()
{
    if (!m_ListenerTarget)
        m_ListenerTarget = std::make_shared<GameplayManager*>(this);
    return m_ListenerTarget;
}

// A current challenge settles the question. Without one, an active challenge at this location
// still counts, but just while the test on the running and ended flags fails, so a level under way
// is judged by the current challenge alone.
bool GameplayManager::IsChallenge() const
{
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (!challenges)
        return false;
    if (challenges->GetCurrentChallenge())
        return true;
    return !HasState(kLevelRunning | kLevelEnded) &&
           challenges->HasActiveChallenge(GetCurrentLocation(), true);
}

void GameplayManager::End()
{
    // Type 1 is the daily race and type 0 the classic tournament; normal and challenge levels
    // share FinishLevel, which tells them apart itself.
    if (IsTournamentType(1))
        FinishDailyRaceLevel();
    else if (IsTournamentType(0))
        FinishTournamentLevel();
    else
        FinishLevel(true);
    // The flight keeps the collector stopped; the level's end is the one moment it may run.
    if (Orvane::LuaState* state = Orvane::LuaState::GetCurrent())
        lua_gc(state->m_Interpreter, LUA_GCCOLLECT, 0);
}

// Common first step of the three finishers. It returns false when the level has already ended, and
// the caller must then stop, or rewards, progress and reports would be handed out twice.
bool GameplayManager::BeginFinish(FinishedLevel& finished)
{
    if (HasState(kLevelEnded))
        return false;
    // The flag is set before the cart and the HUD are touched, so a second end triggered from
    // there is refused as well.
    SetState(kLevelEnded);
    if (m_Cart)
        m_Cart->Halt();
    if (HudHelper* hud = Hud())
        hud->SetInputLocked(true);
    // The level and its earnings are copied here, and the finishers work from this copy
    // throughout. Without a play context both amounts are 0.
    finished.level = GetCurrentLevel();
    finished.coins = m_PlayContext ? m_PlayContext->GetLevelCoins() : 0;
    finished.smiles = m_PlayContext ? m_PlayContext->GetLevelSmiles() : 0;
    return true;
}

// Works in a fixed order: stars from the thresholds, then rewards for the newly gained ones, then
// stored progress, then telemetry, the report and the achievements. With sendResult false just the
// report to the service is left out.
void GameplayManager::FinishLevel(bool sendResult)
{
    FinishedLevel finished;
    if (!BeginFinish(finished))
        return;
    const int32_t level = finished.level;
    const int32_t coins = finished.coins;
    const int32_t smiles = finished.smiles;
    const int32_t location = GetCurrentLocation();
    const std::string levelText = std::to_string(level);
    // Without a location context the multiplier is 0, so the level's coins add nothing to the
    // COINS telemetry below.
    const double multiplier = m_LocationContext ? m_LocationContext->GetMoneyToCoinsMultiplier() : 0.0;
    // The cast drops the fraction: 150 coins at a multiplier of 0.25 make 37.5 and count as 37.
    const auto coinsValue = static_cast<int32_t>(coins * multiplier);

    DialogManager* dialogs = Dialogs();
    // A missing dialog manager, a missing unit and a unit of another type all end up as null here,
    // and the level then finishes without a win screen.
    auto* winScreen = dynamic_cast<WinScreen*>(dialogs ? dialogs->FindUnit("WinScreen") : nullptr);
    if (winScreen) {
        winScreen->SetLevel(level);
        winScreen->SetScore(coins);
        winScreen->SetSmiles(smiles);
    }

    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const ChallengeInfo* challenge = challenges ? challenges->GetCurrentChallenge() : nullptr;
    int32_t maxStars = kEndMaxStars;
    int32_t previous = 0;
    if (challenge) {
        const Level* challengeLevel = challenge->FindLevel(level);
        maxStars = challengeLevel ? challengeLevel->GetMedalCount() : kEndMaxStars;
        // Challenge progress is the number of the highest level won, so the earlier result is 1 or
        // 0: with progress 5, level 4 counts as won before and level 6 does not.
        previous =
            m_GameData && m_GameData->GetChallengeProgress(location, challenge->GetLevel()) >= level ? 1 : 0;
    } else if (m_GameData) {
        // A negative stored value is raised to 0; otherwise a stored -1 and a result of 2 stars
        // would count as 3 new stars.
        previous = std::max(m_GameData->GetStoredLevelStars(location, level), 0);
    }
    // Puts the screen into the lost state first; a result with stars replaces it further down.
    if (winScreen)
        winScreen->SetResult(0, maxStars, 0);

    int32_t stars = 0;
    // The tiers are tried from the highest down and the first one met decides. With 100, 200 and
    // 300 coins at indexes 0, 1 and 2, a result of 250 fails index 2, meets index 1 and gives 2
    // stars. A threshold of 0 marks a tier that cannot be won, as otherwise a result of no coins
    // would reach it.
    for (int32_t i = LocationContext::kHigh; i >= LocationContext::kLow && m_LocationContext; --i) {
        const int32_t threshold = m_LocationContext->GetLevelData(level, i);
        if (threshold != 0 && coins >= threshold) {
            stars = i + 1;
            break;
        }
    }
    // A lost normal level ends the win streak; a lost challenge level leaves it as it was.
    if (stars == 0 && !challenge && m_GameData)
        m_GameData->SetLevelsWonInRow(0);

    int32_t newStars = 0;
    int32_t bonus = 0;
    if (stars > 0) {
        // Can be 0 or negative when a replay equals or falls short of the earlier result.
        newStars = stars - previous;
        if (winScreen)
            winScreen->SetResult(stars, maxStars, newStars);
        // Pays just the stars not earned before. Going from 1 star to 3 runs the loop for star
        // indexes 1 and 2, and an equal or worse replay skips it.
        for (int32_t star = previous; newStars >= 1 && star < stars && m_LocationContext; ++star) {
            const LocationContext::RewardMap reward = m_LocationContext->GetLevelStarReward(level, star);
            if (winScreen)
                winScreen->AddStarRewards(star, reward);
            // A star has one currency; the first in currency order is the one.
            if (!reward.empty())
                bonus += reward.begin()->second;
        }
    }

    AchievementManager* achievements = AchievementManager::GetInstance();
    if (!challenge && m_GameData) {
        // Read before this result changes it.
        const int32_t bestCoins = m_GameData->GetBestScore(location, level);
        if (stars > 0) {
            if (newStars >= 1) {
                // Stored stars change when the result improves on them, so a weaker replay does
                // not lower them.
                m_GameData->SetLevelStars(location, level, stars);
                EventHelper::SendExternalEvent("LEVEL", LocationKey(location).c_str(), levelText.c_str(),
                                               "STARS", "REWARD", newStars);
                NotifyUnlockedLocations(previous, stars);
            }
            // The top threshold must be met now and missed by the earlier best score, so replaying
            // a level already won with three stars does not raise the counter again.
            if (stars == kEndMaxStars && m_LocationContext &&
                bestCoins < m_LocationContext->GetLevelData(level, LocationContext::kHigh)) {
                m_GameData->IncrementThreeStarLevels();
                if (achievements)
                    achievements->SetProgress(kEndThreeStarAchievement,
                                              static_cast<int32_t>(m_GameData->GetThreeStarLevels()), true);
            }
            m_GameData->IncrementLevelsWonInRow();
            // Comes after NotifyUnlockedLocations, which therefore still sees the unlock progress
            // from before this win.
            UnlockNextLevel();
        }
        // Runs for a lost level too, since a loss can still set a best score. It has to follow
        // both the read of bestCoins and the storing of the stars, because it overwrites the first
        // and counts the second.
        RecordNormalLevel(level, coins);
    } else if (challenge && stars > 0) {
        UnlockNextLevel();
    }

    const char* type = challenge ? "EVENTLEVEL" : "LEVEL";
    const std::string eventClass =
        challenge ? EndEventClass(challenge->GetName(), location) : LocationKey(location);
    SendSouvenirTelemetry(type, eventClass, level, true);
    DispatchLevelFinish(level, stars > 0, coins, bonus, 0, stars);
    if (smiles >= 1)
        EventHelper::SendExternalEvent(type, eventClass.c_str(), levelText.c_str(), "SMILES", "REWARD",
                                       smiles);
    // Star rewards and converted level coins go out as one sum, and nothing is sent when it is
    // below 1.
    if (bonus + coinsValue >= 1)
        EventHelper::SendExternalEvent(type, eventClass.c_str(), levelText.c_str(), "COINS", "REWARD",
                                       bonus + coinsValue);
    // Closes the level's telemetry after its items and rewards; the value is the star count, so 0
    // stands for a loss.
    EventHelper::SendExternalEvent(type, eventClass.c_str(), levelText.c_str(), "", "END", stars);

    if (sendResult)
        SendLevelResult();
    // The condition previous == 0 keeps a replay of the level from sending the milestone again
    // once stars are stored for it.
    if (location == kEndFirstLocation && level == kEndMilestoneLevel && stars > 0 && previous == 0)
        EventHelper::SendAttributionEvent(kEndMilestone);
    if (!challenge && achievements && m_GameData) {
        // Read after the streak was raised or reset above, so a loss reports 0.
        achievements->SetProgress(kEndWinStreakAchievement, m_GameData->GetLevelsWonInRow(), true);
        if (smiles == 0 && stars > 0)
            achievements->SetProgress(kEndNoSmilesWinAchievement, 1, true);
    }
    // The counter holds the most smiles earned in one level and is only raised here. Challenge
    // levels count towards it too.
    if (m_GameData && smiles > m_GameData->GetAchievementCounter(kEndSmilesAchievement)) {
        m_GameData->SetAchievementCounter(kEndSmilesAchievement, smiles);
        if (achievements)
            achievements->SetProgress(kEndSmilesAchievement, smiles, true);
    }
    DispatchCustomerEvents();
    // A held item is let go, as the level no longer takes input.
    if (ItemHolder* holder = m_ApparatusManager ? m_ApparatusManager->GetItemHolder() : nullptr)
        holder->ReleasePointer();
}

// Goes through the star requirements of the locations still in state 0 and announces the ones this
// result brings within reach. It expects the stars the level had before and the ones it has now.
void GameplayManager::NotifyUnlockedLocations(int32_t previous, int32_t stars) const
{
    const GameConfigs* configs = GameConfigs::GetInstance();
    if (!configs || !m_GameData)
        return;
    const int32_t before = m_GameData->GetStars();
    const int32_t after = before - previous + stars;
    // The caller unlocks the next level after this call, so winning level 17 for the first time
    // still shows 17 here, not 18.
    const int32_t gateProgress = m_GameData->GetLastUnlockedLevel(kEndFirstLocation);
    for (const GameConfigs::LocationRequirement& requirement : configs->GetLocationRequirements()) {
        const int32_t location = requirement.number;
        if (m_GameData->GetLocationState(location) != 0)
            continue;
        // Tests for crossing the requirement, not for being above it. With 40 stars before and 42
        // after, a requirement of 41 or 42 is reached, while one of 40 was met earlier and is not
        // announced again.
        const bool reached = before < requirement.stars && requirement.stars <= after;
        if (reached && location != kEndGatedLocation) {
            NotificationData notification;
            notification.type = kEndLocationAvailableNotice;
            notification.arguments = {std::to_string(location)};
            // The builder captures nothing and works from the arguments alone, so the text can be
            // built again from the stored notification.
            notification.textBuilder = [](const std::vector<std::string>& arguments) {
                return CString(FormatLocationAvailableNotification(arguments).c_str());
            };
            notification.text = notification.textBuilder(notification.arguments);
            if (NotificationManager* notifications = NotificationManager::GetInstance())
                notifications->AddNotification(notification);
        }
        // The gated location does not need the crossing: having enough stars will do, as long as
        // level 18 is exactly the last one unlocked in location 1. At 19 this test no longer
        // holds.
        const bool gateOpen =
            location == kEndGatedLocation && gateProgress == kEndGateLevel && after >= requirement.stars;
        if ((reached || gateOpen) && gateProgress >= kEndGateLevel) {
            const std::string key = LocationKey(location);
            EventHelper::SendExternalEvent("LOCATION", key.c_str(), "", "", "INIT", 0);
            Analytics::LogEventString("location_available", "location", key.c_str());
        }
    }
}

// Recounts the location's three-star levels from storage instead of adding to a number, so
// repeated calls give the same progress. The caller must have checked m_GameData, which is used
// here without a test.
void GameplayManager::RecordNormalLevel(int32_t level, int32_t coins) const
{
    const int32_t location = GetCurrentLocation();
    int32_t threeStarLevels = 0;
    const int32_t count = GetMaxLevel();
    for (int32_t each = 1; each <= count; ++each)
        if (m_GameData->GetStoredLevelStars(location, each) > 2)
            ++threeStarLevels;
    if (AchievementManager* achievements = AchievementManager::GetInstance())
        achievements->SetLocationStarsProgress(location, threeStarLevels);
    // An equal score writes nothing; just a higher one replaces the record.
    if (coins > m_GameData->GetBestScore(location, level))
        m_GameData->SetBestScore(location, level, coins);
}

// Reports the souvenirs used in the level as negative amounts, since they leave the player's
// stock: three used pieces go out as -3. The analytics flag adds the same data to the analytics
// log; tournaments pass false.
void GameplayManager::SendSouvenirTelemetry(const char* type, const std::string& eventClass, int32_t level,
                                            bool analytics) const
{
    const int32_t location = GetCurrentLocation();
    const std::string levelText = std::to_string(level);
    for (const auto& [souvenir, count] : m_SouvenirsById) {
        if (count < 1)
            continue;
        const std::string item = EndSouvenirId(location, souvenir);
        EventHelper::SendExternalEvent(type, eventClass.c_str(), levelText.c_str(), item.c_str(), "USE",
                                       -count);
        if (analytics)
            Analytics::LogEventStringIntStringInt("consumables_used", "location", eventClass.c_str(), "level",
                                                  level, "item_name", item.c_str(), "value", -count);
    }
}

// The angry customer count is sent even when it is 0. The second event needs equal counts for a
// name: 4 served and 4 taken back sends it, 3 out of 4 does not, and a name that was not served is
// passed over.
void GameplayManager::DispatchCustomerEvents() const
{
    EventHelper::SendEvent("MakeXCustomersAngryPerLevel", "Count",
                           m_PlayContext ? m_PlayContext->GetCustomersAngry() : 0);
    for (const auto& [name, count] : m_TakenBackByName) {
        const auto served = m_ServedByName.find(name);
        if (served != m_ServedByName.end() && served->second == count)
            EventHelper::SendEvent("TakeBackAllInLevel", "Name", name.c_str());
    }
}

// Scores a classic tournament level by the location's thresholds. The win streak is the same
// counter normal levels use, so a loss here ends a streak built there.
void GameplayManager::FinishTournamentLevel()
{
    FinishedLevel finished;
    if (!BeginFinish(finished))
        return;
    const int32_t level = finished.level;
    const int32_t coins = finished.coins;
    const int32_t smiles = finished.smiles;
    // Unlike a normal level's, a tournament threshold of 0 is reached by any result.
    int32_t stars = 0;
    for (int32_t i = LocationContext::kHigh; i >= LocationContext::kLow && m_LocationContext; --i)
        if (coins >= m_LocationContext->GetLevelData(level, i)) {
            stars = i + 1;
            break;
        }
    if (m_GameData) {
        if (stars >= 1)
            m_GameData->IncrementLevelsWonInRow();
        else
            m_GameData->SetLevelsWonInRow(0);
    }
    // A lost level does not move the tournament on, so the same level remains the one being
    // played.
    if (stars >= 1)
        UnlockNextLevel();

    DialogManager* dialogs = Dialogs();
    if (auto* unit = dynamic_cast<TournamentBase*>(dialogs ? dialogs->FindUnit("TournamentBase") : nullptr)) {
        unit->SetLevelCoins(coins);
        unit->SetSmiles(smiles);
        unit->SetLevelFinished(true);
        unit->SetStars(stars);
        // The mode changes after the numbers are set, so the unit already holds this level's
        // result when it switches over.
        unit->SetMode(TournamentBase::kModeLevelFinished);
    }
    DispatchLevelFinish(level, stars > 0, coins, 0, 0, stars);
    if (m_GameData) {
        // Smiles are credited for a lost level too.
        m_GameData->AddSmiles(smiles, "level_earnings");
        if (AchievementManager* achievements = AchievementManager::GetInstance())
            achievements->SetProgress(kEndWinStreakAchievement, m_GameData->GetLevelsWonInRow(), true);
    }
    DispatchCustomerEvents();
    // Must come after UnlockNextLevel, because the sending step reads the tournament's playing
    // level to tell whether the first level has been passed.
    SendLevelResult();

    SendTournamentEndTelemetry(0, level, stars, smiles, coins, stars);
}

// Shared by both tournament kinds. The end value is the star count for a classic tournament and
// the coins for a race. Without tournament data there is no name to report under, so nothing is
// sent.
void GameplayManager::SendTournamentEndTelemetry(int32_t type, int32_t level, int32_t endValue,
                                                 int32_t smiles, int32_t coins, int32_t stars) const
{
    const int32_t location = GetCurrentLocation();
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const TournamentData* tournament = tournaments ? tournaments->GetTournamentData(location, type) : nullptr;
    if (!tournament)
        return;
    const std::string eventClass = EndEventClass(tournament->GetName(), location);
    const std::string levelText = std::to_string(level);
    // Here END goes out ahead of the items and rewards, the reverse of FinishLevel's order.
    EventHelper::SendExternalEvent("EVENTLEVEL", eventClass.c_str(), levelText.c_str(), "", "END", endValue);
    SendSouvenirTelemetry("EVENTLEVEL", eventClass, level, false);
    if (smiles > 0)
        EventHelper::SendExternalEvent("EVENTLEVEL", eventClass.c_str(), levelText.c_str(), "SMILES",
                                       "REWARD", smiles);
    if (coins > 0)
        EventHelper::SendExternalEvent("EVENTLEVEL", eventClass.c_str(), levelText.c_str(), "COINS", "REWARD",
                                       coins);
    if (stars > 0)
        EventHelper::SendExternalEvent("EVENTLEVEL", eventClass.c_str(), levelText.c_str(), "STARS", "REWARD",
                                       stars);
}

void GameplayManager::FinishDailyRaceLevel()
{
    FinishedLevel finished;
    if (!BeginFinish(finished))
        return;
    const int32_t level = finished.level;
    const int32_t coins = finished.coins;
    const int32_t smiles = finished.smiles;
    // Needs no test on the result, unlike the classic tournament, since finishing a race level is
    // enough to move on.
    UnlockNextLevel();

    DialogManager* dialogs = Dialogs();
    // The unit is registered under a name that differs from its class, so the string must stay as
    // it is for the lookup to work.
    if (auto* unit =
            dynamic_cast<DailyTourBase*>(dialogs ? dialogs->FindUnit("DailyTournamentBase") : nullptr)) {
        unit->SetLevelCoins(coins);
        unit->SetSmiles(smiles);
        unit->SetLevelFinished(true);
        unit->SetScore(coins);
        unit->SetMode(DailyTourBase::kModeLevelFinished);
    }
    // A race level is never lost: its coins add to the race's score.
    DispatchLevelFinish(level, true, coins, 0, 0, 0);
    if (m_GameData)
        m_GameData->AddSmiles(smiles, "level_earnings");
    DispatchCustomerEvents();
    SendLevelResult();

    // A race reports no stars.
    SendTournamentEndTelemetry(1, level, coins, smiles, coins, 0);
}

// Moves progress on after a finished level: the playing level for a tournament, the challenge's
// own progress for a challenge, and the location's unlocked levels otherwise.
void GameplayManager::UnlockNextLevel()
{
    const int32_t level = GetCurrentLevel();
    const int32_t location = GetCurrentLocation();
    TournamentManager* tournaments = TournamentManager::GetInstance();
    if (IsTournament() && tournaments) {
        const int32_t type = GetTournamentType();
        if (const TournamentData* tournament = tournaments->GetTournamentData(location, type)) {
            // Finishing level 1 starts a new run, so the score left from an earlier one is
            // cleared.
            if (level == 1)
                tournaments->SetScore(location, 0, type);
            // Finishing level 1 makes this 2, which is why the report functions compare the
            // playing level with 2 to recognise the first level.
            tournaments->SetPlayingLevel(tournament->GetName(), level + 1);
        }
    }
    if (!m_GameData)
        return;
    if (IsChallenge()) {
        const ChallengeManager* challenges = ChallengeManager::GetInstance();
        const ChallengeInfo* challenge = challenges ? challenges->GetCurrentChallenge() : nullptr;
        if (!challenge)
            return;
        const int32_t progress = m_GameData->GetChallengeProgress(location, challenge->GetLevel());
        // Progress only grows, and a completed challenge is left alone. With progress 4, winning
        // level 3 changes nothing and winning level 5 stores 5.
        if (level > progress && progress != challenge->GetLevelCount())
            m_GameData->SetChallengeProgress(location, challenge->GetLevel(), level);
        // A challenge win must not unlock the location's normal levels, so it ends here.
        return;
    }
    // Capped at the last level: in a location of 40 levels, winning level 39 or 40 gives 40. A
    // negative level number gives 1.
    const int32_t target = level < 0 ? 1 : std::min(level + 1, GetMaxLevel());
    if (m_GameData->GetLastUnlockedLevel(location) < target)
        m_GameData->UnlockLevelsUpTo(location, target);
}

// Pays the location's completion reward in two grades: 1 once all levels have a star, 2 once all
// have three. Returns true when a reward was granted by this call, and false when nothing new was
// earned or the data to decide is missing.
bool GameplayManager::CheckLocationCompleted()
{
    if (!m_GameData)
        return false;
    const int32_t location = GetCurrentLocation();
    int32_t grade = m_GameData->GetLocationRewardState(location);
    if (grade > 1)
        return false;
    const int32_t count = GetMaxLevel();
    int32_t starred = 0;
    int32_t full = 0;
    for (int32_t level = 1; level <= count; ++level) {
        const int32_t stars = m_GameData->GetStoredLevelStars(location, level);
        starred += stars > 0 ? 1 : 0;
        full += stars > 2 ? 1 : 0;
    }
    const GameConfigs* configs = GameConfigs::GetInstance();
    const GameConfigs::LocationRequirement* requirement =
        configs ? configs->FindLocationRequirement(location) : nullptr;
    if (!requirement)
        return false;
    int32_t reward = 0;
    bool threeStars = false;
    // Taken when the first grade is already paid or some level still has no star. Full levels are
    // also starred ones, so in the second case the full count falls short and the check returns
    // false.
    if (grade > 0 || starred < count) {
        if (full != count)
            return false;
        grade = 2;
        reward = requirement->completeRewardExpert;
        threeStars = true;
    } else {
        grade = 1;
        reward = requirement->completeRewardPoor;
        // Reaching three stars everywhere before the first grade was paid grants both at once.
        // With rewards of 10 and 20 the player gets 30 here, the same total as 10 now and 20
        // later.
        if (full == count) {
            grade = 2;
            reward += requirement->completeRewardExpert;
            threeStars = true;
        }
    }
    // The grade is stored before the claim and the popup, so a later call sees it and does not pay
    // the same grade again.
    m_GameData->SetLocationRewardState(location, grade);
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->ClaimLocationReward(location, grade);
    DialogManager* dialogs = Dialogs();
    // The reward is already recorded at this point, so the answer stays true even though no popup
    // can be shown.
    if (!dialogs)
        return true;
    if (auto* popup = dynamic_cast<LocationCompleted*>(dialogs->FindUnit(LocationCompleted::kUnitId))) {
        popup->SetReward(reward);
        popup->SetThreeStars(threeStars);
        // Read before the popup opens; afterwards the top unit could be the popup itself.
        popup->SetReturnUnit(dialogs->GetTopUnitId());
    }
    dialogs->ShowPopup(DialogManager::kPopupLocationCompleted);
    return true;
}

// Builds the notice from its stored text arguments, the first being the location number. With no
// arguments it names location 1.
std::string GameplayManager::FormatLocationAvailableNotification(const std::vector<std::string>& args)
{
    int32_t location = 1;
    if (!args.empty()) {
        char* end = nullptr;
        const long value = std::strtol(args[0].c_str(), &end, 10);
        // The whole argument has to be a number: an empty text or "7x" is logged and location 1 is
        // kept.
        if (end == args[0].c_str() || *end != '\0')
            Plinth::Log("GameplayManager: notification argument \"%s\" is no location; location 1 is named\n",
                        args[0].c_str());
        else
            location = static_cast<int32_t>(value);
    }
    using KettleCore::Utilities::TextHelper;
    char nameId[32];
    std::snprintf(nameId, sizeof nameId, "LOCATION_%02i", location);
    // A negative number is raised to 0 first, since the conversion to unsigned would turn -1 into
    // a huge dictionary number.
    const auto dictionaryLocation = static_cast<unsigned>(std::max(location, 0));
    const CString name = TextHelper::StripTags(TextHelper::GetPhraseText(nameId, dictionaryLocation));
    const CString phrase = TextHelper::GetPhraseText("LOCATION_AVAILABLE_NOTIFICATION", dictionaryLocation);
    // Null texts become empty ones, because a std::string must not be built from a null pointer.
    return EndReplaceFirstPlaceholder(phrase.CStr() ? phrase.CStr() : "", name.CStr() ? name.CStr() : "");
}

// Fills the report that goes to the game services. It also sends script events for tournament and
// challenge levels, so calling it twice for one report would send those twice.
void GameplayManager::FillLevelReport(nlohmann::json& report, int32_t code)
{
    const int32_t location = GetCurrentLocation();
    const int32_t level = GetCurrentLevel();
    report["loc"] = location;
    report["lvl"] = level;
    report["served-clients"] = m_PlayContext ? m_PlayContext->GetCustomersServed() : 0;
    // Smiles and score belong to a finished level; a report with another code goes without them.
    if (code == kReportFinished) {
        report["smiles"] = m_PlayContext ? m_PlayContext->GetLevelSmiles() : 0;
        report["score"] = m_PlayContext ? m_PlayContext->GetLevelCoins() : 0;
    }
    report["key"] = std::to_string(location) + "." + std::to_string(level);
    report["code"] = code;
    // The share of the level's duration played, in percent with two decimals; a level without a
    // duration has played none of it.
    const float duration = m_PlayContext ? m_PlayContext->GetLevelDuration() : 0.0f;
    // Adding 0.5 before cutting off the fraction rounds to two decimals: 60 of 90 is 66.666
    // percent, which becomes 6667 and then 66.67. Nothing caps the value at 100.
    const double played = duration > 0.0f
                              ? std::trunc(double(m_Elapsed) / double(duration) * 100.0 * 100.0 + 0.5) / 100.0
                              : 0.0;
    report["lvl_Pass"] = played;
    if (m_GameData)
        m_GameData->WriteAchievementData(report);

    if (IsTournament()) {
        const TournamentManager* tournaments = TournamentManager::GetInstance();
        const int32_t type = GetTournamentType();
        if (const TournamentData* tournament =
                tournaments ? tournaments->GetTournamentData(location, type) : nullptr)
            report["lid"] = tournament->GetName();
        if (type == 1) {
            EventHelper::SendEvent("DAILY_TOURNAMENT_LEVEL");
            // Sent as a whole number of hundredths of a gem, so 2.5 gems become 250.
            report["rth"] = static_cast<int64_t>(SouvenirRefillGems() * 100.0);
        } else {
            EventHelper::SendEvent("TOURNAMENT_LEVEL");
        }
    }
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (const ChallengeInfo* challenge = challenges ? challenges->GetCurrentChallenge() : nullptr) {
        report["challengelid"] = challenge->GetName();
        EventHelper::SendEvent("CHALLENGE_LEVEL");
    }
}

// Prices the souvenirs used in the level by asking the Lua side for the cost and size of a refill.
// If the scripts, their tables or the functions are not there, the total is 0.
double GameplayManager::SouvenirRefillGems() const
{
    double total = 0.0;
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (m_SouvenirsById.empty() || !state || !state->GetGlobals())
        return total;
    const Orvane::LuaObject& globals = *state->GetGlobals();
    const Orvane::LuaObject souvenirs = globals.GetField("SouvenirManager");
    const Orvane::LuaObject upgrades = globals.GetField("UpgradeHelper");
    if (!souvenirs.IsTable() || !upgrades.IsTable())
        return total;
    const Orvane::LuaObject apparatusName = upgrades.GetField("GetApparatusName");
    const Orvane::LuaObject refillCost = souvenirs.GetField("GetRefillCostGems");
    const Orvane::LuaObject refillCount = souvenirs.GetField("GetRefillCount");
    if (!apparatusName.IsValid() || !refillCost.IsValid() || !refillCount.IsValid())
        return total;
    lua_State* l = state->m_Interpreter;
    for (const auto& [souvenir, count] : m_SouvenirsById) {
        // A failed call skips this souvenir and keeps what the others add to the total.
        if (count <= 0 || !EndCallForResult(l, upgrades, apparatusName, souvenir))
            continue;
        // The text is copied before the pop, since Lua guarantees its pointer just while the value
        // is on the stack.
        const std::string name = lua_isstring(l, -1) ? lua_tostring(l, -1) : "";
        lua_pop(l, 1);
        if (!EndCallForResult(l, souvenirs, refillCount, name.c_str()))
            continue;
        const double refill = lua_tonumber(l, -1);
        lua_pop(l, 1);
        if (!EndCallForResult(l, souvenirs, refillCost, name.c_str()))
            continue;
        const double cost = lua_tonumber(l, -1);
        lua_pop(l, 1);
        // A refill of 5 pieces for 10 gems prices 2 used pieces at 4. A refill size of 0, which is
        // also what a result that is no number reads as, is left out to avoid dividing by it.
        if (refill != 0.0)
            total += cost / refill * count;
    }
    return total;
}

// Sends a prepared report. Normal and challenge levels go straight to the bridge; a tournament
// level is sent while the tournament still runs.
void GameplayManager::SendLevelReport(const nlohmann::json& report, bool sendFlag)
{
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!bridge)
        return;
    if (!IsTournament()) {
        bridge->SendLevelResult(report, sendFlag);
        return;
    }
    TournamentManager* tournaments = TournamentManager::GetInstance();
    const TournamentData* tournament =
        tournaments ? tournaments->GetTournamentData(GetCurrentLocation(), GetTournamentType()) : nullptr;
    if (!tournament)
        return;
    // A playing level up to 2 means the first level was being played or has just been passed, so
    // the mark that ReportLevelStart set is removed.
    if (tournaments->GetPlayingLevel(tournament->GetName()) <= 2)
        tournaments->ClearStartingTournament(tournament->GetName());
    // The server time comes in milliseconds and the end time is compared in seconds. A report made
    // in the end second itself is no longer sent.
    if (static_cast<uint64_t>(Nimbrel_Helper::GetServerTimeMs()) / 1000 < tournament->GetEndTime())
        bridge->SendLevelEnd(report, sendFlag, false);
}

// For reports with a chosen code. Unlike SendLevelResult it leaves the plane's waypoint events
// alone and does not update the tournament units.
void GameplayManager::SendLevelReportWithCode(int32_t code, bool sendFlag)
{
    nlohmann::json report = nlohmann::json::object();
    FillLevelReport(report, code);
    SendLevelReport(report, sendFlag);
}

void GameplayManager::SendLevelResult()
{
    nlohmann::json report = nlohmann::json::object();
    FillLevelReport(report, kReportFinished);
    if (m_Plane)
        m_Plane->SetWaypointEventsEnabled(false);
    if (IsTournament())
        SendTournamentLevelResult(report);
    else
        SendLevelReport(report, true);
}

// Sends a finished tournament level and passes the result on to the tournament's unit. The
// starting mark is cleared before the end time is checked, so it goes away even when the report
// comes too late to be sent.
void GameplayManager::SendTournamentLevelResult(const nlohmann::json& report)
{
    TournamentManager* tournaments = TournamentManager::GetInstance();
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    const int32_t type = GetTournamentType();
    const TournamentData* tournament =
        tournaments ? tournaments->GetTournamentData(GetCurrentLocation(), type) : nullptr;
    if (!tournament || !bridge)
        return;
    const int32_t playing = tournaments->GetPlayingLevel(tournament->GetName());
    if (playing <= 2)
        tournaments->ClearStartingTournament(tournament->GetName());
    if (static_cast<uint64_t>(Nimbrel_Helper::GetServerTimeMs()) / 1000 >= tournament->GetEndTime())
        return;
    DialogManager* dialogs = Dialogs();
    if (type == 0) {
        // The last flag is true while the playing level is below 2, meaning the first level has
        // not been passed yet. In that case the leaderboard is not refreshed either.
        bridge->SendLevelEnd(report, true, playing < 2);
        auto* unit = dynamic_cast<TournamentBase*>(dialogs ? dialogs->FindUnit("TournamentBase") : nullptr);
        if (playing >= 2 && unit)
            unit->RefreshLeaderboard();
    } else {
        bridge->SendLevelEnd(report, true, false);
        if (auto* unit =
                dynamic_cast<DailyTourBase*>(dialogs ? dialogs->FindUnit("DailyTournamentBase") : nullptr))
            unit->TakeLevelReport(report);
    }
}

// Reports the start with code 0 for a fresh start and 1 for a restart.
void GameplayManager::ReportLevelStart(bool restarting)
{
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    const int32_t location = GetCurrentLocation();
    const int32_t level = GetCurrentLevel();
    if (!IsTournament()) {
        if (bridge)
            bridge->SendLevelStart(location, level, restarting ? 1 : 0);
        return;
    }
    TournamentManager* tournaments = TournamentManager::GetInstance();
    if (!tournaments)
        return;
    const int32_t type = GetTournamentType();
    const TournamentData* tournament = tournaments->GetTournamentData(location, type);
    if (tournament && bridge)
        bridge->SendTournamentLevelStart(
            {{"lid", tournament->GetName()}, {"lvl", level}, {"code", restarting ? 1 : 0}});
    // The changes below belong to entering the tournament, so later levels skip them; restarting
    // level 1 runs them again.
    if (level != 1)
        return;
    tournaments->RemoveFinished(location, type);
    // The tournament stays placed past its registration end while the player is inside its first level.
    if (tournament)
        tournaments->SetStartingTournament(tournament->GetName());
}

// Sends the result to the event's listeners as name and value pairs. Coins, bonus and stars go as
// floats, while the level and the bonus type stay integers.
void GameplayManager::DispatchLevelFinish(int32_t level, bool win, int32_t coins, int32_t bonus,
                                          int32_t bonusType, int32_t stars)
{
    EventHelper::SendEvent("OnLevelFinish", "Level", level, "Win", win, "LevelCoins",
                           static_cast<float>(coins), "Bonus", static_cast<float>(bonus), "BonusType",
                           bonusType, "Stars", static_cast<float>(stars));
}

void GameplayManager::OnLevelCoinsChanged(int32_t coins, bool animate)
{
    if (HudHelper* hud = Hud())
        hud->SetLevelCoins(coins, animate);
    if (!IsTournamentType(1))
        return;
    const int32_t location = GetCurrentLocation();
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const TournamentData* race = tournaments ? tournaments->GetTournamentData(location, 1) : nullptr;
    // Adds the coins of the level in progress to the score stored for the race. With 900 stored
    // and a target of 1000, the level is passed on once its coins reach 100.
    if (race && tournaments->GetScore(location, 1) + coins >= race->GetTargetScore())
        AutopassDailyRaceLevelUponReachingTarget();
}

// Ends a race level early: it stops a running tutorial, queues the clearing of the level's
// requests on the main thread and turns on fast landing.
void GameplayManager::AutopassDailyRaceLevelUponReachingTarget()
{
    if (IsTutorialActive())
        TutorialManager::GetInstance()->StopActiveTutorial();
    ServerManager* server = m_GameContext ? m_GameContext->GetServerManager() : ServerManager::GetInstance();
    if (server) {
        const std::weak_ptr<GameplayManager*> target = Target();
        // The task holds the weak target instead of this, because the manager may be gone by the
        // time it runs; it then does nothing.
        server->QueueMainThreadTask([target] {
            const std::shared_ptr<GameplayManager*> manager = target.lock();
            if (manager && *manager)
                (*manager)->ClearLevelRequestsStep();
        });
    }
    // Takes effect at once, without waiting for the queued task, and also when there is no server
    // manager to queue it on.
    m_FastLandingEnabled = true;
}
}
