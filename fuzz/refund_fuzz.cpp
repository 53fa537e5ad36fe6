// The service's events through the client's event module into the refund manager's AddRefundEvent,
// then the refund popup's text building and the taking back of every filed list: the first byte's bit 0
// sends the rest (JSON text, the "events" list) as a reply, or else as entries the module kept. Nothing
// may throw or crash; every filed entry belongs to a refund event of its purchase, every text ends in
// ".", every applied list is handled, and removing every event empties the manager.
#include "Nimbrel/Context/ComplexEvent.h"
#include "Nimbrel/Modules/Event.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Src/GameDataRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/Shop/sh_RefundManager.h"
#include "Src/Shop/sh_RefundUnit.h"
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
using Nimbrel::Context::ComplexEvent;
using Skyhaul::RefundManager;

Nimbrel::Modules::Event& Module()
{
    return *FuzzSupport::Client().GetModule<Nimbrel::Modules::Event>();
}

// Each phrase with its one conversion, the date's with five, and one that matches no value.
std::string Phrase(const char* id)
{
    const std::string name = id;
    if (name == Skyhaul::RefundUnit::kDatePhrase)
        return "%s-%s-%s %s:%s";
    return name == Skyhaul::RefundUnit::kFuelPhrase ? "%d fuel" : "%s " + name;
}

std::vector<ComplexEvent*> ComplexRecords()
{
    std::vector<ComplexEvent*> records;
    for (const auto& [id, record] : Module().GetFactory()->items)
        if (auto* complex = dynamic_cast<ComplexEvent*>(record))
            records.push_back(complex);
    return records;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json list;
    if (!FuzzSupport::ParseAfterFlags(data, size, list))
        return 0;
    static TestSupport::GameDataRig rig;
    rig.ClearJournals();
    Module().GetFactory()->Clear();
    Skyhaul::Manager::GetList().clear();
    Skyhaul::Nimbrel_Helper::SetManager(&FuzzSupport::Client());
    Skyhaul::Manager::Get<Skyhaul::NimbrelEventManager>()->Init();
    if (data[0] & 1) {
        Nimbrel::Utils::RequestData request;
        Nimbrel::Utils::ResponseData response(nullptr, "ok", {{"events", list}}, request);
        Module().OnResponse(&response);
    } else {
        Module().AddOrUpdate(list);
    }

    RefundManager refunds;
    const std::vector<ComplexEvent*> records = ComplexRecords();
    for (ComplexEvent* record : records)
        refunds.AddRefundEvent(record);
    for (const auto& [purchase, entries] : refunds.GetRefunds())
        for (const auto& entry : entries)
            FuzzSupport::Check(entry->GetPurchaseId() == purchase);
    for (ComplexEvent* record : records)
        refunds.UpdateRefundEvent(record);
    while (RefundManager::RefundList* pending = refunds.GetNextPendingRefund()) {
        const Skyhaul::RefundUnit::Details details = Skyhaul::RefundUnit::BuildDetails(*pending, &Phrase);
        FuzzSupport::Check(!details.lines.empty() && details.lines.back() == '.');
        refunds.ApplyRefund(*pending);
        for (const auto& entry : *pending)
            FuzzSupport::Check(entry->handled);
    }
    FuzzSupport::Check(refunds.AllRefundsHandled());
    for (ComplexEvent* record : records)
        refunds.RemoveRefundEvent(record);
    FuzzSupport::Check(refunds.GetRefunds().empty());
    return 0;
}
