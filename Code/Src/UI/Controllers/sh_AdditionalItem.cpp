// The additional item of the item upgrade dialog: its objects and buttons, the price looks, the video
// option, the panel and the side it opens to, and the item's own picture container.
#include "Src/UI/Controllers/sh_AdditionalItem.h"

#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/UI/Controllers/sh_NestedControl.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/Upgrades/sh_VideoUpgradeManager.h"
#include "Src/sh_GameContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::CTextObject;
using Orvane::Layout::IObject;

constexpr const char* kAdditionalItemObjectId = "UI_ObjectID";
constexpr const char* kAdditionalItemWatchButtonId = "WatchAddButton";
constexpr const char* kAdditionalItemFrameId = "AdditionalItemFrame";
// The names of the states 5 to 9, in the order of their ids.
constexpr const char* kAdditionalItemStateNames[] = {"Coins", "Gems", "CoinsGems", "Collapsed", "Expanded"};

// Gives the log's "%s" a text in every case, as a null host or a null path would be invalid there.
const char* AdditionalItemPath(const IObject* host)
{
    return host && host->GetFullPath() ? host->GetFullPath() : "(no host)";
}

// Accepts null, because a layout may lack any of the objects the item knows; the callers then need
// no test of their own.
void AdditionalItemShow(IObject* object, bool visible)
{
    if (object)
        object->SetVisible(visible);
}

// Visibility and the enabled flag are separate, and hiding a button alone leaves it enabled.
// Callers therefore pass both.
void AdditionalItemShowButton(Orvane::UI::Control* button, bool visible, bool enabled)
{
    if (!button)
        return;
    button->SetVisible(visible);
    button->SetEnabled(enabled);
}

// An object without a bool "FlipX" property is left as it is. The refresh comes after the write so
// that the object picks up the new value.
void AdditionalItemSetFlipX(IObject* object, bool flip)
{
    auto* property = object ? object->FindPropertyOf<bool>("FlipX") : nullptr;
    if (!property)
        return;
    property->SetEffectiveStored(flip);
    object->Refresh();
}

CTextObject* AdditionalItemPreparedText(IObject* object)
{
    return static_cast<CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}

void AdditionalItemWriteNumber(CTextObject* text, int value)
{
    if (text)
        TextHelper::UpdateTextWithString(text, TextHelper::GetNumberPlacementText(value).c_str());
}

// Location 0 stands in when there is no game or location context; here it feeds the telemetry text
// alone.
int AdditionalItemLocation()
{
    const GameContext* context = GameContext::GetInstance();
    const LocationContext* location = context ? context->GetLocationContext() : nullptr;
    return location ? location->GetCurrentLocation() : 0;
}
}

AdditionalItem::AdditionalItem()
{
    // The ids run on from StateCoins, so the name array and the state ids must keep the same
    // order: i = 2 registers "CoinsGems" as StateCoins + 2, id 7.
    for (int i = 0; i < static_cast<int>(std::size(kAdditionalItemStateNames)); ++i)
        AddState(StateCoins + i, kAdditionalItemStateNames[i]);
}

AdditionalItem::~AdditionalItem()
{
    // The registered callback captures this item's address, so it has to be withdrawn before the
    // item goes.
    UnregisterVideoCallback();
    // The container sits in the host's layout, which outlives the control: it leaves before it goes.
    if (m_PicturesLayout && m_PicturesLayout->GetRoot()->GetParent())
        if (Orvane::Layout::CLayout2D* layout = SubLayout())
            layout->RemoveObject(m_PicturesLayout->GetRoot(), false);
    // Released in the body, while the other members still exist; left to the implicit destruction,
    // the moment would depend on the order in which the members are declared.
    m_UpgradeButton.reset();
    m_InfoButtonCollapse.reset();
    m_ButtonExpand.reset();
    m_InfoButtonExpand.reset();
    m_WatchVideoButton.reset();
}

// The type id is tested first because the static_cast is valid for a scene object only. Any other
// host, or none, gives null, and callers treat that as an item without a layout.
Orvane::Layout::CLayout2D* AdditionalItem::SubLayout() const
{
    return m_HostObject && m_HostObject->GetTypeID() == IObject::TypeScene
               ? static_cast<Orvane::Layout::CSceneObject*>(m_HostObject)->GetLayout()
               : nullptr;
}

// Copies the host object and builds a new item around it with the same input ids and registry.
// Price, name, income and actions aren't handed over, so the caller has to set them on the copy.
// The caller also receives the new item as a plain pointer and is responsible for it.
AdditionalItem* AdditionalItem::Clone() const
{
    if (!m_HostObject) {
        Plinth::Log("AdditionalItem: an item without host object is not copied\n");
        return nullptr;
    }
    // The copied scene builds its objects afresh from the skin, so they start unmirrored and without
    // this item's picture container.
    IObject* host = m_HostObject->Clone();
    Orvane::Layout::CLayout2D* layout = host->GetTypeID() == IObject::TypeScene
                                            ? static_cast<Orvane::Layout::CSceneObject*>(host)->GetLayout()
                                            : nullptr;
    auto* copy = new AdditionalItem();
    copy->Init(layout, m_InputIds, m_Registry);
    // With no layout to hand to Init, the host is set directly, so that the copy still refers to
    // its own object.
    if (!layout)
        copy->m_HostObject = host;
    return copy;
}

// Until the upgrade button is bound there is nothing to carry the action, so the item holds it
// itself; a second early call replaces the first.
void AdditionalItem::SetUpgradeAction(Orvane::UI::Action* action)
{
    if (!m_UpgradeButton) {
        m_HeldUpgradeAction.reset(action);
        return;
    }
    m_UpgradeButton->SetAction(action);
}

void AdditionalItem::SetVideoAction(Orvane::UI::Action* action)
{
    m_VideoAction = action;
}

void AdditionalItem::SetPosition(float x, float y)
{
    if (!m_HostObject)
        return;
    m_HostObject->SetOffset(Vector2{x, y});
    m_HostObject->Refresh();
}

// Repeating the current direction must do nothing: the exchange of icon and income text below
// would undo itself on a second run. Direction 1 alone reaches that exchange; the others just flip
// and mirror.
void AdditionalItem::SetExpandDirection(int direction)
{
    if (direction == m_ExpandDirection)
        return;
    m_ExpandDirection = direction;
    FlipAndMirror(direction);
    if (direction != 1)
        return;
    if (!m_CoinsIcon || !m_IncomeCoinsText) {
        Plinth::Log("AdditionalItem %s: the layout has no %s; the income does not change sides\n",
                    AdditionalItemPath(m_HostObject), m_CoinsIcon ? "\"IncomeCoins\"" : "\"Coins\"");
        return;
    }
    // Kept as a copy, since the next line overwrites the icon's offset before the text can take it
    // over.
    const Vector2 coins = m_CoinsIcon->GetOffset();
    m_CoinsIcon->SetOffset(m_IncomeCoinsText->GetOffset());
    m_IncomeCoinsText->SetOffset(coins);
    m_CoinsIcon->Refresh();
    m_IncomeCoinsText->Refresh();
}

// Flips and mirrors without the early return and without exchanging the income's sides. It can be
// repeated with the same direction, because the mirroring sets a sign and doesn't toggle it.
void AdditionalItem::ApplyExpandDirection(int direction)
{
    m_ExpandDirection = direction;
    FlipAndMirror(direction);
}

// Any direction but 1 opens to the left, as the flips read it; a layout's odd value moves nothing further.
void AdditionalItem::FlipAndMirror(int direction)
{
    const bool right = direction == 1;
    AdditionalItemSetFlipX(m_InfoFrame, right);
    // The collapse button is flipped the opposite way to the frame.
    if (m_InfoButtonCollapse)
        AdditionalItemSetFlipX(m_InfoButtonCollapse->GetHostObject(), !right);
    for (IObject* object : StateAt(StateExpanded).objects) {
        const Vector2 offset = object->GetOffset();
        // Uses the absolute value, not a negation, so repeated calls agree: an x of -40 becomes 40
        // for direction 1 and stays 40 the next time, and any other direction makes it -40.
        object->SetOffset(Vector2{right ? std::fabs(offset.x) : -std::fabs(offset.x), offset.y});
        object->Refresh();
    }
}

// The name id has two uses, as the phrase shown and as the key of the video callback. The new key
// isn't registered here; SetCanUpgradeWithAd does that and ignores an empty key, so the name has
// to be set first.
void AdditionalItem::SetName(const char* nameId, int location)
{
    const std::string id = nameId ? nameId : "";
    // A callback left under the old key would outlive its use and could grant a stale video.
    if (id != m_VideoKey)
        UnregisterVideoCallback();
    // An empty id leaves the shown name as it is. A negative location is raised to 0 before the
    // cast, since -1 would turn into a huge unsigned number.
    if (m_NameText && !id.empty())
        if (KettleCore::Utilities::PhraseText* phrase =
                TextHelper::CreatePhraseText(id.c_str(), static_cast<unsigned>(std::max(location, 0))))
            m_NameText->SetTextSource(phrase);
    // Stored last, because UnregisterVideoCallback reads m_VideoKey and must still find the old
    // key.
    m_VideoKey = id;
}

void AdditionalItem::SetIncomeCoins(int coins)
{
    // Remembered even when the layout has no text to show it.
    m_IncomeCoins = coins;
    if (!m_IncomeCoinsText) {
        Plinth::Log("AdditionalItem %s: the layout has no \"IncomeCoins\"; the income of %d is not shown\n",
                    AdditionalItemPath(m_HostObject), coins);
        return;
    }
    char text[32];
    // An income of 25 reads "+25". The buffer of 32 holds any int with its signs and the
    // terminator.
    std::snprintf(text, sizeof text, "+%d", coins);
    TextHelper::UpdateTextWithString(m_IncomeCoinsText, text);
}

void AdditionalItem::SetCanUpgradeWithAd(bool can)
{
    // The flag decides in SetPrice, Collapse and Expand whether the video is offered, but setting
    // it redraws nothing; the look follows at the next of those calls.
    m_CanUpgradeWithAd = can;
    if (can && !m_VideoKey.empty())
        VideoUpgradeManager::GetInstance().RegisterCallback(m_VideoKey.c_str(),
                                                            [this] { OnVideoRewarded(); });
}

// Starts by hiding the price looks, the expanded panel and the buttons, so nothing of an earlier
// price stays, and the item ends up collapsed. Then it picks a look: 100 coins and 5 gems give
// StateCoinsGems, 100 and 0 StateCoins, 0 and 5 StateGems. With neither at 1 or more there is no
// price left, and the tick marks the item complete.
void AdditionalItem::SetPrice(int coins, int gems)
{
    for (int state : {StateCoins, StateGems, StateCoinsGems, StateExpanded})
        ShowObjects(StateAt(state).objects, false);
    ShowObjects(StateAt(StateCollapsed).objects, true);
    AdditionalItemShow(m_GetText, false);
    AdditionalItemShow(m_WatchAdPanel, false);
    for (Orvane::UI::Control* button :
         {m_ButtonExpand.get(), m_WatchVideoButton.get(), m_UpgradeButton.get()})
        if (button)
            button->SetVisible(false);
    if (m_UpgradeButton)
        AdditionalItemShow(m_UpgradeButton->GetHostObject(), false);
    if (m_Tick) {
        m_Tick->SetVisible(false);
        m_Complete = false;
    }

    int priceState = -1;
    if (coins >= 1 && gems >= 1) {
        priceState = StateCoinsGems;
        AdditionalItemWriteNumber(m_CoinsText, coins);
        AdditionalItemWriteNumber(m_GemsText, gems);
    } else if (coins >= 1) {
        priceState = StateCoins;
        // A single price has a text of its own: m_CoinsGemsText takes the coins and
        // m_GemsCoinsText the gems, while m_CoinsText and m_GemsText belong to the combined look.
        AdditionalItemWriteNumber(m_CoinsGemsText, coins);
    } else if (gems >= 1) {
        priceState = StateGems;
        AdditionalItemWriteNumber(m_GemsCoinsText, gems);
    }
    if (priceState >= 0) {
        ShowObjects(StateAt(priceState).objects, true);
        // Enabled too: a panel closed while a video was offered leaves the button disabled.
        AdditionalItemShowButton(m_UpgradeButton.get(), true, true);
        if (m_UpgradeButton)
            AdditionalItemShow(m_UpgradeButton->GetHostObject(), true);
    } else if (m_Tick) {
        m_Tick->SetVisible(true);
        m_Complete = true;
    }
    // Without the video option the expand button and the get text stay hidden from the reset
    // above. With it they appear as long as the item isn't complete.
    if (m_CanUpgradeWithAd) {
        AdditionalItemShowButton(m_ButtonExpand.get(), !m_Complete, !m_Complete);
        AdditionalItemShow(m_GetText, !m_Complete);
    }
}

// Moves a picture out of its present parent into the item's container. It is detached first, so
// that it doesn't sit in two containers. Before OnLayoutAttached has made the container, or for a
// null object, nothing happens.
void AdditionalItem::AddPicture(IObject* object)
{
    if (!object || !m_PicturesLayout)
        return;
    if (auto* parent = dynamic_cast<Orvane::Layout::CContainerObject*>(object->GetParent()))
        parent->RemoveChild(object, false);
    m_PicturesLayout->AddObject(object, true);
}

// From the last to the first, each put at the front, so that they arrive in their order.
void AdditionalItem::ReturnPictures(Orvane::Layout::CLayout2D* layout)
{
    if (!layout || !m_PicturesLayout)
        return;
    // The test comes before the decrement, so the unsigned index ends at 0 without wrapping.
    // Pictures A, B, C go over as C, then B, then A, each at position 0, which gives A, B, C
    // again; removing from the end leaves the remaining indices valid.
    for (size_t i = m_PicturesLayout->GetObjectCount(); i-- > 0;) {
        IObject* picture = m_PicturesLayout->GetObject(static_cast<int>(i));
        m_PicturesLayout->RemoveObject(picture, false);
        layout->InsertObject(picture, 0, true);
    }
}

void AdditionalItem::RequestPictureResources()
{
    // The container is tested in the loop condition, so the call does nothing before the layout is
    // attached.
    for (size_t i = 0; m_PicturesLayout && i < m_PicturesLayout->GetObjectCount(); ++i)
        m_PicturesLayout->GetObject(static_cast<int>(i))->RequestResources();
}

void AdditionalItem::ReleasePictureResources()
{
    for (size_t i = 0; m_PicturesLayout && i < m_PicturesLayout->GetObjectCount(); ++i)
        m_PicturesLayout->GetObject(static_cast<int>(i))->ReleaseResources();
}

// An empty key was never registered, so there is nothing to withdraw.
void AdditionalItem::UnregisterVideoCallback()
{
    if (!m_VideoKey.empty())
        VideoUpgradeManager::GetInstance().UnregisterCallback(m_VideoKey.c_str());
}

// Closes the panel. An item with a video to offer shows the expand button in place of the upgrade
// button, so the player opens the panel to choose; otherwise the upgrade button is there directly.
void AdditionalItem::Collapse()
{
    ShowObjects(StateAt(StateExpanded).objects, false);
    ShowObjects(StateAt(StateCollapsed).objects, true);
    const bool offersVideo = !m_Complete && m_CanUpgradeWithAd;
    AdditionalItemShowButton(m_UpgradeButton.get(), !offersVideo, !offersVideo);
    AdditionalItemShowButton(m_ButtonExpand.get(), offersVideo, offersVideo);
    AdditionalItemShow(m_GetText, offersVideo);
    AdditionalItemShow(m_WatchAdPanel, false);
    if (m_WatchVideoButton)
        m_WatchVideoButton->SetVisible(false);
    // HandleInput passes input to this button whether or not the panel is open, so its enabled
    // flag follows the panel.
    if (m_InfoButtonCollapse)
        m_InfoButtonCollapse->SetEnabled(false);
}

void AdditionalItem::Expand()
{
    ShowObjects(StateAt(StateExpanded).objects, true);
    // Hidden after the expanded objects are shown, so an object listed under both states ends up
    // hidden here, whereas Collapse leaves it visible.
    ShowObjects(StateAt(StateCollapsed).objects, false);
    // Always on in the open panel, since the player can pay there even when a video is offered.
    // Collapse may have left it disabled.
    AdditionalItemShowButton(m_UpgradeButton.get(), true, true);
    AdditionalItemShowButton(m_ButtonExpand.get(), false, false);
    AdditionalItemShow(m_GetText, false);
    const bool offersVideo = !m_Complete && m_CanUpgradeWithAd;
    AdditionalItemShow(m_WatchAdPanel, offersVideo);
    if (m_WatchVideoButton)
        m_WatchVideoButton->SetVisible(offersVideo);
    if (m_InfoButtonCollapse)
        m_InfoButtonCollapse->SetEnabled(true);
}

// Starts the video under the item's key, the one the callback was registered with, so the reward
// comes back through OnVideoRewarded. If the option is off, the key is empty or no video can be
// shown, the player gets a popup instead.
void AdditionalItem::WatchVideo()
{
    VideoUpgradeManager& videos = VideoUpgradeManager::GetInstance();
    if (m_CanUpgradeWithAd && !m_VideoKey.empty() && videos.CanShowVideo()) {
        videos.ShowVideo(m_VideoKey.c_str());
        return;
    }
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->ShowPopup(kNoVideoPopup);
    else
        Plinth::Log("AdditionalItem %s: no video to show and no dialog manager to say so\n",
                    AdditionalItemPath(m_HostObject));
}

// Runs as the callback of the registered key. The telemetry goes out before the video action is
// executed, and the wait indicator is cleared even when there is no key.
void AdditionalItem::OnVideoRewarded()
{
    if (!m_VideoKey.empty()) {
        const VideoAdsManager* ads = VideoAdsManager::GetInstance();
        const char* placement = ads ? ads->GetCurrentPlacement() : nullptr;
        std::string event = placement ? placement : "";
        // Strips the underscores from the placement name: "a_b_c" becomes "abc".
        event.erase(std::remove(event.begin(), event.end(), '_'), event.end());
        char modifier[32];
        // Location 3 and apparatus 7 give "03I07"; the width of two is a minimum, so 12 and 105
        // give "12I105".
        std::snprintf(modifier, sizeof modifier, "%02dI%02d", AdditionalItemLocation(), m_ApparatusId);
        EventHelper::SendExternalEvent("ADS", "KitchenUpgrade", event.c_str(), modifier, "REWARDUPGR", 0);
        if (m_VideoAction)
            m_VideoAction->Execute();
    }
    SetPurchaseWaitIndicator(false);
}

void AdditionalItem::Reset()
{
    if (m_HostObject)
        m_HostObject->SetVisible(m_Visible);
    SetVisible(false);
}

// A hidden or disabled item passes nothing on. Otherwise the input goes to each bound button in
// turn, and none of them ends the loop.
void AdditionalItem::HandleInput(Orvane::CMappedInput& input)
{
    if (!m_Visible || !m_Enabled)
        return;
    for (Orvane::UI::Control* button :
         {m_ButtonExpand.get(), m_UpgradeButton.get(), m_InfoButtonCollapse.get(), m_InfoButtonExpand.get(),
          m_WatchVideoButton.get()})
        if (button)
            button->HandleInput(input);
}

void AdditionalItem::Update(float)
{
    if (!m_CanUpgradeWithAd)
        return;
    const bool can = !m_VideoKey.empty() && VideoUpgradeManager::GetInstance().CanShowVideo();
    // m_WatchButtonEnabled remembers the last answer written to the button, so SetState runs on a
    // change and not in each frame.
    if (!m_WatchVideoButton || can == m_WatchButtonEnabled)
        return;
    m_WatchButtonEnabled = can;
    m_WatchVideoButton->SetState(can ? StateIdle : StateDisabled, true);
}

// Returns null when no control can be created for the object, which callers must test. A control
// without an action gets an empty one before it is initialised, so that callers can set a callable
// on GetAction() at once.
std::unique_ptr<Orvane::UI::Control> AdditionalItem::MakeButton(IObject* object,
                                                                Orvane::UI::InputIds* inputIds,
                                                                Orvane::UI::Registry* registry) const
{
    std::unique_ptr<Orvane::UI::Control> button(CreateObjectControl(object, registry));
    if (!button)
        return nullptr;
    if (!button->GetAction())
        button->SetAction(new Orvane::UI::Action());
    InitObjectControl(button.get(), object, inputIds, registry);
    return button;
}

// Searches the panel's own layout, not deeper ones, and stops at the first object that yields a
// control. The ids differ by one letter: the panel is "WatchAdButton", the button inside it
// "WatchAddButton".
void AdditionalItem::BindWatchVideoButton(IObject* panel, Orvane::UI::InputIds* inputIds,
                                          Orvane::UI::Registry* registry)
{
    const Orvane::Layout::CLayout2D* layout =
        panel->GetTypeID() == IObject::TypeScene
            ? static_cast<Orvane::Layout::CSceneObject*>(panel)->GetLayout()
            : nullptr;
    for (size_t i = 0; layout && !m_WatchVideoButton && i < layout->GetObjectCount(); ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        if (!Orvane::UI::TextIs(Orvane::UI::GetStringPropertyValue(object, kAdditionalItemObjectId),
                                kAdditionalItemWatchButtonId))
            continue;
        m_WatchVideoButton = MakeButton(object, inputIds, registry);
        if (!m_WatchVideoButton)
            continue;
        const Orvane::FunctionMember<void, AdditionalItem, Orvane::UI::ActionParameters*> pressed(
            this, &AdditionalItem::OnWatchVideoPressed);
        m_WatchVideoButton->GetAction()->SetCallable(&pressed);
        m_WatchVideoButton->SetName(kAdditionalItemWatchButtonId);
    }
}

// Binds a layout object to a member by its id; an object without an id is ignored. For the table
// entries the first object wins and a later one with the same id changes nothing. A new part needs
// a row in the matching table and a member that starts out null.
void AdditionalItem::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                        Orvane::UI::Registry* registry)
{
    const char* id = Orvane::UI::GetStringPropertyValue(object, kAdditionalItemObjectId);
    if (!id)
        return;
    const struct
    {
        const char* id;
        CTextObject* AdditionalItem::*member;
    } texts[] = {
        {"IncomeCoins", &AdditionalItem::m_IncomeCoinsText},
        {"CoinsText", &AdditionalItem::m_CoinsText},
        {"GemsText", &AdditionalItem::m_GemsText},
        {"CoinsGemsText", &AdditionalItem::m_CoinsGemsText},
        {"GemsCoinsText", &AdditionalItem::m_GemsCoinsText},
        {"GetText", &AdditionalItem::m_GetText},
    };
    for (const auto& text : texts)
        if (Orvane::UI::TextIs(id, text.id) && !(this->*text.member)) {
            // Made substitutable here, once, so that every number lands in the phrase's "%s".
            this->*text.member = AdditionalItemPreparedText(object);
            return;
        }
    if (Orvane::UI::TextIs(id, "NameText")) {
        // Not prepared for numbers like the texts above, because SetName replaces its whole text
        // source. An object of another type under this id is ignored, which keeps the cast valid.
        if (!m_NameText && object->GetTypeID() == IObject::TypeText)
            m_NameText = static_cast<CTextObject*>(object);
        return;
    }
    const struct
    {
        const char* id;
        IObject* AdditionalItem::*member;
    } plain[] = {
        {"InfoFrame", &AdditionalItem::m_InfoFrame},
        {"Tick", &AdditionalItem::m_Tick},
        {"Coins", &AdditionalItem::m_CoinsIcon},
    };
    for (const auto& entry : plain)
        if (Orvane::UI::TextIs(id, entry.id) && !(this->*entry.member)) {
            this->*entry.member = object;
            return;
        }
    if (Orvane::UI::TextIs(id, "WatchAdButton") && !m_WatchAdPanel) {
        m_WatchAdPanel = object;
        BindWatchVideoButton(object, inputIds, registry);
        return;
    }
    if (Orvane::UI::TextIs(id, kAdditionalItemFrameId)) {
        const Orvane::Layout::CLayout2D* layout = SubLayout();
        // Remembers where the pictures belong; OnLayoutAttached puts the container at this
        // position. A negative index, or no layout, becomes 0.
        m_PictureFrameIndex = std::max(layout ? layout->GetObjectIndex(object) : 0, 0);
        return;
    }
    using Pressed = void (AdditionalItem::*)(Orvane::UI::ActionParameters*);
    // The upgrade button has no handler of its own here, as its action comes from
    // SetUpgradeAction. Two buttons lead to OnExpandPressed.
    const struct
    {
        const char* id;
        std::unique_ptr<Orvane::UI::Control> AdditionalItem::*member;
        Pressed pressed;
    } buttons[] = {
        {"UpgradeButton", &AdditionalItem::m_UpgradeButton, nullptr},
        {"ButtonExpand", &AdditionalItem::m_ButtonExpand, &AdditionalItem::OnExpandPressed},
        {"InfoButtonCollapse", &AdditionalItem::m_InfoButtonCollapse, &AdditionalItem::OnCollapsePressed},
        {"InfoButtonExpand", &AdditionalItem::m_InfoButtonExpand, &AdditionalItem::OnExpandPressed},
    };
    for (const auto& entry : buttons) {
        if (!Orvane::UI::TextIs(id, entry.id) || this->*entry.member)
            continue;
        this->*entry.member = MakeButton(object, inputIds, registry);
        Orvane::UI::Control* button = (this->*entry.member).get();
        // The member stays null, so a later object with the same id can still be bound, and
        // LogMissingObjects reports the gap if none is.
        if (!button)
            return;
        // The ids are the program's own texts, which outlive the buttons.
        button->SetName(entry.id);
        if (entry.pressed) {
            const Orvane::FunctionMember<void, AdditionalItem, Orvane::UI::ActionParameters*> pressed(
                this, entry.pressed);
            button->GetAction()->SetCallable(&pressed);
        }
        return;
    }
}

// Reports gaps without stopping anything, since the methods test these members before using them.
// "IncomeCoins" and "Coins" are left out because SetIncomeCoins and SetExpandDirection log them
// when they are needed.
void AdditionalItem::LogMissingObjects() const
{
    if (!SubLayout()) {
        Plinth::Log("AdditionalItem %s: no layout of its own; the item shows and sells nothing\n",
                    AdditionalItemPath(m_HostObject));
        return;
    }
    const struct
    {
        const char* id;
        bool bound;
        bool button;
    } required[] = {
        {"NameText", m_NameText != nullptr, false},
        {"GetText", m_GetText != nullptr, false},
        {"InfoFrame", m_InfoFrame != nullptr, false},
        {"WatchAdButton", m_WatchAdPanel != nullptr, false},
        {"UpgradeButton", m_UpgradeButton != nullptr, true},
        {"ButtonExpand", m_ButtonExpand != nullptr, true},
        {"InfoButtonCollapse", m_InfoButtonCollapse != nullptr, true},
        {"InfoButtonExpand", m_InfoButtonExpand != nullptr, true},
    };
    for (const auto& entry : required)
        if (!entry.bound)
            Plinth::Log(
                "AdditionalItem %s: the layout has no %s \"%s\"; that part of the item does nothing\n",
                AdditionalItemPath(m_HostObject),
                entry.button ? "button of a known control class" : "text or object", entry.id);
}

// Relies on the objects being registered already: the log reads the bound members and the
// container goes to the frame index found then.
void AdditionalItem::OnLayoutAttached()
{
    LogMissingObjects();
    if (Orvane::Layout::CLayout2D* layout = SubLayout()) {
        m_PicturesLayout = std::make_unique<Orvane::Layout::CLayout2D>(layout->GetRoot()->GetContext());
        Orvane::Layout::CContainerObject* root = m_PicturesLayout->GetRoot();
        root->SetName(kPicturesRoot);
        root->SetVisible(true);
        // The index is limited to the number of objects, so that an index of 6 in a layout of 4
        // puts the container at the end, position 4.
        layout->InsertObject(root, std::min(m_PictureFrameIndex, static_cast<int>(layout->GetObjectCount())),
                             true);
    }
    // Brings objects and buttons into the closed look from the start, whatever visibility the
    // layout gave them.
    Collapse();
}
}
