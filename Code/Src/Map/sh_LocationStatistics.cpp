// The location statistics unit: its layout's objects and controls, the percentages read from the task
// file, the configuration scripts' tables and the player data, the event banner's phases and the
// leaderboard entry of a running or ended tournament.
#include "Src/Map/sh_LocationStatistics.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Control.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_ChallengeInfo.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Map/sh_LevelRewardsButton.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_LeaderboardSliderObject.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tournaments/sh_TournamentPlayerData.h"
#include "Src/Tournaments/sh_TournamentPlayers.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_ChallengeTimer.h"
#include "Src/UI/sh_SpineSlotPose.h"
#include "Src/UI/sh_TournamentTimer.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

constexpr const char* kStatisticsEvents[] = {"SessionStarted", "TOURNAMENT_UPDATED", "ICON_UPDATED",
                                             "CHALLENGE_UPDATED"};
constexpr int32_t kStatisticsPassOn = 3;
constexpr int32_t kStatisticsClassic = 0;
constexpr int32_t kStatisticsDailyRace = 1;
constexpr int kStatisticsAnnounced = 1;
constexpr int kStatisticsRunning = 2;
constexpr int kStatisticsEnded = 3;
constexpr int32_t kStatisticsChallengeAnnounced = 1;
constexpr const char* kStatisticsParticipate = "TRN_participate";
constexpr const char* kStatisticsResults = "TRN_results";

bool StatisticsIs(const char* text, const char* expected)
{
    return text && std::strcmp(text, expected) == 0;
}

bool StatisticsHasPrefix(const char* text, const char* prefix)
{
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

uint32_t StatisticsPercent(int64_t owned, int64_t total)
{
    if (total <= 0 || owned <= 0)
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(owned) * 100u / static_cast<uint64_t>(total));
}

// Raw reads: a metamethod's error would leave this C++ frame without unwinding it. Pushes the field.
int StatisticsRawField(lua_State* l, int table, const char* name)
{
    const int absolute = lua_absindex(l, table);
    lua_pushstring(l, name);
    return lua_rawget(l, absolute);
}

// The text of a table key, read from a copy so that the key itself stays as the traversal needs it;
// empty for keys that are neither texts nor numbers.
std::string StatisticsKeyText(lua_State* l, int index)
{
    lua_pushvalue(l, index);
    const char* text =
        lua_type(l, -1) == LUA_TSTRING || lua_type(l, -1) == LUA_TNUMBER ? lua_tostring(l, -1) : nullptr;
    std::string key = text ? text : "";
    lua_pop(l, 1);
    return key;
}

// A number cut toward zero; nothing for other values and numbers out of range.
bool StatisticsLuaInteger(lua_State* l, int index, int32_t& out)
{
    lua_pushvalue(l, index);
    int isNumber = 0;
    const lua_Number value = lua_tonumberx(l, -1, &isNumber);
    lua_pop(l, 1);
    if (!isNumber || !std::isfinite(value) || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// A number of the leaderboard answer as an integer; nothing for other values.
bool StatisticsJsonInteger(const nlohmann::json& value, int& out)
{
    if (!value.is_number())
        return false;
    const double number = value.get<double>();
    if (!std::isfinite(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(number);
    return true;
}

std::string StatisticsPlayerId()
{
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    return bridge ? bridge->GetPlayerId() : std::string();
}

void StatisticsShowPercent(Orvane::Layout::CTextObject* text, Orvane::Layout::CSpineAnimObject* spine,
                           uint32_t percent)
{
    const std::string shown = std::to_string(percent) + "%";
    if (text)
        TextHelper::UpdateTextWithString(text, shown.c_str());
    Orvane::CSpineAnimation* animation = spine ? spine->GetAnimation() : nullptr;
    if (animation && animation->GetAnimationCount() > 0)
        animation->ApplyAnimationAtProgress(animation->GetAnimationName(0),
                                            static_cast<float>(percent) * 0.01f);
}
}

LocationStatistics::LocationStatistics() : EventHandler(kHandlerName)
{
    RegisterAsEventHandler();
    for (const char* event : kStatisticsEvents)
        SubscribeToEvent(event);
}

LocationStatistics::~LocationStatistics()
{
    UnregisterAsEventHandler();
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->ClearLeaderboardListeners();
}

void LocationStatistics::OnLayoutCreated()
{
    if (Orvane::Layout::CLayout2D* layout = GetLayout())
        for (size_t i = 0; i < layout->GetObjectCount(); ++i)
            ClassifyObject(layout->GetObject(static_cast<int>(i)));

    if (Orvane::UI::Control* rewards = GetControl("RewardsButton")) {
        m_RewardsButton = dynamic_cast<LevelRewardsButton*>(rewards);
        if (!m_RewardsButton)
            Plinth::Log("LocationStatistics: %s: \"RewardsButton\" is no level rewards button\n", GetId());
    }
    for (const char* name : {kStatisticsParticipate, kStatisticsResults})
        if (Orvane::UI::Control* control = GetControl(name)) {
            if (auto* slider = dynamic_cast<LeaderboardSliderObject*>(control))
                m_BannerControls[name] = slider;
            else
                Plinth::Log("LocationStatistics: %s: \"%s\" is no leaderboard slider\n", GetId(), name);
        }
    if (Orvane::UI::Control* timer = GetControl("Timer")) {
        m_Timer = dynamic_cast<TournamentTimer*>(timer);
        if (!m_Timer)
            Plinth::Log("LocationStatistics: %s: \"Timer\" is no tournament timer\n", GetId());
    }
    if (Orvane::UI::Control* timer = GetControl("ChallengeTimer")) {
        m_ChallengeTimer = dynamic_cast<ChallengeTimer*>(timer);
        if (!m_ChallengeTimer)
            Plinth::Log("LocationStatistics: %s: \"ChallengeTimer\" is no challenge timer\n", GetId());
    }
    const GameContext* context = GameContext::GetInstance();
    if (const LocationContext* location = context ? context->GetLocationContext() : nullptr)
        m_Location = location->GetLocationNumber();
}

// The first rule that matches the id applies.
void LocationStatistics::ClassifyObject(IObject* object)
{
    const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
    if (!id)
        return;
    const auto spine = [this, object, id]() { return SpineObjectOf(object, id); };
    if (StatisticsIs(id, "BannerText")) {
        m_BannerText = object;
    } else if (StatisticsIs(id, "TaskProgress")) {
        m_TaskProgress = spine();
    } else if (StatisticsIs(id, "AirplaneProgress")) {
        m_AirplaneProgress = spine();
    } else if (StatisticsIs(id, "KitchenProgress")) {
        m_KitchenProgress = spine();
    } else if (StatisticsIs(id, "BannerAnimation")) {
        m_BannerAnimation = spine();
    } else if (StatisticsIs(id, "Flags")) {
        m_Flags = object;
        object->SetVisible(false);
    } else if (std::find_if(std::begin(kBannerGroupNames), std::end(kBannerGroupNames),
                            [id](const char* name) { return StatisticsIs(id, name); }) !=
               std::end(kBannerGroupNames)) {
        m_BannerGroups[id].push_back(object);
    } else if (StatisticsHasPrefix(id, "ChallengeDown")) {
        m_ChallengeDown[id] = object;
    } else if (StatisticsHasPrefix(id, "ChallengeUp")) {
        m_ChallengeUp[id] = object;
    } else if (object->GetTypeID() == IObject::TypeText &&
               (StatisticsIs(id, "TaskCompletionPercent") || StatisticsIs(id, "GalleyPercent") ||
                StatisticsIs(id, "AirplaneUpgrades") || StatisticsIs(id, "PlayButtonText"))) {
        auto* text = static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
        if (StatisticsIs(id, "TaskCompletionPercent"))
            m_TaskText = text;
        else if (StatisticsIs(id, "GalleyPercent"))
            m_GalleyText = text;
        else if (StatisticsIs(id, "AirplaneUpgrades"))
            m_CabinText = text;
        else
            m_PlayButtonText = text;
    } else if (StatisticsIs(id, "OpenSound")) {
        m_OpenSound = SoundObjectOf(object, id);
        if (m_OpenSound && StatisticsIs(GetObjectStringProperty(object, "SoundGroup", nullptr), "Other"))
            m_OpenSound->SetSoundGroupId(kOtherSoundGroup);
    }
}

void LocationStatistics::DestroyLayout()
{
    m_TaskText = m_GalleyText = m_CabinText = m_PlayButtonText = nullptr;
    m_BannerText = nullptr;
    m_TaskProgress = m_KitchenProgress = m_AirplaneProgress = m_BannerAnimation = nullptr;
    m_OpenSound = nullptr;
    m_Flags = nullptr;
    m_BannerGroups.clear();
    m_BannerControls.clear();
    m_ChallengeDown.clear();
    m_ChallengeUp.clear();
    m_Timer = nullptr;
    m_ChallengeTimer = nullptr;
    m_RewardsButton = nullptr;
    BaseUnit::DestroyLayout();
}

void LocationStatistics::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    AddPlayAction();
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
}

void LocationStatistics::AddPlayAction()
{
    if (!FindAction(kPlayAction))
        AddAction(kPlayAction, this, &LocationStatistics::OnSubmit);
}

void LocationStatistics::Activate(bool fade)
{
    AddPlayAction();
    const GameContext* context = GameContext::GetInstance();
    m_LocationContext = context ? context->GetLocationContext() : nullptr;
    BaseUnit::Activate(fade);
    UpdateStatistics();
    if (m_RewardsButton)
        m_RewardsButton->SetLocation(m_Location);
    Orvane::CSpineAnimation* banner = m_BannerAnimation ? m_BannerAnimation->GetAnimation() : nullptr;
    if (banner && banner->DoesAnimationExist(kBannerLoop))
        banner->AddAnimation(kBannerLoop, true, 0, 0.0f);
    UpdateEventBanner();
    const bool map = StateChanger::IsMapState();
    if (Orvane::UI::Control* play = GetControl("PlayButton")) {
        play->SetEnabled(map);
        ShowControl(play, map);
    }
    if (m_PlayButtonText)
        m_PlayButtonText->SetVisible(map);
    if (m_OpenSound)
        m_OpenSound->Play();
}

void LocationStatistics::OnSubmit(Orvane::UI::ActionParameters* parameters)
{
    DialogManager* dialogs = DialogManager::GetInstance();
    if (m_InFlight) {
        if (dialogs) {
            dialogs->HideAllUnits();
            if (parameters)
                dialogs->ShowUnit(parameters);
        }
        return;
    }
    if (m_LocationContext)
        m_LocationContext->EnterLocation();
    std::string returnUnit = parameters ? parameters->GetTargetUnit() : "";
    if (const TournamentManager* tournaments = TournamentManager::GetInstance())
        for (int32_t type : {kStatisticsClassic, kStatisticsDailyRace}) {
            if (tournaments->GetTournamentState(m_Location, type) != kStatisticsRunning)
                continue;
            const TournamentData* data = tournaments->GetTournamentData(m_Location, type);
            const std::string skipped = SavesHelper::GetCacheString(kSkipMenuKey + std::to_string(type));
            if (skipped.empty() || skipped != (data ? data->GetName() : std::string())) {
                returnUnit = kTournamentUnit;
                break;
            }
        }
    if (dialogs)
        dialogs->SetReturnUnit(returnUnit.c_str());
    const GameContext* context = GameContext::GetInstance();
    m_LocationContext = context ? context->GetLocationContext() : nullptr;
}

int32_t LocationStatistics::HandleEvent(const Orvane::CEvent& event)
{
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game)
        return kStatisticsPassOn;
    const char* name = game->GetName();
    if (StatisticsIs(name, "SessionStarted")) {
        const char* state = nullptr;
        if (game->TryGetArg("Name", state)) {
            if (StatisticsIs(state, "Map"))
                m_InFlight = false;
            else if (StatisticsIs(state, "Flight"))
                m_InFlight = true;
        }
    } else if (StatisticsIs(name, "TOURNAMENT_UPDATED") || StatisticsIs(name, "CHALLENGE_UPDATED")) {
        if (!IsInactive())
            UpdateEventBanner();
    } else if (StatisticsIs(name, "ICON_UPDATED")) {
        const char* socialId = nullptr;
        const std::string playerId = StatisticsPlayerId();
        if (game->TryGetArg("FBIdentifier", socialId) && socialId && !playerId.empty()) {
            TournamentPlayers* players = TournamentManager::GetTournamentPlayers();
            const PlayerData* player = players ? players->FindPlayer(playerId) : nullptr;
            if (player && player->GetFBIdentifier() == socialId)
                m_LeaderboardDirty = true;
        }
    }
    return kStatisticsPassOn;
}

bool LocationStatistics::Update(float dt)
{
    if (!IsInactive()) {
        FollowBannerSlot();
        if (m_LeaderboardDirty) {
            ShowLeaderboardEntry();
            m_LeaderboardDirty = false;
        }
    }
    return BaseUnit::Update(dt);
}

void LocationStatistics::FollowBannerSlot()
{
    PlaceOnSpineSlot(m_BannerText, m_BannerAnimation ? m_BannerAnimation->GetAnimation() : nullptr,
                     kBannerSlot);
}

void LocationStatistics::UpdateStatistics()
{
    GameData* data = GameData::GetInstance();
    const int32_t tasks = m_Location > 0 ? m_TaskCounts.GetTaskCount(m_Location) : 0;
    int64_t done = 0;
    for (int32_t task = 1; data && task <= tasks; ++task)
        if (data->GetTaskProgress(m_Location, task) < 0)
            ++done;
    m_TaskPercent = StatisticsPercent(done, tasks);
    m_GalleyPercent = GalleyPercent(m_Location);
    m_CabinPercent = CabinPercent(m_Location);
    StatisticsShowPercent(m_TaskText, m_TaskProgress, m_TaskPercent);
    StatisticsShowPercent(m_GalleyText, m_KitchenProgress, m_GalleyPercent);
    StatisticsShowPercent(m_CabinText, m_AirplaneProgress, m_CabinPercent);
    EventHelper::SendEvent("UpdateLuaLocationData", "LocationNumber", m_Location);
}

// An apparatus's level 0 is no upgrade: its levels count one short and its stored level is what it owns;
// any other item owns its stored level and the level 0 below it.
uint32_t LocationStatistics::GalleyPercent(int32_t location)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state)
        return 0;
    const GameData* data = GameData::GetInstance();
    lua_State* l = state->m_Interpreter;
    const int top = lua_gettop(l);

    std::set<std::string> apparatus;
    if (lua_getglobal(l, "ApparatusParameters") == LUA_TTABLE) {
        const int unlockType = StatisticsRawField(l, -1, "UnlockOnLevel");
        const int unlock = lua_gettop(l);
        if (unlockType == LUA_TTABLE) {
            lua_pushnil(l);
            while (lua_next(l, unlock) != 0) {
                if (lua_type(l, -1) == LUA_TTABLE) {
                    const int names = lua_gettop(l);
                    lua_pushnil(l);
                    while (lua_next(l, names) != 0) {
                        if (lua_type(l, -1) == LUA_TSTRING)
                            apparatus.insert(lua_tostring(l, -1));
                        lua_pop(l, 1);
                    }
                }
                lua_pop(l, 1);
            }
        } else if (unlockType != LUA_TNIL) {
            Plinth::Log("LocationStatistics: ApparatusParameters.UnlockOnLevel is no table\n");
        }
    }
    lua_settop(l, top);

    int64_t owned = 0;
    int64_t total = 0;
    if (lua_getglobal(l, "Upgrades") == LUA_TTABLE) {
        const int upgrades = lua_gettop(l);
        lua_pushnil(l);
        while (lua_next(l, upgrades) != 0) {
            const int item = lua_gettop(l);
            if (lua_type(l, item) == LUA_TTABLE) {
                const std::string key = StatisticsKeyText(l, item - 1);
                const int ignoreType = StatisticsRawField(l, item, "IgnoreStatisticsUpgradeTotal");
                const bool ignored = ignoreType == LUA_TBOOLEAN && lua_toboolean(l, -1);
                if (ignoreType != LUA_TNIL && ignoreType != LUA_TBOOLEAN)
                    Plinth::Log(
                        "LocationStatistics: Upgrades.%s.IgnoreStatisticsUpgradeTotal is no boolean\n",
                        key.c_str());
                lua_settop(l, item);
                if (!ignored) {
                    const bool isApparatus = apparatus.count(key) != 0;
                    int64_t levels = 0;
                    while (lua_rawgeti(l, item, levels) != LUA_TNIL) {
                        lua_pop(l, 1);
                        ++levels;
                    }
                    lua_settop(l, item);
                    int32_t id = -1;
                    const int idType = StatisticsRawField(l, item, "ID");
                    if (idType != LUA_TNIL && (idType != LUA_TNUMBER || !StatisticsLuaInteger(l, -1, id)))
                        Plinth::Log("LocationStatistics: Upgrades.%s.ID is no number\n", key.c_str());
                    lua_settop(l, item);
                    const int32_t level = id >= 0 && data ? data->GetApparatusLevel(location, id) : -1;
                    if (level >= 0)
                        owned += isApparatus ? level : level + 1;
                    total += isApparatus ? levels - 1 : levels;
                }
            }
            lua_settop(l, item - 1);
        }
    }
    lua_settop(l, top);
    return StatisticsPercent(owned, total);
}

uint32_t LocationStatistics::CabinPercent(int32_t location)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state)
        return 0;
    const GameData* data = GameData::GetInstance();
    lua_State* l = state->m_Interpreter;
    const int top = lua_gettop(l);
    int64_t owned = 0;
    int64_t total = 0;
    if (lua_getglobal(l, "PlaneParameters") == LUA_TTABLE &&
        StatisticsRawField(l, -1, "Seats") == LUA_TTABLE) {
        const int seats = lua_gettop(l);
        lua_pushnil(l);
        while (lua_next(l, seats) != 0) {
            const int levels = lua_gettop(l);
            int32_t cabinClass = 0;
            if (lua_type(l, levels) == LUA_TTABLE && !StatisticsLuaInteger(l, levels - 1, cabinClass))
                Plinth::Log(
                    "LocationStatistics: PlaneParameters.Seats has a class \"%s\" that is no number\n",
                    StatisticsKeyText(l, levels - 1).c_str());
            if (lua_type(l, levels) == LUA_TTABLE) {
                lua_pushnil(l);
                while (lua_next(l, levels) != 0) {
                    const int seat = lua_gettop(l);
                    const bool counted = lua_type(l, seat) == LUA_TTABLE &&
                                         StatisticsRawField(l, seat, "RequestDurationIncrease") != LUA_TNIL;
                    lua_settop(l, seat);
                    if (counted) {
                        int32_t level = 0;
                        if (!StatisticsLuaInteger(l, seat - 1, level))
                            Plinth::Log(
                                "LocationStatistics: PlaneParameters.Seats has a level \"%s\" that is "
                                "no number\n",
                                StatisticsKeyText(l, seat - 1).c_str());
                        ++total;
                        if (data && data->GetSeatClassLevel(location, cabinClass) >= level)
                            ++owned;
                    }
                    lua_settop(l, seat - 1);
                }
            }
            lua_settop(l, levels - 1);
        }
    }
    lua_settop(l, top);
    return StatisticsPercent(owned, total);
}

void LocationStatistics::ShowControl(Orvane::UI::Control* control, bool shown)
{
    // The smart button's own SetVisible also shows or hides its host object.
    if (auto* smart = dynamic_cast<SmartButton*>(control))
        smart->SetVisible(shown);
    else
        control->SetVisible(shown);
}

void LocationStatistics::ShowBannerGroups(const std::vector<std::string>& names)
{
    const auto named = [&names](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const auto& [name, objects] : m_BannerGroups) {
        const bool shown = named(name);
        for (IObject* object : objects)
            object->SetVisible(shown);
    }
    for (const auto& [name, control] : m_BannerControls) {
        const bool shown = named(name);
        ShowControl(control, shown);
        control->SetEnabled(shown);
    }
}

bool LocationStatistics::IsRequirementMet(int32_t location, int32_t requirementLevel)
{
    GameData* data = GameData::GetInstance();
    return data && data->GetLevelStars(location, requirementLevel) >= 1;
}

void LocationStatistics::UpdateEventBanner()
{
    ShowBannerGroups({});
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    int32_t type = kStatisticsClassic;
    if (tournaments && tournaments->GetTournamentState(m_Location, kStatisticsClassic) == 0 &&
        tournaments->GetTournamentState(m_Location, kStatisticsDailyRace) != 0)
        type = kStatisticsDailyRace;
    const TournamentData* data = tournaments ? tournaments->GetTournamentData(m_Location, type) : nullptr;
    const bool met = data && IsRequirementMet(m_Location, data->GetMinLevelUnlocked());
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const auto hideRewards = [this] {
        if (m_RewardsButton) {
            m_RewardsButton->SetShown(false);
            m_RewardsButton->SetEnabled(false);
        }
    };
    if (type == kStatisticsClassic && met) {
        ShowTournamentBanner();
        UpdateChallengeBanner(false);
        hideRewards();
    } else if (challenges && challenges->GetLatestChallengeForLocation(m_Location, false)) {
        UpdateChallengeBanner(true);
        hideRewards();
    } else if (type == kStatisticsDailyRace && data) {
        ShowDailyRaceBanner();
        UpdateChallengeBanner(false);
        hideRewards();
    } else {
        UpdateChallengeBanner(true);
        if (m_RewardsButton) {
            m_RewardsButton->SetShown(true);
            m_RewardsButton->SetEnabled(true);
        }
    }
}

void LocationStatistics::ShowTournamentBanner()
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    m_LeaderboardDirty = false;
    const TournamentData* data =
        tournaments ? tournaments->GetTournamentData(m_Location, kStatisticsClassic) : nullptr;
    if (!data) {
        ShowBannerGroups({});
        return;
    }
    const int state = tournaments->GetTournamentState(m_Location, kStatisticsClassic);
    const uint64_t now = ChallengeInfo::GetServerNow();
    if (m_Timer) {
        m_Timer->SetTournament(m_Location, kStatisticsClassic);
        m_Timer->SetVisible(false);
    }
    const bool met = IsRequirementMet(m_Location, data->GetMinLevelUnlocked());
    const char* second = nullptr;
    bool timer = false;
    bool leaderboard = false;
    if (state == kStatisticsAnnounced) {
        second = met ? "TRN_comingsoon" : "TRN_requirements";
        timer = true;
    } else if (state == kStatisticsRunning && !met) {
        second = "TRN_requirements";
        timer = true;
    } else if (state == kStatisticsRunning) {
        const bool playing = tournaments->GetPlayingLevel(data->GetName()) >= 2;
        if (TournamentManager::GetTimeLeft(data) < 1) {
            second = playing ? "TRN_calculating" : "TRN_end";
        } else {
            second = playing ? kStatisticsParticipate : "TRN_live";
            leaderboard = playing;
            timer = true;
        }
    } else if (state == kStatisticsEnded && met) {
        if (tournaments->GetPlayingLevel(data->GetName()) < 2) {
            second = "TRN_end";
        } else if (!data->AreResultsReady()) {
            second = "TRN_calculating";
        } else if (data->GetEndTime() < now) {
            second = kStatisticsResults;
            leaderboard = true;
        } else {
            second = "TRN_end";
        }
    }
    if (second)
        ShowBannerGroups({"tournament", second});
    else
        ShowBannerGroups({});
    if (m_Timer)
        m_Timer->SetVisible(timer);
    if (leaderboard)
        RequestLeaderboard(second, data->GetName());
}

void LocationStatistics::RequestLeaderboard(const char* sliderName, const std::string& tournament)
{
    const auto found = m_BannerControls.find(sliderName);
    if (found == m_BannerControls.end())
        return;
    found->second->ShowContent(false);
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->GetLeaderboard(tournament, [this](const nlohmann::json& answer) { OnLeaderboard(answer); });
}

void LocationStatistics::ShowDailyRaceBanner()
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const TournamentData* data =
        tournaments ? tournaments->GetTournamentData(m_Location, kStatisticsDailyRace) : nullptr;
    if (!data) {
        ShowBannerGroups({});
        return;
    }
    const int state = tournaments->GetTournamentState(m_Location, kStatisticsDailyRace);
    if (m_Timer) {
        m_Timer->SetTournament(m_Location, kStatisticsDailyRace);
        m_Timer->SetVisible(false);
    }
    const bool met = IsRequirementMet(m_Location, data->GetMinLevelUnlocked());
    std::vector<std::string> groups;
    bool timer = false;
    if (state == kStatisticsAnnounced) {
        groups = {"DT_frame", "DT_comingsoon"};
        timer = true;
    } else if (state == kStatisticsRunning &&
               TournamentPlayerData::GetInt(data->GetName(), "completed", 0) < 1) {
        groups = {"DT_frame", "DT_live"};
        timer = true;
    } else if (state == kStatisticsRunning) {
        groups = {"DT_frame", "DT_ended"};
    }
    if (timer && !met)
        groups.insert(groups.begin(), "DT_requirements");
    ShowBannerGroups(groups);
    if (m_Timer)
        m_Timer->SetVisible(timer);
}

void LocationStatistics::UpdateChallengeBanner(bool show)
{
    for (const auto& [name, object] : m_ChallengeDown)
        object->SetVisible(false);
    for (const auto& [name, object] : m_ChallengeUp)
        object->SetVisible(false);
    if (m_ChallengeTimer)
        m_ChallengeTimer->SetVisible(false);
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (!show || !challenges)
        return;
    const ChallengeInfo* challenge = challenges->GetLatestChallengeForLocation(m_Location, false);
    IObject* timerHost = m_ChallengeTimer ? m_ChallengeTimer->GetHostObject() : nullptr;
    if (!challenge) {
        if (timerHost)
            timerHost->SetVisible(false);
        return;
    }
    if (timerHost)
        timerHost->SetVisible(true);
    if (m_ChallengeTimer)
        m_ChallengeTimer->SetChallenge(challenge->GetName());
    if (!challenge->IsPlayable()) {
        for (const auto& [name, object] : m_ChallengeDown)
            object->SetVisible(true);
        return;
    }
    for (const auto& [name, object] : m_ChallengeUp)
        object->SetVisible(true);
    const bool announced = challenge->GetPhase() == kStatisticsChallengeAnnounced;
    const auto hidden = m_ChallengeUp.find(announced ? "ChallengeUpLive" : "ChallengeUpSoon");
    if (hidden != m_ChallengeUp.end())
        hidden->second->SetVisible(false);
}

void LocationStatistics::OnLeaderboard(const nlohmann::json& answer)
{
    if (IsInactive())
        return;
    const auto lid = answer.is_object() ? answer.find("lid") : answer.end();
    if (!answer.is_object() || lid == answer.end() || !lid->is_string()) {
        Plinth::Log("LocationStatistics: %s: a leaderboard answer without a text \"lid\"\n", GetId());
        return;
    }
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    TournamentData* data =
        tournaments ? tournaments->GetTournamentData(m_Location, kStatisticsClassic) : nullptr;
    if (!data || lid->get<std::string>() != data->GetName())
        return;
    const auto members = answer.find("members");
    if (members == answer.end() || !members->is_object()) {
        Plinth::Log("LocationStatistics: %s: the leaderboard answer of %s has no object \"members\"\n",
                    GetId(), data->GetName());
        return;
    }
    data->UpdateFromMembers(*members);
    const std::string playerId = StatisticsPlayerId();
    const auto member = playerId.empty() ? members->end() : members->find(playerId);
    if (member == members->end())
        return;
    if (!member->is_object()) {
        Plinth::Log("LocationStatistics: %s: the player's leaderboard entry is no object\n", GetId());
        return;
    }
    if (TournamentPlayers* players = TournamentManager::GetTournamentPlayers())
        players->AddPlayer(playerId.c_str(), *member);
    m_LeaderboardEntry = *member;
    m_LeaderboardDirty = true;
}

void LocationStatistics::ShowLeaderboardEntry()
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const TournamentData* data =
        tournaments ? tournaments->GetTournamentData(m_Location, kStatisticsClassic) : nullptr;
    if (!data)
        return;
    const int state = tournaments->GetTournamentState(m_Location, kStatisticsClassic);
    const char* name = state == kStatisticsRunning ? kStatisticsParticipate
                       : state == kStatisticsEnded ? kStatisticsResults
                                                   : nullptr;
    const auto found = name ? m_BannerControls.find(name) : m_BannerControls.end();
    if (found == m_BannerControls.end())
        return;
    LeaderboardSliderObject* slider = found->second;
    slider->SetTopVisiblePlayers(data->GetTopVisiblePlayers());
    slider->SetPlayerId(StatisticsPlayerId());
    const auto field = [this](const char* key) {
        return m_LeaderboardEntry.is_object() ? m_LeaderboardEntry.find(key) : m_LeaderboardEntry.end();
    };
    const auto logWrongKind = [this](const char* key, const char* kind) {
        Plinth::Log("LocationStatistics: %s: the leaderboard entry's \"%s\" is no %s\n", GetId(), key, kind);
    };
    int number = 0;
    if (const auto rank = field("rank"); rank != m_LeaderboardEntry.end()) {
        if (StatisticsJsonInteger(*rank, number)) {
            slider->SetRank(number);
            slider->SetRankRewards(data->GetRankReward(number, true));
        } else {
            logWrongKind("rank", "number");
        }
    }
    if (const auto score = field("score"); score != m_LeaderboardEntry.end()) {
        if (StatisticsJsonInteger(*score, number))
            slider->SetScore(number);
        else
            logWrongKind("score", "number");
    }
    if (const auto region = field("dreg"); region != m_LeaderboardEntry.end()) {
        if (region->is_string())
            slider->SetRegistrationRegion(region->get<std::string>(), m_Flags);
        else
            logWrongKind("dreg", "text");
    }
    slider->ShowContent(true);
}
}
