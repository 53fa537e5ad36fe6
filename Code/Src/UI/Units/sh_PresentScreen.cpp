// The daily present screen: its arguments, the box sequence, the claim through the reward manager's
// calendar and the report of an unclaimed present.
#include "Src/UI/Units/sh_PresentScreen.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Nimbrel/Context/DailyReward.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_OverTopObjects.h"
#include "Src/UI/sh_SpineSlotPose.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <limits>
#include <memory>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;

// By reward type.
constexpr const char* kPresentScreenRewardKeys[] = {"Coins", "Gems", "Fuel"};
// Indexed with the same reward type as the keys above, so both arrays must keep the order of the
// RewardCoins to RewardFuel values.
constexpr const char* kPresentScreenModifiers[] = {"COINS", "GEMS", "FUEL"};

// False for anything but an integer that fits 32 bits.
bool PresentScreenInt(const nlohmann::json& value, int32_t& out)
{
    // Tested first because the library also reports unsigned numbers as integers, and one above
    // the int64_t range would be misread by the signed path below. 2147483647 is accepted,
    // 2147483648 is refused, and 1.5 fails both kind tests. On failure the output is left
    // untouched.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return false;
        out = static_cast<int32_t>(number);
        return true;
    }
    if (!value.is_number_integer())
        return false;
    const int64_t number = value.get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(number);
    return true;
}

// Looked up, never added: the game context owns the managers list.
NimbrelRewardManager* PresentScreenRewardManager()
{
    return Manager::Find<NimbrelRewardManager>();
}

// A null manager has no entries and gives false, so a true result also tells the caller that the
// manager exists; Claim relies on this. The day is compared with an entry's total, not with its
// index.
bool PresentScreenDayInCalendar(const NimbrelRewardManager* rewards, int32_t day)
{
    const uint32_t count = rewards ? rewards->GetDailyRewardCount() : 0;
    for (uint32_t index = 0; index < count; ++index) {
        const Nimbrel::Context::DailyReward* entry = rewards->GetDailyReward(index);
        if (entry && entry->GetTotal() == day)
            return true;
    }
    return false;
}
}

PresentScreen::PresentScreen() = default;

// Deactivate and ReleaseResources already drop the box; this covers a unit destroyed with a box
// still set.
PresentScreen::~PresentScreen()
{
    if (m_Box)
        UnregisterUnitAnimation(m_Box);
}

// Finds the objects once for a layout, and they are kept from one showing to the next until
// ReleaseResources sees that the layout is gone. Apart from the layout itself nothing is required:
// an object that is missing stays null and its users test for that.
void PresentScreen::OnLayoutCreated()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
        if (Orvane::UI::TextIs(id, kBoxAnimations)) {
            m_BoxAnimations = dynamic_cast<Orvane::Layout::CSceneObject*>(object);
            if (!m_BoxAnimations)
                Plinth::Log("PresentScreen %s: \"%s\" is no scene object; there is no box\n", GetId(), id);
        } else if (Orvane::UI::TextIs(id, "CountText")) {
            m_CountText = KettleCore::Utilities::TextHelper::CastTextObjectAndPrepare(object);
        } else if (Orvane::UI::TextIs(id, "FallSnd")) {
            m_FallSound = SoundObjectOf(object, id);
        } else if (Orvane::UI::TextIs(id, "IdleSnd")) {
            m_IdleSound = SoundObjectOf(object, id);
        } else if (Orvane::UI::TextIs(id, "GemSnd")) {
            m_GemSound = SoundObjectOf(object, id);
        } else if (Orvane::UI::TextIs(id, "CoinSnd")) {
            m_CoinSound = SoundObjectOf(object, id);
        } else if (Orvane::UI::TextIs(id, "FuelSnd")) {
            m_FuelSound = SoundObjectOf(object, id);
        }
    }
    Orvane::UI::Control* control = GetControl(kClaimButton);
    auto* claim = dynamic_cast<SmartButton*>(control);
    if (!claim) {
        if (control)
            Plinth::Log("PresentScreen %s: \"%s\" is no smart button; the present cannot be claimed\n",
                        GetId(), kClaimButton);
        return;
    }
    // Set just for a smart button, because the extra action that leads to OnOpenPresent needs that
    // class.
    m_ClaimButton = claim;
    const Orvane::FunctionMember<void, PresentScreen, Orvane::UI::ActionParameters*> onOpen(
        this, &PresentScreen::OnOpenPresent);
    claim->SetExtraAction(new Orvane::UI::Action(&onOpen));
}

// Puts the unit back to its starting state and lets the box fall. From there Update drives the
// sequence. The arguments are read before the box is chosen, since they may name it.
void PresentScreen::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    ReadArguments();
    // The present cannot be opened while the box falls; Update enables the button when the fall
    // has ended.
    if (m_ClaimButton)
        m_ClaimButton->SetEnabled(false);
    m_Opened = false;
    m_Closing = false;
    m_RegistrationPending = false;
    if (m_CountText)
        m_CountText->SetVisible(false);
    ChooseBox();
    if (Orvane::CSpineAnimation* box = m_Box ? m_Box->GetAnimation() : nullptr) {
        // The layout can be reused, so the box may still hold the last animation of an earlier
        // showing.
        box->ClearAnimation();
        box->SetAnimation("Falling", false, 0);
        PlayLayoutSound(m_FallSound);
    }
}

// Values of another kind are skipped: the text comes from whoever shows the unit.
void PresentScreen::ReadArguments()
{
    // The defaults go in first, so that missing or unusable arguments do not leave values from the
    // previous showing.
    m_Day = kDefaultDay;
    m_Rewards.clear();
    m_BoxName.clear();
    const char* text = GetArguments();
    // Parsing without exceptions gives a discarded value for broken text. That is no object
    // either, so the single test below covers both cases.
    const nlohmann::json arguments = nlohmann::json::parse(text, nullptr, false);
    if (!arguments.is_object()) {
        Plinth::Log("PresentScreen %s: the arguments are no JSON object: %s\n", GetId(), text);
        return;
    }
    const auto day = arguments.find("day");
    if (day != arguments.end() && !PresentScreenInt(*day, m_Day)) {
        Plinth::Log("PresentScreen %s: \"day\" is no 32-bit integer: %s; day %d is claimed\n", GetId(),
                    day->dump().c_str(), kDefaultDay);
        m_Day = kDefaultDay;
    }
    const auto box = arguments.find("box");
    if (box != arguments.end()) {
        if (box->is_string())
            m_BoxName = box->get<std::string>();
        else
            Plinth::Log("PresentScreen %s: \"box\" is no text: %s\n", GetId(), box->dump().c_str());
    }
    const auto reward = arguments.find("reward");
    if (reward == arguments.end())
        return;
    if (!reward->is_array()) {
        Plinth::Log("PresentScreen %s: \"reward\" is no array: %s\n", GetId(), reward->dump().c_str());
        return;
    }
    for (const nlohmann::json& entry : *reward) {
        if (!entry.is_object()) {
            Plinth::Log("PresentScreen %s: a reward is no object: %s\n", GetId(), entry.dump().c_str());
            continue;
        }
        // One entry may carry several kinds, and a kind that is repeated keeps its last amount:
        // [{"Coins": 50}, {"Coins": 80}] ends as 80 coins. Zero and negative amounts are stored as
        // well.
        for (int32_t type = RewardCoins; type <= RewardFuel; ++type) {
            const auto amount = entry.find(kPresentScreenRewardKeys[type]);
            int32_t value = 0;
            if (amount == entry.end())
                continue;
            if (PresentScreenInt(*amount, value))
                m_Rewards[type] = value;
            else
                Plinth::Log("PresentScreen %s: \"%s\" is no 32-bit integer: %s\n", GetId(),
                            kPresentScreenRewardKeys[type], amount->dump().c_str());
        }
    }
}

void PresentScreen::ChooseBox()
{
    // The previous box is unregistered and released before another can take its place in m_Box.
    DropBox();
    Orvane::Layout::CLayout2D* boxes = m_BoxAnimations ? m_BoxAnimations->GetLayout() : nullptr;
    if (!boxes)
        return;
    // A name that is empty or unknown leads to the default box; just the unknown one is logged.
    IObject* chosen = m_BoxName.empty() ? nullptr : FindLayoutChildById(boxes, m_BoxName.c_str());
    if (!m_BoxName.empty() && !chosen)
        Plinth::Log("PresentScreen %s: no box \"%s\"; the box \"%s\" is shown\n", GetId(), m_BoxName.c_str(),
                    kDefaultBox);
    if (!chosen)
        chosen = FindLayoutChildById(boxes, kDefaultBox);
    if (!chosen) {
        Plinth::Log("PresentScreen %s: \"%s\" holds no box \"%s\"\n", GetId(), kBoxAnimations, kDefaultBox);
        return;
    }
    // The visibility of all the boxes is set, so one chosen in an earlier showing disappears.
    for (size_t i = 0; i < boxes->GetObjectCount(); ++i) {
        IObject* kind = boxes->GetObject(static_cast<int>(i));
        kind->SetVisible(kind == chosen);
    }
    m_Box = SpineObjectOf(chosen, GetObjectStringProperty(chosen, "UI_ObjectID", ""));
    if (!m_Box)
        return;
    m_Box->RequestResources();
    Orvane::CResourceManager* resources = GetScene() ? GetScene()->GetManager() : nullptr;
    // Activate starts the falling animation right after this method, so resources that are not
    // there yet are loaded synchronously.
    if (!m_Box->ResourcesAvailable() && resources)
        resources->LoadSyncRequested();
}

// Deactivate, ReleaseResources and ChooseBox all come here, so a second call has to do nothing,
// which the null pointer ensures. The box is unregistered before its resources are released.
void PresentScreen::DropBox()
{
    if (!m_Box)
        return;
    UnregisterUnitAnimation(m_Box);
    m_Box->ReleaseResources();
    m_Box = nullptr;
}

void PresentScreen::Deactivate(bool fade)
{
    DropBox();
    BaseUnit::Deactivate(fade);
    // Rewards still present mean that the present was not claimed, because Claim empties them. The
    // event is sent before they are cleared, and a claimed present does not send it a second time
    // from here.
    if (!m_Rewards.empty())
        EventHelper::SendEvent(kUpdatedEvent);
    m_Rewards.clear();
}

// The box is dropped while the layout that holds it still exists; the base call may destroy that
// layout. GetLayout is asked afterwards to learn which case it was.
void PresentScreen::ReleaseResources(bool flush, bool destroyLayout)
{
    DropBox();
    m_OpenAnimation.clear();
    m_BoxName.clear();
    m_Rewards.clear();
    BaseUnit::ReleaseResources(flush, destroyLayout);
    // A layout that stays keeps its objects for the next showing; a new one finds them again.
    if (GetLayout())
        return;
    m_BoxAnimations = nullptr;
    m_CountText = nullptr;
    m_FallSound = m_IdleSound = m_GemSound = m_CoinSound = m_FuelSound = nullptr;
    m_ClaimButton = nullptr;
}

// Steps through the sequence by watching animation track 0. When the fall ends the box goes to its
// idle loop and can be opened; OnOpenPresent then sets m_Opened and starts the opening; when that
// ends the present is claimed and the unit hidden. Without a box, or while the unit is not active,
// just the base update runs.
bool PresentScreen::Update(float dt)
{
    const bool updated = BaseUnit::Update(dt);
    Orvane::CSpineAnimation* box = m_Box && IsActive() ? m_Box->GetAnimation() : nullptr;
    if (!box)
        return updated;
    if (box->IsPlaying(0)) {
        if (!m_Opened)
            return updated;
        const char* current = box->GetCurrentAnimationName(0);
        // The name is compared so that the progress is measured on the opening animation and not
        // on another one still on the track. The flag makes the registration happen once per
        // opening.
        if (m_RegistrationPending && current && m_OpenAnimation == current &&
            box->GetAnimationProgress(0) >= kRegisterProgress) {
            RegisterUnitAnimation(GetId(), m_Box);
            m_RegistrationPending = false;
        }
        FollowNumbersSlot();
    } else if (m_Opened) {
        // Claiming comes before hiding, since Deactivate discards the rewards. Resetting m_Opened
        // keeps the next update from claiming again.
        Claim();
        Hide();
        m_Opened = false;
    } else if (!m_Closing) {
        // Idle loops, so the track keeps playing and this branch is not entered again in the next
        // updates. m_Closing keeps a finished box from returning to idle, with its button enabled,
        // while the unit is going away.
        box->SetAnimation("Idle", true, 0);
        if (m_ClaimButton)
            m_ClaimButton->SetEnabled(true);
        PlayLayoutSound(m_IdleSound);
    }
    return updated;
}

void PresentScreen::OnOpenPresent(Orvane::UI::ActionParameters*)
{
    // Checked before anything is opened, so the player does not see an amount that Claim would
    // refuse. Clearing the rewards also keeps Deactivate from reporting the present as unclaimed.
    if (!PresentScreenDayInCalendar(PresentScreenRewardManager(), m_Day)) {
        Plinth::Log("PresentScreen %s: day %d is not in the daily-reward calendar; nothing is paid\n",
                    GetId(), m_Day);
        m_Rewards.clear();
        if (IsActive())
            Hide();
        return;
    }
    if (m_IdleSound)
        m_IdleSound->Stop();
    if (m_ClaimButton)
        m_ClaimButton->SetEnabled(false);
    // Nothing to open or to pay: the present goes back to the calendar unclaimed.
    if (m_Rewards.empty()) {
        Plinth::Log("PresentScreen %s: the present of day %d holds no reward; it closes unclaimed\n", GetId(),
                    m_Day);
        // Sent from here because Deactivate reports a present just when it still holds rewards.
        EventHelper::SendEvent(kUpdatedEvent);
        if (IsActive())
            Hide();
        return;
    }
    m_Opened = true;
    // The first entry alone is shown here and paid in Claim, even when the arguments gave several
    // kinds.
    const auto [type, amount] = *m_Rewards.begin();
    if (type == RewardFuel)
        StartOpening("Open_Fuel", m_FuelSound);
    else if (type == RewardGems)
        StartOpening("Open_Gems", m_GemSound);
    else
        StartOpening("Open_Coins", m_CoinSound);
    if (auto* count = dynamic_cast<Orvane::Layout::CTextObject*>(m_CountText)) {
        KettleCore::Utilities::TextHelper::UpdateTextWithInt(count, amount);
        // FollowNumbersSlot may have left the text transparent at the end of an earlier opening,
        // so it starts fully opaque. It is made visible after its new amount is in place.
        count->SetAlphaF(1.0f);
        count->Refresh();
        count->SetVisible(true);
    }
}

// The name is remembered for Update, which waits for this animation to be far enough along before
// it registers the box. The sound does not depend on the box.
void PresentScreen::StartOpening(const char* animation, Orvane::Layout::CSoundObject* sound)
{
    if (Orvane::CSpineAnimation* box = m_Box ? m_Box->GetAnimation() : nullptr) {
        box->ClearAnimation();
        box->SetAnimation(animation, false, 0);
        m_OpenAnimation = animation;
        m_RegistrationPending = true;
    }
    PlayLayoutSound(sound);
}

// A text object is laid out at its base scale, so the slot's scale applies on top of it.
void PresentScreen::FollowNumbersSlot()
{
    // The one caller, Update, has already checked the box and its animation. When the slot gives
    // no pose, the text keeps its last place, colour and scale.
    SpineSlotPose pose;
    if (!m_CountText || !GetSpineSlotPose(m_Box->GetAnimation(), kNumbersSlot, pose))
        return;
    m_CountText->SetOffset(pose.position);
    // The alpha is the top byte of the colour: 0x80FFFFFF gives 128.
    m_CountText->SetAlphaI(static_cast<unsigned char>(pose.colour >> 24));
    Vector2 scale = pose.scale;
    if (const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(m_CountText)) {
        const Vector2 base = text->GetReferenceScale();
        // A slot scale of 1.5 on a text with a base scale of 0.8 gives 1.2. An object that is no
        // text takes the slot's scale as it is.
        scale = Vector2{scale.x * base.x, scale.y * base.y};
    }
    m_CountText->SetScale(scale);
}

void PresentScreen::Claim()
{
    NimbrelRewardManager* rewards = PresentScreenRewardManager();
    // Checked again, because the calendar can change while the opening animation plays. A true
    // result also means that the manager is not null.
    if (!PresentScreenDayInCalendar(rewards, m_Day)) {
        Plinth::Log("PresentScreen %s: day %d left the daily-reward calendar; nothing is paid\n", GetId(),
                    m_Day);
        m_Rewards.clear();
        return;
    }
    if (m_Rewards.empty())
        return;
    const auto [type, amount] = *m_Rewards.begin();
    // The day is claimed in the calendar before the amount is added to the player's data.
    rewards->ClaimDailyReward(m_Day, 0);
    if (GameData* data = GameData::GetInstance()) {
        if (type == RewardCoins)
            data->AddCoins(amount, kRewardSource);
        else if (type == RewardGems)
            data->AddGems(amount, kRewardSource);
        else
            data->AddFuel(amount, kRewardSource);
    }
    EventHelper::SendEvent(kUpdatedEvent);
    if (HudHelper* hud = DialogManager::FindHudHelper())
        hud->SetCounterAnimation(false);
    // An amount of 0 or less is not reported as a reward.
    if (amount > 0)
        EventHelper::SendExternalEvent("PLAYER", "DAILY", "", kPresentScreenModifiers[type], "REWARD",
                                       amount);
    // Cleared last, so that the hiding that follows does not report the present as unclaimed.
    m_Rewards.clear();
}

void PresentScreen::Hide()
{
    // Set before the manager is looked up, so Update stops returning the box to idle from this
    // moment on. The next Activate clears it.
    m_Closing = true;
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs)
        return;
    Orvane::UI::ActionParameters hide(kUnitId, "", false, false, false, nullptr, "", 0);
    dialogs->HideUnit(&hide);
}
}
