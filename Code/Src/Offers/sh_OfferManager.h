// Runs the offers that the game services publish: each offer's Lua module (from its content package)
// is loaded when the server manager raises "OFFER_CHANGED" after the session started, kept in the
// global table "Offers", ticked every frame under its group's limit, and torn down on "OFFER_DELETED",
// when a state is left and at shutdown. Answers the game parts' questions about the running offers.
// The game context owns and publishes it. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Src/Offers/sh_OfferData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Orvane
{
class CEvent;
}

namespace Skyhaul
{
class BaseUnit;
class OfferSlider;
class ShopMenu;

namespace Offers
{
// A running offer: its record, its module table and the module's Tick (invalid when it has none).
struct ActiveOffer
{
    OfferData offer;
    Orvane::LuaObject module;
    Orvane::LuaObject tick;
};
}

class OfferManager : public EventHandler, public Orvane::LuaExposed<OfferManager>
{
public:
    // The offer that asks for the ended offers when it goes.
    static constexpr int32_t kEndedOffersOfferId = 17752;
    // The version of the scripts' interface.
    static constexpr int32_t kScriptApiVersion = 2;

    OfferManager();
    // Leaves the event bus, withdraws the published instance.
    ~OfferManager() override;
    OfferManager(const OfferManager&) = delete;
    OfferManager& operator=(const OfferManager&) = delete;

    // Null until published; cleared when the published one is destroyed.
    static OfferManager* GetInstance();
    static void SetInstance(OfferManager* instance);

    // Joins the event bus and the script manager's environment callbacks; subscribes to
    // "SessionStarted", "OFFER_CHANGED" and "OFFER_DELETED".
    void Init();
    // Processes at most one queued offer, deletes the offers whose group is full and ticks the others.
    void Update(float dt);
    // Always 3: the event goes on to the other handlers.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    void RemoveAllOffers();
    // Also takes each offer's package content out of its resource group; at shutdown.
    void RemoveAllOffersAndUnload();
    // The server's player data: "OffersMetaData" (copied into creation data by the offers'
    // "playerData") and "offersLimit" (the groups' counts); null when absent.
    void SetMetaData(const nlohmann::json& playerData);

    void ProcessOffer(int32_t id);
    void ProcessAllOffers();
    void RemoveOffer(int32_t id);
    // The global table "Offers" of the current script environment, made when missing.
    static Orvane::LuaObject EnsureOffersTable();

    bool HasOffer(int32_t id) const;
    // The active offer's record, else the server manager's, else the empty record.
    Offers::OfferData GetOfferData(int32_t id) const;
    // The active offers' records in id order.
    std::map<int32_t, Offers::OfferData> GetOffers() const;
    // In the active offer's data. The path's '/'-separated pieces that name objects are walked into,
    // the others skipped. Null when missing or not a string; the text lives as long as the offer.
    const char* GetStringProperty(int32_t id, const char* key, const char* path = nullptr) const;
    // Same walk; null JSON when missing.
    nlohmann::json GetJsonProperty(int32_t id, const char* key, const char* path = nullptr) const;
    // At the JSON pointer "/" + path + "/" + key (or "/" + key): the integer, else -1 (also for a
    // fraction or a number outside 32 bits).
    int32_t GetIntProperty(int32_t id, const char* key, const char* path = nullptr) const;
    bool GetBoolProperty(int32_t id, const char* key, const char* path = nullptr) const;
    // The same on the server manager's current offers, which need not be active: "" when missing.
    std::string GetServerOfferStringProperty(int32_t id, const char* key, const char* path = nullptr) const;
    bool GetServerOfferBoolProperty(int32_t id, const char* key, const char* path = nullptr) const;
    // An object or array, else null JSON.
    nlohmann::json GetServerOfferObjectProperty(int32_t id, const char* key,
                                                const char* path = nullptr) const;
    // Appends, in ascending id order, the active offers whose top-level string member key equals value.
    void GetOfferIdsWithProperty(const char* key, const char* value, std::vector<int32_t>& ids) const;
    // The server may drop the offer: it is not active, or its script left it deletable.
    bool CanDeleteOffer(int32_t id) const;
    // The script keeps its offer when the server drops it.
    void DisableOfferDeletion(int32_t id);

    // A popup offer that started since the shop last showed the offers.
    bool ShouldShowOfferPopup(int32_t id) const;
    // The loaded shop holds a slide of such an offer.
    bool HasNewPopupOffers() const;
    static void MarkOffersChecked();
    // Offers are queued and the server manager still waits on some.
    bool HasPendingOffers() const;

    // Paying, rewarding and completing (sh_OfferManager_Complete.cpp).
    void CompleteOffer_Lua(int32_t id);
    void CompleteWelcomeBackOffer(int32_t id, int32_t day);
    void CompleteWithoutReward(int32_t id);
    void DeleteOffer(int32_t id);
    bool IsCompleted(int32_t id) const;
    void UpdateProgress(int32_t id, int32_t step);
    int32_t GetProgress(int32_t id) const;
    bool OfferRewardHasFuel(int32_t id) const;
    bool OfferRewardHasCoins(int32_t id) const;
    bool OfferRewardHasGems(int32_t id) const;

    // The scripts' table "LuaExposed.Skyhaul::OfferManager" (sh_OfferManager_lua.cpp).
    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Going once the callers switch.
    void Detach();
    static void SetServerOfferProperty(int32_t id, const std::string& key, nlohmann::json value);
    bool IsOfferContentPresent(const std::string& packageName) const;
    static void SetOfferContentPresent(const std::string& packageName, bool present);
    void ReloadOffer(int32_t id, const std::string& packageOrFile, bool wasActive);
    void UnloadOffer(int32_t id, const std::string& packageName, const std::string& resourceName);
    void RemoveAllPending();
    void UnloadOfferUnits();
    bool HasShopOffer() const;
    bool IsPurchasePending() const;
    static void SetShopOffer(bool present);
    static void SetPurchasePending(bool pending);
    static void ResetAnswers();

private:
    void OnScriptEnvironmentCreated(int32_t environmentId);
    void OnScriptEnvironmentResumed(int32_t environmentId);
    void ResetForNewEnvironment();
    void RaiseOfferEvent(const char* name, int32_t id) const;
    const Offers::ActiveOffer* FindActive(int32_t id) const;

    bool m_SessionStarted = false;
    std::deque<int32_t> m_PendingIds;
    std::map<int32_t, Offers::ActiveOffer> m_ActiveOffers;
    nlohmann::json m_MetaData;
    nlohmann::json m_GroupLimits;
};
}
