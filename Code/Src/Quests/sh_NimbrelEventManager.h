// Stand-in for the game-services event manager, a member of the managers list: records its calls, its
// construction and its destruction in StandInLog. Main thread only.
#pragma once

#include "Src/sh_Manager.h"

#include <cstdint>
#include <map>
#include <string>

namespace Nimbrel::Context
{
class ComplexEvent;
}

namespace Skyhaul
{
class NimbrelEventManager : public Manager
{
public:
    NimbrelEventManager();
    ~NimbrelEventManager() override;

    void Init() override;
    void Deinit() override;
    void Update(float dt) override;
    // Recorded with the player data as compact JSON.
    void LoadPlayerData(const nlohmann::json& playerData) override;
    void OnStateEnter(int state) override;
    void OnStateLeave(int state) override;

    // Empties the received events; recorded.
    void ClearEvents();
    // Reports the server event handled; recorded with the event id and the flag.
    void CompleteEvent(const std::string& eventId, bool flag);

    // The received complex event of that id, or null. The events are the ones a test added.
    const Nimbrel::Context::ComplexEvent* FindEvent(const std::string& id) const;
    // The ids of the received events whose "typeName" begins with the prefix, keyed by the rest of the type
    // name; one key's ids in id order.
    std::multimap<std::string, std::string> FindEventsByType(const std::string& prefix) const;
    // Credits and completes the event; recorded with the id and now, and the event is removed.
    void ApplyEventReward(const std::string& id, bool now);
    // The loot-box operations behind the bridge's script methods; recorded with their arguments (a null
    // filter as "null"). The count is what a test set.
    void ConsumeLootbox(const char* prefix, bool apply, const char* flagFilter);
    int32_t GetLootboxCount(const char* prefix, bool firstValue) const;

    // Test setters: an event built from its service entry (the entry's own "eid" is not needed, a text
    // "typeName" is kept for FindEventsByType), and
    // back to no events. A bad entry throws as the client's parser does.
    static void AddEvent(const std::string& id, const nlohmann::json& entry);
    // What GetLootboxCount answers; 0 until set.
    static void SetLootboxCount(int32_t count);
    static void ResetAnswers();
};
}
