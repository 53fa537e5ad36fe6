// The fuel generation manager: the countdown on the server clock and its requests for generated fuel.
#include "Src/Map/sh_FuelGenerationManager.h"

#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace Skyhaul
{
namespace
{
// Counts down to the next unit of fuel and leaves the crediting to the backend. A request made on
// an app or session event, or by a finished countdown, is answered through a callback that sets
// the counting flag; Update then recomputes the remaining seconds from the server clock and the
// player's sync time until they reach 0, and asks again. The cap and the hourly rate are shared by
// all managers and come from the game configuration, so until one is read the cap of 0 keeps
// Update from counting.
constexpr const char* kFullFuelText = "- - -";

uint32_t g_MaxFuelCap = 0;
uint32_t g_FuelGeneration = 0;

// The server clock reads 0 until its first stamp: before it nothing is counted or asked.
bool HasServerTime()
{
    // A reading of 0 taken as a real time would make the elapsed time meaningless, so Update and
    // AddGeneratedFuel both stop on it.
    return Nimbrel_Helper::GetServerTimeMs() != 0;
}

// A configuration count: a number from 0 to the 32-bit range, its fraction dropped.
bool ReadFuelConfigCount(const nlohmann::json& config, const char* key, uint32_t& count)
{
    const auto member = config.is_object() ? config.find(key) : config.end();
    if (!config.is_object() || member == config.end() || !member->is_number())
        return false;
    constexpr double kLargest = std::numeric_limits<uint32_t>::max();
    // Unsigned numbers are compared as 64-bit integers, so 4294967296 is refused instead of
    // wrapping to 0 in the cast.
    if (member->is_number_unsigned()) {
        if (member->get<uint64_t>() > std::numeric_limits<uint32_t>::max())
            return false;
        count = static_cast<uint32_t>(member->get<uint64_t>());
        return true;
    }
    const double value = member->get<double>();
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // upper bound is exclusive at 2^32: 4294967295.9 passes and truncates to 4294967295.
    if (!(value >= 0.0 && value < kLargest + 1.0))
        return false;
    count = static_cast<uint32_t>(value);
    return true;
}

// Saturates: "fuelGeneration" 0 makes the period infinite.
uint32_t FuelCountdownSeconds(float left)
{
    // This is 2^32, which a float holds exactly, unlike the largest 32-bit count. Converting a
    // float at or above it to uint32_t would be undefined, so the limit is returned instead.
    constexpr float kBeyond = 4294967296.0f;
    left = std::max(left, 0.0f);
    return left >= kBeyond ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(left);
}
}

// The token is the manager's sign of life: request callbacks hold it weakly, and it expires when
// the manager is destroyed.
FuelGenerationManager::FuelGenerationManager()
    : EventHandler("FuelGenerationManager"), m_AnswerToken(std::make_shared<int>(0))
{}

FuelGenerationManager::~FuelGenerationManager()
{
    // The manager may be destroyed without Init having run, so the registration is checked first.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
}

void FuelGenerationManager::Init()
{
    RegisterAsEventHandler();
    SubscribeToEvent("ACTIVATE_APP");
    SubscribeToEvent("OPEN_SESSION");
    SubscribeToEvent("GameConfigLoaded");
    const nlohmann::json& config = GameData::GetGameConfig();
    if (!config.is_null())
        ReadGameConfig(config);
}

void FuelGenerationManager::Update(float)
{
    GameData* data = GameData::GetInstance();
    if (!data)
        return;
    // Time inside an unlimited-fuel period is never counted: the next period starts at its end.
    const uint64_t unlimitedEnd = static_cast<uint64_t>(data->GetUnlimitedFuelEnd());
    // This runs before the counting checks, so the sync time is moved forward even while no
    // countdown is running.
    if (static_cast<uint64_t>(data->GetFuelSyncTime()) < unlimitedEnd)
        data->SetFuelSyncTime(static_cast<int64_t>(unlimitedEnd));
    if (!m_IsCounting || !HasServerTime() || data->IsUnlimitedFuelActive())
        return;
    // At the cap no time is counted and no request is made. The counting flag stays set, so the
    // countdown resumes by itself once fuel is spent.
    if (static_cast<uint32_t>(data->GetFuel()) >= g_MaxFuelCap)
        return;
    const uint64_t sync = static_cast<uint64_t>(data->GetFuelSyncTime());
    const uint64_t now = static_cast<uint64_t>(Nimbrel_Helper::GetServerTimeMs());
    // The sync time can lie ahead of the clock, and an unsigned subtraction would then wrap to a
    // huge elapsed time. Such a case counts as 0 elapsed.
    const uint64_t elapsed = now > sync ? now - sync : 0;
    // An hour divided by the hourly rate is one period. With 12 units per hour it is 300 seconds;
    // after 61500 ms, 238.5 are left, and 238 is stored. The fraction is dropped, so the request
    // goes out once less than a whole second remains.
    const float left = 3600.0f / static_cast<float>(g_FuelGeneration) - static_cast<float>(elapsed) / 1000.0f;
    m_SecondsToNextFuel = FuelCountdownSeconds(left);
    if (m_SecondsToNextFuel != 0)
        return;
    // Stands still until the backend's answer, which brings the fuel and the next period's start.
    m_IsCounting = false;
    AddGeneratedFuel();
}

int32_t FuelGenerationManager::HandleEvent(const Orvane::CEvent& event)
{
    const int64_t type = event.GetType();
    // Event ids are looked up by name at run time, so they are compared one by one and cannot be
    // switch labels.
    const auto is = [type](const char* name) { return type == EventHelper::GetEventId(name); };
    if (is("GameConfigLoaded"))
        ReadGameConfig(GameData::GetGameConfig());
    else if (is("ACTIVATE_APP") || is("OPEN_SESSION"))
        AddGeneratedFuel();
    return 1;
}

void FuelGenerationManager::AddGeneratedFuel()
{
    // Counting starts out false and only an answer sets it, so the first countdown depends on a
    // request made from an event. A request skipped here leaves the flag as it is.
    const GameData* data = GameData::GetInstance();
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!data || !bridge || !HasServerTime() || data->IsUnlimitedFuelActive())
        return;
    // The bridge has applied the answer's fuel and sync time before this runs, so the answer's content
    // is not needed here.
    bridge->AddGeneratedFuel([this, alive = std::weak_ptr<int>(m_AnswerToken)](const nlohmann::json&) {
        // The token is tested before any member is touched, because the answer can arrive after
        // the manager is gone and the captured pointer would then dangle.
        if (alive.lock())
            m_IsCounting = true;
    });
}

std::string FuelGenerationManager::FormatCountdown(int32_t fuel, uint32_t seconds)
{
    // With a cap of 0, as before any configuration, a fuel count of 0 already reads as full.
    if (static_cast<uint32_t>(fuel) >= g_MaxFuelCap)
        return kFullFuelText;
    char text[32];
    // Minutes are not folded into hours: 4000 seconds gives "66:40", and 5 gives "0:05". The
    // largest count gives "71582788:15", which fits the buffer.
    std::snprintf(text, sizeof(text), "%i:%02i", static_cast<int>(seconds / 60),
                  static_cast<int>(seconds % 60));
    return text;
}

std::string FuelGenerationManager::GetPlayerCountdownText()
{
    const GameData* data = GameData::GetInstance();
    // Missing player data counts as no fuel, so a text is still returned.
    const int32_t fuel = data ? data->GetFuel() : 0;
    const GameContext* context = GameContext::GetInstance();
    if (const FuelGenerationManager* manager = context ? context->GetFuelGenerationManager() : nullptr)
        return manager->GetCountdownText(fuel);
    return FormatCountdown(fuel, 0);
}

uint32_t FuelGenerationManager::GetMaxFuelCap()
{
    return g_MaxFuelCap;
}

uint32_t FuelGenerationManager::GetFuelGeneration()
{
    return g_FuelGeneration;
}

void FuelGenerationManager::ReadGameConfig(const nlohmann::json& config)
{
    std::string unread;
    // The two keys are read independently. One that cannot be read is reset to 0 and does not keep
    // the value of an earlier configuration, while the other still takes effect.
    for (const auto& [key, value] :
         {std::pair{"maxFuelCap", &g_MaxFuelCap}, std::pair{"fuelGeneration", &g_FuelGeneration}}) {
        if (ReadFuelConfigCount(config, key, *value))
            continue;
        *value = 0;
        const auto member = config.is_object() ? config.find(key) : config.end();
        unread += std::string(unread.empty() ? "" : ", ") + "\"" + key + "\" (" +
                  (config.is_object() && member != config.end() ? member->dump() : std::string("missing")) +
                  ")";
    }
    if (!unread.empty())
        Plinth::Log("FuelGenerationManager: the game configuration holds no count from 0 to 4294967295 for "
                    "%s; 0 is kept, so no fuel regenerates\n",
                    unread.c_str());
    Plinth::Log("FuelGenerationManager: fuel cap %u, %u units of fuel per hour\n", g_MaxFuelCap,
                g_FuelGeneration);
}

void FuelGenerationManager::ForgetGameConfig()
{
    // Both values are class-wide, so this affects every manager; counting flags and stored seconds
    // stay as they are.
    g_MaxFuelCap = 0;
    g_FuelGeneration = 0;
}
}
