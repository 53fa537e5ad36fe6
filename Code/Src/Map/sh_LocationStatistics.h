// The screen that opens when the player taps an unlocked location on the map: the location's progress
// (tasks done, galley upgrades, cabin upgrades) as percentage texts and posed skeletons, one banner for
// the location's event (classic tournament, daily race or challenge, each in its phases), the level
// rewards button while no event shows, and the play button that enters the location. One unit exists
// per location ("LocationStatistics_%02i"); the dialog manager creates it on first use and keeps it.
// The leaderboard answer the banner asks for is applied on the next Update. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/Map/sh_LocationTaskFile.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Orvane::Layout
{
class CSoundObject;
class CSpineAnimObject;
class CTextObject;
}

namespace Skyhaul
{
class ChallengeTimer;
class LeaderboardSliderObject;
class LevelRewardsButton;
class LocationContext;
class TournamentTimer;

class LocationStatistics : public BaseUnit, public EventHandler
{
public:
    using ObjectList = std::vector<Orvane::Layout::IObject*>;

    static constexpr const char* kHandlerName = "LocationStatistics";
    // The unit the play action comes back to while a classic tournament or daily race runs whose menu
    // the player did not choose to skip.
    static constexpr const char* kTournamentUnit = "TournamentBase";
    // + tournament type: the name of the tournament whose menu the player chose to skip.
    static constexpr const char* kSkipMenuKey = "skip_trn_menu_";
    static constexpr const char* kPlayAction = "Submit";
    static constexpr const char* kBannerSlot = "City_Name";
    static constexpr const char* kBannerLoop = "Loop";
    static constexpr int32_t kOtherSoundGroup = 16;
    // Banner groups, named by the UI_ObjectID of their objects.
    static constexpr const char* kBannerGroupNames[] = {
        "tournament",      "TRN_requirements", "TRN_comingsoon", "TRN_live", "TRN_participate",
        "TRN_calculating", "TRN_results",      "TRN_end",        "DT_live",  "DT_comingsoon",
        "DT_requirements", "DT_ended",         "DT_frame"};

    // Registers the event handler and subscribes to its events; no location yet (-1).
    LocationStatistics();
    // Unregisters the handler and drops the bridge's pending leaderboard callbacks, which would call
    // this unit.
    ~LocationStatistics() override;

    using BaseUnit::GetId;
    using BaseUnit::GetName;

    // Keeps "BannerText" on the banner skeleton's slot "City_Name" and shows a leaderboard entry that
    // arrived since the last frame, unless inactive; then the unit base's update.
    bool Update(float dt) override;
    // The play action before the layout is built, so that the layout's "PlayButton" takes it even when
    // the dialog manager loads the unit with its scene at hand.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // The "Submit" action (once per layout), the percentages, the rewards button's location, the banner's
    // loop, the event banner, the play button (only in the map state) and the open sound.
    void Activate(bool fade) override;
    // Sorts the layout's objects and finds the controls (see the .cpp); the location is the current
    // location context's when there is one.
    void OnLayoutCreated() override;
    // Forgets every object, control and group before the layout goes.
    void DestroyLayout() override;
    // "SessionStarted" (flight or map), "TOURNAMENT_UPDATED" and "CHALLENGE_UPDATED" (the banner,
    // while not inactive), "ICON_UPDATED" (the player's own avatar, shown again). Returns 3: the
    // dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    void SetLocation(int32_t location) { m_Location = location; }
    int32_t GetLocation() const { return m_Location; }
    bool IsInFlight() const { return m_InFlight; }

    // The play action: during a flight the target unit replaces every shown unit; otherwise the
    // location is entered and the target unit (or the tournament menu) becomes the unit to return to.
    void OnSubmit(Orvane::UI::ActionParameters* parameters);

    // The three percentages into their texts and skeletons; then "UpdateLuaLocationData".
    void UpdateStatistics();
    // Whole percentages of the location; 0 when there is nothing to count.
    uint32_t GetTaskPercent() const { return m_TaskPercent; }
    uint32_t GetGalleyPercent() const { return m_GalleyPercent; }
    uint32_t GetCabinPercent() const { return m_CabinPercent; }
    // Over the location configuration scripts' tables "ApparatusParameters" and "Upgrades", and
    // "PlaneParameters", in the current Lua state and with the player data. A field of another type
    // reads as its default, with a logged line.
    static uint32_t GalleyPercent(int32_t location);
    static uint32_t CabinPercent(int32_t location);

    // Every banner group object shown exactly when its group is named, and every banner control shown
    // and enabled exactly when it is named.
    void ShowBannerGroups(const std::vector<std::string>& names);
    // The tournament banner, else the challenge's, else the daily race's, else the rewards button.
    void UpdateEventBanner();
    void ShowTournamentBanner();
    void ShowDailyRaceBanner();
    // Hides the challenge objects and timer; with show, brings up those of the location's challenge.
    void UpdateChallengeBanner(bool show);
    // A leaderboard answer of the game-services bridge.
    void OnLeaderboard(const nlohmann::json& answer);
    void ShowLeaderboardEntry();

    const std::map<std::string, ObjectList>& GetBannerGroups() const { return m_BannerGroups; }
    const std::map<std::string, LeaderboardSliderObject*>& GetBannerControls() const
    {
        return m_BannerControls;
    }
    const std::map<std::string, Orvane::Layout::IObject*>& GetChallengeDownObjects() const
    {
        return m_ChallengeDown;
    }
    const std::map<std::string, Orvane::Layout::IObject*>& GetChallengeUpObjects() const
    {
        return m_ChallengeUp;
    }
    TournamentTimer* GetTimer() const { return m_Timer; }
    ChallengeTimer* GetChallengeTimer() const { return m_ChallengeTimer; }
    LevelRewardsButton* GetRewardsButton() const { return m_RewardsButton; }
    Orvane::Layout::IObject* GetBannerText() const { return m_BannerText; }
    bool IsLeaderboardDirty() const { return m_LeaderboardDirty; }

private:
    // The layout's actions are deleted with it, so every new layout needs the play action again.
    void AddPlayAction();
    void ClassifyObject(Orvane::Layout::IObject* object);
    // A running tournament or race whose requirement level has a star.
    static bool IsRequirementMet(int32_t location, int32_t requirementLevel);
    void RequestLeaderboard(const char* sliderName, const std::string& tournament);
    void FollowBannerSlot();
    static void ShowControl(Orvane::UI::Control* control, bool shown);

    int32_t m_Location = -1;
    LocationContext* m_LocationContext = nullptr;
    bool m_InFlight = false;
    LocationTaskFile m_TaskCounts;
    uint32_t m_TaskPercent = 0;
    uint32_t m_GalleyPercent = 0;
    uint32_t m_CabinPercent = 0;
    bool m_LeaderboardDirty = false;
    nlohmann::json m_LeaderboardEntry;

    Orvane::Layout::CTextObject* m_TaskText = nullptr;
    Orvane::Layout::CTextObject* m_GalleyText = nullptr;
    Orvane::Layout::CTextObject* m_CabinText = nullptr;
    Orvane::Layout::CTextObject* m_PlayButtonText = nullptr;
    Orvane::Layout::IObject* m_BannerText = nullptr;
    Orvane::Layout::CSpineAnimObject* m_TaskProgress = nullptr;
    Orvane::Layout::CSpineAnimObject* m_KitchenProgress = nullptr;
    Orvane::Layout::CSpineAnimObject* m_AirplaneProgress = nullptr;
    Orvane::Layout::CSpineAnimObject* m_BannerAnimation = nullptr;
    Orvane::Layout::CSoundObject* m_OpenSound = nullptr;
    Orvane::Layout::IObject* m_Flags = nullptr;
    std::map<std::string, ObjectList> m_BannerGroups;
    std::map<std::string, LeaderboardSliderObject*> m_BannerControls;
    std::map<std::string, Orvane::Layout::IObject*> m_ChallengeDown;
    std::map<std::string, Orvane::Layout::IObject*> m_ChallengeUp;
    TournamentTimer* m_Timer = nullptr;
    ChallengeTimer* m_ChallengeTimer = nullptr;
    LevelRewardsButton* m_RewardsButton = nullptr;
};
}
