// The bridge's script side: its common script, the binding into every script environment and the method
// table "LuaExposed.Skyhaul::Nimbrel_Helper". The binding layer checks the arguments and keeps C++
// exceptions inside each method; the methods that send do nothing while there is no client.
#include "Src/Network/sh_Nimbrel_Helper.h"

#include "AdSystem/Communicator.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/JsonInput.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"
#include "Src/sh_ServerManager.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Skyhaul
{
namespace
{
constexpr const char* kNimbrelScriptResource = "Script:CommonScripts.Nimbrel_Helper";
// The name serves twice: the common script is loaded under it, and RefreshScriptTable looks it up
// in the globals of the current state. Both uses must agree.
constexpr const char* kNimbrelScriptTable = "Nimbrel_Helper";
constexpr const char* kNimbrelScriptBindFunction = "SetCpp";
// Written by the profile manager as {"installed": [codes...]}.
constexpr const char* kNimbrelInstalledAppsKey = "installed_HBID";
// The regional edition of a game is installed when its base code is listed.
constexpr const char* kNimbrelRegionalAppCode = "QZTCN";
constexpr const char* kNimbrelRegionalBaseCode = "QZT";

// A 64-bit integer result, which the binding layer pushes only through a type of its own.
struct NimbrelScriptInteger
{
    long long value;
};
}
}

// A specialization has to stand in a namespace that encloses the primary template, so Skyhaul is
// closed above and reopened below. It must also come before the class definition at the end, which
// binds a function with this result type.
template <> struct Orvane::LuaResult<Skyhaul::NimbrelScriptInteger>
{
    static void Push(lua_State* l, Skyhaul::NimbrelScriptInteger number) { lua_pushinteger(l, number.value); }
};

namespace Skyhaul
{
namespace
{
// Anything but an object whose "installed" is an array lists nothing; elements that are no text are
// skipped.
bool NimbrelScriptListsApp(const std::string& code, const std::string& cached)
{
    // Nothing cached means nothing listed, and the parser isn't called on empty text.
    if (cached.empty())
        return false;
    const nlohmann::json parsed = Plinth::ParseJson(cached, "the cached installed apps");
    if (!parsed.is_object())
        return false;
    const auto installed = parsed.find("installed");
    if (installed == parsed.end() || !installed->is_array())
        return false;
    for (const nlohmann::json& entry : *installed) {
        // get_ref throws when the element has another type, so this test must come before it.
        if (!entry.is_string())
            continue;
        const std::string& listed = entry.get_ref<const std::string&>();
        // The regional rule works one way. With ["QZT"] cached, asking for "QZTCN" or "QZT" gives
        // true; with ["QZTCN"] cached, asking for "QZT" gives false.
        if (listed == code || (code == kNimbrelRegionalAppCode && listed == kNimbrelRegionalBaseCode))
            return true;
    }
    return false;
}

bool NimbrelScriptIsAppInstalled(Nimbrel_Helper*, const char* appCode)
{
    // Either source is enough for a yes. The cached list is consulted when there is no
    // communicator or when it doesn't know the game as tried.
    const adsystem::Communicator* communicator = ServerManager::GetAdCommunicator();
    if (communicator && communicator->WasHarbrookGameTriedOnDevice(appCode))
        return true;
    return NimbrelScriptListsApp(appCode, SavesHelper::GetCacheString(kNimbrelInstalledAppsKey));
}

void NimbrelScriptSend(Nimbrel_Helper*, unsigned long long delayMs)
{
    Nimbrel::Manager* client = Nimbrel_Helper::GetManager();
    // A missing client and a missing session end the same way: nothing is sent and the script
    // isn't told.
    if (Nimbrel::Context::Session* session = client ? client->GetSession() : nullptr)
        session->Send(delayMs);
}

void NimbrelScriptSouvenirConsume(Nimbrel_Helper* self, unsigned int location, int souvenirId, bool now)
{
    // Returning here skips the event too, so the game isn't told of a souvenir whose use was not
    // passed to the bridge.
    if (!Nimbrel_Helper::GetManager())
        return;
    const auto where = static_cast<int32_t>(location);
    self->SouvenirConsume(where, souvenirId, now);
    EventHelper::SendEvent("SouvenirConsume", "ID", static_cast<int32_t>(souvenirId), "LocationNumber",
                           where);
}

// The new-upgrade counter is the location's kitchen notifications, which the player data restores.
void NimbrelScriptUnlockApparatus(Nimbrel_Helper* self, unsigned int location, int apparatusId, bool now,
                                  bool fromVideoAd, int offerId)
{
    GameData* data = GameData::GetInstance();
    // Both are needed before anything changes: the client to send, and the game data for the
    // balances and the counter. Without either one the notification count stays as it was.
    if (!Nimbrel_Helper::GetManager() || !data)
        return;
    const auto where = static_cast<int32_t>(location);
    // The coins and gems are the balances at the moment of the call. Nothing is deducted here, so
    // a script that wants the price included must have taken it before calling.
    self->SendUnlockUpgrade(where, apparatusId, now, fromVideoAd, offerId, data->GetCoins(), data->GetGems());
    // The counter is raised before it is read back, so the count sent includes this unlock: with 2
    // stored, 3 goes out. Swapping these two lines would send the old count.
    data->AddKitchenNotifications(where, 1);
    self->SendNewUpgradeCount(where, data->GetKitchenNotifications(where));
}

NimbrelScriptInteger NimbrelScriptGetServerTimestamp(Nimbrel_Helper* self)
{
    const Nimbrel::Utils::UtilsHelper* helper = self->GetUtilsHelper();
    // The value comes from the utils helper, not from GetServerTimeMs as in the bridge's own
    // GetServerTimestamp. A script sees 0 when there is no helper, so 0 must not be taken for a
    // real time.
    return {helper ? static_cast<long long>(helper->GetServerTimestamp()) : 0};
}

void NimbrelScriptLootboxConsume(Nimbrel_Helper*, const char* typeName, bool flag, const char* name)
{
    if (NimbrelEventManager* events = Manager::Find<NimbrelEventManager>())
        events->ConsumeLootbox(typeName, flag, name);
}

int NimbrelScriptGetLootboxCount(Nimbrel_Helper*, const char* typeName, bool flag)
{
    const NimbrelEventManager* events = Manager::Find<NimbrelEventManager>();
    // A script can't tell a missing event manager from an empty stock, since both give 0.
    return events ? events->GetLootboxCount(typeName, flag) : 0;
}

void NimbrelScriptCompleteOffer(Nimbrel_Helper* self, int offerId)
{
    if (Nimbrel_Helper::GetManager())
        self->SendOfferComplete(offerId);
}

const char* NimbrelScriptGetDeviceRegion(Nimbrel_Helper*)
{
    Nimbrel::Manager* client = Nimbrel_Helper::GetManager();
    const Nimbrel::Context::Settings* settings = client ? client->GetSettings() : nullptr;
    // Without a client or its settings the result is an empty string, not a null pointer, so
    // scripts can treat it as text in every case.
    return settings ? settings->GetDeviceRegion().c_str() : "";
}
}

void Nimbrel_Helper::RegisterScript()
{
    ScriptManager* scripts = ScriptManager::GetInstance();
    if (!scripts)
        return;
    // The common script must run first, because the BindScript call at the end looks for the table
    // under the name given here.
    scripts->ExecuteGlobalScript(kNimbrelScriptResource, kNimbrelScriptTable);
    using Callback = Orvane::FunctionMember<void, Nimbrel_Helper, int32_t>;
    // A new environment gets the full binding, while a resumed one just has its table looked up
    // again, without a second call of the script's bind function.
    scripts->AddOnCreateCallback(Callback(this, &Nimbrel_Helper::BindScript), this);
    scripts->AddOnResumeCallback(Callback(this, &Nimbrel_Helper::RefreshScriptTable), this);
    scripts->AddOnDestroyCallback(Callback(this, &Nimbrel_Helper::OnScriptDestroy), this);
    // The callbacks serve later environments; the one already running is bound directly here. The
    // id has no effect on the work done, since RefreshScriptTable ignores it and uses whichever
    // state is current.
    BindScript(scripts->IsInFlight() ? ScriptManager::kFlightEnvironment : ScriptManager::kGlobalEnvironment);
}

// The call pushes the bridge's handle of the current state, made there on first use.
void Nimbrel_Helper::BindScript(int32_t environmentId)
{
    // The refresh comes first so that the bind function is taken from the current state's table
    // and not from that of the state used before.
    RefreshScriptTable(environmentId);
    const Orvane::LuaObject bind = m_ScriptTable.GetTableField(kNimbrelScriptBindFunction);
    // A script table without this function is left unbound, with no error. The table goes in as
    // the first argument, as in a Lua method call, and the bridge as the second.
    if (bind.IsValid())
        bind.Call(m_ScriptTable, this);
}

// Only the current state's reference is replaced: those of other environments stay theirs.
void Nimbrel_Helper::RefreshScriptTable(int32_t)
{
    const Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    // With no current state or no globals the earlier reference is kept, so m_ScriptTable may
    // still point to the table of another environment.
    if (state && state->GetGlobals())
        m_ScriptTable = state->GetGlobals()->GetField(kNimbrelScriptTable);
}

// Nothing is released here: m_ScriptTable keeps its value until the next refresh replaces it.
void Nimbrel_Helper::OnScriptDestroy(int32_t) {}

const Orvane::LuaClassDef& Nimbrel_Helper::GetLuaClassDef()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The quoted names are what scripts call; changing one breaks those scripts,
    // while the C++ function behind it can be renamed freely.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<Nimbrel_Helper>("Skyhaul::Nimbrel_Helper")
            .SelfFunction("IsAppInstalled", &NimbrelScriptIsAppInstalled)
            .SelfFunction("Send", &NimbrelScriptSend)
            .SelfFunction("SouvenirConsume", &NimbrelScriptSouvenirConsume)
            .SelfFunction("UnlockApparatus", &NimbrelScriptUnlockApparatus)
            .SelfFunction("GetServerTimestamp", &NimbrelScriptGetServerTimestamp)
            .SelfFunction("LootboxConsume", &NimbrelScriptLootboxConsume)
            .SelfFunction("GetLootboxCount", &NimbrelScriptGetLootboxCount)
            .SelfFunction("CompleteOffer", &NimbrelScriptCompleteOffer)
            .SelfFunction("GetDeviceRegion", &NimbrelScriptGetDeviceRegion)
            .Build();
    return def;
}
}
