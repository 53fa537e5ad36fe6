#include "Src/Network/sh_AddGeneratedFuelListener.h"

#include "Nimbrel/Utils/ResponseData.h"
#include "Plinth/Log.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace Skyhaul
{
namespace
{
constexpr const char* kGeneratedFuelSource = "add-generated-fuel";

// Milliseconds since 1970: a whole number from 0; a fraction is dropped.
bool ReadGeneratedFuelSyncTime(const nlohmann::json& value, int64_t& ms)
{
    int64_t read = 0;
    if (!Json::ReadInt64(value, read) || read < 0)
        return false;
    ms = read;
    return true;
}
}

void AddGeneratedFuelListener::OnReply(Nimbrel::Utils::ResponseData* reply)
{
    // A copy: the game data's listeners may send the next request, which replaces the reply.
    const nlohmann::json result = reply ? reply->GetResultValue() : nlohmann::json();
    OnResult(result);
}

bool AddGeneratedFuelListener::OnResult(const nlohmann::json& result)
{
    if (GameData* data = GameData::GetInstance(); data && result.is_object()) {
        const auto fuel = result.find("fuelToAdd");
        int32_t amount = 0;
        if (fuel != result.end() && !Json::ReadInt32(*fuel, amount))
            Plinth::Log("AddGeneratedFuelListener: \"fuelToAdd\" is no int: %s\n", fuel->dump().c_str());
        else if (amount > 0)
            data->AddFuel(amount, kGeneratedFuelSource);
        const auto sync = result.find("syncTimestamp");
        int64_t ms = 0;
        if (sync != result.end() && ReadGeneratedFuelSyncTime(*sync, ms))
            data->SetFuelSyncTime(ms);
        else if (sync != result.end())
            Plinth::Log("AddGeneratedFuelListener: \"syncTimestamp\" is no time: %s\n", sync->dump().c_str());
    }
    if (!m_Callback)
        return false;
    // Moved out first: the callback may ask again, which keeps a new one.
    const Callback callback = std::move(m_Callback);
    m_Callback = nullptr;
    callback(result);
    return true;
}
}
