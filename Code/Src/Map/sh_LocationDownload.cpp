// The location download popup: the package check, the bar, the pending downloads' notifications and
// the way into the location.
#include "Src/Map/sh_LocationDownload.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Map/sh_LocationStatistics.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Skyhaul
{
namespace
{
// HandleEvent returns this on both of its paths, also for the event it acts on.
constexpr int32_t kDownloadPassOn = 3;
constexpr const char* kDownloadFinishedEvent = "DOWNLOAD_FINISHED";

// The location button writes the number in decimal; anything else (a deep link's text included) names
// no location.
int32_t DownloadLocationOf(const char* arguments)
{
    const char* text = arguments ? arguments : "";
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // "12" gives 12. An empty text has no digits, "12a" stops before its end, and "0" and "-3" are
    // below 1; these give 0. The upper bound matters where long is wider than 32 bits.
    if (end == text || *end != '\0' || errno == ERANGE || value < 1 ||
        value > std::numeric_limits<int32_t>::max()) {
        Plinth::Log("LocationDownload: the arguments \"%s\" name no location; nothing is downloaded\n", text);
        return 0;
    }
    return static_cast<int32_t>(value);
}

// A hide request names this unit as active and leaves the target empty; a show request does the
// reverse and carries the location as its arguments.
Orvane::UI::ActionParameters DownloadRequest(const char* active, const char* target, const char* arguments)
{
    return Orvane::UI::ActionParameters(active, target, false, false, false, nullptr, arguments, 0);
}
}

LocationDownload::LocationDownload() : EventHandler(kHandlerName)
{
    AddAction(kDownloadAction, this, &LocationDownload::OnDownloadPressed);
    RegisterAsEventHandler();
    SubscribeToEvent(kDownloadFinishedEvent);
}

LocationDownload::~LocationDownload()
{
    // Undoes the constructor's registration, so that no event is sent to a destroyed unit.
    UnregisterAsEventHandler();
}

const LocationDownload::ObjectList& LocationDownload::GetGroup(int32_t state) const
{
    // Static, so the returned reference stays valid for a state without objects, and the lookup
    // adds no empty entry to the map.
    static const ObjectList kNone;
    const auto found = m_Groups.find(state);
    return found != m_Groups.end() ? found->second : kNone;
}

void LocationDownload::OnLayoutCreated()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        const char* group = GetObjectStringProperty(object, "AdditionalStringProperty", nullptr);
        // The state doubles as the index into kGroupNames, so the order of the states and that of
        // the names must be changed together. An object may be in a group and also be the progress
        // animation or the size text.
        for (int32_t state = StateLoading; state <= StateUpdate; ++state)
            if (Orvane::UI::TextIs(group, kGroupNames[state]))
                m_Groups[state].push_back(object);
        const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
        if (Orvane::UI::TextIs(id, kProgressId)) {
            if (object->GetTypeID() == Orvane::Layout::IObject::TypeSpineAnim)
                m_ProgressAnimation = static_cast<Orvane::Layout::CSpineAnimObject*>(object);
            else
                Plinth::Log("LocationDownload: \"%s\" is no Spine animation; the unit shows no progress\n",
                            kProgressId);
        } else if (Orvane::UI::TextIs(id, kSizeTextId)) {
            m_SizeText = KettleCore::Utilities::TextHelper::CastTextObjectAndPrepare(object);
        }
    }
}

void LocationDownload::DestroyLayout()
{
    // OnLayoutCreated appends to the groups, so without this a rebuilt layout would add its
    // objects behind pointers to destroyed ones.
    m_Groups.clear();
    m_ProgressAnimation = nullptr;
    m_SizeText = nullptr;
    BaseUnit::DestroyLayout();
}

void LocationDownload::OnActivate()
{
    BaseUnit::OnActivate();
    // Arguments that name no location give 0, which the checks for values below 1 turn into a
    // popup that downloads nothing.
    m_Location = DownloadLocationOf(GetArguments());
    // ShowVisualState hides just the group shown before, so all of them have to start hidden here.
    for (int32_t state = StateLoading; state <= StateUpdate; ++state)
        SetGroupVisible(state, false);
    m_Watching = false;
    m_FinishDelay = 0.0f;
    m_Percent = 0;
    if (m_Location < 1)
        return;
    DLC_Helper* content = ServerManager::GetDLCHelper();
    if (content && content->IsLocationDownloading(m_Location)) {
        ShowVisualState(StateLoading);
        m_Watching = true;
        // A download that is already running is picked up at its present percentage and not
        // requested again.
        m_Percent = content->GetDownloadPercent(m_Location);
    } else if (content && content->IsLocationReady(m_Location, true)) {
        // The bar runs its last step and the unit moves on as after a download.
        ShowVisualState(StateLoading);
        m_Watching = true;
        // 99 is not above 99, so an Update that finds the package ready first raises the bar to
        // 100; the following ones count the finish delay and then open the location.
        m_Percent = 99;
    } else {
        // Opening the popup counts as pressing the button. The handler does not use its parameter,
        // so null will do.
        OnDownloadPressed(nullptr);
    }
    SetProgress(m_Percent);
}

void LocationDownload::OnDownloadPressed(Orvane::UI::ActionParameters*)
{
    if (m_Location < 1)
        return;
    DLC_Helper* content = ServerManager::GetDLCHelper();
    // A package that is complete by now needs no bar: the location is mounted and opened within
    // the press.
    if (content && content->IsLocationReady(m_Location, true)) {
        ShowVisualState(StateSuccess);
        MountAndOpenLocation();
        return;
    }
    ShowVisualState(StateLoading);
    if (content)
        content->DownloadLocation(m_Location, false);
    // From here Update drives the bar and opens the location at the end.
    m_Watching = true;
    m_Percent = 0;
    // One entry per location: a second press must not announce it twice.
    if (std::find(m_PendingLocations.begin(), m_PendingLocations.end(), m_Location) ==
        m_PendingLocations.end())
        m_PendingLocations.push_back(m_Location);
}

bool LocationDownload::Update(float dt)
{
    DLC_Helper* content = ServerManager::GetDLCHelper();
    // The bar moves only for a location being watched while the unit is active; a popup the player
    // has left does not open the location by itself.
    if (content && IsActive() && m_Watching) {
        if (content->IsLocationDownloading(m_Location)) {
            m_Percent = content->GetDownloadPercent(m_Location);
            SetProgress(m_Percent);
        } else if (content->IsLocationReady(m_Location, false)) {
            // A download last seen at 97 needs three frames to reach 100. Only then does the delay
            // start to add up, so the full bar stays visible for a moment.
            if (m_Percent > 99) {
                m_FinishDelay += dt;
                if (m_FinishDelay > kFinishDelayLimit) {
                    m_FinishDelay = 0.0f;
                    // Cleared before the location is opened, or the next frame would start the
                    // delay again and open it a second time.
                    m_Watching = false;
                    MountAndOpenLocation();
                }
            } else {
                // The bar runs on from where the download left it, one percent a frame.
                ++m_Percent;
                SetProgress(m_Percent);
            }
        }
        // A failed or missing package leaves the bar where it stopped: the helper retries and raises
        // its popups.
    }
    // Outside the condition above, since downloads started for other locations are followed
    // whether or not this popup is watching one.
    UpdatePendingLocations();
    return BaseUnit::Update(dt);
}

void LocationDownload::UpdatePendingLocations()
{
    DLC_Helper* content = ServerManager::GetDLCHelper();
    for (auto pending = m_PendingLocations.begin(); pending != m_PendingLocations.end();) {
        const int32_t location = *pending;
        // An entry stays only while its download runs. One that is neither ready nor running
        // leaves the list without an announcement.
        bool keep = false;
        if (location == m_Location && !IsInactive()) {
            // The unit on screen follows this download itself.
            keep = content && content->IsLocationDownloading(location);
        } else if (content && content->IsLocationReady(location, false)) {
            // keep stays false here, so the entry is erased right after its notification and is
            // announced once.
            ShowAvailableNotification(location);
        } else {
            keep = content && content->IsLocationDownloading(location);
        }
        // erase returns the element after the removed one, which is why the loop header has no
        // increment.
        pending = keep ? std::next(pending) : m_PendingLocations.erase(pending);
    }
}

int32_t LocationDownload::HandleEvent(const Orvane::CEvent& event)
{
    // Events of another class make the cast null and are passed on like those with another name.
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game || !Orvane::UI::TextIs(game->GetName(), kDownloadFinishedEvent))
        return kDownloadPassOn;
    const int32_t location = game->GetArg<int32_t>("loc");
    const auto pending = std::find(m_PendingLocations.begin(), m_PendingLocations.end(), location);
    // The event comes once per package file: a location of several files is announced with its last.
    DLC_Helper* content = ServerManager::GetDLCHelper();
    // Locations that were not requested through this popup are not in the list and raise nothing.
    // While the unit is on screen the entry is left to UpdatePendingLocations.
    if (pending != m_PendingLocations.end() && IsInactive() && content &&
        content->IsLocationReady(location, false)) {
        // Erased before the notification, so the next UpdatePendingLocations does not announce the
        // location again. The number was copied out above and stays usable after the iterator has
        // become invalid.
        m_PendingLocations.erase(pending);
        ShowAvailableNotification(location);
    }
    return kDownloadPassOn;
}

void LocationDownload::SetGroupVisible(int32_t state, bool visible)
{
    // A state without objects yields the empty list, so nothing happens for it.
    for (Orvane::Layout::IObject* object : GetGroup(state))
        object->SetVisible(visible);
}

void LocationDownload::ShowVisualState(int32_t state)
{
    // The old group must be hidden before m_VisualState changes. When the state stays the same,
    // its group is hidden and shown again and ends visible.
    SetGroupVisible(m_VisualState, false);
    m_VisualState = state;
    SetGroupVisible(m_VisualState, true);
}

void LocationDownload::SetProgress(int32_t percent)
{
    Orvane::CSpineAnimation* animation = m_ProgressAnimation ? m_ProgressAnimation->GetAnimation() : nullptr;
    // Without skeleton data there is no animation to pose, and the percentage lives on in
    // m_Percent alone.
    if (!animation || !animation->HasSkeletonData())
        return;
    const char* name = GetObjectStringProperty(m_ProgressAnimation, "AnimationName", nullptr);
    // The animation serves as a gauge and is not played: 45 percent poses it at 0.45 of its
    // length. The clamp keeps a percentage outside 0 to 100 at the nearer end.
    if (name)
        animation->ApplyAnimationAtProgress(name, static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f);
}

bool LocationDownload::MountAndEnter()
{
    // True means that the location may be opened. One that is not downloadable has no package to
    // mount, so its context is not released either.
    if (m_Location == 0 || !GameData::IsLocationDownloadable(m_Location))
        return true;
    // The context holds resources of the package that the mount replaces.
    if (GameContext* context = GameContext::GetInstance())
        context->ReleaseLocationContext();
    DLC_Helper* content = ServerManager::GetDLCHelper();
    // Only a failed mount keeps the location closed; without a helper the method goes on and
    // returns true.
    if (content && !content->MountLocation(m_Location)) {
        Plinth::Log(
            "LocationDownload: the package of location %d is not mounted; the location stays closed\n",
            m_Location);
        return false;
    }
    return true;
}

// A location whose package did not mount has none of its content: the player stays on the map.
void LocationDownload::MountAndOpenLocation()
{
    if (MountAndEnter()) {
        OpenLocation();
        return;
    }
    if (DialogManager* dialogs = DialogManager::GetInstance()) {
        // The popup closes without a follow-up unit.
        Orvane::UI::ActionParameters hide = DownloadRequest(GetId(), "", "");
        dialogs->HideUnit(&hide);
    }
}

void LocationDownload::OpenLocation()
{
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs)
        return;
    // The popup is hidden before the checks below, so it also closes when no unit can be shown for
    // the location.
    Orvane::UI::ActionParameters hide = DownloadRequest(GetId(), "", "");
    dialogs->HideUnit(&hide);
    GameData* data = GameData::GetInstance();
    if (m_Location < 1 || !data)
        return;
    const std::string arguments = std::to_string(m_Location);
    char target[32];
    // State 0 leads to the unlock unit of the location, other states lead into the location or to
    // its statistics.
    if (data->GetLocationState(m_Location) == 0) {
        // Looked up first, so that ShowUnit is not asked for a name without a unit.
        if (!dialogs->GetLocationUnlock(m_Location)) {
            Plinth::Log("LocationDownload: location %d has no unlock unit\n", m_Location);
            return;
        }
        std::snprintf(target, sizeof(target), DialogManager::kLocationUnlockName, m_Location);
    } else {
        // True ends the way here, and the statistics are not shown as well.
        if (ManagementState::EnterStartLocation(m_Location))
            return;
        BaseUnit* statistics = dialogs->GetLocationStatistics(m_Location);
        if (!statistics) {
            Plinth::Log("LocationDownload: location %d has no statistics unit\n", m_Location);
            return;
        }
        // The screen gets its location before it is shown. A unit of another class is shown all
        // the same and has the number from the arguments.
        if (auto* screen = dynamic_cast<LocationStatistics*>(statistics))
            screen->SetLocation(m_Location);
        std::snprintf(target, sizeof(target), DialogManager::kLocationStatisticsName, m_Location);
    }
    Orvane::UI::ActionParameters show = DownloadRequest("", target, arguments.c_str());
    dialogs->ShowUnit(&show);
}

void LocationDownload::ShowAvailableNotification(int32_t location)
{
    NotificationData notification;
    notification.type = kNotificationType;
    notification.duration = kNotificationDuration;
    // The location travels as text next to the builder, so the message can be made from the
    // notification's own data.
    notification.arguments = {std::to_string(location)};
    // A static function, so the notification keeps no pointer to this unit and may outlive it.
    notification.textBuilder = &LocationDownload::CreateNotification;
    notification.text = notification.textBuilder(notification.arguments);
    if (NotificationManager* notifications = NotificationManager::GetInstance())
        notifications->AddNotification(notification);
}

CString LocationDownload::CreateNotification(const std::vector<std::string>& arguments)
{
    return CString(GameplayManager::FormatLocationAvailableNotification(arguments).c_str());
}
}
