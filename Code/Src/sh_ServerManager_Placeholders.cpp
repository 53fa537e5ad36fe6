// Throwaway definitions of the shop's and the offers' operations that the per-frame update calls, so that
// the start-up and session link on their own; the shop's and the offers' own files replace this one.
#include "Src/sh_ServerManager.h"

namespace Skyhaul
{
void ServerManager::ReadGameConfig() {}

void ServerManager::StartNextPurchase() {}

void ServerManager::SetPendingTransactions(const std::vector<std::string>& transactionIds)
{
    m_PendingTransactions = transactionIds;
}

void ServerManager::ActivateNextOffer() {}

void ServerManager::ReceiveStagedOffers() {}
}
