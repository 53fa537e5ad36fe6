// One location on the world map. Its layout gives a sub-layout per look ("UI_ControlState" "Locked",
// "Unlocked", "Completed", "CompletedMax", optionally "Tournament" and "Challenge"), each a smart button
// of its own, plus a name text, a "Glow" shown while events are live and a "Badge" counting them until
// the player has looked at them. A locked location whose star price the player can pay plays
// "LocLockedGlow" in place of "Idle". A tap leads to the content download, the unlock screen, a quick
// start of the first level or the location statistics; each tournament phase raises its intro popup
// once. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Controllers/sh_SmartButton.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Orvane::UI
{
class ActionParameters;
}

namespace Skyhaul
{
class Badge;
class ChallengeManager;

class LocationButton : public SmartButton, public EventHandler
{
public:
    static constexpr const char* kClassName = "LocationButton";
    // On top of the control's five default states.
    static constexpr int kStateLocked = 5;
    static constexpr int kStateUnlocked = 6;
    static constexpr int kStateCompleted = 7;
    static constexpr int kStateCompletedMax = 8;
    static constexpr int kStateTournament = 9;
    static constexpr int kStateChallenge = 10;
    // Tournament types: the classic tournament and the daily race.
    static constexpr int kTournamentClassic = 0;
    static constexpr int kTournamentDaily = 1;
    static constexpr const char* kDownloadUnit = "LocationDownload";

    LocationButton();
    // Gives the challenge listeners back, deletes the sub-buttons and the badge.
    ~LocationButton() override;

    void Reset() override;
    // To the current state's sub-button, or the tournament one while it stands in for it.
    void HandleInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "LocationButton-"; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // Every state sub-button's action runs OnPressed.
    void OnLayoutAttached() override;
    // "TOURNAMENT_UPDATED" resets; "ActivateLocationButton" for this location runs the current action.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    void SetLocation(int32_t location);
    int32_t GetLocation() const { return m_Location; }
    // To the sub-buttons of the four progress states and the tournament one.
    void AddActiveArea(Orvane::Layout::IObject* object);
    void AddPressAnimation(Orvane::Layout::IObject* object);
    // The Unlocked look enters the location at once; OnLayoutAttached switches that off again.
    void SetDirectEnter();

    // 5 (Locked) to 8 (CompletedMax) from a location state; states above 0 give 5.
    static int StateForLocationState(int32_t locationState);
    // The player data's location state, or hidden (2) for a location without a playable level.
    int32_t OfferedLocationState() const;

    void OnPressed(Orvane::UI::ActionParameters* parameters);
    void OnDirectEnter(Orvane::UI::ActionParameters* parameters);
    void OpenStatistics();

    bool HasActiveTournament() const;
    bool IsTournamentIntroPending(int type) const;
    bool HasAttention() const { return m_Attention; }
    int32_t GetEventCount() const { return m_EventCount; }
    // Null for a state the layout does not give.
    SmartButton* GetStateButton(int state) const;
    Badge* GetBadge() const { return m_Badge.get(); }

private:
    void UpdateTournaments();
    void UpdateTournament(bool active, int type);
    void AddChallengeCount();
    void AddTournamentCount();
    void UpdateBadge();
    void UpdateAttention();
    // The challenge listeners' work: the count made again, not added to.
    void OnChallengeChanged();
    bool IsEventSeen(const std::string& name, int32_t count) const;
    int64_t GetCheckedTime() const;
    void SaveCheckedTime() const;
    void SaveSeenEvents() const;
    std::string CheckedKey() const;
    std::string EventKey(int n) const;
    void ShowUnitWithLocation(const char* unit) const;
    void ReleaseChallengeListeners();

    int32_t m_Location = -1;
    int32_t m_EventCount = 0;
    std::map<int, std::unique_ptr<SmartButton>> m_StateButtons;
    std::map<int, bool> m_TournamentActive;
    std::map<int, bool> m_TournamentIntroPending;
    bool m_Attention = false;
    Orvane::Layout::CTextObject* m_NameText = nullptr;
    Orvane::Layout::IObject* m_Glow = nullptr;
    Orvane::Layout::IObject* m_LockedGlow = nullptr;
    Orvane::Layout::IObject* m_Idle = nullptr;
    std::unique_ptr<Badge> m_Badge;
    // The manager the listeners went to, and their tokens.
    ChallengeManager* m_ChallengeManager = nullptr;
    int32_t m_PhaseListener = 0;
    int32_t m_EndListener = 0;
    // The listeners hold it weakly: a manager that outlives its publication still cannot reach us.
    std::shared_ptr<LocationButton*> m_Life;
};
}
