// The popup that introduces the tournament or the daily race of one map location: its title, its
// count-down, whether the location's entry level has a star yet, and an introduction page while the
// event runs or a coming-soon page while it is announced, with a button that leads into the location.
// The unit's arguments name the event: a location number of one or two characters, or a tournament
// name (which may come from a deep link). While open it follows the event's state, and it closes itself
// when the event is gone. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <map>
#include <string>
#include <vector>

namespace Orvane::Layout
{
class CTextObject;
class IObject;
}

namespace Orvane::UI
{
class Control;
}

namespace Skyhaul
{
class TournamentData;
class TournamentTimer;

class PopupTournament : public BaseUnit
{
public:
    static constexpr int kStateComingSoon = 1;
    static constexpr int kStateRunning = 2;
    static constexpr int kTypeTournament = 0;
    static constexpr int kTypeDailyRace = 1;
    // Arguments of at most this many characters are a location number.
    static constexpr size_t kLocationArgumentLength = 2;
    static constexpr const char* kIntroKey = "TourIntroLoc%d%s";
    static constexpr const char* kLocationPhrase = "LOCATION_%02i";
    static constexpr const char* kTitlePhrase = "TOURNAMENT_TITLE_GENERIC";
    static constexpr const char* kOccasionProperty = "Occasion";
    static constexpr const char* kCloseButton = "CloseButton";
    static constexpr const char* kTournamentReturnUnit = "TournamentBase";
    static constexpr const char* kDailyRaceReturnUnit = "DailyTournamentBase";
    static constexpr int kButtonEnabled = 0;
    static constexpr int kButtonDisabled = 4;

    PopupTournament();
    ~PopupTournament() override;

    bool Update(float dt) override;
    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    void ReleaseResources(bool flush, bool destroyLayout) override;

    // The name of the event the arguments name; empty when they name none the manager knows.
    std::string ResolveTournamentName(const std::string& arguments) const;
    void Refresh();
    // The objects of the listed groups shown (those with an "Occasion" only in that occasion), the
    // others hidden.
    void ApplyOccasionGroups(const std::vector<std::string>& groups);
    void OnSubmit(Orvane::UI::ActionParameters* parameters);

    const std::string& GetTournamentName() const { return m_TournamentName; }
    int GetLastState() const { return m_LastState; }
    int GetLocation() const { return m_Location; }

private:
    void CollectLayoutObjects();
    void ShowTitle(const TournamentData& data);
    // Runs the close button's action, which hides this popup.
    void Close();
    void CloseAndActivateLocationButton(int location);
    void SetSubmitEnabled(bool enabled);
    void ShowTimer(bool visible);

    bool m_NeedsRefresh = false;
    bool m_Activating = false;
    bool m_CloseRequested = false;
    int m_LastState = -1;
    int m_Location = 0;
    std::vector<Orvane::Layout::IObject*> m_ParticipateRequirementObjects;
    std::vector<Orvane::Layout::CTextObject*> m_DailyTargetTexts;
    Orvane::Layout::IObject* m_RequirementIntroBackground = nullptr;
    Orvane::Layout::IObject* m_ComingSoonText = nullptr;
    Orvane::Layout::IObject* m_ComingSoonRequirements = nullptr;
    Orvane::Layout::CTextObject* m_TournamentNameText = nullptr;
    Orvane::UI::Control* m_SubmitButton = nullptr;
    Orvane::UI::Control* m_Timer = nullptr;
    std::string m_TournamentName;
    std::map<std::string, std::vector<Orvane::Layout::IObject*>> m_OccasionGroups;
};
}
