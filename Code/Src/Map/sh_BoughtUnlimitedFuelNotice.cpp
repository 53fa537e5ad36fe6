// The bought-unlimited-fuel notice.
#include "Src/Map/sh_BoughtUnlimitedFuelNotice.h"

#include "Plinth/Log.h"
#include "Src/UI/Units/sh_DialogManager.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
void BoughtUnlimitedFuelNotice::Update(float)
{
    if (m_BoughtTime == 0)
        return;
    // The dialog manager drops a request for a popup already on top or queued.
    DialogManager* dialogs = DialogManager::GetInstance();
    if (dialogs && !dialogs->IsAnyUnitShown())
        dialogs->ShowPopup(kUnlimitedFuelPopup);
}

void BoughtUnlimitedFuelNotice::LoadFromPlayerData(const nlohmann::json& playerData)
{
    const auto bought =
        playerData.is_object() ? playerData.find("BoughtUnlimitedFuelTime") : playerData.end();
    if (!playerData.is_object() || bought == playerData.end())
        return;
    if (bought->is_number_unsigned() || (bought->is_number_integer() && bought->get<int64_t>() >= 0)) {
        m_BoughtTime = bought->get<uint64_t>();
        return;
    }
    // 2^64 as a double; a negative or larger value has no unsigned 64-bit form.
    constexpr double kBeyond = 18446744073709551616.0;
    if (!bought->is_number_float() || !(bought->get<double>() >= 0.0) || bought->get<double>() >= kBeyond) {
        Plinth::Log(
            "BoughtUnlimitedFuelNotice: player data \"BoughtUnlimitedFuelTime\" is no count of hours: "
            "%s\n",
            bought->dump().c_str());
        return;
    }
    m_BoughtTime = static_cast<uint64_t>(bought->get<double>());
}
}
