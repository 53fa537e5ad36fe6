// The in-game notifications: a queue that game code and scripts fill with AddNotification, shown one at
// a time as a banner that slides up from the bottom edge, stays for its duration and slides down again,
// or is swiped down by the player. Small types (0-3, 13) share one text banner in an auto-sizing frame;
// large types have a picture layout each, with buttons and sounds, and wait until the dialog manager has
// been idle for a while. Each queued notification is also recorded in StandInLog
// ("NotificationManager::AddNotification(type, duration, text)"). The script side is
// sh_NotificationManager_lua.cpp. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/UI/ovUI_Action.h"
#include "Plinth/CString.h"
#include "Plinth/PlinthMath.h"
#include "Src/UI/sh_AutoSizeTextFrame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{
class CMappedInput;
class CResourceLayout2D;
namespace Layout
{
class CLayout2D;
class IObject;
}
namespace UI
{
class Control;
}
}

namespace KettleCore::Utilities
{
class ActiveZone;
}

namespace Skyhaul
{
// One notification, copied into the queue.
struct NotificationData
{
    // Rebuilds the text from the arguments (after a language change).
    using TextBuilder = std::function<CString(const std::vector<std::string>& arguments)>;

    NotificationData() = default;
    NotificationData(const NotificationData&) = default;
    // The action cannot be assigned: it takes a clone of the other's callable and a copy of its
    // parameters.
    NotificationData& operator=(const NotificationData& other);

    CString text;
    // Selects the banner; 0-3 and 13 are small text banners, 4-9, 11 and 12 large ones.
    int32_t type = 0;
    // Seconds on screen once arrived; 0 or less leaves at once.
    float duration = -1.0f;
    // Run when the player taps a small banner or presses a large banner's button.
    Orvane::UI::Action action;
    TextBuilder textBuilder;
    std::vector<std::string> arguments;
};

class NotificationManager : public EventHandler, public Orvane::LuaExposed<NotificationManager>
{
public:
    enum NotificationState : int32_t
    {
        Idle = 0,
        SlidingIn = 1,
        Shown = 2,
        SlidingOut = 3,
        SwipedAway = 4,
    };

    static constexpr const char* kHandlerName = "NotificationManager";
    static constexpr const char* kDefaultLayoutName = "Scene:GUI.Notification.Notification";
    static constexpr const char* kScript = "Script:CommonScripts.NotificationManager";
    static constexpr const char* kScriptGlobal = "NotificationManager";
    static constexpr const char* kSmallBannerFont = "Font:GUI.Fonts.UbuntuCondensed";
    // The default layout and the large layouts, in type order: what the dialog manager's notification
    // node draws.
    static constexpr size_t kBannerLayoutCount = 9;
    // The banner's track: layout units with y growing downwards, so that 1.15 and 1.2 lie below the
    // screen; a root at track point (x, y) sits at (x, -y) in its layout.
    static constexpr float kHiddenY = 1.2f;
    static constexpr float kStartY = 1.15f;
    static constexpr float kBigTargetY = 0.7f;
    static constexpr float kSmallTargetY = 0.76f;
    static constexpr float kSwipeThreshold = 0.01f;
    // Evaluations of the dialog manager's idleness a waiting large banner needs in a row.
    static constexpr int32_t kIdleEvaluationsForLargeBanner = 9;

    NotificationManager();
    // Unregisters; releases the layout of a banner still loaded; clears the published instance when it
    // is this one.
    ~NotificationManager() override;
    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

    // Null unless published.
    static NotificationManager* GetInstance();
    static void SetInstance(NotificationManager* manager);

    // Subscribes to the language change and "GlyphCacheCleared", runs the script and hands this object
    // to it in every script environment, and binds the banner layouts that are loaded now; each keeps one
    // request of this object's until it goes, so that the roots it keeps stay valid.
    void Init();
    bool IsInitialised() const { return m_Initialised; }
    // Taps, swipes and the banners' buttons; consumes the pointers over a large banner's ignore zones.
    // Sets the game context's notification-touched flag. Always true.
    bool ProcessInput(Orvane::CMappedInput& input);
    void Update(float dt);
    // The language change and "GlyphCacheCleared" rebuild and refit a small banner's text. 3: the event
    // goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Appends a copy; no limit, no merging of duplicates. A type outside the table is refused with one
    // logged line: false.
    bool AddNotification(const NotificationData& notification);
    // A banner of the type whose tap asks the platform for the notification permission; once the queue
    // takes it, the request counts as made. False when the queue refused it.
    bool OfferNotificationPermission(int32_t type, float duration);
    // Any queued notification of the type, the one on screen included until it has left.
    bool IsNotificationInQueue(int32_t type) const;

    const std::list<NotificationData>& GetQueue() const { return m_Queue; }
    NotificationState GetState() const { return m_State; }
    // On the track (see kHiddenY).
    Plinth::V2 GetPosition() const { return m_Position; }
    // The root of the banner on screen; null while idle.
    Orvane::Layout::IObject* GetBannerRoot() const { return m_BannerRoot; }
    const AutoSizeTextFrame& GetFrame() const { return m_Frame; }
    // The layout requested for the large banner on screen, or still loaded after it; empty otherwise.
    const std::string& GetLoadedLayoutName() const { return m_LoadedLayoutName; }
    bool AreBigBannersAllowed() const { return m_BigBannersAllowed; }

    static bool IsSmallType(int32_t type);
    // Small types and the large types of the table.
    static bool IsKnownType(int32_t type);
    // A large type's layout; null for small and unknown types.
    static const char* GetLargeLayoutName(int32_t type);
    // 0: the default layout, then the large layouts in type order; null past kBannerLayoutCount.
    static const char* GetBannerLayoutName(size_t index);
    // That layout when it was loaded at Init; null otherwise.
    Orvane::Layout::CLayout2D* GetBannerLayout(size_t index) const;

    // The script method table "LuaExposed.Skyhaul::NotificationManager" (sh_NotificationManager_lua.cpp).
    static const Orvane::LuaClassDef& GetLuaClassDef();
    // Calls NotificationManager:SetNotificationManager(this) in the current script environment when the
    // table has that function.
    void BindScript(int32_t environment);

private:
    using ZoneSet = KettleCore::Utilities::ActiveZone;

    void RunScript();
    void BindDefaultLayout(Orvane::Layout::CLayout2D* layout);
    void BindLargeLayout(int32_t type, Orvane::Layout::CLayout2D* layout);
    void RegisterBannerControls(Orvane::Layout::CLayout2D* layout);
    void PickNext();
    void SelectFont();
    void UpdateIdle();
    // Drops the front notification when it has no banner to show; true when it did.
    bool DropUnshowable(int32_t type);
    void SlideOut(float dt, float acceleration, float speedLimit);
    void Finish();
    void PlaceBanner();
    // A large banner's button: the shown notification's action, while the banner is on screen.
    void RunShownAction(Orvane::UI::ActionParameters* parameters);
    // Starts, ends or completes a swipe from this frame's pointers.
    void SwipeTest(Orvane::CMappedInput& input, bool& touched);
    void RefitSmallText();
    bool IsFrontSmall() const;
    bool IsFrameBound() const { return m_Frame.layout != nullptr; }

    std::list<NotificationData> m_Queue;
    AutoSizeTextFrame m_Frame;
    std::unique_ptr<ZoneSet> m_BannerSwipeZones;
    std::unique_ptr<ZoneSet> m_BannerIgnoreZones;
    std::unique_ptr<ZoneSet> m_TextSwipeZones;
    Orvane::Layout::IObject* m_BannerRoot = nullptr;
    // The bound layout of each type; the banner's root is the layout's root.
    std::map<int32_t, Orvane::Layout::CLayout2D*> m_BannerLayouts;
    // Per banner layout index, the layout resource held since Init; null when it was not loaded then.
    std::array<Orvane::CResourceLayout2D*, kBannerLayoutCount> m_HeldLayouts{};
    Plinth::V2 m_Position{0.0f, kStartY};
    float m_TargetY = kSmallTargetY;
    float m_DisplayTimer = 0.0f;
    float m_HideSpeed = 0.0f;
    float m_SwipeStartY = 0.0f;
    bool m_Swiping = false;
    bool m_Initialised = false;
    std::string m_LoadedLayoutName;
    std::vector<std::unique_ptr<Orvane::UI::Control>> m_BannerControls;
    NotificationState m_State = Idle;
    int32_t m_IdleCountdown = 0;
    bool m_BigBannersAllowed = true;
};
}
