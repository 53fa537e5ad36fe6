// The shop popups' slot candidates and their selection.
#include "Src/Shop/sh_ShopSlotSelector.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovUI_Control.h"
#include "Src/Map/sh_FuelButton.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cstring>

namespace Skyhaul
{
namespace
{
// Sorts a popup's controls into two maps, one for paying and one for other players, each from slot
// to candidates in priority order. Triggers are attached to candidates already filed, so controls
// must be added before their triggers are set. A selection reads one of the maps and runs the
// triggers in order until one accepts.
constexpr int kSlotNone = -1;
constexpr int kSlotDefaultFuelPack = 1;
}

ShopSlotSelector::ShopSlotSelector() = default;
ShopSlotSelector::~ShopSlotSelector() = default;

void ShopSlotSelector::File(SlotMap& slots, Orvane::UI::Control* control, int slot, int priority)
{
    // Checked before the map is indexed, so a control without a slot or priority leaves no empty
    // entry behind.
    if (slot == kSlotNone || priority == kSlotNone)
        return;
    std::vector<Candidate>& candidates = slots[slot];
    // upper_bound places a new candidate after those of equal priority: 20 added to 10, 20, 30
    // lands just before 30. Equal priorities thus keep the order in which they were added.
    const auto at = std::upper_bound(candidates.begin(), candidates.end(), priority,
                                     [](int value, const Candidate& c) { return value < c.priority; });
    candidates.insert(at, Candidate{control, priority, Trigger()});
}

void ShopSlotSelector::AddControl(Orvane::UI::Control* control)
{
    if (!control)
        return;
    Orvane::Layout::IObject* host = control->GetHostObject();
    // One control may be filed in both maps, under different slots and priorities.
    File(m_NotPaying, control, GetObjectIntProperty(host, "NotPaying_SlotID", kSlotNone),
         GetObjectIntProperty(host, "NotPaying_Priority", kSlotNone));
    File(m_Paying, control, GetObjectIntProperty(host, "Paying_SlotID", kSlotNone),
         GetObjectIntProperty(host, "Paying_Priority", kSlotNone));
    const char* className = GetObjectStringProperty(host, "UI_Control", nullptr);
    if (className && std::strcmp(className, FuelButton::kClassName) == 0)
        if (auto* fuel = dynamic_cast<FuelButton*>(control)) {
            const int pack = GetObjectIntProperty(host, "AdditionalIntProperty", kSlotNone);
            // The pack is set before any trigger or pick, so a fuel button has one even if no
            // trigger sets it up.
            fuel->SetPackageId(pack == kSlotNone ? kSlotDefaultFuelPack : pack);
        }
    control->SetEnabled(false);
    if (host)
        host->SetVisible(false);
}

void ShopSlotSelector::SetTrigger(const char* controlId, const Trigger& trigger)
{
    if (!controlId)
        return;
    // Both maps are searched because each holds its own copy of the candidate, and the player's
    // paying status is read only at selection.
    for (SlotMap* slots : {&m_Paying, &m_NotPaying})
        for (auto& [slot, candidates] : *slots)
            for (Candidate& candidate : candidates) {
                const char* id =
                    GetObjectStringProperty(candidate.control->GetHostObject(), "UI_ObjectID", nullptr);
                if (id && std::strcmp(id, controlId) == 0)
                    candidate.trigger = trigger;
            }
}

Orvane::UI::Control* ShopSlotSelector::SelectControl(int slot, bool fallbackToLast) const
{
    const GameData* data = GameData::GetInstance();
    // The status is read on each call, so a player who starts paying is served from the other map
    // at the next selection.
    const SlotMap& slots = data && data->IsPayingUser() ? m_Paying : m_NotPaying;
    const auto found = slots.find(slot);
    if (found == slots.end() || found->second.empty())
        return nullptr;
    bool untriggered = false;
    for (const Candidate& candidate : found->second) {
        if (!candidate.trigger) {
            untriggered = true;
            continue;
        }
        // The walk stops at the first acceptance, so triggers of later candidates do not run and
        // set nothing up.
        if (candidate.trigger(candidate.control))
            return candidate.control;
    }
    // The fallback is the last candidate by priority, which need not be the one without a trigger.
    // With 10 untriggered and 20 refusing, the result is the control of 20.
    return fallbackToLast && untriggered ? found->second.back().control : nullptr;
}
}
