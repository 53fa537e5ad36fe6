// An offer's content package: the files base + ".P00" and base + ".PK2" in the game services' content
// folder (base: the package name up to its last '.'), installed when the user defaults hold the
// offer's hash under GetOfferDlcKeyPrefix() + name. Its ".RES" lists are loaded into the resource group
// "Offer_" + id. A name that is not a plain file name is refused with a log line. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace Skyhaul::Offers
{
const char* GetOfferDlcKeyPrefix();
// The package name up to, not including, its last '.'.
std::string GetOfferDlcBaseName(const std::string& dlc);
// Not empty, and no '/', '\\', ".." or NUL.
bool IsPlainOfferDlcName(const std::string& dlc);
// "Offer_" + id.
std::string GetOfferResourceGroup(int32_t id);
bool IsOfferDlcInstalled(const std::string& dlc, const std::string& hash);
// Puts a freshly downloaded package in use; a current offer's old content goes first ("OFFER_UNLOAD").
void ReloadOfferDlc(int32_t id, const std::string& dlc, bool wasActive);
void UnloadOfferDlc(int32_t id, const std::string& dlc, const char* group);
// One analytics event with intKey = id and stringKey = value.
void SendOfferEvent(const char* event, const char* intKey, int32_t id, const char* stringKey, const char* value);
}
