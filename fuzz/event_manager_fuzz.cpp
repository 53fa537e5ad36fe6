// The service's events through the client's event module into the game's event manager, then its
// loot-box operations and grants: the first byte's bit 0 sends the rest (JSON text, the "events" list)
// as a reply, which replaces the whole set, or as entries the module kept, which add and replace; bit 1
// then grants every held event. Nothing may throw or crash; every held event is the module's live
// context of its id, of the kind its map stands for, never a handled one, and a granted event is no
// longer held.
#include "Nimbrel/Context/ComplexEvent.h"
#include "Nimbrel/Modules/Event.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Src/GameDataRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/sh_Manager.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Skyhaul::NimbrelEventManager;

Nimbrel::Modules::Event& Module()
{
    return *FuzzSupport::Client().GetModule<Nimbrel::Modules::Event>();
}

// A fresh manager over an empty module: the handled ids of one input do not pile up over the run.
NimbrelEventManager& FreshManager()
{
    Module().GetFactory()->Clear();
    auto& list = Skyhaul::Manager::GetList();
    list.clear();
    Skyhaul::Nimbrel_Helper::SetManager(&FuzzSupport::Client());
    NimbrelEventManager* events = Skyhaul::Manager::Get<NimbrelEventManager>();
    events->Init();
    return *events;
}

void CheckHeld(const NimbrelEventManager& events)
{
    for (const auto& [id, record] : Module().GetFactory()->items) {
        const Nimbrel::Context::ComplexEvent* held = events.FindEvent(id);
        FuzzSupport::Check(held == nullptr || held == record);
        FuzzSupport::Check(held == nullptr || !events.IsHandled(id));
    }
    for (const auto& [suffix, id] : events.FindEventsByType(""))
        FuzzSupport::Check(Module().GetFactory()->Find(id) == events.FindEvent(id) && events.FindEvent(id));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json list;
    if (!FuzzSupport::ParseAfterFlags(data, size, list))
        return 0;
    static TestSupport::GameDataRig rig;
    rig.ClearJournals();
    NimbrelEventManager& events = FreshManager();
    // Twice: a second list replaces, updates and removes what the first one left.
    for (int pass = 0; pass < 2; ++pass) {
        if (data[0] & 1) {
            Nimbrel::Utils::RequestData request;
            Nimbrel::Utils::ResponseData response(nullptr, "ok", {{"events", list}}, request);
            Module().OnResponse(&response);
        } else {
            Module().AddOrUpdate(list);
        }
        CheckHeld(events);
    }
    events.GetLootboxCount("LOOTBOX-", true);
    events.GetLootboxCount("LOOTBOX-", false);
    events.ConsumeLootbox("LOOTBOX-", false, nullptr);
    events.ConsumeLootbox("LOOTBOXBONUS-", true, "Coins");
    CheckHeld(events);
    if (data[0] & 2) {
        std::vector<std::string> ids;
        for (const auto& [id, record] : Module().GetFactory()->items)
            ids.push_back(id);
        for (const std::string& id : ids) {
            events.ApplyEventReward(id, false);
            FuzzSupport::Check(events.FindEvent(id) == nullptr && events.IsHandled(id));
        }
    }
    CheckHeld(events);
    return 0;
}
