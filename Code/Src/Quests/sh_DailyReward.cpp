// The daily-reward tile: its reward, states, countdown and claim.
#include "Src/Quests/sh_DailyReward.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Nimbrel/Context/DailyReward.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_OverTopObjects.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;
namespace Calendar = DailyRewardCalendar;

// Holds one calendar tile from layout registration to the end of its claim animation. Registration
// files the layout's objects by state and reward kind. Setup then stores the day's reward with the
// held service data laid over it, and SetAvailability picks the state, the visible art and the
// animation a claim will play. A submit goes through CollectReward, which pays coins or gems
// straight away or starts the box opening. Update later notices that the animation has ended,
// hides its art and restarts the tick. Setup has to come before SetAvailability, because the art
// is chosen from the stored reward.
constexpr const char* kTileObjectId = "UI_ObjectID";
constexpr const char* kTileStateName = "UI_ControlState";
constexpr const char* kTileKindProperty = "AdditionalIntProperty";
constexpr const char* kTileButton = "JustAButton";
constexpr const char* kTileSubmit = "Submit";
constexpr const char* kTileNoTime = "00:00:00";

// Takes null so that callers can pass the result of a dynamic_cast straight in and test only the
// animation.
Orvane::CSpineAnimation* TileAnimation(Orvane::Layout::CSpineAnimObject* object)
{
    return object ? object->GetAnimation() : nullptr;
}

bool HasText(const char* text)
{
    return text && *text;
}

// A missing animation counts as finished. Update can then still complete a claim whose animation
// has gone, instead of leaving IsAnimating true and the tile refusing submits. Index 0 is the one
// the claims pass to SetAnimation.
bool TileAnimationDone(Orvane::Layout::CSpineAnimObject* object)
{
    const Orvane::CSpineAnimation* animation = TileAnimation(object);
    return !animation || !animation->IsPlaying(0);
}
}

Orvane::Layout::CTextObject* DailyReward::PrepareText(IObject* object)
{
    return static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}

DailyReward::DailyReward()
{
    AddAction(kTileSubmit, this, &DailyReward::OnSubmit);
}

DailyReward::~DailyReward()
{
    // Update normally unregisters these when they end. A tile destroyed in the middle of a claim
    // has to do it here, or the unit animation would stay registered after its tile is gone.
    if (m_AmountAnimation)
        UnregisterUnitAnimation(m_AmountAnimation);
    if (m_BoxAnimation)
        UnregisterUnitAnimation(m_BoxAnimation);
    ReleaseLoadedArt();
}

void DailyReward::HandleInput(Orvane::CMappedInput& input)
{
    // A claim moves the tile to StateCompleted before anything is paid, so later presses stop at
    // this check.
    if (GetState() == StateUnlocked)
        SliderObject::HandleInput(input);
}

void DailyReward::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                     Orvane::UI::Registry* registry)
{
    SliderObject::OnObjectRegistered(object, inputIds, registry);
    const char* id = GetObjectStringProperty(object, kTileObjectId, nullptr);
    if (!id)
        return;
    using Orvane::UI::TextIs;
    if (TextIs(id, "Reward")) {
        const Orvane::UI::ControlState* state =
            FindState(GetObjectStringProperty(object, kTileStateName, ""));
        if (!state) {
            Plinth::Log("DailyReward: a \"Reward\" object has no tile state; it is never shown\n");
            return;
        }
        // An object without the kind property is filed under KindNone (-1). A second object with
        // the same state and kind replaces the first, so each pair has one object.
        m_RewardObjects[state->id][GetObjectIntProperty(object, kTileKindProperty, Calendar::KindNone)] =
            object;
    } else if (TextIs(id, "Amount")) {
        if (Orvane::Layout::CTextObject* text = PrepareText(object))
            m_AmountTexts.push_back(text);
    } else if (TextIs(id, "DayNumber")) {
        if (Orvane::Layout::CTextObject* text = PrepareText(object))
            m_DayTexts.push_back(text);
    } else if (TextIs(id, "Tick")) {
        // An object of another type leaves m_Tick null, which the tick code takes as a tile
        // without a tick.
        m_Tick = dynamic_cast<Orvane::Layout::CEffectObject*>(object);
    } else if (TextIs(id, "Tomorrow")) {
        m_Tomorrow.push_back(object);
    } else if (TextIs(id, "Lock")) {
        m_Lock = object;
    } else if (TextIs(id, "UnlockedPressed")) {
        m_UnlockedPressed = object;
    } else if (TextIs(id, "Time_string")) {
        m_TimeText = PrepareText(object);
        // The text stays blank until a countdown starts, so the layout's own placeholder is not
        // shown.
        if (m_TimeText)
            TextHelper::UpdateTextWithString(m_TimeText, "");
    }
}

DailyReward* DailyReward::Clone() const
{
    // The cast is unchecked. It depends on CreateEmpty of this class making a DailyReward, so a
    // subclass with its own CreateEmpty must still return one.
    return static_cast<DailyReward*>(SliderObject::Clone());
}

// Matches the reward's total against m_Day, so m_Day must be set before the call. Without a
// manager the count is 0 and the result null. The reward is looked up again at each use and no
// pointer to it is stored in the tile.
const Nimbrel::Context::DailyReward* DailyReward::HeldReward() const
{
    const NimbrelRewardManager* rewards = Manager::Find<NimbrelRewardManager>();
    const uint32_t count = rewards ? rewards->GetDailyRewardCount() : 0;
    for (uint32_t index = 0; index < count; ++index) {
        const Nimbrel::Context::DailyReward* reward = rewards->GetDailyReward(index);
        if (reward && reward->GetTotal() == m_Day)
            return reward;
    }
    return nullptr;
}

// The configured reward is stored first, so that a service override changes this day's reward and
// never what a reused tile showed before.
void DailyReward::Setup(int32_t amount, int32_t kind, int32_t day, const char* box)
{
    // Stored first because HeldReward searches by it; with the old day a reused tile would pick up
    // another day's override.
    m_Day = day;
    m_Reward = {kind, amount, box ? box : ""};
    if (const Nimbrel::Context::DailyReward* held = HeldReward())
        Calendar::ApplyServiceData(held->GetRewardData(), m_Reward);
    // The end time stays set after a countdown has run out, which keeps StartCountdown from
    // starting again. An end at midnight of 15 March is kept by a Setup in March and dropped by
    // one in April, and setting it to 0 lets the tile count down once more.
    if (m_CountdownEnd != 0 && Calendar::GetToday().month != Calendar::GetMonthOf(m_CountdownEnd)) {
        m_CountdownEnd = 0;
        StopCountdown();
    }
    RefreshView();
}

void DailyReward::ApplyServiceData(const nlohmann::json& data)
{
    if (Calendar::ApplyServiceData(data, m_Reward))
        RefreshView();
}

void DailyReward::RefreshView()
{
    // A box name outranks the kind: {KindCoins, 50, "Box"} becomes KindBox. This must come before
    // ShowAmounts, which decides by kind. The amount texts may keep an old number in that case, as
    // they are hidden for a box.
    if (!m_Reward.box.empty())
        m_Reward.kind = Calendar::KindBox;
    else
        for (Orvane::Layout::CTextObject* text : m_AmountTexts)
            TextHelper::UpdateTextWithString(text,
                                             TextHelper::GetNumberPlacementText(m_Reward.amount).c_str());
    for (Orvane::Layout::CTextObject* text : m_DayTexts)
        TextHelper::UpdateTextWithInt(text, m_Day);
    ShowAmounts();
    m_Button = FindChild(kTileButton);
}

void DailyReward::ShowAmounts()
{
    // Sets both ways rather than only hiding, because SetClaimed hides the texts and a reused tile
    // needs them back.
    const bool shown = m_Reward.kind == Calendar::KindCoins || m_Reward.kind == Calendar::KindGems;
    for (Orvane::Layout::CTextObject* text : m_AmountTexts)
        text->SetVisible(shown);
}

IObject* DailyReward::GetRewardObject(int state, int32_t kind) const
{
    const auto kinds = m_RewardObjects.find(state);
    if (kinds == m_RewardObjects.end())
        return nullptr;
    const auto found = kinds->second.find(kind);
    return found == kinds->second.end() ? nullptr : found->second;
}

void DailyReward::HideOtherKinds(int state)
{
    const auto kinds = m_RewardObjects.find(state);
    if (kinds == m_RewardObjects.end())
        return;
    // Only hides. For a gems reward (1) the state's objects of kinds 0, 2 and -1 go, and the
    // matching one is left as it is.
    for (const auto& [kind, object] : kinds->second)
        if (kind != m_Reward.kind)
            object->SetVisible(false);
}

void DailyReward::SetAvailability(bool unlocked, bool tomorrow)
{
    // The state is set before the art is touched, since the calls below look up their objects
    // through GetState().
    if (unlocked) {
        SetState(StateUnlocked, false);
        StopCountdown();
    } else {
        SetState(StateLocked, false);
        // A locked tile shows either the tomorrow objects with the time or the lock, not both.
        for (IObject* object : m_Tomorrow)
            object->SetVisible(tomorrow);
        if (m_TimeText)
            m_TimeText->SetVisible(tomorrow);
        if (m_Lock)
            m_Lock->SetVisible(!tomorrow);
    }
    ShowAmounts();
    HideOtherKinds(GetState());
    if (m_Reward.kind == Calendar::KindBox) {
        Orvane::Layout::CSpineAnimObject* box = ShowBox(GetState());
        Orvane::CSpineAnimation* animation = TileAnimation(box);
        // Poses the box at the start of its opening, from where CollectReward plays it.
        if (animation && HasText(box->GetAnimationName()))
            animation->ApplyAnimationAtProgress(box->GetAnimationName(), 0.0f);
        return;
    }
    // Also fixes the index that Pay plays later, so the tile should be made available again
    // whenever its reward changes.
    ChooseAmountAnimation();
}

Orvane::Layout::CSpineAnimObject* DailyReward::ShowBox(int state)
{
    auto* scene = dynamic_cast<Orvane::Layout::CSceneObject*>(GetRewardObject(state, Calendar::KindBox));
    Orvane::Layout::CLayout2D* boxes = scene ? scene->GetLayout() : nullptr;
    if (!boxes)
        return nullptr;
    // All boxes are hidden first, so a reused tile does not show its previous day's box beside the
    // new one. If no usable box is found below, they all stay hidden.
    for (size_t i = 0; i < boxes->GetObjectCount(); ++i)
        boxes->GetObject(static_cast<int>(i))->SetVisible(false);
    // An empty name and a name the layout lacks both end at kDefaultBox.
    IObject* chosen = m_Reward.box.empty() ? nullptr : FindLayoutChildById(boxes, m_Reward.box.c_str());
    if (!chosen)
        chosen = FindLayoutChildById(boxes, kDefaultBox);
    auto* box = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(chosen);
    if (!box) {
        Plinth::Log("DailyReward: day %d has no box \"%s\" nor \"%s\"\n", m_Day, m_Reward.box.c_str(),
                    kDefaultBox);
        return nullptr;
    }
    box->SetVisible(true);
    // Only art this tile asked for is recorded, so art that was already available is not released
    // by it. The search keeps a second call, made while the load is still running, from requesting
    // the box twice and later releasing it twice.
    if (!box->ResourcesAvailable() &&
        std::find(m_LoadedArt.begin(), m_LoadedArt.end(), box) == m_LoadedArt.end()) {
        box->RequestResources();
        m_LoadedArt.push_back(box);
    }
    return box;
}

void DailyReward::ChooseAmountAnimation()
{
    auto* reward =
        dynamic_cast<Orvane::Layout::CSpineAnimObject*>(GetRewardObject(GetState(), m_Reward.kind));
    Orvane::CSpineAnimation* animation = TileAnimation(reward);
    if (!animation)
        return;
    // With four animations, 700 coins pick index 3 and 500 coins index 2. The index is kept
    // because Pay plays the same animation on the unlocked state's object.
    m_AmountAnimationIndex =
        Calendar::GetAmountAnimationIndex(animation->GetAnimationCount(), m_Reward.kind, m_Reward.amount);
    if (const char* name = animation->GetAnimationName(m_AmountAnimationIndex))
        animation->ApplyAnimationAtProgress(name, 0.0f);
}

// Changes only the look of the tile; paying and claiming are left to CollectReward.
void DailyReward::SetClaimed()
{
    SetState(StateCompleted, false);
    HideOtherKinds(StateCompleted);
    for (Orvane::Layout::CTextObject* text : m_AmountTexts)
        text->SetVisible(false);
}

void DailyReward::OnSubmit(Orvane::UI::ActionParameters*)
{
    // A second claim during the animation would overwrite the stored animation pointer before
    // Update could unregister it.
    if (!IsAnimating())
        CollectReward();
}

void DailyReward::CollectReward()
{
    // Done before paying, so that the tile takes no more input while the reward is handed out.
    SetClaimed();
    if (m_Reward.kind == Calendar::KindCoins || m_Reward.kind == Calendar::KindGems) {
        Pay(m_Reward.kind);
        return;
    }
    // The opening plays on the unlocked state's box although the tile is already in
    // StateCompleted, hence the explicit state instead of GetState().
    Orvane::Layout::CSpineAnimObject* box = ShowBox(StateUnlocked);
    Orvane::CSpineAnimation* animation = TileAnimation(box);
    if (!animation || !HasText(box->GetAnimationName())) {
        // Without its opening the box hands over at once.
        OpenPresentScreen();
        return;
    }
    RegisterUnitAnimation(kUnitId, box);
    animation->SetAnimation(box->GetAnimationName(), false, 0);
    // Setting the pointer makes IsAnimating true and leaves the present screen to Update, once the
    // opening is done.
    m_BoxAnimation = box;
}

void DailyReward::Pay(int32_t kind)
{
    // Any kind but coins is paid as gems, so callers must pass one of the two; CollectReward
    // checks this.
    const bool coins = kind == Calendar::KindCoins;
    if (GameData* data = GameData::GetInstance()) {
        if (coins)
            data->AddCoins(m_Reward.amount, kRewardSource);
        else
            data->AddGems(m_Reward.amount, kRewardSource);
    }
    if (NimbrelRewardManager* rewards = Manager::Find<NimbrelRewardManager>())
        rewards->ClaimDailyReward(m_Day, 0);
    IObject* object = GetRewardObject(StateUnlocked, kind);
    auto* spine = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(object);
    Orvane::CSpineAnimation* animation = TileAnimation(spine);
    // Without a spine object or a name the payment stands and only the animation is left out.
    const char* name = animation ? animation->GetAnimationName(m_AmountAnimationIndex) : nullptr;
    if (name) {
        // Made visible by hand because the tile has already left the state this object belongs to.
        // Update hides it again at the end.
        spine->SetVisible(true);
        RegisterUnitAnimation(kUnitId, spine);
        animation->SetAnimation(name, false, 0);
        m_AmountAnimation = spine;
    }
    // Sent after the payment and the claim, so a listener that reads either finds the new values.
    EventHelper::SendEvent(kUpdatedEvent);
    // Zero coins are not reported, while gems are reported whatever the amount.
    if (!coins || m_Reward.amount >= 1)
        EventHelper::SendExternalEvent("PLAYER", "DAILY", "", coins ? "COINS" : "GEMS", "REWARD",
                                       m_Reward.amount);
}

bool DailyReward::HasClaimableFuel() const
{
    const Nimbrel::Context::DailyReward* held = HeldReward();
    // HasFuel looks through every element of the data, but the tile's kind comes from the first.
    // With [{"Gems":5},{"Fuel":1}] and no box name the tile shows gems, and the result is false.
    return held && Calendar::HasFuel(held->GetRewardData()) && m_Reward.kind == Calendar::KindBox &&
           GetState() == StateUnlocked;
}

void DailyReward::Update(float)
{
    const int state = GetState();
    if (m_Counting && state == StateLocked)
        TickCountdown();
    Orvane::CEffectEmitter* tick = m_Tick ? m_Tick->GetEmitter() : nullptr;
    // Holds the tick near its end so that a collected tile shows it complete. An active emitter is
    // left alone to play, and during a claim animation the tick waits for RestartTick.
    if (state == StateCompleted && tick && !tick->IsActive() && !IsAnimating())
        KettleCore::Utilities::SetEffectProgress(tick, kTickHeldProgress);
    if (state == StateUnlocked && m_UnlockedPressed && m_Button)
        m_UnlockedPressed->SetVisible(m_Button->IsPressed());
    // The pointer is cleared last because the calls before it still need the object. Clearing it
    // also makes IsAnimating false, so this block runs once per claim.
    if (m_BoxAnimation && TileAnimationDone(m_BoxAnimation)) {
        UnregisterUnitAnimation(m_BoxAnimation);
        OpenPresentScreen();
        m_BoxAnimation->SetVisible(false);
        m_BoxAnimation = nullptr;
        RestartTick();
    }
    if (m_AmountAnimation && TileAnimationDone(m_AmountAnimation)) {
        UnregisterUnitAnimation(m_AmountAnimation);
        m_AmountAnimation->SetVisible(false);
        m_AmountAnimation = nullptr;
        RestartTick();
    }
}

void DailyReward::RestartTick()
{
    Orvane::CEffectEmitter* tick = m_Tick ? m_Tick->GetEmitter() : nullptr;
    if (!tick)
        return;
    tick->Kill();
    tick->Start();
    // Takes back the held progress that Update may have set, so the tick plays from its beginning.
    KettleCore::Utilities::SetEffectProgress(tick, 0.0f);
}

void DailyReward::OpenPresentScreen()
{
    const Nimbrel::Context::DailyReward* held = HeldReward();
    DialogManager* dialogs = DialogManager::GetInstance();
    // The present screen is given the service's own reward data, so without a held reward there is
    // nothing to pass on.
    if (!held || !dialogs) {
        Plinth::Log("DailyReward: day %d has no held reward; no present to open\n", m_Day);
        return;
    }
    const nlohmann::json arguments = {
        {"day", m_Day}, {"reward", held->GetRewardData()}, {"box", m_Reward.box}};
    // The calendar stays active under the present, so that a new month can close it.
    const Orvane::UI::ActionParameters show(kUnitId, kPresentScreen, true, false, false, nullptr,
                                            arguments.dump().c_str(), 0);
    dialogs->QueuePopup(&show);
}

void DailyReward::ReleaseLoadedArt()
{
    for (Orvane::Layout::CSpineAnimObject* box : m_LoadedArt)
        box->ReleaseResources();
    // Emptied so that a second call, such as the destructor's after an explicit release, releases
    // nothing twice.
    m_LoadedArt.clear();
}

void DailyReward::StartCountdown()
{
    // Repeated calls keep the running end time. It also stays set after the countdown ends, until
    // Setup clears it for another month.
    if (m_CountdownEnd != 0)
        return;
    // The end is a second of the day clock, not of UTC. At 20:00 UTC with a three-hour offset the
    // day clock reads 23:00, and the 3600 seconds left put the end at its midnight. Anything
    // compared with it needs the same offset added.
    m_CountdownEnd =
        Calendar::GetServerSeconds() + Calendar::GetClockOffset() + Calendar::GetSecondsToNextDay();
    m_Counting = true;
    // Shows the time at once instead of waiting for the next Update.
    TickCountdown();
}

void DailyReward::StopCountdown()
{
    // A tile that is not counting keeps its text, so unlocking one does not write zeros into a
    // blank time.
    if (!m_Counting)
        return;
    m_Counting = false;
    SetTimeText(0);
}

void DailyReward::TickCountdown()
{
    // Reads the clock anew each time instead of adding up frame times, so a pause or a slow frame
    // does not make the countdown drift.
    const int64_t now = Calendar::GetServerSeconds() + Calendar::GetClockOffset();
    if (now < m_CountdownEnd)
        SetTimeText(m_CountdownEnd - now);
    else
        StopCountdown();
}

void DailyReward::SetTimeText(int64_t seconds)
{
    if (!m_TimeText)
        return;
    if (seconds <= 0) {
        TextHelper::UpdateTextWithString(m_TimeText, kTileNoTime);
        return;
    }
    char text[16];
    // 3661 seconds give "01:01:01". Hours are not wrapped, so a full day of 86400 reads
    // "24:00:00", which still fits the buffer.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    TextHelper::UpdateTextWithString(m_TimeText, text);
}

std::string DailyReward::GetTimeText() const
{
    const char* text = m_TimeText ? m_TimeText->GetText() : nullptr;
    // A std::string must not be built from a null pointer, so a missing text becomes "".
    return text ? text : "";
}
}
