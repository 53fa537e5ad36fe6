// The server manager's offers: the four offer maps, their activation one offer per frame with the
// content package checked or downloaded first, and the settings of the video-ad offer.
#include "Src/sh_ServerManager.h"

#include "Nimbrel/Context/DLCFile.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Content/sh_DlcDownloadListener.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferDlc.h"
#include "Src/Offers/sh_VideoAdOffer.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace Skyhaul
{
namespace
{
// Offers reach players only once they are past the first levels.
constexpr int32_t kLastLevelWithoutOffers = 2;
// Attempts 0 to 3 run one after the other; a later failure waits for the communicator's answer.
constexpr int32_t kLastAttemptInARow = 2;

void PostOfferEvent(const char* name, int32_t id)
{
    EventHelper::SendEvent(name, "ID", id);
}

// "contentAvailable" is meant as a text; a boolean false says the same. Any other value counts as a
// package to check, so that an offer is never shown without content it may need.
bool HasNoContentPackage(const nlohmann::json& data)
{
    if (!data.is_object())
        return false;
    const auto found = data.find("contentAvailable");
    if (found == data.end())
        return false;
    if (found->is_string())
        return found->get_ref<const std::string&>() == "false";
    return found->is_boolean() && !found->get<bool>();
}

}

void ServerManager::SetOffer(int32_t id, const Offers::OfferData& data)
{
    m_ReceivedOffers[id] = data;
}

void ServerManager::AddPendingOffer(int32_t id, const Offers::OfferData& data)
{
    Plinth::Log("ServerManager: offer %d is pending\n", id);
    m_PendingOffers[id] = data;
}

void ServerManager::UpdateOffer(int32_t id, const Offers::OfferData& data)
{
    if (m_ReceivedOffers.count(id))
        m_ReceivedOffers[id] = data;
    if (const auto pending = m_PendingOffers.find(id); pending != m_PendingOffers.end()) {
        m_ReceivedOffers[id] = data;
        m_PendingOffers.erase(pending);
    }
    if (const auto staged = m_StagedOffers.find(id); staged != m_StagedOffers.end())
        staged->second = data;
    const auto active = m_ActiveOffers.find(id);
    if (active == m_ActiveOffers.end())
        return;
    const Offers::OfferData& current = active->second;
    if (current.startTime == data.startTime && current.endTime == data.endTime && current.data == data.data) {
        Plinth::DebugPrintf("Update offer %s (%d) - no changes detected\n", current.dlc.c_str(), id);
        return;
    }
    m_ActiveOffers.erase(active);
    PostOfferEvent("OFFER_DELETED", id);
    m_ReceivedOffers[id] = data;
}

// The staged entry stays: the bridge removes it with UnstageOffer.
void ServerManager::DeleteOffer(int32_t id)
{
    m_ReceivedOffers.erase(id);
    if (const auto active = m_ActiveOffers.find(id); active != m_ActiveOffers.end()) {
        PostOfferEvent("OFFER_DELETED", id);
        Offers::UnloadOfferDlc(id, active->second.dlc, Offers::GetOfferResourceGroup(id).c_str());
        m_ActiveOffers.erase(id);
    }
    m_PendingOffers.erase(id);
}

void ServerManager::StageOffer(int32_t id, const Offers::OfferData& data)
{
    m_StagedOffers[id] = data;
}

void ServerManager::UnstageOffer(int32_t id)
{
    m_StagedOffers.erase(id);
}

// The received data is newer than what the player finished, so it wins.
void ServerManager::ReceiveStagedOffers()
{
    for (const auto& [id, offer] : m_StagedOffers)
        m_ReceivedOffers.emplace(id, offer);
    m_StagedOffers.clear();
}

void ServerManager::CheckOfferDLC(int32_t id)
{
    const auto received = m_ReceivedOffers.find(id);
    if (received == m_ReceivedOffers.end())
        return;
    Offers::OfferData offer = std::move(received->second);
    m_ReceivedOffers.erase(received);

    if (HasNoContentPackage(offer.data)) {
        PostOfferEvent("OFFER_DELETED", id);
        m_ActiveOffers[id] = std::move(offer);
        PostOfferEvent("OFFER_CHANGED", id);
        return;
    }

    if (Offers::IsOfferDlcInstalled(offer.dlc, offer.hash)) {
        const bool wasActive = m_ActiveOffers.count(id) != 0;
        if (wasActive)
            PostOfferEvent("OFFER_DELETED", id);
        Offers::ReloadOfferDlc(id, offer.dlc, wasActive);
        m_ActiveOffers[id] = std::move(offer);
        PostOfferEvent("OFFER_CHANGED", id);
        return;
    }

    // The registry hands the completion to the task queue, so it runs on the main thread at an Update
    // of this manager, which owns the queue.
    DLC::DownloadFile(offer.cdn, offer.dlcPath, offer.hash, offer.dlc,
                      [this, id, offer](Nimbrel::Context::DLCFile* file) mutable {
                          if (!file) {
                              if (offer.attempts > kLastAttemptInARow) {
                                  m_PendingOffers[id] = std::move(offer);
                              } else {
                                  ++offer.attempts;
                                  m_ReceivedOffers[id] = std::move(offer);
                              }
                              return;
                          }
                          SavesHelper::SaveCacheString(Offers::GetOfferDlcKeyPrefix() + file->GetName(),
                                                       offer.hash);
                          const bool wasActive = m_ActiveOffers.count(id) != 0;
                          Offers::ReloadOfferDlc(id, file->GetName(), wasActive);
                          m_ActiveOffers[id] = std::move(offer);
                          PostOfferEvent("OFFER_CHANGED", id);
                      });
}

void ServerManager::ActivateNextOffer()
{
    const DLC_Helper* content = DLC_Helper::GetInstance();
    if (!content || !content->IsGameConfigLoaded() || m_ReceivedOffers.empty())
        return;
    if (!m_NimbrelHelper || !m_NimbrelHelper->IsInternetConnected() || !m_NimbrelHelper->IsPlayerDataReady())
        return;
    const GameData* player = GameData::GetInstance();
    if (!player || player->GetLastUnlockedLevel(1) <= kLastLevelWithoutOffers)
        return;
    const int32_t id = m_ReceivedOffers.begin()->first;
    CheckOfferDLC(id);
    ApplyVideoAdOfferSettings(id);
}

void ServerManager::ApplyVideoAdOfferSettings(int32_t id)
{
    VideoAdOffer::ApplyChanged(id, m_NimbrelHelper ? m_NimbrelHelper->GetServerTime() : 0, "ServerManager");
}

// Numbers and booleans read as their JSON text; null, arrays and objects read as absent.
std::string ServerManager::GetJsonString(const nlohmann::json& object, const char* key,
                                         const char* defaultText)
{
    const std::string fallback = defaultText ? defaultText : "";
    if (!object.is_object() || !key)
        return fallback;
    const auto found = object.find(key);
    if (found == object.end())
        return fallback;
    if (found->is_string())
        return found->get<std::string>();
    if (found->is_number() || found->is_boolean())
        return found->dump();
    return fallback;
}
}
