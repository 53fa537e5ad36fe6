// The start screen: its layout's groups and lists, its activation, the per-frame message logic and the
// session events.
#include "Src/UI/Units/sh_StartScreen.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Layout/ovAnimSpriteObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/Language.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"
#include "Sdk/Store/Store.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Quests/sh_TipsManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/UI/Controllers/sh_ErrorTextReplacements.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <cstring>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;

// Each frame while the screen is active, Update picks one message group from the state of the
// services, the configuration and the resources, and SetOccasion shows that group's objects and
// button. The groups and lists hold raw pointers into the layout: OnLayoutCreated fills them
// through ClassifyObject, and ReleaseResources empties them when it gives the layout up. A screen
// that is ready calls Deactivate itself, and a later Update that finds it inactive releases the
// resources. RequestResources then builds the layout again and chooses the language whose artwork
// Activate shows.
constexpr const char* kStartScreenOccasionNames[StartScreen::kOccasionCount] = {nullptr,
                                                                                "AnotherPlayer",
                                                                                "NoInternet",
                                                                                "ServerNotResponding",
                                                                                "Loading",
                                                                                "UpdateRequired",
                                                                                "PlayerUnderMaintenance",
                                                                                "ServerUnderMaintenance",
                                                                                "AccountBanned",
                                                                                "WrongTime",
                                                                                "OtherError",
                                                                                "Tip"};

// Session errors that have a group of their own; every other code is "OtherError".
constexpr struct
{
    // Matched against the bridge's last error code in ShowSessionError: 1017 gives UpdateRequired,
    // while 12, which has no row, gives OtherError.
    int32_t code;
    int32_t occasion;
} kStartScreenSessionErrors[] = {
    {8, StartScreen::ServerNotResponding},       {10, StartScreen::ServerNotResponding},
    {11, StartScreen::ServerNotResponding},      {9, StartScreen::NoInternet},
    {1006, StartScreen::UpdateRequired},         {1017, StartScreen::UpdateRequired},
    {1009, StartScreen::AccountBanned},          {1011, StartScreen::AnotherPlayer},
    {1029, StartScreen::ServerUnderMaintenance}, {5006, StartScreen::PlayerUnderMaintenance},
};

constexpr const char* kStartScreenWebButton = "WebAddressButton";
constexpr const char* kStartScreenUpdateButton = "UpdateRequiredButton";
constexpr const char* kStartScreenSupportAction = "OpenSupportPage";
// Stands both for "no theme saved" and, as an object's "Occasion" property, for the objects of the
// default look.
constexpr const char* kStartScreenNoOccasion = "none";
// As the saved theme, it keeps every object with an "Occasion" property, unless it also has a
// "Language", out of both theme lists.
constexpr const char* kStartScreenDebugOccasion = "DEBUG";
constexpr const char* kStartScreenEnglish = "en";
constexpr float kStartScreenSplashFade = 0.5f;
// HandleEvent compares against the same names, so an event added here also needs a branch there.
constexpr const char* kStartScreenEvents[] = {"OPEN_SESSION", "FAILED_SESSION", "GAME_VERSION_NOT_SUPPORTED"};

// A null text, such as a property the object lacks, matches nothing. The expected string must not
// be null.
bool StartScreenIs(const char* text, const char* expected)
{
    return text && std::strcmp(text, expected) == 0;
}

// The layout is the game's own data: an id that names a text on any other kind of object is a mistake
// in it.
Orvane::Layout::CTextObject* StartScreenText(IObject* object, const char* id)
{
    // static_cast checks nothing itself, so the type id has to be tested before it.
    if (object->GetTypeID() != IObject::TypeText)
        PLINTH_FATAL("StartScreen: the object %s with the id %s is no text",
                     object->GetFullPath() ? object->GetFullPath() : "(unnamed)", id);
    return static_cast<Orvane::Layout::CTextObject*>(object);
}

// Objects that are neither Spine nor sprite animations are left alone, so a group's "Animation"
// may be any kind of object.
void StartScreenAnimate(IObject* object, bool play)
{
    if (auto* spine = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(object)) {
        if (play)
            spine->AnimationPlay();
        else
            spine->AnimationStop();
    } else if (auto* sprite = dynamic_cast<Orvane::Layout::CAnimSpriteObject*>(object)) {
        if (play)
            sprite->AnimationPlay();
        else
            sprite->AnimationStop();
    }
}

// The ids come from the game services: every "{" is written as the markup's literal, so that nothing in
// them can open a tag.
std::string StartScreenPlainText(const std::string& text)
{
    // "a{b" becomes "a{{}b"; a "}" is copied as it is.
    std::string plain;
    for (const char c : text)
        plain += c == '{' ? std::string("{{}") : std::string(1, c);
    return plain;
}

struct StartScreenConfigState
{
    bool loaded = false;
    bool requested = false;
    // Filled from the content helper's pending retry, so the configuration may still arrive.
    bool failed = false;
};

// The result is built by position, so the returned values must keep the order of the struct's
// fields: three bools in the wrong order would still compile.
StartScreenConfigState ReadStartScreenConfigState()
{
    if (const DLC_Helper* content = ServerManager::GetDLCHelper())
        return {content->IsGameConfigLoaded(), content->IsGameConfigChecking(),
                content->IsGameConfigRetryPending()};
    // Without a game-services client there is no content helper to ask: the document the player data
    // holds (the answers file installs one) is the loaded configuration, and nothing is ever requested.
    return {!GameData::GetGameConfig().is_null(), false, false};
}
}

StartScreen::StartScreen()
    : EventHandler(kHandlerName), m_Tips(std::make_unique<TipsManager>()),
      m_ChosenLanguage(Plinth::Language::FromCode(kStartScreenEnglish))
{
    RegisterAsEventHandler();
}

StartScreen::~StartScreen()
{
    // Has to run before m_Tips is reset, because it calls into the tips manager to detach the text
    // object.
    ReleaseResources(false, true);
    m_Tips.reset();
    UnregisterAsEventHandler();
}

void StartScreen::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                       Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    m_Registry = registry;
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
}

// Names are looked up by position, so the table must follow the order of the Occasion enum. Index
// 0 holds null, so None gives the same result as a value out of range.
const char* StartScreen::GetOccasionName(int32_t occasion)
{
    return occasion >= 0 && occasion < kOccasionCount ? kStartScreenOccasionNames[occasion] : nullptr;
}

// The group belongs to the map; the pointer is good only until ReleaseResources clears it.
const StartScreen::LanguageGroup* StartScreen::GetLanguageGroup(int32_t language) const
{
    const auto found = m_LanguageGroups.find(language);
    return found == m_LanguageGroups.end() ? nullptr : found->second.get();
}

void StartScreen::OnLayoutCreated()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i)
        ClassifyObject(layout->GetObject(static_cast<int>(i)));
    // The index operator creates the group if no object carried its id, so a button alone is
    // enough to make one.
    if (Orvane::UI::Control* update = GetControl(kStartScreenUpdateButton))
        m_OccasionGroups[UpdateRequired].button = update;
    if (Orvane::UI::Control* web = GetControl(kStartScreenWebButton)) {
        // One button serves two groups, which is why SetOccasion must hide the old group before it
        // shows the new one.
        m_OccasionGroups[OtherError].button = web;
        m_OccasionGroups[AccountBanned].button = web;
    }
    for (const char* event : kStartScreenEvents)
        SubscribeToEvent(event);
}

// The message group and the resource list are chosen independently: an object named "Loading"
// joins that group and still goes on to the language, theme or common list. "Language" wins over
// "Occasion", and an object with neither is common.
void StartScreen::ClassifyObject(IObject* object)
{
    const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
    const char* language = GetObjectStringProperty(object, "Language", nullptr);
    const char* occasion = GetObjectStringProperty(object, "Occasion", nullptr);

    // Starts at 1 because entry 0 of the table is null and StartScreenIs needs a real string to
    // compare with.
    for (int32_t group = AnotherPlayer; group < kOccasionCount; ++group)
        if (StartScreenIs(id, kStartScreenOccasionNames[group]))
            m_OccasionGroups[group].objects.push_back(object);
    if (StartScreenIs(id, kStartScreenWebButton)) {
        m_OccasionGroups[OtherError].objects.push_back(object);
        m_OccasionGroups[AccountBanned].objects.push_back(object);
    } else if (StartScreenIs(id, kStartScreenOccasionNames[Tip])) {
        // The loop above has already put this object into the Tip group, so here it is only handed
        // to the tips manager as the place for the text.
        m_Tips->SetTextObject(StartScreenText(object, id));
    } else if (StartScreenIs(id, "PlayerID")) {
        m_PlayerIdText = StartScreenText(object, id);
        // Stays hidden until SetPlayerIdText has something to show.
        object->SetVisible(false);
    }

    if (language) {
        // An unknown code is fatal here, as everywhere a language code is read.
        std::unique_ptr<LanguageGroup>& group = m_LanguageGroups[Plinth::Language::FromCode(language)];
        // The lookup inserts an empty pointer for a language seen for the first time.
        if (!group)
            group = std::make_unique<LanguageGroup>();
        group->objects.push_back(object);
        if (StartScreenIs(id, "Animation"))
            group->animation = object;
        // Keeps the object out of the common list, so its resources are requested only if its
        // language is the chosen one.
        return;
    }
    if (occasion) {
        // The theme is read while the layout is sorted, so a newly saved one takes effect only
        // when the layout is built again.
        std::string saved = SavesHelper::GetCacheString(kOccasionKey);
        if (saved.empty())
            saved = kStartScreenNoOccasion;
        if (saved == kStartScreenDebugOccasion)
            return;
        const bool none = StartScreenIs(occasion, kStartScreenNoOccasion);
        // With "none" saved, the objects marked "none" are the theme and the others go into no
        // list. With "A" saved, those marked "A" are the theme, those marked "none" the default,
        // and those marked "B" are dropped.
        if (saved == kStartScreenNoOccasion) {
            if (none)
                m_ThemeObjects.push_back(object);
        } else if (none) {
            m_DefaultThemeObjects.push_back(object);
        } else if (saved == occasion) {
            m_ThemeObjects.push_back(object);
        }
        return;
    }
    m_CommonObjects.push_back(object);
}

// An occasion without a group, such as None, changes nothing.
void StartScreen::ShowGroup(int32_t occasion, bool shown)
{
    const auto found = m_OccasionGroups.find(occasion);
    if (found == m_OccasionGroups.end())
        return;
    for (IObject* object : found->second.objects)
        object->SetVisible(shown);
    if (Orvane::UI::Control* button = found->second.button) {
        // The smart button's own SetVisible also shows or hides its host object.
        if (auto* smart = dynamic_cast<SmartButton*>(button))
            smart->SetVisible(shown);
        else
            button->SetVisible(shown);
        button->SetEnabled(shown);
    }
}

void StartScreen::SetOccasion(int32_t occasion, bool force)
{
    // Update asks for an occasion on nearly every frame; this keeps an unchanged one from being
    // toggled and logged each time.
    if (occasion == m_Occasion && !force)
        return;
    // Hiding comes first because OtherError and AccountBanned share the web button: in the other
    // order, a change between them would leave it hidden and disabled.
    ShowGroup(m_Occasion, false);
    m_Occasion = occasion;
    ShowGroup(m_Occasion, true);
    const char* name = GetOccasionName(occasion);
    Plinth::Log("StartScreen: shows \"%s\"\n", name ? name : "(none)");
}

void StartScreen::OnActivate()
{
    // Only the objects are hidden; m_Occasion keeps its old value, which is why Activate forces
    // the next SetOccasion.
    for (const auto& entry : m_OccasionGroups)
        ShowGroup(entry.first, false);
    // Each activation gets the full server timeout again.
    m_ConnectTimer = 0.0f;
}

void StartScreen::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    if (m_LayoutRenderer)
        m_LayoutRenderer->SetLayout(GetLayout());
    if (Orvane::UI::Control* web = GetControl(kStartScreenWebButton)) {
        const Orvane::UI::Action* support =
            m_Registry ? m_Registry->FindAction(kStartScreenSupportAction) : nullptr;
        // The button gets a copy of its own, so the registry's action is not shared with it.
        if (support)
            web->SetAction(new Orvane::UI::Action(*support));
        else
            Plinth::Log("StartScreen: no UI action %s for %s\n", kStartScreenSupportAction,
                        kStartScreenWebButton);
    }
    Plinth::Platform::SetSplashFadeDuration(kStartScreenSplashFade);
    Plinth::Platform::SetKeepSplash(false);
    // Forced because m_Occasion may still be Loading from the last time, and an unforced call
    // would then return without showing the group.
    SetOccasion(Loading, true);
    // Every other language's objects are hidden and their animation stopped. If no object has the
    // chosen language, no artwork shows.
    for (const auto& [language, group] : m_LanguageGroups) {
        const bool chosen = language == m_ChosenLanguage;
        for (IObject* object : group->objects)
            object->SetVisible(chosen);
        if (group->animation)
            StartScreenAnimate(group->animation, chosen);
    }
    // The launch storyboard's view is the phone's own; the Linux platform has none, so it is never found
    // loaded there and there is nothing to dismiss.
    m_Tips->CreateTip();
    // The last known id is shown until a session event brings a newer answer.
    const std::string saved = SavesHelper::GetCacheString(kPlayerIdKey);
    if (!saved.empty())
        SetPlayerIdText(saved);
}

void StartScreen::Deactivate(bool fade)
{
    // Makes the next activation wait the whole close delay again.
    m_CloseTimer = 0.0f;
    DisableInput();
    SetState(fade ? StateDeactivating : StateInactive);
}

bool StartScreen::IsEverythingReady() const
{
    const Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    // Without a resource manager the loading counts as complete, and an unfinished product request
    // holds the screen only where payments are possible. m_Ready must be set, since calling an
    // empty std::function throws; Update checks that first.
    return (!resources || resources->IsLoadingComplete()) && m_Ready() &&
           (Store::IsProductRequestFinished() || !Store::CanMakePayments());
}

// Called on every frame without a live session. Code 1029 shows ServerUnderMaintenance; code 0,
// passed when there is no bridge, has no row and shows OtherError.
void StartScreen::ShowSessionError(int32_t code, const std::string& domain)
{
    int32_t occasion = OtherError;
    for (const auto& entry : kStartScreenSessionErrors)
        if (entry.code == code)
            occasion = entry.occasion;
    // The first error's texts stay while "OtherError" shows.
    if (occasion == OtherError && m_Occasion != OtherError)
        SetErrorTextReplacements(this, code, "", domain.c_str());
    // Must follow the test above, which relies on m_Occasion still being the previous occasion.
    SetOccasion(occasion);
}

// The order of the tests is their priority: a wrong clock beats everything, "UpdateRequired" stays until
// the next activation, session errors beat the missing configuration, and closing needs a live session.
bool StartScreen::Update(float dt)
{
    BaseUnit::Update(dt);
    if (IsInactive()) {
        ReleaseResources(true, true);
        return false;
    }
    // While the screen fades out, the message logic rests and the last group stays.
    if (!IsActive())
        return true;
    if (!m_Ready)
        PLINTH_FATAL("StartScreen: no ready check");

    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (bridge && bridge->IsDeviceClockOff()) {
        SetOccasion(WrongTime);
        return true;
    }
    // Set by the version event or by ShowSessionError; without this return the tests below would
    // replace it.
    if (m_Occasion == UpdateRequired)
        return true;
    if (!bridge || !bridge->IsSessionAlive()) {
        ShowSessionError(bridge ? bridge->GetLastErrorCode() : 0,
                         bridge ? bridge->GetLastErrorDomain() : std::string());
        return true;
    }
    const StartScreenConfigState config = ReadStartScreenConfigState();
    // All three flags must be false: a configuration being checked or waiting for a retry may
    // still come, and before the first opened session its absence is no error.
    if (bridge->IsSessionOpenedOnce() && !config.loaded && !config.requested && !config.failed) {
        SetErrorTextReplacements(this, kGameConfigErrorId, "", kGameConfigErrorDomain);
        SetOccasion(OtherError);
        return true;
    }
    // A missing configuration does not hold the screen by itself here, but a running check or a
    // pending retry does, even when everything else is ready.
    if (IsEverythingReady() && !config.requested && !config.failed) {
        m_CloseTimer += dt;
        // With frames of 0.25 s the first ready frame brings the timer to 0.25 and the second to
        // 0.5, which closes the screen.
        if (m_CloseTimer >= kCloseDelay) {
            Plinth::Log("StartScreen: ready for %.1f s, closes\n", kCloseDelay);
            StartFadeOut();
            // Leaves the active state, so the next Update stops before this branch and the fade is
            // started only once.
            Deactivate(true);
        }
        return true;
    }
    if (bridge->IsSessionEstablished()) {
        if (m_Tips->IsTipSet()) {
            SetOccasion(Tip);
            m_Tips->RefreshTipText();
        } else {
            SetOccasion(Loading);
        }
        return true;
    }
    if (bridge->IsConnectingTooLong()) {
        SetOccasion(NoInternet);
        return true;
    }
    // Counts only frames with a live session that is not yet established and not reported as
    // connecting too long. At exactly 20 s Loading still shows; above that, ServerNotResponding.
    m_ConnectTimer += dt;
    SetOccasion(m_ConnectTimer > kServerTimeout ? ServerNotResponding : Loading);
    return true;
}

int32_t StartScreen::HandleEvent(const Orvane::CEvent& event)
{
    constexpr int32_t kPassOn = 3;
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game)
        return kPassOn;
    const char* name = game->GetName();
    // Tested before the activity check, so this event counts in any state of the screen.
    if (StartScreenIs(name, "GAME_VERSION_NOT_SUPPORTED")) {
        SetOccasion(UpdateRequired);
        return kPassOn;
    }
    const bool opened = StartScreenIs(name, "OPEN_SESSION");
    if (!IsActive() || !(opened || StartScreenIs(name, "FAILED_SESSION")))
        return kPassOn;
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    const std::string deviceId = bridge ? bridge->GetDeviceId() : std::string();
    if (opened) {
        const std::string playerId = bridge ? bridge->GetPlayerId() : std::string();
        // Without a player id the device id is shown but not saved, so the last real player id
        // stays in the store.
        if (playerId.empty()) {
            SetPlayerIdText(deviceId);
        } else {
            SetPlayerIdText(playerId);
            SavesHelper::SaveCacheString(kPlayerIdKey, playerId);
        }
    } else {
        // After a failed session the player still sees the last saved id, or the device id if none
        // was ever saved. If both are empty, SetPlayerIdText falls back to kNoIdText.
        const std::string saved = SavesHelper::GetCacheString(kPlayerIdKey);
        SetPlayerIdText(saved.empty() ? deviceId : saved);
    }
    return kPassOn;
}

void StartScreen::SetPlayerIdText(const std::string& text)
{
    if (!m_PlayerIdText)
        return;
    m_PlayerIdText->SetTextSource(
        new Orvane::Layout::CPlainText(StartScreenPlainText(text.empty() ? kNoIdText : text).c_str()));
    m_PlayerIdText->SetVisible(true);
}

// A release must walk the same objects as the request before it, so neither the lists nor
// m_ChosenLanguage may change between the two.
void StartScreen::RequestObjectResources(bool request)
{
    const auto apply = [request](const std::vector<IObject*>& objects) {
        for (IObject* object : objects) {
            if (request)
                object->RequestResources();
            else
                object->ReleaseResources();
        }
    };
    apply(m_CommonObjects);
    apply(m_ThemeObjects);
    // The default look steps in only when no object matched the saved theme.
    if (m_ThemeObjects.empty())
        apply(m_DefaultThemeObjects);
    if (const LanguageGroup* group = GetLanguageGroup(m_ChosenLanguage))
        apply(group->objects);
}

void StartScreen::RequestResources()
{
    // Shown again before its update released it (a deactivation from outside), the screen starts over:
    // a layout that is built twice would bind its controls twice.
    if (GetLayout() && HoldsActivationResources())
        ReleaseResources(false, true);
    // Read before the base call, which may build the layout itself; afterwards the two cases could
    // not be told apart.
    const bool build = !GetLayout();
    // The base builds a layout that was not loaded at Init; one destroyed by a release is built here.
    BaseUnit::RequestResources();
    if (!build)
        return;
    if (!GetLayout())
        CreateLayout();
    if (!GetLayout())
        return;
    // The current language is used only if the layout has objects for it: with groups for "en" and
    // "de" and French as the current language, English is chosen.
    m_ChosenLanguage = Plinth::Language::FromCode(kStartScreenEnglish);
    if (GetLanguageGroup(Plinth::Language::GetCurrent()))
        m_ChosenLanguage = Plinth::Language::GetCurrent();
    RequestObjectResources(true);
    // Lets ReleaseResources give back exactly what was requested here.
    m_ObjectResourcesHeld = true;
    if (Orvane::CResourceManager* manager = GetScene() ? GetScene()->GetManager() : nullptr)
        manager->LoadSyncRequested();
}

void StartScreen::ReleaseResources(bool flush, bool)
{
    // With nothing held, the lists and the layout stay as they are.
    if (!HoldsActivationResources())
        return;
    // Before the flush, which would otherwise keep what these objects hold.
    if (m_ObjectResourcesHeld)
        RequestObjectResources(false);
    m_ObjectResourcesHeld = false;
    // Cleared only after the release above, which walks these lists.
    m_ThemeObjects.clear();
    m_DefaultThemeObjects.clear();
    m_CommonObjects.clear();
    // The renderer, the tips manager and m_PlayerIdText point into the layout, so they are
    // detached before the base destroys it.
    if (m_LayoutRenderer)
        m_LayoutRenderer->SetLayout(nullptr);
    m_Tips->SetTextObject(nullptr);
    m_PlayerIdText = nullptr;
    // The groups point into the layout, so it goes with them whatever the caller asked; the next
    // activation builds it again.
    BaseUnit::ReleaseResources(flush, true);
    // Otherwise the next OnLayoutCreated would add its objects behind pointers into the destroyed
    // layout.
    m_OccasionGroups.clear();
    m_LanguageGroups.clear();
}
}
