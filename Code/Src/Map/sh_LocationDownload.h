// The popup that brings a downloadable location's packages onto the device. The location button shows
// it with the location number in decimal as the arguments when the packages are not there: the unit
// checks them, starts their download through the content helper, fills its progress bar while they
// arrive, and once they are complete mounts the location's package and moves on, to the location's
// unlock screen when it has no progress yet, else into the location or to its statistics. Downloads it
// started keep running when the player closes it; each location that then becomes available is
// announced with an in-game notification while the unit stays loaded. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Plinth/CString.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Orvane::Layout
{
class CSpineAnimObject;
}

namespace Skyhaul
{
class LocationDownload : public BaseUnit, public EventHandler
{
public:
    using ObjectList = std::vector<Orvane::Layout::IObject*>;

    // The object groups, by the layout objects' "AdditionalStringProperty".
    enum VisualState : int32_t
    {
        StateLoading = 0,
        StateSuccess = 1,
        StateUpdate = 2,
    };

    static constexpr const char* kHandlerName = "LocationDownload";
    static constexpr const char* kUnitId = "LocationDownload";
    static constexpr const char* kDownloadAction = "Download";
    static constexpr const char* kGroupNames[] = {"LoadingObjects", "DLC_Success", "DLC_Update"};
    static constexpr const char* kProgressId = "ProgressAnim";
    static constexpr const char* kSizeTextId = "SizeText";
    // How long the full bar stays before the unit moves on.
    static constexpr float kFinishDelayLimit = 0.5f;
    static constexpr int32_t kNotificationType = 0;
    static constexpr float kNotificationDuration = 3.0f;

    // Registers the action "Download" and the handler, subscribed to "DOWNLOAD_FINISHED".
    LocationDownload();
    // Unregisters the handler.
    ~LocationDownload() override;

    using BaseUnit::GetId;
    using BaseUnit::GetName;

    // While active and watching, follows the location's download (see the .cpp); then the pending
    // locations from the front; then the unit base's update.
    bool Update(float dt) override;
    // Sorts the root's direct children into the groups and finds the bar and the size text.
    void OnLayoutCreated() override;
    // Reads the location from the arguments (anything but a decimal number is logged and gives 0, a
    // location that opens nothing), hides the groups and checks the packages: a running download is
    // followed, complete packages run the bar from 99, otherwise the download is pressed.
    void OnActivate() override;
    // Forgets the groups, the bar and the size text before the layout goes: a layout kept over a
    // release keeps them.
    void DestroyLayout() override;
    // "DOWNLOAD_FINISHED" ("loc", which must be there) announces a pending location while the unit is
    // inactive. Returns 3: the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // The action "Download": complete packages are mounted and the location opened; otherwise their
    // download starts and the location joins the pending ones.
    void OnDownloadPressed(Orvane::UI::ActionParameters* parameters);
    // The current group hidden, the state's group shown.
    void ShowVisualState(int32_t state);
    // The bar posed at the percent (clamped to 0..100) of the animation its "AnimationName" names.
    void SetProgress(int32_t percent);
    // A downloadable location's package mounted in front, the current location context released first.
    // False when the location's package could not be mounted: its location is not entered.
    bool MountAndEnter();
    // Hides this unit and shows the location's unlock unit, its level or its statistics.
    void OpenLocation();
    // OpenLocation once the package is mounted; else this unit only hides, over the map.
    void MountAndOpenLocation();

    // Queues the notification that the location can be played, with CreateNotification as its text.
    static void ShowAvailableNotification(int32_t location);
    // The phrase "LOCATION_AVAILABLE_NOTIFICATION" with the name of the location the first argument
    // names (1 without one).
    static CString CreateNotification(const std::vector<std::string>& arguments);

    int32_t GetLocation() const { return m_Location; }
    int32_t GetPercent() const { return m_Percent; }
    bool IsWatching() const { return m_Watching; }
    int32_t GetVisualState() const { return m_VisualState; }
    const std::vector<int32_t>& GetPendingLocations() const { return m_PendingLocations; }
    // Empty for a state without objects.
    const ObjectList& GetGroup(int32_t state) const;
    Orvane::Layout::CSpineAnimObject* GetProgressAnimation() const { return m_ProgressAnimation; }
    Orvane::Layout::IObject* GetSizeText() const { return m_SizeText; }

private:
    void SetGroupVisible(int32_t state, bool visible);
    void UpdatePendingLocations();

    std::map<int32_t, ObjectList> m_Groups;
    int32_t m_VisualState = StateUpdate;
    Orvane::Layout::CSpineAnimObject* m_ProgressAnimation = nullptr;
    Orvane::Layout::IObject* m_SizeText = nullptr;
    int32_t m_Location = 0;
    int32_t m_Percent = 0;
    bool m_Watching = false;
    float m_FinishDelay = 0.0f;
    // Locations whose downloads this unit started and whose completion is not announced yet.
    std::vector<int32_t> m_PendingLocations;
};
}
