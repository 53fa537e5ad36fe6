// The options screen.
#include "Src/UI/Units/sh_Options.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/CString.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Profile/sh_PlayerProfileAvatarSelector.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Social/sh_HBIDControls.h"
#include "Src/Sound/sh_MusicLoader.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/Utilities/sh_Decimal.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <cstring>
#include <map>
#include <string>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::PhraseText;
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::CTextObject;
using Orvane::Layout::IObject;

// The options screen binds layout objects and controls once in InitSpecific, then fills them each
// time it is activated and again when events or the profile listener report a change. Switches for
// camera movement, effects and music go through one setter each, which swaps the button pair,
// applies the value and stores it in the saves. Account rows pair a provider id with layout parts
// and callables into the game-services bridge, and UpdateAccountRows decides which rows show by
// the login mode. The layout pointers may be null when a layout lacks the object, so their users
// test them first. Init must clear the old pointers before the base class loads another layout.
constexpr int32_t kOptionsLanguageChanged = 4;
// HandleEvent returns this on each of its paths, whether or not it acted on the event.
constexpr int32_t kOptionsEventContinues = 3;
constexpr int32_t kHarbrookProvider = 8;
constexpr int32_t kFacebookProvider = 2;
constexpr int32_t kGameCenterProvider = 3;
constexpr int32_t kAppleProvider = 4;
constexpr int32_t kGooglePlayProvider = 5;
// When the unit of this name closes, HandleEvent redraws the profile, since the avatar may have
// changed there.
constexpr const char* kAvatarSelectionUnit = "PlayerProfileAvatarSelection";
constexpr const char* kCurrentAvatarTag = "option-avatar";

// One account row as the layout knows it. InitSpecific builds a row from each entry, then attaches
// the objects whose "NimbrelIdentifier" equals the key.
struct OptionsRowKind
{
    const char* key;
    // The id handed to the bridge, and the one FindRow and the "ToggleLogin" action's argument are
    // matched against.
    int32_t providerId;
    const char* button;
};
constexpr OptionsRowKind kOptionsRowKinds[] = {
    {"Harbrook", kHarbrookProvider, "ButtonHBID"},        {"Facebook", kFacebookProvider, "ButtonFB"},
    {"GameCenter", kGameCenterProvider, "ButtonGC"},      {"Apple", kAppleProvider, "ButtonApple"},
    {"GooglePlay", kGooglePlayProvider, "ButtonAndroid"},
};

// Game events subscribed to by name. HandleEvent compares the same strings, so a name added here
// also needs a branch there to have an effect.
constexpr const char* kOptionsSubscriptions[] = {
    "FBStatusChanged", "FbUserNameChanged", "OPEN_SESSION", "ACTIVATE_APP", "Nimbrel_PlayerProfileUpdated",
    "DeactivatedUnit",
};

// Gives null for an object of another type, so a layout that uses the id on a non-text object
// leaves the field empty instead of being cast wrongly.
CTextObject* AsText(IObject* object)
{
    return object && object->GetTypeID() == IObject::TypeText ? static_cast<CTextObject*>(object) : nullptr;
}

void SetObjectVisible(IObject* object, bool visible)
{
    if (object)
        object->SetVisible(visible);
}

// The row part that the object's "OptionsIDParts" names; null for an unknown part.
IObject** OptionsRowPart(Options::AccountRow& row, const char* part)
{
    // Maps each property value to a member pointer, so one loop can return the address of the
    // matching field in whichever row is passed. The comparison is case-sensitive and needs a
    // non-null part, which InitSpecific checks before calling.
    const struct
    {
        const char* name;
        IObject* Options::AccountRow::*member;
    } parts[] = {
        {"Icon", &Options::AccountRow::icon},
        {"IconName", &Options::AccountRow::iconName},
        {"NotConnected", &Options::AccountRow::notConnected},
        {"PlayerName", &Options::AccountRow::playerName},
        {"PlayerNameFrame", &Options::AccountRow::playerNameFrame},
        {"SignOut", &Options::AccountRow::signOut},
        {"SignIn", &Options::AccountRow::signIn},
    };
    for (const auto& entry : parts)
        if (std::strcmp(entry.name, part) == 0)
            return &(row.*entry.member);
    return nullptr;
}

MusicLoader* OptionsMusicLoader()
{
    GameContext* context = GameContext::GetInstance();
    return context ? context->GetMusicLoader() : nullptr;
}

// The rows ask the game-services bridge, whichever is installed when they are asked.
std::unique_ptr<Options::AccountRow> MakeOptionsRow(int32_t providerId, Orvane::UI::Control* button)
{
    auto row = std::make_unique<Options::AccountRow>();
    row->providerId = providerId;
    row->button = button;
    // The callables capture only the id, not the row or the bridge, so they stay valid when the
    // row moves between containers. Without a bridge the row counts as signed out, its name is
    // empty and toggling does nothing.
    row->isLoggedIn = [providerId] {
        Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
        return bridge && bridge->IsLoggedIn(providerId);
    };
    row->toggle = [providerId] {
        if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
            bridge->ToggleLogin(providerId);
    };
    row->name = [providerId] {
        Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
        return bridge ? bridge->GetProviderName(providerId) : std::string();
    };
    row->refresh = [providerId] {
        if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
            bridge->RunProviderResumeHook(providerId);
    };
    return row;
}
}

// Action names are tied to methods here, before a layout is loaded. The manager pointers are
// fetched once and may be null, which the methods using them check. Subscriptions follow the
// registration as an event handler and last for the object's lifetime, so HandleEvent filters by
// IsActive itself.
Options::Options() : EventHandler(kHandlerName)
{
    AddAction("Submit", this, &Options::SubmitSupportInfo);
    AddAction("ToggleHBID", this, &Options::ToggleHbidLogin);
    AddAction("ToggleLogin", this, &Options::ToggleLogin);
    AddAction("CameraMovementEnable", this, &Options::CameraMovementEnable);
    AddAction("CameraMovementDisable", this, &Options::CameraMovementDisable);
    AddAction("SoundEffectsEnable", this, &Options::SoundEffectsEnable);
    AddAction("SoundEffectsDisable", this, &Options::SoundEffectsDisable);
    AddAction("MusicEffectsEnable", this, &Options::MusicEffectsEnable);
    AddAction("MusicEffectsDisable", this, &Options::MusicEffectsDisable);
    m_ServerManager = ServerManager::GetInstance();
    m_ProfileManager = ProfileManager::GetInstance();
    if (m_ProfileManager)
        m_ProfileListener = m_ProfileManager->AddListener(
            Orvane::FunctionMember<void, Options>(this, &Options::UpdateProfileView));
    RegisterAsEventHandler();
    SubscribeToEventId(kOptionsLanguageChanged);
    for (const char* name : kOptionsSubscriptions)
        SubscribeToEvent(name);
}

Options::~Options()
{
    // Unregistering comes first so that no event can reach UpdateAccountRows while the rows are
    // being destroyed.
    UnregisterAsEventHandler();
    m_Rows.clear();
}

// The order matters: the old layout's pointers are dropped before the base class loads the new
// one, and InitSpecific needs the loaded layout and its controls.
void Options::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                   Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    ForgetLayout();
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
    InitSpecific();
}

void Options::ForgetLayout()
{
    m_LanguageButton = nullptr;
    m_VersionText = nullptr;
    m_VersionPhrase = nullptr;
    m_DeviceIdText = nullptr;
    m_LanguageNameText = nullptr;
    m_GearsAnim = nullptr;
    m_PlayerNameText = nullptr;
    m_PlayerName = PlayerNameText();
    m_CurrentAvatar = nullptr;
    m_AccountProfile = nullptr;
    m_Rows.clear();
}

void Options::InitSpecific()
{
    m_Rows.clear();
    // Rows are keyed by name while the layout is walked, so that each object finds its row by
    // "NimbrelIdentifier". A row whose button is absent is still made, with a null button.
    std::map<std::string, std::unique_ptr<AccountRow>> rows;
    for (const OptionsRowKind& kind : kOptionsRowKinds)
        rows[kind.key] = MakeOptionsRow(kind.providerId, GetControl(kind.button));

    if (Orvane::Layout::CLayout2D* layout = GetLayout()) {
        for (int index = 0; index < static_cast<int>(layout->GetObjectCount()); ++index) {
            IObject* object = layout->GetObject(index);
            const char* key = object->GetStringPropertyValue("NimbrelIdentifier");
            const char* partName = object->GetStringPropertyValue("OptionsIDParts");
            // An object counts as a row part only with both properties. For example, "Facebook"
            // with "SignIn" lands in the Facebook row's signIn field. An unknown key or part is
            // ignored, and a later duplicate replaces the earlier object. The id checks below run
            // regardless, so one object can serve both purposes.
            if (key && partName) {
                auto found = rows.find(key);
                IObject** part = found != rows.end() ? OptionsRowPart(*found->second, partName) : nullptr;
                if (part) {
                    *part = object;
                    // These two belong to the signed-in state, so they stay hidden until
                    // ShowAccountRow has asked for the login state.
                    if (std::strcmp(partName, "PlayerName") == 0 || std::strcmp(partName, "SignOut") == 0)
                        object->SetVisible(false);
                }
            }
            const char* id = object->GetStringPropertyValue("UI_ObjectID");
            if (!id)
                continue;
            if (std::strcmp(id, "VersionId") == 0) {
                m_VersionText = AsText(TextHelper::CastTextObjectAndPrepare(object));
                Orvane::Layout::ITextSource* source =
                    m_VersionText ? m_VersionText->GetTextSource() : nullptr;
                // Only a user text source is treated as a PhraseText. With another kind the phrase
                // stays null and SetVersionText leaves the laid-out text alone.
                m_VersionPhrase = source && source->GetTypeID() == Orvane::Layout::ITextSource::TypeUser
                                      ? static_cast<PhraseText*>(source)
                                      : nullptr;
                // Reuses the language-change path to write the version at once. The language name
                // is written too if its object came earlier in the layout; otherwise the null
                // check skips it and Activate fills it later.
                HandleEvent(Orvane::CEvent(kOptionsLanguageChanged));
            } else if (std::strcmp(id, "DeviceId") == 0) {
                m_DeviceIdText = AsText(object);
            } else if (std::strcmp(id, "LanguageName") == 0) {
                m_LanguageNameText = AsText(TextHelper::CastTextObjectAndPrepare(object));
            } else if (std::strcmp(id, "GearsAnim") == 0) {
                m_GearsAnim = object->GetTypeID() == IObject::TypeSpineAnim
                                  ? static_cast<Orvane::Layout::CSpineAnimObject*>(object)
                                  : nullptr;
            } else if (std::strcmp(id, "PlayerName") == 0) {
                m_PlayerNameText = AsText(TextHelper::CastTextObjectAndPrepare(object));
            }
        }
    }
    m_AccountProfile = GetControl("HBIDProfile");
    // The rows move over only after the walk, which still needs the lookup by key. They arrive in
    // key order: Apple, Facebook, GameCenter, GooglePlay, Harbrook. Nothing here depends on that
    // order, as FindRow searches by provider id.
    for (auto& entry : rows)
        m_Rows.push_back(std::move(entry.second));
    m_LanguageButton = GetControl("LangSelectButton");
    // A control of another class gives null, and the avatar is then skipped here and in
    // UpdateProfileView.
    m_CurrentAvatar = dynamic_cast<PlayerProfileAvatarSelector*>(GetControl("CurrentAvatar"));
    if (m_CurrentAvatar) {
        m_CurrentAvatar->SetTag(kCurrentAvatarTag);
        // Here the avatar is the button that opens the profile screen.
        m_CurrentAvatar->SetEnabled(true);
    }
}

bool Options::IsOnTop() const
{
    const DialogManager* dialogs = DialogManager::GetInstance();
    return dialogs && dialogs->GetTopUnit() == this;
}

bool Options::ProcessInput(Orvane::CMappedInput& input)
{
    // While another unit is on top, such as the popup SubmitSupportInfo opens, input is refused
    // before the base class can pass it to the controls.
    if (!IsInputEnabled() || !IsOnTop())
        return false;
    return BaseUnit::ProcessInput(input);
}

// The texts are rewritten on every activation because the language, player id or profile may have
// changed since the last one.
void Options::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    SetVersionText();
    ShowPlayerId();
    ShowLanguageName();
    UpdateProfileView();
    // The setters are fed the saved values, which brings the button pairs and the sound in line
    // with the saves. They also write back: any non-zero volume counts as on, so a stored 0.4
    // becomes 1.0.
    SetCameraMovement(SavesHelper::IsCameraMovementEnabled());
    SetSoundEffects(SavesHelper::GetSoundVolume() != 0.0f);
    SetMusic(SavesHelper::GetMusicVolume() != 0.0f);
}

void Options::OnActivate()
{
    BaseUnit::OnActivate();
    if (m_LanguageButton) {
        const GameConfigs* configs = GameConfigs::GetInstance();
        // With one language there is nothing to choose, so the button is enabled only from two
        // upwards, and stays disabled without configs.
        m_LanguageButton->SetEnabled(configs && configs->GetAvailableLanguages().size() > 1);
        m_LanguageButton->Reset();
    }
    if (Orvane::CSpineAnimation* gears = m_GearsAnim ? m_GearsAnim->GetAnimation() : nullptr) {
        // The first frame of "Start" is posed at once so the gears do not show another pose during
        // the "AutoplayDelay" wait. "Start" then plays once, and "Loop" repeats after it if the
        // animation has one.
        gears->ApplyAnimationAtProgress("Start", 0.0f);
        gears->AddAnimation("Start", false, 0, m_GearsAnim->GetFloatPropertyValue("AutoplayDelay"));
        if (gears->DoesAnimationExist("Loop"))
            gears->AddAnimation("Loop", true, 0, 0.0f);
    }
    UpdateAccountRows();
}

void Options::Deactivate(bool fade)
{
    // The saves are marked dirty on every close, whether or not a setting was changed.
    if (SavesHelper* saves = SavesHelper::GetInstance())
        saves->SetDirty(true);
    if (m_GearsAnim)
        m_GearsAnim->AnimationStop();
    BaseUnit::Deactivate(fade);
}

int32_t Options::HandleEvent(const Orvane::CEvent& event)
{
    const uint32_t type = event.GetType();
    // Handled before the IsActive test, so the version and language name follow a language change
    // even while the screen is closed.
    if (type == kOptionsLanguageChanged) {
        SetVersionText();
        ShowLanguageName();
        return kOptionsEventContinues;
    }
    // The id range must be tested before the cast below: only events from kFirstGameId upwards are
    // treated as the game's Event, which carries a name and arguments. A closed screen can skip
    // them because Activate and OnActivate refresh the same things.
    if (type < static_cast<uint32_t>(EventHelper::kFirstGameId) || !IsActive())
        return kOptionsEventContinues;
    const auto& game = static_cast<const Event&>(event);
    const std::string name = game.GetName();
    if (name == "FBStatusChanged" || name == "FbUserNameChanged" || name == "ACTIVATE_APP" ||
        name == "Nimbrel_PlayerProfileUpdated")
        UpdateAccountRows();
    else if (name == "OPEN_SESSION")
        ShowPlayerId();
    else if (name == "DeactivatedUnit" &&
             std::strcmp(game.GetArg<const char*>("Name"), kAvatarSelectionUnit) == 0)
        UpdateProfileView();
    return kOptionsEventContinues;
}

// Builds both control ids from the prefix: "SoundButton" with on true shows "SoundButtonOn" and
// hides "SoundButtonOff". The hidden one is also disabled, so that it cannot take a tap meant for
// its twin.
void Options::ShowSwitch(const char* prefix, bool on)
{
    const std::string base = prefix;
    if (Orvane::UI::Control* shown = GetControl((base + (on ? "On" : "Off")).c_str())) {
        shown->SetVisible(true);
        shown->SetEnabled(true);
    }
    if (Orvane::UI::Control* hidden = GetControl((base + (on ? "Off" : "On")).c_str())) {
        hidden->SetVisible(false);
        hidden->SetEnabled(false);
    }
}

void Options::SetCameraMovement(bool on)
{
    ShowSwitch("CameraMovementButton", on);
    SavesHelper::SetCameraMovementEnabled(on);
    if (SavesHelper* saves = SavesHelper::GetInstance())
        saves->SetDirty(true);
}

// The sound module's master volume is its controller's voice group 0, where the sound effects play.
void Options::SetSoundEffects(bool on)
{
    ShowSwitch("SoundButton", on);
    const float volume = on ? 1.0f : 0.0f;
    if (Orvane::CSoundModule* sound = Orvane::CSoundModule::GetInstance())
        sound->SetMasterVolume(volume);
    SavesHelper::SetSoundVolume(volume);
}

// The value is saved even when there is no music loader to apply it to.
void Options::SetMusic(bool on)
{
    ShowSwitch("MusicButton", on);
    const float volume = on ? 1.0f : 0.0f;
    if (MusicLoader* music = OptionsMusicLoader())
        music->SetUserVolume(volume);
    SavesHelper::SetMusicVolume(volume);
}

void Options::ToggleHbidLogin(Orvane::UI::ActionParameters*)
{
    ToggleAccountRow(kHarbrookProvider);
}

// The provider comes from the action's argument text: "5" toggles the Google Play row. Text that
// does not parse, including the empty text used for null parameters, is logged and toggles
// nothing.
void Options::ToggleLogin(Orvane::UI::ActionParameters* parameters)
{
    const std::string arguments = parameters ? parameters->GetArguments() : "";
    int32_t providerId = 0;
    if (!ReadWholeDecimal(arguments, providerId)) {
        Plinth::Log("Options: ToggleLogin needs a provider id, not \"%s\"\n", arguments.c_str());
        return;
    }
    ToggleAccountRow(providerId);
}

void Options::ToggleAccountRow(int32_t providerId)
{
    // An id without a row, such as 7, is ignored. The refresh shows whatever login state the
    // bridge reports right after the toggle; a sign-in that completes later reaches the row
    // through the subscribed events.
    if (AccountRow* row = FindRowMutable(providerId)) {
        row->toggle();
        RefreshAccountRow(*row);
    }
}

std::string Options::BuildSupportText() const
{
    std::string text = GetAppDisplayName().CStr();
    const std::string playerId = m_ServerManager ? m_ServerManager->GetPlayerId() : std::string();
    // The version is copied from the text on screen, so it matches what the player sees, and is
    // left blank when the layout has no version text.
    const char* version = m_VersionText ? m_VersionText->GetText() : nullptr;
    const GameData* data = GameData::GetInstance();
    const std::string summary = data ? data->GetSupportSummary() : std::string();
    text += CString::Format("\nDEVICE ID: %s", ServerManager::GetDeviceId().c_str()).CStr();
    text += CString::Format("\nPLAYER ID: %s", playerId.c_str()).CStr();
    text += CString::Format("\nVERSION: %s", version ? version : "").CStr();
    text += CString::Format("\nOS VERSION: %s", GetSystemVersion().CStr()).CStr();
    text += CString::Format("\n%s", GetDeviceModel().CStr()).CStr();
    text += CString::Format("\nDATA: %s", summary.c_str()).CStr();
    return text;
}

void Options::SubmitSupportInfo(Orvane::UI::ActionParameters* parameters)
{
    // The text goes to the clipboard before the parameters are checked, so the copy happens even
    // when no popup can be shown.
    SetPasteboardString(BuildSupportText().c_str());
    if (!parameters)
        return;
    Orvane::UI::ActionParameters popup(*parameters);
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->ShowUnit(&popup);
}

const Options::AccountRow* Options::FindRow(int32_t providerId) const
{
    for (const auto& row : m_Rows)
        if (row->providerId == providerId)
            return row.get();
    return nullptr;
}

Options::AccountRow* Options::FindRowMutable(int32_t providerId)
{
    // Dropping const is valid because the rows are created non-const and m_Rows owns them through
    // pointers to non-const.
    return const_cast<AccountRow*>(FindRow(providerId));
}

void Options::ShowAccountRow(AccountRow& row, bool shown)
{
    // The login state picks between two sets of parts: sign-in and "not connected" when signed
    // out, sign-out and player name when signed in. With shown false both sets are hidden, along
    // with the icon, frame and button.
    const bool loggedIn = row.isLoggedIn();
    SetObjectVisible(row.icon, shown);
    SetObjectVisible(row.iconName, shown);
    SetObjectVisible(row.playerNameFrame, shown);
    SetObjectVisible(row.signIn, shown && !loggedIn);
    SetObjectVisible(row.notConnected, shown && !loggedIn);
    SetObjectVisible(row.signOut, shown && loggedIn);
    SetObjectVisible(row.playerName, shown && loggedIn);
    if (row.button) {
        row.button->SetVisible(shown);
        row.button->SetEnabled(shown);
    }
}

void Options::RefreshAccountRow(AccountRow& row)
{
    ShowAccountRow(row, true);
    // A signed-out row has its name hidden by the call above, so there is no text to write.
    if (!row.isLoggedIn())
        return;
    std::string name = row.name();
    std::vector<uint32_t> codePoints = TextHelper::Utf8ToCodePoints(name);
    // Length is counted in code points, not bytes, so a multi-byte character is never split. Three
    // places are kept for the dots: were the limit 20, a name of 25 would keep 17 and end up at
    // exactly 20, while a name of 20 would stay whole.
    if (codePoints.size() > kMaxShownNameLength) {
        codePoints.resize(kMaxShownNameLength - 3);
        name = TextHelper::CodePointsToUtf8(codePoints) + "...";
    }
    // The name is passed as an argument to "%s", so a percent sign in it is not read as a format.
    if (CTextObject* text = AsText(row.playerName))
        TextHelper::SetPlainText(text, "%s", name.c_str());
}

void Options::UpdateAccountRows()
{
    const GameData* data = GameData::GetInstance();
    // Missing game data counts as the non-legacy mode, in which the profile control replaces the
    // rows.
    const bool legacy = data && data->IsLegacyLogin();
    if (m_AccountProfile) {
        m_AccountProfile->SetVisible(!legacy);
        if (auto* profile = dynamic_cast<HBIDProfile*>(m_AccountProfile))
            profile->Refresh();
    }
    AccountRow* harbrook = FindRowMutable(kHarbrookProvider);
    AccountRow* facebook = FindRowMutable(kFacebookProvider);
    AccountRow* gameCenter = FindRowMutable(kGameCenterProvider);
    AccountRow* apple = FindRowMutable(kAppleProvider);
    AccountRow* googlePlay = FindRowMutable(kGooglePlayProvider);
    auto show = [this](AccountRow* row, bool shown) {
        if (row)
            ShowAccountRow(*row, shown);
    };
    if (legacy) {
        show(googlePlay, false);
        // A signed-in Apple account takes the Game Center row off the screen. Otherwise Game
        // Center is shown, with its name rewritten if it is signed in, and Apple appears only
        // where the platform offers it.
        if (apple && apple->isLoggedIn()) {
            show(harbrook, true);
            show(facebook, true);
            show(gameCenter, false);
            RefreshAccountRow(*apple);
        } else {
            const bool gameCenterIn = gameCenter && gameCenter->isLoggedIn();
            show(harbrook, true);
            show(facebook, true);
            // Hidden, not just left as laid out, where sign-in is not available: a hidden button
            // would still take the tap.
            show(apple, Nimbrel::Utils::Utils::IsLoginWithAppleAvailable());
            if (gameCenterIn)
                RefreshAccountRow(*gameCenter);
            else
                show(gameCenter, true);
        }
    } else {
        // The providers in use are 2, 3, 4, 5 and 8, so this range covers every row built from the
        // table and hides them all, buttons included.
        for (auto& row : m_Rows)
            if (row->providerId >= 0 && row->providerId <= 9)
                ShowAccountRow(*row, false);
    }
    UpdateProfileView();
}

void Options::SetVersionText()
{
    if (!m_VersionPhrase)
        return;
    // Gives the short version with the build number in brackets, for example "1.2.0(345)".
    const CString version = CString::Format("%s(%d)", GetShortVersionString().CStr(), GetBuildNumber());
    m_VersionPhrase->SetString(version.CStr());
}

// The layout's "DeviceId" text receives the player id, not the device id; the device id appears
// only in the support text.
void Options::ShowPlayerId()
{
    if (!m_DeviceIdText)
        return;
    const std::string playerId = m_ServerManager ? m_ServerManager->GetPlayerId() : std::string();
    TextHelper::SetPlainText(m_DeviceIdText, "%s", playerId.c_str());
}

void Options::ShowLanguageName()
{
    if (!m_LanguageNameText)
        return;
    // Stays default-constructed when the configs are missing or do not list the saved language,
    // and the lookup then runs on that entry's phrase.
    GameConfigs::Language entry;
    if (const GameConfigs* configs = GameConfigs::GetInstance()) {
        const auto languages = configs->GetAvailableLanguages();
        const auto found = languages.find(SavesHelper::GetLanguage());
        if (found != languages.end())
            entry = found->second;
    }
    const std::string phraseId = TextHelper::ToUpper(entry.phrase.c_str());
    const CString text = TextHelper::GetPhraseText(phraseId.c_str(), 0);
    // If the phrase has no text, its upper-cased id is shown instead, so a phrase "lang_xx" would
    // appear as "LANG_XX".
    const char* shown = text.CStr() && *text.CStr() ? text.CStr() : phraseId.c_str();
    TextHelper::UpdateTextWithString(m_LanguageNameText, shown);
    ShowPlayerId();
}

void Options::UpdateProfileView()
{
    if (!m_ProfileManager)
        return;
    const std::string name = TextHelper::CodePointsToUtf8(m_ProfileManager->GetName());
    // An empty profile name leaves the previous text in place instead of blanking it. The avatar
    // below is updated either way.
    if (m_PlayerNameText && !name.empty()) {
        m_PlayerName = MakePlayerNameText(name);
        ShowPlayerNameText(m_PlayerNameText, m_PlayerName);
    }
    if (m_CurrentAvatar)
        m_CurrentAvatar->SetAvatar(m_ProfileManager->GetAvatar());
}
}
