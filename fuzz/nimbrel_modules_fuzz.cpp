// Fuzzed bytes through the update-data, event, leaderboard, offer, warning, reward and message
// modules. The first byte chooses: bit 0 set, the rest is the stored list text of the offer and
// leaderboard modules at Init, followed by the restore on the next update; otherwise the rest is a
// reply's data object, JSON text or, with bit 1, MessagePack, through every module's OnResponse.
// Nothing may throw or crash. Afterwards every record sits under the id its entry carries and is of
// the kind its entry asks for, the content ids are the reply's texts, the stored lists parse again,
// the flags hold only values of the kinds they accept, and a stored text restores records only when
// it is an array.
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Flag.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/BaseModule.h"
#include "Nimbrel/Modules/Event.h"
#include "Nimbrel/Modules/Leaderboard.h"
#include "Nimbrel/Modules/Message.h"
#include "Nimbrel/Modules/Offer.h"
#include "Nimbrel/Modules/Reward.h"
#include "Nimbrel/Modules/Warning.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/Utils.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace
{
using nlohmann::json;

// Counts the records that the offer and leaderboard factories announce as restored. It outlives a
// single input, so Restore sets it to zero before each Init.
int g_Restored = 0;

// Hands out the shared client, set up on the first call only. The initialiser of a function-local
// static runs once per process; without it, every input would register the flags, blobs and
// callbacks again.
Nimbrel::Manager& Client()
{
    Nimbrel::Manager& manager = FuzzSupport::Client();
    static const bool ready = [&manager] {
        Nimbrel::Context::Settings& settings = *manager.GetSettings();
        using Nimbrel::Context::Flag;
        settings.AddFlag("level", Flag::Integer | Flag::Unsigned);
        settings.AddFlag("name", Flag::String | Flag::Null | Flag::Object);
        // Static because the settings are given their addresses and the client serves later inputs
        // too.
        static Nimbrel::Context::Blob plain(&manager, "plain", false, false);
        static Nimbrel::Context::Blob packed(&manager, "packed", true, false);
        settings.AddBlob(&plain);
        settings.AddBlob(&packed);
        // This check runs inside the callback, while a reply is being handled, not after it.
        manager.GetModule<Nimbrel::Modules::Warning>()->GetWarningCallbacks().Add(
            [](Nimbrel::Context::Warning* warning) {
                FuzzSupport::Check(warning != nullptr && warning->GetKind() == 0);
            },
            false);
        // The generic parameter lets one lambda serve both offer and leaderboard records. It is
        // added to the added and the updated callbacks, so a restored record counts whichever of
        // the two announces it.
        auto restored = [](auto*, bool isRestored) { g_Restored += isRestored ? 1 : 0; };
        manager.GetModule<Nimbrel::Modules::Offer>()->GetFactory()->GetAddedCallbacks().Add(restored, false);
        manager.GetModule<Nimbrel::Modules::Offer>()->GetFactory()->GetUpdatedCallbacks().Add(restored,
                                                                                              false);
        manager.GetModule<Nimbrel::Modules::Leaderboard>()->GetFactory()->GetAddedCallbacks().Add(restored,
                                                                                                  false);
        manager.GetModule<Nimbrel::Modules::Leaderboard>()->GetFactory()->GetUpdatedCallbacks().Add(restored,
                                                                                                    false);
        return true;
    }();
    (void)ready;
    return manager;
}

// A member that is null counts as absent, the same as a missing one.
bool NonNull(const json& entry, const char* key)
{
    auto it = entry.find(key);
    return it != entry.end() && !it->is_null();
}

// at() throws when an entry lacks its id member, so a record stored without one ends the run as
// surely as a mismatch does.
template <typename Module> void CheckIds(Module& module)
{
    for (const auto& [id, record] : module.GetFactory()->items) {
        FuzzSupport::Check(record != nullptr);
        FuzzSupport::Check(record->GetJson().at(module.GetIdKey()) == id);
    }
}

void CheckRecords(Nimbrel::Manager& manager)
{
    auto& events = *manager.GetModule<Nimbrel::Modules::Event>();
    auto& boards = *manager.GetModule<Nimbrel::Modules::Leaderboard>();
    auto& offers = *manager.GetModule<Nimbrel::Modules::Offer>();
    CheckIds(events);
    CheckIds(boards);
    CheckIds(offers);
    CheckIds(*manager.GetModule<Nimbrel::Modules::Reward>());
    CheckIds(*manager.GetModule<Nimbrel::Modules::Message>());
    // The expected kind depends on presence, not on type: {"action": false} asks for kind 1,
    // {"action": null} or no member for kind 0. Leaderboards follow the same rule with "reg".
    for (const auto& [id, event] : events.GetFactory()->items)
        FuzzSupport::Check(event->GetKind() == (NonNull(event->GetJson(), "action") ? 1 : 0));
    for (const auto& [id, board] : boards.GetFactory()->items)
        FuzzSupport::Check(board->GetKind() == (NonNull(board->GetJson(), "reg") ? 1 : 0));
}

// Gives the empty string for data that is no object and for a member that is missing or not a
// string, so {"ocid": 5} expects an empty content id.
std::string TextOf(const json& data, const char* key)
{
    if (!data.is_object())
        return std::string();
    auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void Reply(Nimbrel::Manager& manager, const json& root)
{
    Nimbrel::Utils::RequestData request;
    // The request carries up to three of the manager's commands; the second bound keeps the index
    // valid when there are fewer.
    for (size_t i = 0; i < 3 && i < manager.GetCommands().size(); ++i)
        request.AddCommand(manager.GetCommands()[i], nullptr, nullptr);
    Nimbrel::Utils::ResponseData reply(nullptr, "ok", root, request);
    for (Nimbrel::Modules::BaseModule* module : manager.GetModules())
        module->OnResponse(&reply);
    CheckRecords(manager);
    // A reply without a text id must leave the content id empty, so one kept from an earlier input
    // fails here.
    FuzzSupport::Check(manager.GetModule<Nimbrel::Modules::Offer>()->GetContentId() == TextOf(root, "ocid"));
    FuzzSupport::Check(manager.GetModule<Nimbrel::Modules::Leaderboard>()->GetContentId() ==
                       TextOf(root, "lcid"));
    const std::pair<const char*, const char*> lists[] = {
        {"offers", Nimbrel::Modules::Offer::kListStoreKey},
        {"lboards", Nimbrel::Modules::Leaderboard::kListStoreKey}};
    for (const auto& [listKey, storeKey] : lists) {
        // The list's type does not matter: even {"offers": null} must leave a text that parses,
        // and an empty stored text would not.
        if (root.is_object() && root.contains(listKey))
            FuzzSupport::Check(
                !json::parse(manager.GetUtils()->GetStoredString(storeKey), nullptr, false).is_discarded());
    }
    // Null passes for every flag, also for "level", whose kinds do not name it.
    for (const auto& flag : manager.GetSettings()->GetFlags())
        FuzzSupport::Check(flag->GetValue().is_null() || flag->Accepts(flag->GetValue()));
}

void Restore(Nimbrel::Manager& manager, const std::string& text)
{
    Nimbrel::Utils::Utils& utils = *manager.GetUtils();
    using Nimbrel::Modules::Leaderboard;
    using Nimbrel::Modules::Offer;
    // All four texts must be stored before the Init calls below. Both modules get the same list
    // text, and "c" is the content id looked for afterwards.
    utils.SetStoredString(Offer::kContentStoreKey, "c");
    utils.SetStoredString(Offer::kListStoreKey, text);
    utils.SetStoredString(Leaderboard::kContentStoreKey, "c");
    utils.SetStoredString(Leaderboard::kListStoreKey, text);
    g_Restored = 0;
    manager.GetModule<Offer>()->Init();
    manager.GetModule<Leaderboard>()->Init();
    // The restore waits in the dispatch queue, so the count and the content ids can be judged only
    // after it has fired.
    manager.GetDispatchQueue().Fire(&manager);
    const json parsed = json::parse(text, nullptr, false);
    // A text that does not parse is no array either, so it must restore nothing, just like {"a":
    // 1}. For an array no count is demanded, since [] restores no record; only the content ids
    // must be set.
    if (!parsed.is_array())
        FuzzSupport::Check(g_Restored == 0);
    else
        FuzzSupport::Check(manager.GetModule<Offer>()->GetContentId() == "c" &&
                           manager.GetModule<Leaderboard>()->GetContentId() == "c");
    CheckRecords(manager);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Nimbrel::Manager& manager = Client();
    const uint8_t mode = data[0];
    // Bit 0 is tested first, so a mode of 3 restores and its bit 1 has no effect. An input of one
    // byte gives an empty text here.
    if ((mode & 1) != 0) {
        Restore(manager, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        return 0;
    }
    // Both parsers are told not to throw and return a discarded value instead, which the next test
    // catches. The MessagePack reader is strict: bytes left over after the first value make it
    // fail.
    const json root = (mode & 2) != 0 ? json::from_msgpack(data + 1, data + size, true, false)
                                      : json::parse(data + 1, data + size, nullptr, false);
    if (root.is_discarded())
        return 0;
    Reply(manager, root);
    return 0;
}
