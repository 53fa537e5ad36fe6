// The tournament popup: the event its arguments name, its pages by state, and the way into the location.
#include "Src/UI/Units/sh_PopupTournament.h"

#include "Core/Utilities/Text/sh_TextFormat.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/CString.h"
#include "Plinth/Log.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_TournamentTimer.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace Skyhaul
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

namespace
{
// A null result stays null through the cast, so callers test it before they use the text.
Orvane::Layout::CTextObject* PopupTournamentText(IObject* object)
{
    return static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}

// Null is accepted because a layout may lack the object, and Refresh passes its single objects
// here untested.
void PopupTournamentShow(IObject* object, bool visible)
{
    if (object)
        object->SetVisible(visible);
}

// An empty text is no number. The cast to unsigned char is needed because std::isdigit is
// undefined for negative char values, which non-ASCII bytes can give.
bool PopupTournamentIsNumber(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}
}

// A layout loaded before the unit is built at Init, before any activation registers the action.
PopupTournament::PopupTournament()
{
    AddAction("Submit", this, &PopupTournament::OnSubmit);
}

PopupTournament::~PopupTournament() = default;

// The length alone decides how the arguments are read: "7" and "12" are location numbers, "ab" is
// refused, and "123" is already looked up as a tournament name. An empty result tells Activate
// that no event was found.
std::string PopupTournament::ResolveTournamentName(const std::string& arguments) const
{
    if (arguments.empty())
        return {};
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    if (!tournaments) {
        Plinth::Log("PopupTournament %s: no tournament manager to find \"%.64s\"\n", GetId(),
                    arguments.c_str());
        return {};
    }
    if (arguments.size() <= kLocationArgumentLength) {
        // The arguments may come from a deep link: only digits make a location number.
        if (!PopupTournamentIsNumber(arguments)) {
            Plinth::Log("PopupTournament %s: \"%s\" is neither a location number nor a tournament name\n",
                        GetId(), arguments.c_str());
            return {};
        }
        // At most two digits reach this conversion, so std::stoi can neither throw nor overflow;
        // "07" gives 7.
        const int location = std::stoi(arguments);
        // The order matters when a location has both events: the tournament is found first and the
        // daily race is not reached.
        for (int type : {kTypeTournament, kTypeDailyRace})
            if (const TournamentData* data = tournaments->GetTournamentData(location, type))
                return data->GetName();
        Plinth::Log("PopupTournament %s: location %d has no tournament or daily race\n", GetId(), location);
        return {};
    }
    // The lookup just confirms that the manager knows the name; the arguments are then returned
    // unchanged. The log cuts the text at 64 characters, since its length is not bounded here.
    if (!tournaments->FindTournamentData(arguments)) {
        Plinth::Log("PopupTournament %s: no tournament is named \"%.64s\"\n", GetId(), arguments.c_str());
        return {};
    }
    return arguments;
}

void PopupTournament::Activate(bool fade)
{
    // An event that cannot be resolved leaves the earlier name, page and state as they were. A
    // resolved one forces a refresh even if it is the same event as last time, and -1 matches
    // neither of the two states that have a page.
    if (const std::string name = ResolveTournamentName(GetArguments()); !name.empty()) {
        m_TournamentName = name;
        m_NeedsRefresh = true;
        m_LastState = -1;
    }
    // Again for a layout made anew, since a destroyed layout takes the unit's actions with it.
    AddAction("Submit", this, &PopupTournament::OnSubmit);
    BaseUnit::Activate(fade);
    CollectLayoutObjects();

    m_SubmitButton = GetControl("SubmitButton");
    m_Timer = GetControl("Timer");
    if (Orvane::UI::Control* close = GetControl(kCloseButton)) {
        const DialogManager* dialogs = DialogManager::GetInstance();
        const Orvane::UI::Manager* ui = dialogs ? dialogs->GetUIManager() : nullptr;
        const Orvane::UI::Registry* registry = ui ? ui->GetRegistry() : nullptr;
        Orvane::UI::Action* hide = registry ? registry->FindAction("Hide") : nullptr;
        // The unit's own action is the fallback when the dialog manager, the UI manager or the
        // registry is absent, or when the registry has no such action.
        if (!hide)
            hide = FindAction("Hide");
        if (hide) {
            // Close runs whatever action this button holds, so the button gets its own action
            // object with this popup's id as the active unit.
            auto* action = new Orvane::UI::Action(*hide);
            action->GetParameters()->SetActiveUnit(GetId());
            close->SetAction(action);
        } else {
            Plinth::Log("PopupTournament %s: no \"Hide\" action for the close button\n", GetId());
        }
    }
    // A request left from an earlier showing must not close this one, so it is dropped before
    // Refresh can make a new one. While m_Activating is set, Close just records the request, and
    // Update carries it out.
    m_CloseRequested = false;
    m_Activating = true;
    if (m_NeedsRefresh)
        Refresh();
    m_Activating = false;
}

// Everything is cleared before the search, because the popup can be activated repeatedly: the
// lists would otherwise gain duplicates, or keep pointers into a layout that has since been
// destroyed.
void PopupTournament::CollectLayoutObjects()
{
    m_ParticipateRequirementObjects.clear();
    m_DailyTargetTexts.clear();
    m_OccasionGroups.clear();
    m_RequirementIntroBackground = m_ComingSoonText = m_ComingSoonRequirements = nullptr;
    m_TournamentNameText = nullptr;
    Orvane::Layout::CLayout2D* layout = GetLayout();
    for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        // The group is read before the id test, since an object may have a group and no id. An
        // object can have both, and then it is reached by its group and by its own pointer.
        if (const char* group = GetObjectStringProperty(object, "AdditionalStringProperty", nullptr))
            m_OccasionGroups[group].push_back(object);
        const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
        if (!id)
            continue;
        // Requirement objects and daily target texts may occur several times and are gathered in
        // lists. For the other ids the last object found is kept.
        if (Orvane::UI::TextIs(id, "ParticipateRequirement"))
            m_ParticipateRequirementObjects.push_back(object);
        else if (Orvane::UI::TextIs(id, "RequiramentIntroBG"))
            m_RequirementIntroBackground = object;
        else if (Orvane::UI::TextIs(id, "TournamentName"))
            m_TournamentNameText = PopupTournamentText(object);
        else if (Orvane::UI::TextIs(id, "DailyTargetText")) {
            if (Orvane::Layout::CTextObject* text = PopupTournamentText(object))
                m_DailyTargetTexts.push_back(text);
        } else if (Orvane::UI::TextIs(id, "ComingSoonText"))
            m_ComingSoonText = object;
        else if (Orvane::UI::TextIs(id, "CS_Requirements"))
            m_ComingSoonRequirements = object;
    }
}

// Chooses the page from the event's current state: the introduction while it runs, the coming-soon
// page while it is announced, and a close for anything else. Activate calls it for a new event and
// Update when the state has changed. m_NeedsRefresh is cleared just by the two pages, so a refresh
// that ends in a close leaves it set.
void PopupTournament::Refresh()
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const TournamentData* data = tournaments ? tournaments->FindTournamentData(m_TournamentName) : nullptr;
    if (!data) {
        Close();
        return;
    }
    // Stored before ShowTitle, which builds the location phrase from this member.
    m_Location = data->GetLocation();
    const int type = data->GetType();
    const int state = tournaments->GetTournamentState(m_Location, type);
    m_LastState = state;
    // A timer control of another class, or none, is left without a tournament; ShowTimer below
    // still works on it as a plain control.
    if (auto* timer = dynamic_cast<TournamentTimer*>(m_Timer)) {
        timer->SetTournament(m_Location, type);
        timer->Reset();
    }
    ShowTitle(*data);

    GameData* player = GameData::GetInstance();
    // Without player data the requirement counts as unmet. Otherwise 0 stars on the event's
    // minimum level show the requirement, and 1 star is enough to remove it.
    const bool needsRequirement =
        !player || player->GetLevelStars(m_Location, data->GetMinLevelUnlocked()) < 1;
    if (state == kStateRunning) {
        // The groups come first and the single objects afterwards, so that for an object in both
        // the requirement decides whether it is visible. The coming-soon page keeps the same
        // order.
        ApplyOccasionGroups({"intro", "timer"});
        SetSubmitEnabled(true);
        ShowTimer(true);
        m_NeedsRefresh = false;
        for (IObject* object : m_ParticipateRequirementObjects)
            object->SetVisible(needsRequirement);
        PopupTournamentShow(m_RequirementIntroBackground, needsRequirement);
    } else if (state == kStateComingSoon) {
        ApplyOccasionGroups({"comingsoon", "timer"});
        SetSubmitEnabled(false);
        ShowTimer(true);
        m_NeedsRefresh = false;
        // For a daily race these objects keep the visibility that the groups have just given them.
        if (type == kTypeTournament)
            for (IObject* object : m_ParticipateRequirementObjects)
                object->SetVisible(needsRequirement);
        PopupTournamentShow(m_RequirementIntroBackground, needsRequirement);
        // The two objects exclude each other: with 0 stars the requirements are shown, with 1 or
        // more the plain coming-soon text.
        PopupTournamentShow(m_ComingSoonRequirements, needsRequirement);
        PopupTournamentShow(m_ComingSoonText, !needsRequirement);
    } else {
        // m_LastState already holds this state, so Update does not ask for the close again while
        // the state stays the same.
        Close();
    }
}

void PopupTournament::ShowTitle(const TournamentData& data)
{
    char phrase[32];
    // The location is padded to two digits: 7 gives "LOCATION_07" and 12 gives "LOCATION_12". The
    // longest possible int needs 20 characters, so the buffer cannot cut the phrase.
    std::snprintf(phrase, sizeof phrase, kLocationPhrase, m_Location);
    // A negative location would turn into a huge unsigned number, so it is passed as 0.
    const unsigned dictionaryLocation = m_Location > 0 ? static_cast<unsigned>(m_Location) : 0u;
    const CString locationName = TextHelper::GetPhraseText(phrase, dictionaryLocation);
    // A daily race has the bare location name as its title and puts the target score in its own
    // texts; the generic title phrase is for tournaments.
    if (data.GetType() == kTypeDailyRace) {
        if (m_TournamentNameText)
            TextHelper::UpdateTextWithString(m_TournamentNameText, locationName.CStr());
        for (Orvane::Layout::CTextObject* text : m_DailyTargetTexts)
            TextHelper::UpdateTextWithInt(text, data.GetTargetScore());
        return;
    }
    if (!m_TournamentNameText)
        return;
    // The title phrase may come from a downloaded dictionary: it takes the name only when its
    // conversions ask for one text.
    const CString format = TextHelper::GetPhraseText(kTitlePhrase, dictionaryLocation);
    const KettleCore::Utilities::TextValue name = KettleCore::Utilities::TextValue::Of(locationName.CStr());
    std::string title;
    if (format.IsEmpty()) {
        Plinth::Log("PopupTournament %s: no phrase %s; the title is the location's name\n", GetId(),
                    kTitlePhrase);
        title = locationName.CStr();
    } else if (!KettleCore::Utilities::TextFormat::Format(format.CStr(), &name, 1, title)) {
        Plinth::Log(
            "PopupTournament %s: the phrase %s \"%s\" does not take the location's name; shown as it is\n",
            GetId(), kTitlePhrase, format.CStr());
        // Replaces whatever the failed call may have left in the title.
        title = format.CStr();
    }
    TextHelper::UpdateTextWithString(m_TournamentNameText, title.c_str());
}

// Walks the groups found in the layout, not the requested list, so a requested group without
// objects has no effect. With "intro" and "timer" listed, the "comingsoon" objects are hidden,
// which is how one page replaces the other. Objects that belong to no group are not touched.
void PopupTournament::ApplyOccasionGroups(const std::vector<std::string>& groups)
{
    const std::string& occasion = GameContext::GetOccasion();
    for (const auto& [group, objects] : m_OccasionGroups) {
        const bool listed = std::find(groups.begin(), groups.end(), group) != groups.end();
        for (IObject* object : objects) {
            const char* objectOccasion = GetObjectStringProperty(object, kOccasionProperty, nullptr);
            object->SetVisible(listed && (!objectOccasion || occasion == objectOccasion));
        }
    }
}

// A pending close goes before the state check, so a popup about to close is not refreshed in the
// same update.
bool PopupTournament::Update(float dt)
{
    // The request is kept while the unit is inactive. It is cleared before Close runs, so the
    // button's action is executed once for it.
    if (m_CloseRequested && !IsInactive()) {
        m_CloseRequested = false;
        Close();
    } else if (!IsInactive()) {
        const TournamentManager* tournaments = TournamentManager::GetInstance();
        if (const TournamentData* data =
                tournaments ? tournaments->FindTournamentData(m_TournamentName) : nullptr) {
            const int state = tournaments->GetTournamentState(data->GetLocation(), data->GetType());
            // When an announced event starts, the state goes from 1 to 2: m_LastState still holds
            // 1, so Refresh swaps the coming-soon page for the introduction and enables the submit
            // button.
            if (state != m_LastState) {
                m_NeedsRefresh = true;
                Refresh();
                m_LastState = state;
            }
        }
    }
    return BaseUnit::Update(dt);
}

// Records which event was shown, under a key for its location and page. Needs m_TournamentName, so
// it has to run before ReleaseResources clears it.
void PopupTournament::Deactivate(bool fade)
{
    BaseUnit::Deactivate(fade);
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const TournamentData* data = tournaments ? tournaments->FindTournamentData(m_TournamentName) : nullptr;
    if (!data)
        return;
    const int location = data->GetLocation();
    const bool comingSoon = tournaments->GetTournamentState(location, data->GetType()) == kStateComingSoon;
    char key[64];
    // Location 7 gives "TourIntroLoc7ComingSoon" while the event is announced and
    // "TourIntroLoc7Active" in any other state. The longest key fits the buffer.
    std::snprintf(key, sizeof key, kIntroKey, location, comingSoon ? "ComingSoon" : "Active");
    SavesHelper::SaveCacheString(key, m_TournamentName);
}

// Enters the location directly when its state is negative and its content is ready; otherwise the
// popup closes and the location button is asked to take over by an event.
void PopupTournament::OnSubmit(Orvane::UI::ActionParameters*)
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const TournamentData* data = tournaments ? tournaments->FindTournamentData(m_TournamentName) : nullptr;
    if (!data)
        return;
    const int location = data->GetLocation();
    GameData* player = GameData::GetInstance();
    // Missing player data takes the same way as a state of 0 or more.
    if (!player || player->GetLocationState(location) >= 0) {
        CloseAndActivateLocationButton(location);
        return;
    }
    DLC_Helper* content = ServerManager::GetDLCHelper();
    if (!content || !content->IsLocationReady(location, true)) {
        CloseAndActivateLocationButton(location);
        return;
    }
    // The content has to be mounted before the location is entered. When that fails the method
    // stops here, with the popup still open and no context requested.
    if (!content->MountLocation(location)) {
        Plinth::Log("PopupTournament %s: location %d's content cannot be mounted\n", GetId(), location);
        return;
    }
    GameContext* context = GameContext::GetInstance();
    LocationContext* locationContext = context ? context->GetOrCreateLocationContext(location) : nullptr;
    if (!locationContext) {
        Plinth::Log("PopupTournament %s: no game context to enter location %d\n", GetId(), location);
        return;
    }
    locationContext->EnterLocation();
    // Set after the location has been entered; the event's type decides which of the two units is
    // named for the return.
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->SetReturnUnit(data->GetType() == kTypeDailyRace ? kDailyRaceReturnUnit
                                                                 : kTournamentReturnUnit);
}

// The close is asked for before the event is sent, so the popup has been told to go by the time
// the request for the location button is made.
void PopupTournament::CloseAndActivateLocationButton(int location)
{
    Close();
    EventHelper::SendEvent("ActivateLocationButton", "LocationNumber", location);
}

void PopupTournament::Close()
{
    // The dialog manager puts the popup on its stack only after activating it: a close asked for
    // meanwhile would find nothing to hide, so it waits for the first update.
    if (m_Activating) {
        m_CloseRequested = true;
        return;
    }
    if (Orvane::UI::Control* close = GetControl(kCloseButton))
        close->ExecuteAction();
    else
        Plinth::Log("PopupTournament %s: no close button to close the popup with\n", GetId());
}

// The enabled flag and the button's state are set together so that they agree: true gives state 0,
// false gives state 4.
void PopupTournament::SetSubmitEnabled(bool enabled)
{
    if (!m_SubmitButton)
        return;
    m_SubmitButton->SetEnabled(enabled);
    m_SubmitButton->SetState(enabled ? kButtonEnabled : kButtonDisabled, false);
}

// The control and the layout object that hosts it each have their own visibility, so both are
// switched; a control without a host is accepted.
void PopupTournament::ShowTimer(bool visible)
{
    if (!m_Timer)
        return;
    m_Timer->SetVisible(visible);
    if (IObject* host = m_Timer->GetHostObject())
        host->SetVisible(visible);
}

// The pointers refer to objects of the layout, so they are dropped before the base class may
// destroy it. Activate collects them again, even for a layout that stays. With the name cleared,
// the next showing depends on its arguments to name an event.
void PopupTournament::ReleaseResources(bool flush, bool destroyLayout)
{
    m_ParticipateRequirementObjects.clear();
    m_DailyTargetTexts.clear();
    m_RequirementIntroBackground = m_ComingSoonText = m_ComingSoonRequirements = nullptr;
    m_TournamentNameText = nullptr;
    m_SubmitButton = m_Timer = nullptr;
    m_TournamentName.clear();
    m_OccasionGroups.clear();
    BaseUnit::ReleaseResources(flush, destroyLayout);
}
}
