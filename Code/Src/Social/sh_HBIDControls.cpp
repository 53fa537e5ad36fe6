// The player-account controls: the connection reward's amounts, the connect operations and the
// profile's signed-in view.
#include "Src/Social/sh_HBIDControls.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Plinth.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/sh_PlayerNameFont.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <string>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::CTextObject;
using Orvane::Layout::IObject;

// Looked up at the top level of the game configuration; its value has to be an object for the
// amounts to be read.
constexpr const char* kRewardKey = "hbidRewardST";
constexpr const char* kObjectId = "UI_ObjectID";

// Truncated; an amount no int holds shows 0 rather than a wrapped one.
int32_t RewardMember(const nlohmann::json& reward, const char* key)
{
    int32_t value = 0;
    Json::ReadInt32(Json::GetOrNull(reward, key), value);
    return value;
}

// Asks for the bridge at each call, so no control keeps a pointer to it. The dereference below
// relies on the fatal error not returning.
Nimbrel_Helper& Bridge()
{
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!bridge)
        PLINTH_FATAL("The player-account controls need the game-service bridge");
    return *bridge;
}

bool IsConnected()
{
    return Bridge().IsLoggedIn(kHarbrookIdProvider);
}

// An object without an id gives an empty string, which can go straight into strcmp and matches
// none of the ids looked for here.
const char* ObjectId(const IObject* object)
{
    const char* id = Orvane::UI::GetStringPropertyValue(object, kObjectId);
    return id ? id : "";
}

void SetShown(IObject* object, bool shown)
{
    if (object)
        object->SetVisible(shown);
}
}

HBIDReward ReadHBIDReward()
{
    HBIDReward reward;
    const nlohmann::json& config = GameData::GetGameConfig();
    // Null means no configuration has been parsed yet. The caller gets zeros with loaded false and
    // has to call again later; nothing here waits for the download.
    if (config.is_null()) {
        if (DLC_Helper* content = DLC_Helper::GetInstance())
            content->CheckDownloadParseGameConfig();
        return reward;
    }
    // Set before the reward is looked up: a configuration without a usable reward object still
    // counts as loaded, with zero amounts, so HBIDSlider stops asking.
    reward.loaded = true;
    const auto found = config.is_object() ? config.find(kRewardKey) : config.end();
    if (!config.is_object() || found == config.end() || !found->is_object())
        return reward;
    reward.coins = RewardMember(*found, "coins");
    reward.gems = RewardMember(*found, "gems");
    reward.fuel = RewardMember(*found, "fuel");
    return reward;
}

// Called for every object of a layout; an id that matches none of the three changes nothing. With
// the slider's ids, "GemsValue" selects the gems member. A matching object that is not a text
// leaves null there, which Show skips, and a later object with the same id replaces the earlier
// one.
void HBIDRewardTexts::Bind(IObject* object, const char* coinsId, const char* gemsId, const char* fuelId)
{
    const char* id = ObjectId(object);
    CTextObject** slot = std::strcmp(id, coinsId) == 0  ? &coins
                         : std::strcmp(id, gemsId) == 0 ? &gems
                         : std::strcmp(id, fuelId) == 0 ? &fuel
                                                        : nullptr;
    if (slot)
        *slot = dynamic_cast<CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}

void HBIDRewardTexts::Show(const HBIDReward& reward) const
{
    const std::pair<CTextObject*, int32_t> amounts[] = {
        {coins, reward.coins}, {gems, reward.gems}, {fuel, reward.fuel}};
    for (const auto& [text, amount] : amounts)
        if (text)
            TextHelper::UpdateTextWithString(text, TextHelper::GetNumberPlacementText(amount).c_str());
}

HBIDButton::HBIDButton() = default;
HBIDButton::~HBIDButton() = default;

void HBIDButton::Reset()
{
    // Its notification parts stay hidden: the flag is never set.
    SetNotificationVisible(false);
    SmartButton::Reset();
    // Read again at every Reset, so zeros shown before the configuration arrived are replaced by
    // the next Reset after it.
    m_Texts.Show(ReadHBIDReward());
}

void HBIDButton::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                    Orvane::UI::Registry* registry)
{
    SmartButton::OnObjectRegistered(object, inputIds, registry);
    // The button's layout uses these short ids, while the slider and the popup use "CoinsValue",
    // "GemsValue" and "FuelValue".
    m_Texts.Bind(object, "coins", "gems", "fuel");
}

void HBIDButton::OnLayoutAttached()
{
    // An action the layout supplied is kept, because its parameters tell Connect whether to hide
    // the top unit and with which fade. Only its callable is replaced.
    if (!GetAction())
        SetAction(new Orvane::UI::Action);
    const Orvane::FunctionMember<void, HBIDButton, Orvane::UI::ActionParameters*> connect(
        this, &HBIDButton::Connect);
    GetAction()->SetCallable(&connect);
}

// Hiding the top unit depends on the parameters alone, so it also happens when the player is
// already connected. The login is requested after that, and only while not connected.
void HBIDButton::Connect(Orvane::UI::ActionParameters* parameters)
{
    if (parameters && parameters->GetDeactivateParent())
        if (DialogManager* dialogs = DialogManager::GetInstance())
            dialogs->HideTopUnit(parameters->GetFade());
    if (!IsConnected())
        Bridge().ToggleLogin(kHarbrookIdProvider);
}

HBIDSlider::HBIDSlider()
{
    AddAction("ToggleHBID", this, &HBIDSlider::ToggleHBID);
}

void HBIDSlider::Reset()
{
    SliderObject::Reset();
    // Once the texts were filled from a loaded configuration they are left alone: a later change
    // of the amounts is not shown, and a text bound after that point is not filled by Reset.
    if (m_Filled)
        return;
    const HBIDReward reward = ReadHBIDReward();
    m_Texts.Show(reward);
    m_Filled = reward.loaded;
}

void HBIDSlider::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                    Orvane::UI::Registry* registry)
{
    SliderObject::OnObjectRegistered(object, inputIds, registry);
    m_Texts.Bind(object, "CoinsValue", "GemsValue", "FuelValue");
}

void HBIDSlider::ToggleHBID(Orvane::UI::ActionParameters*)
{
    // Leaves before the event is built, so a press while connected is neither reported nor passed
    // to the bridge.
    if (IsConnected())
        return;
    nlohmann::json event = {{"event_type", "ui"}, {"event_name", "button_press"}, {"button_id", "OKButton"}};
    const DialogManager* dialogs = DialogManager::GetInstance();
    // Without a dialog manager or a top unit the event still goes out, just without the two screen
    // fields.
    if (const BaseUnit* top = dialogs ? dialogs->GetTopUnit() : nullptr) {
        event["screen_type"] = top->IsPopup() ? "POPUP" : "GENERAL";
        event["screen_id"] = top->GetId();
    }
    // Sent before the login is requested, so the event describes the screen the button was pressed
    // on.
    EventHelper::SendExternalEventV2(event);
    Bridge().ToggleLogin(kHarbrookIdProvider);
}

HBIDPopup::HBIDPopup()
{
    AddAction("Submit", this, &HBIDPopup::Submit);
}

void HBIDPopup::OnLayoutCreated()
{
    BaseUnit::OnLayoutCreated();
    // The old pointers belong to the previous layout. Clearing them keeps Show from writing to an
    // object the new layout does not have.
    m_Texts = {};
    const Orvane::Layout::CLayout2D* layout = GetLayout();
    for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i)
        m_Texts.Bind(layout->GetObject(static_cast<int>(i)), "CoinsValue", "GemsValue", "FuelValue");
}

// The amounts are written only here. If the configuration arrives while the popup is open, they
// appear at the next activation.
void HBIDPopup::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    m_Texts.Show(ReadHBIDReward());
}

// The popup closes in either state and does not wait for the outcome of the login.
void HBIDPopup::Submit(Orvane::UI::ActionParameters*)
{
    if (!IsConnected())
        Bridge().ToggleLogin(kHarbrookIdProvider);
    OnBack();
}

HBIDProfile::HBIDProfile() : EventHandler("HBIDProfile")
{
    AddAction("Submit", this, &HBIDProfile::Submit);
    // CreateEmpty runs this constructor too, so every copy of the list item registers and
    // subscribes for itself, and its destructor has to unregister it.
    RegisterAsEventHandler();
    SubscribeToEvent(kProfileUpdatedEvent);
    // Taken once. If there is no profile manager at this moment, Refresh keeps the name and e-mail
    // hidden for the life of this item.
    m_Profiles = ProfileManager::GetInstance();
}

HBIDProfile::~HBIDProfile()
{
    UnregisterAsEventHandler();
}

void HBIDProfile::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                     Orvane::UI::Registry* registry)
{
    SliderObject::OnObjectRegistered(object, inputIds, registry);
    const char* id = ObjectId(object);
    // Parts that are only shown or hidden are stored as plain objects through this table. The name
    // and e-mail are handled separately below because they must be text objects prepared for
    // substitution.
    const std::pair<const char*, IObject**> slots[] = {
        {"SignIn", &m_SignIn},         {"SignOut", &m_SignOut},
        {"PlayerIcon", &m_PlayerIcon}, {"DescriptionSimple", &m_DescriptionSimple},
        {"InfoButton", &m_InfoButton},
    };
    for (const auto& [name, slot] : slots)
        if (std::strcmp(id, name) == 0)
            *slot = object;
    if (std::strcmp(id, "PlayerName") == 0)
        m_PlayerName = dynamic_cast<CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
    else if (std::strcmp(id, "PlayerEmail") == 0)
        m_PlayerEmail = dynamic_cast<CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}

void HBIDProfile::OnLayoutAttached()
{
    Refresh();
}

int32_t HBIDProfile::HandleEvent(const Orvane::CEvent& event)
{
    const auto* game = dynamic_cast<const Event*>(&event);
    if (game && std::strcmp(game->GetName(), kProfileUpdatedEvent) == 0)
        Refresh();
    // The base handler gets every event, including the one handled above, and its result is what
    // is returned.
    return EventHandler::HandleEvent(event);
}

void HBIDProfile::Refresh()
{
    // An update that arrives while the item is hidden is dropped, not remembered; the texts catch
    // up at the next Refresh that finds it visible.
    if (!IsVisible())
        return;
    const bool connected = IsConnected();
    SetShown(m_SignIn, !connected);
    SetShown(m_SignOut, connected);
    // Name and e-mail start hidden and are shown again only at the end, after both were written,
    // so a former player's data does not stay visible once the connection is gone.
    SetShown(m_PlayerName, false);
    SetShown(m_PlayerEmail, false);
    SetShown(m_PlayerIcon, true);
    SetShown(m_InfoButton, true);
    SetShown(m_DescriptionSimple, !connected);
    // All or nothing: if one of the two texts or the profile manager is missing, both lines stay
    // hidden, although the sign-out part is already shown.
    if (!connected || !m_Profiles || !m_PlayerName || !m_PlayerEmail)
        return;
    ShowPlayerNameText(m_PlayerName, MakePlayerNameText(m_Profiles->GetNick()));
    ShowPlayerNameText(m_PlayerEmail, MakePlayerNameText(m_Profiles->GetLastConnectionName()));
    m_PlayerName->SetVisible(true);
    m_PlayerEmail->SetVisible(true);
}

void HBIDProfile::Submit(Orvane::UI::ActionParameters* parameters)
{
    const char* argument = parameters ? parameters->GetArguments() : "";
    // Unlike the offering controls, this does not check the connection first, so the press reaches
    // the bridge while connected too. Null parameters give an empty argument, which matches
    // neither branch.
    if (std::strcmp(argument, "Login") == 0)
        Bridge().ToggleLogin(kHarbrookIdProvider);
    else if (std::strcmp(argument, "OpenFAQ") == 0)
        Bridge().PresentAccountView();
}
}
