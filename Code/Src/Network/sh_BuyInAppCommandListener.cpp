#include "Src/Network/sh_BuyInAppCommandListener.h"

#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Plinth/Log.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
BuyInAppCommandListener::BuyInAppCommandListener(Nimbrel_Helper& bridge) : m_Bridge(bridge) {}

void BuyInAppCommandListener::OnBuySucceeded(Nimbrel::Utils::ResponseData* reply)
{
    OnBuyResult(reply ? reply->GetResultValue() : nlohmann::json());
}

void BuyInAppCommandListener::OnBuyFailed(Nimbrel::Utils::ResponseData*, Nimbrel::Context::Error* error)
{
    if (error) {
        OnBuyError(*error);
        return;
    }
    // With nothing to tell, the purchase still ends: the store hands the transaction over again.
    if (ServerManager* manager = ServerManager::GetInstance())
        manager->OnPurchaseFailed("", "", 0);
    SetPurchaseWaitIndicator(false);
}

void BuyInAppCommandListener::OnBuyResult(const nlohmann::json& result)
{
    ServerManager* manager = ServerManager::GetInstance();
    const auto ids = result.is_object() ? result.find("tid") : result.end();
    if (result.is_object() && ids != result.end() && ids->is_array()) {
        for (const nlohmann::json& id : *ids) {
            if (!id.is_string()) {
                Plinth::Log("BuyInAppCommandListener: a transaction id that is no text: %s\n",
                            id.dump().c_str());
                continue;
            }
            // Each confirmation reads the balances, so the data goes first, again for every id.
            if (GameData* data = GameData::GetInstance())
                m_Bridge.ApplyPlayerData(*data, result);
            if (manager)
                manager->OnPurchaseSucceeded(id.get<std::string>());
        }
    } else {
        Plinth::Log("BuyInAppCommandListener: a buy result without a \"tid\" array: %s\n",
                    result.dump().c_str());
        // Nothing was accepted, and the purchase must not stay in progress: the store hands the open
        // transaction over again and it is validated once more.
        if (manager)
            manager->OnPurchaseFailed("", "", 0);
    }
    SetPurchaseWaitIndicator(false);
}

void BuyInAppCommandListener::OnBuyError(const Nimbrel::Context::Error& error)
{
    if (ServerManager* manager = ServerManager::GetInstance())
        manager->OnPurchaseFailed("", error.GetMessage(), error.GetCodeValue());
    m_Bridge.ReportError({error.GetCodeValue(), error.GetDomain(), error.GetMessage(), error.GetStack()});
    SetPurchaseWaitIndicator(false);
}
}
