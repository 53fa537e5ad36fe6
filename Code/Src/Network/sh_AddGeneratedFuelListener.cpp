#include "Src/Network/sh_AddGeneratedFuelListener.h"

#include "Nimbrel/Utils/ResponseData.h"
#include "Plinth/Log.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

namespace Skyhaul
{
namespace
{
constexpr const char* kGeneratedFuelSource = "add-generated-fuel";

// Fractions are cut toward zero; a number beyond an int is no amount.
bool ReadGeneratedFuelAmount(const nlohmann::json& value, int32_t& amount)
{
    if (!value.is_number())
        return false;
    const double number = value.get<double>();
    if (!(number > static_cast<double>(std::numeric_limits<int32_t>::min()) - 1.0 &&
          number < static_cast<double>(std::numeric_limits<int32_t>::max()) + 1.0))
        return false;
    amount = static_cast<int32_t>(number);
    return true;
}

// Milliseconds since 1970: a whole number from 0; a fraction is dropped.
bool ReadGeneratedFuelSyncTime(const nlohmann::json& value, int64_t& ms)
{
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return false;
        ms = static_cast<int64_t>(value.get<uint64_t>());
        return true;
    }
    if (value.is_number_integer()) {
        ms = value.get<int64_t>();
        return ms >= 0;
    }
    // 2^63 as a double.
    if (!value.is_number_float() || !(value.get<double>() >= 0.0) ||
        value.get<double>() >= 9223372036854775808.0)
        return false;
    ms = static_cast<int64_t>(value.get<double>());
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
        if (fuel != result.end() && !ReadGeneratedFuelAmount(*fuel, amount))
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
