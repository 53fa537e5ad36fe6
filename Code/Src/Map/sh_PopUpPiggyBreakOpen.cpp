// The piggy bank's break-open popup: the wait for calm gameplay, the taps, the rewards on their slots.
#include "Src/Map/sh_PopUpPiggyBreakOpen.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Nimbrel/Context/ComplexEvent.h"
#include "Plinth/Log.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_SpineSlotPose.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"
#include "Src/sh_TouchConditions.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

std::string PiggyBreakName(const char* format, int32_t number)
{
    // The longest format used here has 11 letters before the number, so even an 11-character int
    // fits with its terminator.
    char name[32];
    std::snprintf(name, sizeof(name), format, number);
    return name;
}

// A whole number in the int range; text and fractions are no reward.
bool PiggyBreakValue(const nlohmann::json& value, int32_t& out)
{
    if (value.is_number_integer()) {
        // Unsigned values are compared as unsigned, because read as int64_t a huge one such as
        // 2^64-1 would turn into -1 and pass the range check.
        if (value.is_number_unsigned() ? value.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)
                                       : value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX)
            return false;
        out = value.get<int32_t>();
        return true;
    }
    if (value.is_number_float()) {
        // 250.0 passes and 2.5 does not. The range is tested before the cast, since converting a
        // double outside the int range is undefined.
        const double number = value.get<double>();
        if (!std::isfinite(number) || number != std::trunc(number) || number < INT32_MIN ||
            number > INT32_MAX)
            return false;
        out = static_cast<int32_t>(number);
        return true;
    }
    return false;
}

// A flight with its cart moving or on its way to a target, or without a plane and cart the gameplay
// flags 0 or 1 set.
bool PiggyBreakGameplayBusy()
{
    if (!StateChanger::IsFlightState())
        return false;
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    // A flight whose gameplay cannot be asked counts as busy, so the popup waits.
    if (!gameplay)
        return true;
    const Plane* plane = gameplay->GetPlane();
    const Cart* cart = plane ? plane->GetCart() : nullptr;
    // With a cart, its movement and the pending target decide alone and the flags are not read; -1
    // stands for no target.
    if (cart)
        return cart->IsMoving() || plane->GetPendingTargetIndex() != -1;
    // The mask keeps bits 0 and 1: a state of 4 is calm, 6 is busy.
    return (GameplayManager::GetState() & 0x3u) != 0;
}

int32_t PiggyBreakPressedId()
{
    const GameContext* context = GameContext::GetInstance();
    return context ? context->GetTouchActionIds().pressed : TOUCH_PRESSED;
}
}

int32_t PopUpPiggyBreakOpen::ParseTier(const std::string& rest)
{
    // Nine digits at most keep the number below the int limit, so std::stoi cannot throw. "3"
    // gives 3, while "", "0" and "12a" give 1.
    if (rest.empty() || rest.size() > 9 || rest.find_first_not_of("0123456789") != std::string::npos)
        return 1;
    const int32_t tier = std::stoi(rest);
    return tier >= 1 ? tier : 1;
}

void PopUpPiggyBreakOpen::TryShow()
{
    // TakeEvents would refill the taps and replace the rewards of a bank that is just being
    // broken.
    if (IsActive())
        return;
    const NimbrelEventManager* events = Manager::Find<NimbrelEventManager>();
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!events || !dialogs || events->FindEventsByType(kEventPrefix).empty() || PiggyBreakGameplayBusy())
        return;
    // The events are taken before the popup is asked for, because Activate reads the tier and the
    // rewards they set.
    if (TakeEvents())
        dialogs->ShowPopup(kPopupId);
}

bool PopUpPiggyBreakOpen::TakeEvents()
{
    const NimbrelEventManager* events = Manager::Find<NimbrelEventManager>();
    const std::multimap<std::string, std::string> found =
        events ? events->FindEventsByType(kEventPrefix) : std::multimap<std::string, std::string>{};
    if (found.empty())
        return false;
    // A bank without a gems event must not show the last bank's gems.
    m_RewardCoins = m_RewardGems = 0;
    // Values are assigned, not summed: two "coins" events of 100 and 250 leave whichever comes
    // later in the map. Other flags are ignored.
    for (const auto& [rest, id] : found) {
        const Nimbrel::Context::ComplexEvent* event = events->FindEvent(id);
        if (!event)
            continue;
        int32_t value = 0;
        if (!PiggyBreakValue(event->GetValue(), value)) {
            Plinth::Log("PopUpPiggyBreakOpen: event %s has no whole-number value, skipped\n", id.c_str());
            continue;
        }
        if (event->GetFlag() == "coins")
            m_RewardCoins = value;
        else if (event->GetFlag() == "gems")
            m_RewardGems = value;
    }
    m_BreakTapsLeft = kBreakTaps;
    // The map is ordered by text, so the first key is not always the lowest tier: "10" sorts
    // before "2".
    m_Tier = ParseTier(found.begin()->first);
    return true;
}

void PopUpPiggyBreakOpen::OnLayoutCreated()
{
    BindObjects();
    // The bank is opened by tapping, never left with the back key.
    SetBackCallback([] { return true; });
}

void PopUpPiggyBreakOpen::BindObjects()
{
    ForEachIdentifiedObject([this](IObject* object, const char* id) {
        if (Orvane::UI::TextIs(id, "PiggyMain"))
            m_Piggy = SpineObjectOf(object, id);
        else if (Orvane::UI::TextIs(id, "TextCoins"))
            m_TextCoins =
                static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
        else if (Orvane::UI::TextIs(id, "TextGems"))
            m_TextGems =
                static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
    });
    m_SoundObjects = CollectSoundObjects();
}

Orvane::Layout::CSoundObject* PopUpPiggyBreakOpen::Sound(const std::string& id) const
{
    const auto found = m_SoundObjects.find(id);
    return found != m_SoundObjects.end() ? found->second : nullptr;
}

std::string PopUpPiggyBreakOpen::IdleSoundId() const
{
    return PiggyBreakName("SoundIdleT%d", m_Tier);
}

void PopUpPiggyBreakOpen::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    // Deactivate empties the sound map, so a layout that is shown again without being created anew
    // is bound again here.
    if (m_SoundObjects.empty())
        BindObjects();
    Orvane::CSpineAnimation* bank = m_Piggy ? m_Piggy->GetAnimation() : nullptr;
    if (bank && bank->DoesAnimationExist("Idle") && bank->DoesAnimationExist("PopIn")) {
        bank->SetSkin(PiggyBreakName("Piggy_T%d", m_Tier).c_str());
        const float popIn = bank->GetAnimationDuration("PopIn");
        // Track 0 is cleared so that nothing left from an earlier showing plays on. PopIn then
        // runs once, with the looping Idle queued for its end.
        bank->ClearAnimationTrack(0);
        bank->SetAnimation("PopIn", false, 0);
        bank->AddAnimation("Idle", true, 0, popIn);
        // The first idle sound falls at the end of PopIn and then repeats once per Idle loop: with
        // lengths of 0.5 and 2 seconds, at about 0.5, 2.5 and 4.5.
        m_IdleSoundTime = popIn;
        m_IdleSoundPeriod = bank->GetAnimationDuration("Idle");
    }
    for (auto [text, value] : {std::pair{m_TextCoins, m_RewardCoins}, std::pair{m_TextGems, m_RewardGems}}) {
        if (!text)
            continue;
        TextHelper::SetPlainText(text, "@ %d", value);
        // The texts stay hidden until the opening, when PlaceTextAtSlot shows each one as its slot
        // gains alpha.
        text->SetVisible(false);
    }
    PlayLayoutSound(Sound("SoundPopIn"));
}

bool PopUpPiggyBreakOpen::ProcessInput(Orvane::CMappedInput& input)
{
    // After the last tap the count is 0, so no input is taken while the opening plays.
    if (!IsActive() || m_BreakTapsLeft < 1 || !IsInputEnabled())
        return false;
    const bool handled = BaseUnit::ProcessInput(input);
    // A press anywhere counts as a tap, whether or not the base unit handled it; the result passes
    // on only the base's answer.
    if (input.GetPointer(PiggyBreakPressedId()))
        Tap();
    return handled;
}

void PopUpPiggyBreakOpen::Tap()
{
    // The first tap ends the idle sound for good: a period of 0 keeps Update from starting it
    // again.
    if (m_BreakTapsLeft == kBreakTaps) {
        m_IdleSoundPeriod = 0.0f;
        StopLayoutSound(Sound(IdleSoundId()));
    }
    // The sound is numbered before the count drops: 5 taps left play "SoundBreak_1", 1 left plays
    // "SoundBreak_5".
    PlayLayoutSound(Sound(PiggyBreakName("SoundBreak_%d", kBreakTaps + 1 - m_BreakTapsLeft)));
    --m_BreakTapsLeft;
    // The animation is numbered after the drop: 4 left play "Break_1", 1 left plays "Break_4", and
    // 0 left plays "Break_Open".
    const std::string animation =
        m_BreakTapsLeft > 0 ? PiggyBreakName("Break_%d", kBreakTaps - m_BreakTapsLeft) : "Break_Open";
    Orvane::CSpineAnimation* bank = m_Piggy ? m_Piggy->GetAnimation() : nullptr;
    const bool playable =
        bank && bank->DoesAnimationExist(animation.c_str()) && bank->DoesAnimationExist("Idle");
    if (playable)
        bank->SetAnimation(animation.c_str(), false, 0);
    if (m_BreakTapsLeft > 0)
        return;
    if (!playable) {
        // Without an opening to wait for, the rewards would never be credited nor the popup closed.
        Plinth::Log(
            "PopUpPiggyBreakOpen: the bank has no \"Break_Open\"; the rewards are credited at once\n");
        FinishOpening();
        return;
    }
    // Update counts this time down, moves the texts meanwhile and calls FinishOpening when it runs
    // out.
    m_OpenTime = bank->GetAnimationDuration("Break_Open");
    PlayLayoutSound(Sound("SoundBreak_Open"));
    // An opening of no length has no frame to end in.
    if (m_OpenTime <= 0.0f)
        FinishOpening();
}

bool PopUpPiggyBreakOpen::Update(float dt)
{
    if (IsActive()) {
        if (m_IdleSoundPeriod > 0.0f && m_IdleSoundTime > 0.0f) {
            m_IdleSoundTime -= dt;
            if (m_IdleSoundTime <= 0.0f) {
                m_IdleSoundTime = m_IdleSoundPeriod;
                StopLayoutSound(Sound(IdleSoundId()));
                PlayLayoutSound(Sound(IdleSoundId()));
            }
        }
        // The tap count is also 0 before any bank has been taken, so the remaining time is what
        // marks an opening in progress.
        if (m_BreakTapsLeft == 0 && m_OpenTime > 0.0f) {
            m_OpenTime -= dt;
            Orvane::CSpineAnimation* bank = m_Piggy ? m_Piggy->GetAnimation() : nullptr;
            PlaceTextAtSlot(m_TextCoins, bank, "Text_Coins");
            PlaceTextAtSlot(m_TextGems, bank, "Text_Gems");
            if (m_OpenTime <= 0.0f)
                FinishOpening();
        }
    }
    return BaseUnit::Update(dt);
}

void PopUpPiggyBreakOpen::FinishOpening()
{
    // Clearing the time first keeps Update from finishing the same opening twice.
    m_OpenTime = 0.0f;
    // The events are looked up afresh by tier, not remembered from TakeEvents. Without an event
    // manager nothing is credited, but the popup still closes.
    if (NimbrelEventManager* events = Manager::Find<NimbrelEventManager>())
        for (const auto& [rest, id] : events->FindEventsByType(kEventPrefix))
            if (ParseTier(rest) == m_Tier)
                events->ApplyEventReward(id, true);
    HideThroughDialogs(true);
}

void PopUpPiggyBreakOpen::PlaceTextAtSlot(Orvane::Layout::CTextObject* text, Orvane::CSpineAnimation* bank,
                                          const char* slot)
{
    SpineSlotPose pose;
    if (!text || !GetSpineSlotPose(bank, slot, pose))
        return;
    text->SetOffset(pose.position);
    text->SetAngle(pose.angle);
    // The colour's top byte is its alpha: 0x80FFFFFF gives 128. At 0 the text's visibility is left
    // alone, so it does not appear before its slot does. The frame that first shows the text does
    // not set its alpha; later frames do.
    const auto alpha = static_cast<unsigned char>(pose.colour >> 24);
    if (alpha != 0) {
        if (!text->IsVisible())
            text->SetVisible(true);
        else
            text->SetAlphaI(alpha);
    }
    // Scaling starts from the reference scale each time, so the layout's own size is kept and the
    // factors do not pile up from frame to frame.
    const Vector2 base = text->GetReferenceScale();
    text->SetScale(Vector2{pose.scale.x * base.x, pose.scale.y * base.y});
    text->Refresh();
}

void PopUpPiggyBreakOpen::Deactivate(bool fade)
{
    m_BreakTapsLeft = 0;
    m_OpenTime = 0.0f;
    // This must come before the sound map is cleared, since Sound finds the object through it.
    StopLayoutSound(Sound(IdleSoundId()));
    BaseUnit::Deactivate(fade);
    m_SoundObjects.clear();
}

void PopUpPiggyBreakOpen::DestroyLayout()
{
    // These pointers refer to objects of the layout, so they are dropped before the base destroys
    // it.
    m_SoundObjects.clear();
    m_Piggy = nullptr;
    m_TextCoins = m_TextGems = nullptr;
    BaseUnit::DestroyLayout();
}
}
