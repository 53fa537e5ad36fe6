// The server's player data on fuzzed JSON: the input is the update's object, handed to the bridge's
// OnDataUpdate as the client would. Nothing may throw or crash, and the coins are the data's whole
// 32-bit number, or the start value when the data has none.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/sh_GameData.h"

#include "FuzzSupport.h"
#include "support/MemoryPlatform.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace
{
constexpr int32_t kStartCoins = 25;

Skyhaul::Nimbrel_Helper& Bridge()
{
    static TestSupport::MemoryPlatform platform;
    static Skyhaul::Nimbrel_Helper bridge(platform, Skyhaul::ServicesConfig{});
    static Skyhaul::GameData data;
    Skyhaul::GameData::SetStartValues(kStartCoins, 0, 0, 0);
    return bridge;
}

// None for a fraction: its cut toward zero is left to the unit tests.
std::optional<int64_t> ExpectedCoins(const nlohmann::json& update)
{
    const auto coins = update.is_object() ? update.find("coins") : update.end();
    if (!update.is_object() || coins == update.end())
        return kStartCoins;
    if (coins->is_number_float())
        return std::nullopt;
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (coins->is_number_unsigned())
        return coins->get<uint64_t>() <= uint64_t(kMax) ? static_cast<int64_t>(coins->get<uint64_t>())
                                                        : kStartCoins;
    if (coins->is_number_integer()) {
        const int64_t value = coins->get<int64_t>();
        return value >= kMin && value <= kMax ? value : kStartCoins;
    }
    return kStartCoins;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const nlohmann::json update = nlohmann::json::parse(data, data + size, nullptr, false);
    if (update.is_discarded())
        return 0;
    Skyhaul::Nimbrel_Helper& bridge = Bridge();
    bridge.OnDataUpdate(nullptr, update, true);
    if (const std::optional<int64_t> expected = ExpectedCoins(update))
        FuzzSupport::Check(Skyhaul::GameData::GetInstance()->GetCoins() == *expected);
    return 0;
}
