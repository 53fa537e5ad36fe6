// Stand-in for the offer manager: records its calls, its construction and its destruction in StandInLog,
// and answers the offers' properties and content checks as a test sets them.
// The game context publishes it.
// Main thread only.
#pragma once

#include "Src/Offers/sh_OfferData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Skyhaul
{
class OfferManager
{
public:
    OfferManager();
    ~OfferManager();

    // Null until published; cleared when the published one is destroyed.
    static OfferManager* GetInstance();
    static void SetInstance(OfferManager* instance);

    void Init();
    void Update(float dt);
    // The server's player data: the offers' "OffersMetaData" and "offersLimit". The stand-in records
    // the two as compact JSON (null when absent).
    void SetMetaData(const nlohmann::json& playerData);
    // At teardown, before the server manager goes.
    void Detach();

    // The server manager's offers. The typed properties at the top level of an offer's data answer
    // what a test set: a text, a boolean, an object or array; "", false or null when unset or of
    // another kind.
    std::string GetServerOfferStringProperty(int32_t id, const char* key, const char* path = nullptr) const;
    bool GetServerOfferBoolProperty(int32_t id, const char* key, const char* path = nullptr) const;
    nlohmann::json GetServerOfferObjectProperty(int32_t id, const char* key,
                                                const char* path = nullptr) const;
    static void SetServerOfferProperty(int32_t id, const std::string& key, nlohmann::json value);
    // The stand-in holds no offers: the server manager's active entry, else an empty record.
    Offers::OfferData GetOfferData(int32_t id) const;
    // The offers in id order: the server manager's active ones, none without a server manager.
    const std::map<int32_t, Offers::OfferData>& GetOffers() const;
    // Typed lookups in an active offer's data at the JSON pointer "/" + path + "/" + key (or "/" + key
    // without a path): -1 for a missing value or one that is not a JSON integer in the 32-bit range,
    // null for one that is not a string (the text stays valid until the server manager's offers
    // change), false unless it is the JSON boolean true. A path or key that makes no valid pointer
    // reads as missing. Not recorded: callers ask every frame.
    int32_t GetIntProperty(int32_t id, const char* key, const char* path = nullptr) const;
    const char* GetStringProperty(int32_t id, const char* key, const char* path = nullptr) const;
    bool GetBoolProperty(int32_t id, const char* key, const char* path = nullptr) const;
    // Among the active offers; not recorded.
    bool HasOffer(int32_t id) const;
    // The server may drop the offer: it is not active, or its script left it deletable. Recorded.
    bool CanDeleteOffer(int32_t id) const;
    // Appends, in ascending id order, the ids of the active offers whose top-level string property key
    // equals value; not recorded.
    void GetOfferIdsWithProperty(const char* key, const char* value, std::vector<int32_t>& ids) const;
    // False until set for the package.
    bool IsOfferContentPresent(const std::string& packageName) const;
    static void SetOfferContentPresent(const std::string& packageName, bool present);
    void ReloadOffer(int32_t id, const std::string& packageOrFile, bool wasActive);
    void UnloadOffer(int32_t id, const std::string& packageName, const std::string& resourceName);
    // Drops the offers waiting to be processed when a state is left. The stand-in processes none, so
    // it only records the call.
    void RemoveAllPending();
    // Each loaded offer unit is cleaned up and deleted and its package's resources unloaded, as a state
    // is left. The stand-in loads none, so it only records the call.
    void UnloadOfferUnits();
    // An offer that the shop has a slot for is due; a store purchase is queued. False until set.
    bool HasShopOffer() const;
    bool IsPurchasePending() const;
    static void SetShopOffer(bool present);
    static void SetPurchasePending(bool pending);
    // Back to the answers at process start; for tests.
    static void ResetAnswers();
};
}
