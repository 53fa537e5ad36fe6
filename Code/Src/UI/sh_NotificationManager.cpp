// The in-game notification queue and its banners.
#include "Src/UI/sh_NotificationManager.h"

#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/Language.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Notifications/sh_LocalNotificationManager.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_TouchConditions.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Skyhaul
{
namespace
{
// Queues notifications and shows them one at a time as banners that slide up from below and back
// down. Update drives the states: Idle picks and prepares the front of the queue, SlidingIn leads
// to Shown, and SlidingOut or SwipedAway ends in Finish, which pops the front and returns to Idle.
// The front therefore stays queued for as long as its banner is on screen, and input, button
// actions and refits all work on it. Small types share one auto-sized text layout, while large
// types have a layout each. Init has to bind these layouts before Update can show anything.
NotificationManager* g_NotificationManager = nullptr;

// Together with the large types below these are the known ones; 10 is in neither list, so
// AddNotification refuses it.
constexpr int32_t kNotificationSmallTypes[] = {0, 1, 2, 3, 13};
// The large types in type order; the default layout comes before them among the banner layouts.
struct NotificationLargeLayout
{
    int32_t type;
    const char* name;
};
// The position matters as well as the type: entry i belongs to banner layout i + 1, because index
// 0 is the default layout.
constexpr NotificationLargeLayout kNotificationLargeLayouts[] = {
    {4, "Scene:GUI.Notification.OutOfFuel"},          {5, "Scene:GUI.Notification.NewLocation"},
    {6, "Scene:GUI.Notification.LocationsCompleted"}, {7, "Scene:GUI.Notification.SpecialOffers"},
    {8, "Scene:GUI.Notification.DailyReward"},        {9, "Scene:GUI.Notification.Tournament"},
    {11, "Scene:GUI.Notification.RemoveAds"},         {12, "Scene:GUI.Notifications.Harbrook_ID"},
};
static_assert(std::size(kNotificationLargeLayouts) + 1 == NotificationManager::kBannerLayoutCount,
              "the default layout and one per large type");

// The small banner's placeholder font in these languages is only for the task texts.
constexpr int32_t kNotificationPlaceholderFontType = 3;
constexpr int32_t kNotificationGiftType = 12;
// For type 12 the text works as a switch: exactly this value shows the children with the id
// "Gift", and another text hides them.
constexpr const char* kNotificationGiftText = "Gift";
constexpr int32_t kNotificationEventGoesOn = 3;
// Counted in idle updates with a notification waiting, not in seconds; UpdateIdle does the
// counting.
constexpr int32_t kNotificationIdleCountdownStart = 10;
constexpr int32_t kNotificationIdleCountdownAllows = 3;
// The approach slows down with the distance left, so it needs a distance at which it counts as
// arrived.
constexpr float kNotificationArrivalTolerance = 0.001f;
// Show gains per second and show speed limits in units/s, without and with large banners allowed.
constexpr float kNotificationShowGain[2] = {5.0f, 6.25f};
// The limit 0.7 applies while the banner is more than 0.14 from its stop (0.14 * 5 = 0.7), and
// 0.95 beyond 0.152. Nearer than that the speed falls in proportion to the distance.
constexpr float kNotificationShowSpeedLimit[2] = {0.7f, 0.95f};
// A banner whose time is up starts at speed 0, so at 3 units/s² it reaches its limit of 3 after
// one second.
constexpr float kNotificationHideAcceleration = 3.0f;
constexpr float kNotificationHideSpeedLimit = 3.0f;
constexpr float kNotificationSwipeAcceleration = 6.0f;
constexpr float kNotificationSwipeSpeedLimit = 2.0f;

// Pointer ids of the game's touch bindings, as the game context gives them to the units.
Orvane::UI::InputIds g_NotificationInputIds{TOUCH_HELD, TOUCH_PRESSED, TOUCH_RELEASED};

// The banner's track runs with y growing downwards, the layouts' and the pointers' y grows upwards.
Plinth::V2 ToNotificationLayout(const Plinth::V2& point)
{
    return Plinth::V2{point.x, -point.y};
}

float NotificationTrackY(const Orvane::CMappedInput::Pointer& pointer)
{
    return -pointer.y;
}

// Falls back to "" rather than null, because callers build a std::string from the result or
// compare it directly.
const char* NotificationObjectId(Orvane::Layout::IObject* object)
{
    return GetObjectStringProperty(object, "UI_ObjectID", "");
}
}

NotificationData& NotificationData::operator=(const NotificationData& other)
{
    if (this == &other)
        return *this;
    text = other.text;
    type = other.type;
    duration = other.duration;
    action.SetCallable(other.action.GetCallable());
    // The target gets its own copy of the parameters instead of sharing the source's. The source's
    // parameters are dereferenced, so they must not be null.
    action.SetParameters(new Orvane::UI::ActionParameters(*other.action.GetParameters()));
    textBuilder = other.textBuilder;
    arguments = other.arguments;
    return *this;
}

NotificationManager::NotificationManager() : EventHandler(kHandlerName) {}

NotificationManager::~NotificationManager()
{
    // Done first, so that no event arrives while the members below are being torn down.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    // A name is kept only while a large banner's layout request is outstanding; this gives that
    // request back, with the same flags it was made with.
    if (!m_Queue.empty() && !m_LoadedLayoutName.empty())
        ResourceHelper::ReleaseResourceByName(m_LoadedLayoutName.c_str(), true, false);
    m_Queue.clear();
    // The controls were initialised with scenes inside the held layouts, so they go before those
    // layouts are released.
    m_BannerControls.clear();
    for (Orvane::CResourceLayout2D* resource : m_HeldLayouts)
        if (resource)
            ResourceHelper::ReleaseResource(resource, false, false);
    if (g_NotificationManager == this)
        g_NotificationManager = nullptr;
}

NotificationManager* NotificationManager::GetInstance()
{
    return g_NotificationManager;
}

void NotificationManager::SetInstance(NotificationManager* manager)
{
    // Only stores the pointer: the previous manager is not deleted, and the caller keeps
    // ownership. The destructor clears the pointer if it still names the dying manager.
    g_NotificationManager = manager;
}

bool NotificationManager::IsSmallType(int32_t type)
{
    return std::find(std::begin(kNotificationSmallTypes), std::end(kNotificationSmallTypes), type) !=
           std::end(kNotificationSmallTypes);
}

bool NotificationManager::IsKnownType(int32_t type)
{
    return IsSmallType(type) || GetLargeLayoutName(type);
}

const char* NotificationManager::GetLargeLayoutName(int32_t type)
{
    for (const NotificationLargeLayout& layout : kNotificationLargeLayouts)
        if (layout.type == type)
            return layout.name;
    return nullptr;
}

const char* NotificationManager::GetBannerLayoutName(size_t index)
{
    if (index == 0)
        return kDefaultLayoutName;
    return index < kBannerLayoutCount ? kNotificationLargeLayouts[index - 1].name : nullptr;
}

Orvane::Layout::CLayout2D* NotificationManager::GetBannerLayout(size_t index) const
{
    // Null for an index out of range and for a layout that Init could not get.
    return index < kBannerLayoutCount && m_HeldLayouts[index] ? m_HeldLayouts[index]->GetLayout() : nullptr;
}

void NotificationManager::Init()
{
    RegisterAsEventHandler();
    SubscribeToEventId(Orvane::EventLanguageChanged);
    SubscribeToEvent("GlyphCacheCleared");
    RunScript();

    // The zone sets must exist before the loop, since binding a layout adds its zones to them.
    m_TextSwipeZones = std::make_unique<ZoneSet>();
    m_BannerSwipeZones = std::make_unique<ZoneSet>();
    m_BannerIgnoreZones = std::make_unique<ZoneSet>();
    for (size_t index = 0; index < kBannerLayoutCount; ++index) {
        auto* resource =
            dynamic_cast<Orvane::CResourceLayout2D*>(ResourceHelper::GetResource(GetBannerLayoutName(index)));
        // The slot stays unfilled and its types unbound. Their notifications are still accepted,
        // and DropUnshowable discards them when their turn comes; for index 0 that concerns all
        // the small types.
        if (!resource || !resource->GetLayout())
            continue;
        // Finishing a banner unloads what nobody requests; the roots kept here must outlive that.
        ResourceHelper::RequestResource(resource, false, false);
        m_HeldLayouts[index] = resource;
        if (index == 0)
            BindDefaultLayout(resource->GetLayout());
        else
            BindLargeLayout(kNotificationLargeLayouts[index - 1].type, resource->GetLayout());
    }
    m_Initialised = true;
}

void NotificationManager::RunScript()
{
    ScriptManager* scripts = ScriptManager::GetInstance();
    if (!scripts)
        return;
    scripts->ExecuteGlobalScript(kScript, kScriptGlobal);
    // Serves the script environments created from here on; the global one, in which the script has
    // just run, is bound directly below.
    scripts->AddOnCreateCallback(
        Orvane::FunctionMember<void, NotificationManager, int32_t>(this, &NotificationManager::BindScript));
    BindScript(ScriptManager::kGlobalEnvironment);
}

void NotificationManager::BindDefaultLayout(Orvane::Layout::CLayout2D* layout)
{
    // Bind appends to the frame's part lists, so this must run only once for each manager.
    m_Frame.Bind(layout);
    Orvane::Layout::IObject* root = layout->GetRoot();
    root->SetVisible(false);
    root->SetPosition(ToNotificationLayout(Plinth::V2{0.0f, kHiddenY}));
    // All the small types lead to the same layout, so UpdateIdle can look up small and large types
    // alike.
    for (int32_t type : kNotificationSmallTypes)
        m_BannerLayouts[type] = layout;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* child = layout->GetObject(static_cast<int>(i));
        if (std::string(NotificationObjectId(child)) == "SwipeZone")
            m_TextSwipeZones->AddObject(child);
    }
}

// Prepares one large layout: hidden, parked at the hidden position and entered under its type. The
// zones of all the large layouts go into the same two sets, and their controls into one list.
void NotificationManager::BindLargeLayout(int32_t type, Orvane::Layout::CLayout2D* layout)
{
    RegisterBannerControls(layout);
    Orvane::Layout::IObject* root = layout->GetRoot();
    root->SetVisible(false);
    root->SetPosition(ToNotificationLayout(Plinth::V2{0.0f, kHiddenY}));
    m_BannerLayouts[type] = layout;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* child = layout->GetObject(static_cast<int>(i));
        const std::string id = NotificationObjectId(child);
        if (id == "SwipeZone")
            m_BannerSwipeZones->AddObject(child);
        else if (id == "IgnoreInputZone")
            m_BannerIgnoreZones->AddObject(child);
    }
}

// Creates a control for each direct child scene that names a control class, and keeps it in
// m_BannerControls. Without a registry no factory is found, so the first such scene ends the
// search.
void NotificationManager::RegisterBannerControls(Orvane::Layout::CLayout2D* layout)
{
    const DialogManager* dialogs = DialogManager::GetInstance();
    Orvane::UI::Manager* ui = dialogs ? dialogs->GetUIManager() : nullptr;
    Orvane::UI::Registry* registry = ui ? ui->GetRegistry() : nullptr;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        auto* scene = dynamic_cast<Orvane::Layout::CSceneObject*>(layout->GetObject(static_cast<int>(i)));
        if (!scene || scene->GetTypeID() != Orvane::Layout::IObject::TypeScene)
            continue;
        const char* controlClass = GetObjectStringProperty(scene, "UI_Control", nullptr);
        if (!controlClass)
            continue;
        Orvane::UI::Registry::ControlFactory* factory =
            registry ? registry->GetControlFactory(controlClass) : nullptr;
        if (!factory) {
            Plinth::Log("NotificationManager: no control factory \"%s\"; the banner's other controls are "
                        "left out\n",
                        controlClass);
            return;
        }
        std::unique_ptr<Orvane::UI::Control> control(factory->Create());
        control->Init(scene->GetLayout(), &g_NotificationInputIds, registry);
        if (auto* button = dynamic_cast<SmartButton*>(control.get())) {
            // The button is tied to the manager, not to a notification: RunShownAction looks up
            // the front of the queue when the button fires, so one set-up serves every
            // notification shown in this layout.
            const Orvane::FunctionMember<void, NotificationManager, Orvane::UI::ActionParameters*> run(
                this, &NotificationManager::RunShownAction);
            button->SetExtraAction(new Orvane::UI::Action(&run));
        }
        m_BannerControls.push_back(std::move(control));
    }
}

void NotificationManager::RunShownAction(Orvane::UI::ActionParameters*)
{
    // In Idle the front is a notification that is not on screen yet, and a swiped banner has been
    // dismissed; neither may run its action.
    if (m_State != SlidingIn && m_State != Shown && m_State != SlidingOut)
        return;
    if (!m_Queue.empty())
        m_Queue.front().action.Execute();
}

namespace
{
// The banner's tap, long after its opener may have gone: it holds nothing of it.
void NotificationManagerAskPermission(Orvane::UI::ActionParameters*)
{
    RequestNotificationPermission();
}
}

bool NotificationManager::OfferNotificationPermission(int32_t type, float duration)
{
    NotificationData notification;
    notification.type = type;
    notification.duration = duration;
    const Orvane::FunctionFunction<void, Orvane::UI::ActionParameters*> ask(
        &NotificationManagerAskPermission);
    notification.action.SetCallable(&ask);
    // Marked as asked only once the banner is queued, so a refused type leaves the question open
    // for a later offer.
    if (!AddNotification(notification))
        return false;
    LocalNotificationManager::MarkPermissionAsked();
    return true;
}

// Appends a copy of the notification after checking its type. The check matters later, as
// UpdateIdle builds a string from the layout name without testing it for null. Duplicates are
// accepted; IsNotificationInQueue lets a caller avoid them.
bool NotificationManager::AddNotification(const NotificationData& notification)
{
    if (!IsKnownType(notification.type)) {
        Plinth::Log("NotificationManager: refused notification of unknown type %d\n", notification.type);
        return false;
    }
    StandInLog::Record(StandInCall("NotificationManager::AddNotification", notification.type,
                                   notification.duration, notification.text.CStr()));
    std::string line = notification.text.CStr();
    // Keeps the log entry on one line; the queued text keeps its line breaks.
    std::replace(line.begin(), line.end(), '\n', ' ');
    Plinth::Log("NotificationManager: queued notification %d \"%s\"\n", notification.type, line.c_str());
    m_Queue.push_back(notification);
    return true;
}

bool NotificationManager::IsNotificationInQueue(int32_t type) const
{
    // The front counts too, so this is also true while a banner of that type is on screen.
    return std::any_of(m_Queue.begin(), m_Queue.end(),
                       [type](const NotificationData& notification) { return notification.type == type; });
}

bool NotificationManager::IsFrontSmall() const
{
    return !m_Queue.empty() && IsSmallType(m_Queue.front().type);
}

// Lets a small notification overtake a large one that may not be shown yet. UpdateIdle calls it
// while no banner is up, so the front can still change.
void NotificationManager::PickNext()
{
    if (m_Queue.size() < 2 || IsSmallType(m_Queue.front().type) || m_BigBannersAllowed)
        return;
    const auto small = std::find_if(m_Queue.begin(), m_Queue.end(), [](const NotificationData& notification) {
        return IsSmallType(notification.type);
    });
    if (small == m_Queue.end())
        return;
    // The two exchange places: the small one to the front, the large one to where the small one was.
    const auto afterSmall = std::next(small);
    // Splicing moves list nodes without copying. From L, a, S, b the first splice makes S, L, a,
    // b, and the second moves L before b: S, a, L, b. If S directly follows L, the second changes
    // nothing.
    m_Queue.splice(m_Queue.begin(), m_Queue, small);
    m_Queue.splice(afterSmall, m_Queue, std::next(m_Queue.begin()));
}

void NotificationManager::SelectFont()
{
    const int32_t language = Plinth::Language::GetCurrent();
    Orvane::CResourceFont* font = nullptr;
    // Count means that the language has no font slot of its own, so the general small banner font
    // is used.
    if (ResourceHelper::SlotOfLanguage(language) != ResourceHelper::LanguageSlot::Count)
        font = m_Queue.front().type == kNotificationPlaceholderFontType
                   ? ResourceHelper::GetLanguagePlaceholderFont()
                   : ResourceHelper::GetLanguageFont();
    else
        font = dynamic_cast<Orvane::CResourceFont*>(ResourceHelper::GetResource(kSmallBannerFont));
    // Without a font the frame keeps the one it has.
    if (font && IsFrameBound())
        m_Frame.SetFont(font);
}

// Advances the banner by one frame. Outside Idle the queue is never empty, because only Finish
// pops it and Finish also returns to Idle; that is why the front is read here without a check.
void NotificationManager::Update(float dt)
{
    switch (m_State) {
    case Idle:
        UpdateIdle();
        break;
    case SlidingIn: {
        // Positive while the banner is still below its stop, as y grows downwards; taking the step
        // away moves it up.
        const float distance = m_Position.y - m_TargetY;
        if (std::fabs(distance) > kNotificationArrivalTolerance) {
            const int allowed = m_BigBannersAllowed ? 1 : 0;
            const float limit = kNotificationShowSpeedLimit[allowed];
            const float speed = std::clamp(distance * kNotificationShowGain[allowed], -limit, limit);
            // A long frame would carry the banner past its stop and back.
            const float step = speed * dt;
            // With gain 5 this takes a frame of 0.2 s or more: at distance 0.02 the speed is 0.1,
            // so 0.25 s would move the banner 0.025, and it is put on its stop instead.
            m_Position.y = std::fabs(step) >= std::fabs(distance) ? m_TargetY : m_Position.y - step;
        } else {
            m_Position.y = m_TargetY;
            m_State = Shown;
            // The duration counts from the arrival, so the time spent sliding in is not taken from
            // it.
            m_DisplayTimer = 0.0f;
        }
        PlaceBanner();
        break;
    }
    case Shown:
        for (const std::unique_ptr<Orvane::UI::Control>& control : m_BannerControls)
            control->Update(dt);
        m_DisplayTimer += dt;
        if (m_DisplayTimer > m_Queue.front().duration) {
            m_State = SlidingOut;
            m_HideSpeed = 0.0f;
        }
        break;
    case SlidingOut:
        SlideOut(dt, kNotificationHideAcceleration, kNotificationHideSpeedLimit);
        break;
    case SwipedAway:
        SlideOut(dt, kNotificationSwipeAcceleration, kNotificationSwipeSpeedLimit);
        break;
    }
}

// Starts the next banner, or leaves the state at Idle so that the following update tries again.
// The order matters: choose the notification, load what it needs, check its layout, then show and
// fit it.
void NotificationManager::UpdateIdle()
{
    if (m_Queue.empty())
        return;
    const DialogManager* dialogs = DialogManager::GetInstance();
    // A missing dialog manager counts as idle.
    if (!dialogs || dialogs->IsIdleForNotifications()) {
        // Tested before the countdown is lowered. After a busy update sets it to 10, eight idle
        // updates see 10 down to 3 and refuse large banners; the ninth sees 2 and allows them.
        m_BigBannersAllowed = m_IdleCountdown < kNotificationIdleCountdownAllows;
        m_IdleCountdown = std::max(m_IdleCountdown - 1, 0);
    } else {
        m_IdleCountdown = kNotificationIdleCountdownStart;
        m_BigBannersAllowed = false;
    }
    PickNext();
    const NotificationData& next = m_Queue.front();
    const bool small = IsSmallType(next.type);
    // Comes before the loading below, because SetFont may request another font and the fit at the
    // end needs it loaded.
    if (small)
        SelectFont();
    bool freshLayout = false;
    if (!m_LoadedLayoutName.empty()) {
        // The previous large banner's layout is still loaded for this one.
        ResourceHelper::LoadSyncRequested();
    } else {
        if (small) {
            m_TargetY = kSmallTargetY;
        } else {
            // Reached only when no small notification is waiting, since PickNext would have moved
            // it to the front. The large one stays queued while the countdown runs.
            if (!m_BigBannersAllowed)
                return;
            m_LoadedLayoutName = GetLargeLayoutName(next.type);
            m_TargetY = kBigTargetY;
            freshLayout = true;
        }
        if (!small)
            if (Orvane::CResourceManager* resources = ResourceHelper::GetResourceManager())
                resources->RequestResourceByName(m_LoadedLayoutName.c_str(), true, false);
        ResourceHelper::SwitchLanguageFonts();
        ResourceHelper::LoadSyncRequested();
    }
    // Dropping pops the front, which leaves the reference next dangling, so nothing after it may
    // run.
    if (DropUnshowable(next.type))
        return;
    Orvane::Layout::CLayout2D* layout = m_BannerLayouts[next.type];
    m_BannerRoot = layout->GetRoot();
    m_BannerRoot->SetVisible(true);
    if (next.type == kNotificationGiftType) {
        const bool gift = next.text == kNotificationGiftText;
        for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
            Orvane::Layout::IObject* child = layout->GetObject(static_cast<int>(i));
            if (std::string(NotificationObjectId(child)) == "Gift")
                child->SetVisible(gift);
        }
    }
    // Sounds start only with a newly requested layout: a large banner directly following one of
    // its own type does not start them again.
    if (freshLayout)
        for (size_t i = 0; i < layout->GetObjectCount(); ++i)
            if (auto* sound =
                    dynamic_cast<Orvane::Layout::CSoundObject*>(layout->GetObject(static_cast<int>(i))))
                sound->Play();
    m_State = SlidingIn;
    // The controls outlive the banners, so they are reset before each showing.
    for (const std::unique_ptr<Orvane::UI::Control>& control : m_BannerControls)
        control->Reset();
    if (small && IsFrameBound()) {
        m_Frame.SetText(next.text.CStr());
        // The columns keep their width and only the height grows with the text, so a long text
        // makes the banner taller.
        m_Frame.Fit(AutoSizeTextFrame::ConstWidth);
    }
}

bool NotificationManager::DropUnshowable(int32_t type)
{
    const auto found = m_BannerLayouts.find(type);
    if (found != m_BannerLayouts.end() && found->second)
        return false;
    // A known type whose layout was not loaded when the manager started has nothing to slide in.
    Plinth::Log("NotificationManager: no banner layout for notification type %d; dropped\n", type);
    m_State = Idle;
    // Finish also gives back the layout request just made for this type, and the next notification
    // is tried on a later update.
    Finish();
    return true;
}

void NotificationManager::SlideOut(float dt, float acceleration, float speedLimit)
{
    if (m_Position.y >= kHiddenY) {
        Finish();
        return;
    }
    m_HideSpeed = std::min(m_HideSpeed + acceleration * dt, speedLimit);
    // Not clamped to kHiddenY: the banner may end slightly below it, and the next slide-in starts
    // from there.
    m_Position.y += m_HideSpeed * dt;
    PlaceBanner();
}

void NotificationManager::PlaceBanner()
{
    if (m_BannerRoot)
        m_BannerRoot->SetPosition(ToNotificationLayout(m_Position));
}

// Ends the front notification and decides whether its layout stays loaded. The queue must not be
// empty, since pop_front needs an element.
void NotificationManager::Finish()
{
    m_State = Idle;
    m_Queue.pop_front();
    m_Swiping = false;
    if (m_BannerRoot)
        m_BannerRoot->SetVisible(false);
    m_BannerRoot = nullptr;
    if (!m_Queue.empty() && !m_LoadedLayoutName.empty()) {
        const int32_t type = m_Queue.front().type;
        // The loaded name is always that of a large layout, so a small successor never matches and
        // the layout is released.
        const char* next = IsSmallType(type) ? kDefaultLayoutName : GetLargeLayoutName(type);
        if (next && m_LoadedLayoutName == next)
            return;
    }
    if (!m_LoadedLayoutName.empty())
        ResourceHelper::ReleaseResourceByName(m_LoadedLayoutName.c_str(), true, false);
    // This drops resources that nobody requests; the layouts bound in Init stay because of the
    // request made there.
    ResourceHelper::UnloadUnused();
    // The empty name tells UpdateIdle to request a layout anew; it is cleared last because the
    // release above still reads it.
    m_LoadedLayoutName.clear();
}

// Follows a downward drag and dismisses the banner once it exceeds kSwipeThreshold. A press at
// pointer y -0.3 is 0.3 on the track and a hold at -0.5 is 0.5, so 0.2 is compared with the
// threshold. The caller has checked that the held pointer is over a swipe zone.
void NotificationManager::SwipeTest(Orvane::CMappedInput& input, bool& touched)
{
    // Being over the zone is enough to count as a touch, even without a swipe.
    touched = true;
    if (const Orvane::CMappedInput::Pointer* pressed = input.GetPointer(TOUCH_PRESSED)) {
        m_SwipeStartY = NotificationTrackY(*pressed);
        m_Swiping = true;
    }
    // A pointer pressed elsewhere and dragged into the zone has no start position here, so it
    // cannot swipe.
    if (!m_Swiping)
        return;
    if (const Orvane::CMappedInput::Pointer* released = input.GetPointer(TOUCH_RELEASED)) {
        if (NotificationTrackY(*released) - m_SwipeStartY > kSwipeThreshold)
            m_State = SwipedAway;
        m_Swiping = false;
        return;
    }
    // Dismisses while the finger is still down, without waiting for the release.
    if (const Orvane::CMappedInput::Pointer* held = input.GetPointer(TOUCH_HELD);
        held && NotificationTrackY(*held) - m_SwipeStartY > kSwipeThreshold) {
        m_State = SwipedAway;
        m_Swiping = false;
    }
}

// Routes the pointers to the banner on screen and publishes in the game context whether it is
// being touched.
bool NotificationManager::ProcessInput(Orvane::CMappedInput& input)
{
    GameContext* context = GameContext::GetInstance();
    if (m_Queue.empty()) {
        if (context)
            context->SetNotificationTouched(false);
        return true;
    }
    bool touched = false;
    bool blocked = false;
    // A banner that is leaving takes no more taps or swipes.
    if ((m_State == SlidingIn || m_State == Shown) && m_BannerRoot && m_BannerRoot->IsVisible()) {
        const Orvane::CMappedInput::Pointer* held = input.GetPointer(TOUCH_HELD);
        // List nodes do not move, so this reference stays valid even if the action queues another
        // notification.
        NotificationData& shown = m_Queue.front();
        if (IsSmallType(shown.type)) {
            if (m_TextSwipeZones && held) {
                const Plinth::V2 area = m_Frame.GetTextAreaSize();
                const bool over = m_TextSwipeZones->IsPointOver(Plinth::V2{held->x, held->y});
                const Orvane::CMappedInput::Pointer* pressed = input.GetPointer(TOUCH_PRESSED);
                // The text area is centred on the banner's position, so half its size is allowed
                // on either side: a width of 0.8 accepts a press up to 0.4 left or right. The
                // action runs on the press, not on the release.
                if (pressed && std::fabs(pressed->x - m_Position.x) <= area.x * 0.5f &&
                    std::fabs(NotificationTrackY(*pressed) - m_Position.y) <= area.y * 0.5f &&
                    shown.action.GetCallable()) {
                    touched = true;
                    shown.action.Execute();
                }
                if (over)
                    SwipeTest(input, touched);
            }
        } else if (held && m_BannerSwipeZones && m_BannerIgnoreZones) {
            const Plinth::V2 point{held->x, held->y};
            const bool overSwipe = m_BannerSwipeZones->IsPointOver(point);
            blocked = m_BannerIgnoreZones->IsPointOver(point);
            if (overSwipe)
                SwipeTest(input, touched);
        }
        for (const std::unique_ptr<Orvane::UI::Control>& control : m_BannerControls)
            control->HandleInput(input);
    }
    // Consumed only after the banner's own controls have had the input, so a button inside an
    // ignore zone still works while later readers no longer get these pointers.
    if (blocked) {
        input.ConsumePointer(TOUCH_HELD);
        input.ConsumePointer(TOUCH_PRESSED);
        input.ConsumePointer(TOUCH_RELEASED);
    }
    // A swiped banner counts as touched until it is gone, even after the finger has lifted.
    touched = touched || m_State == SwipedAway;
    if (context && touched != context->IsNotificationTouched())
        context->SetNotificationTouched(touched);
    return true;
}

// Both events can make the fitted small text stale: a new language changes its wording, and a
// cleared glyph cache affects the glyphs it was laid out with.
int32_t NotificationManager::HandleEvent(const Orvane::CEvent& event)
{
    const int32_t type = static_cast<int32_t>(event.GetType());
    if (type == Orvane::EventLanguageChanged || type == EventHelper::GetEventId("GlyphCacheCleared"))
        RefitSmallText();
    return kNotificationEventGoesOn;
}

void NotificationManager::RefitSmallText()
{
    if (!IsFrontSmall() || !IsFrameBound())
        return;
    NotificationData& front = m_Queue.front();
    // Only a text with a builder can be made again from its arguments; another keeps its wording
    // and is just fitted anew.
    if (front.textBuilder) {
        front.text = front.textBuilder(front.arguments);
        m_Frame.SetText(front.text.CStr());
    }
    m_Frame.Fit(AutoSizeTextFrame::ConstWidth);
}
}
