// The location-completed popup: its stars, its gift and the paying of its gems.
#include "Src/UI/Units/sh_LocationCompleted.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_OverTopObjects.h"
#include "Src/UI/sh_SpineSlotPose.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <cstdio>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

// Shows the finished location's stars and gift, and pays the gems once the player claims them.
// Activate finds the layout's objects, starts the animations and keeps the claim button shut until
// the stars are in. OnClaim starts the gift's opening and sets m_Claimed; from then on Update
// watches the animation, pays partway through and closes the popup at its end. m_Reward is both
// the amount and the mark that it is still owed, since PayReward sets it to zero. Layouts without
// stars or gift still work, because each missing piece shortens the wait.
constexpr const char* kLocationCompletedOpenGems = "Open_Gems";
constexpr const char* kLocationCompletedNumbersSlot = "Numbers";

// Plays once when it is not playing already.
void LocationCompletedPlayOnce(Orvane::Layout::CSoundObject* sound)
{
    if (sound && !sound->IsPlaying())
        sound->Play();
}

void LocationCompletedStop(Orvane::Layout::CSoundObject* sound)
{
    if (sound && sound->IsPlaying())
        sound->Stop();
}

Orvane::CSpineAnimation* LocationCompletedSkeleton(Orvane::Layout::CSpineAnimObject* object)
{
    // An animation without skeleton data counts as none, so the callers need a single null test
    // before they use it.
    Orvane::CSpineAnimation* animation = object ? object->GetAnimation() : nullptr;
    return animation && animation->HasSkeletonData() ? animation : nullptr;
}
}

LocationCompleted::LocationCompleted() = default;

LocationCompleted::~LocationCompleted()
{
    // The gift may still be registered if the unit goes away during the opening, and the
    // registration must not outlive it.
    if (m_GiftAnim)
        UnregisterUnitAnimation(m_GiftAnim);
}

// FindObjects has to come before the steps that start the stars, the gift and the texts, because
// they work on the pointers it sets.
void LocationCompleted::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    FindObjects();
    m_ClaimButton = GetControl(kClaimButton);
    if (auto* claim = dynamic_cast<SmartButton*>(m_ClaimButton)) {
        const Orvane::FunctionMember<void, LocationCompleted, Orvane::UI::ActionParameters*> onClaim(
            this, &LocationCompleted::OnClaim);
        claim->SetExtraAction(new Orvane::UI::Action(&onClaim));
    } else if (m_ClaimButton) {
        Plinth::Log("LocationCompleted %s: \"%s\" is no smart button; the gift cannot be claimed\n", GetId(),
                    kClaimButton);
    }
    // Shut until Update has counted down m_ClaimDelay, or until the check below finds nothing to
    // wait for.
    if (m_ClaimButton)
        m_ClaimButton->SetEnabled(false);
    PlayLayoutSound(m_OnActivateSound);
    // StartStars sets the delay only if there are stars, so a value left from an earlier showing
    // has to go first.
    m_ClaimDelay = 0.0f;
    StartStars();
    // Without stars to wait for the claim would never open.
    if (m_ClaimDelay <= 0.0f && m_ClaimButton)
        m_ClaimButton->SetEnabled(true);
    StartGift();
    // A showing that ended during the opening leaves this set, and Update would then pay and close
    // the new one without a press.
    m_Claimed = false;
    ShowTexts();
    // Reported at the showing, while m_Reward still holds the amount; after the claim it is zero.
    Report();
}

// Found again at each showing: the layout may have been made anew since the last one.
void LocationCompleted::FindObjects()
{
    // Cleared first, so an object the layout does not have ends up null and not as a pointer from
    // the last showing. If an id occurs twice, the later object wins.
    m_GiftAnim = m_StarsAnim = nullptr;
    m_Effect = nullptr;
    m_RewardValue = m_CompletedUnfinished = m_CompletedAll = nullptr;
    m_OnActivateSound = m_IdleSound = m_OnClaimSound = nullptr;
    ForEachIdentifiedObject([this](IObject* object, const char* id) {
        if (Orvane::UI::TextIs(id, "GiftAnim"))
            m_GiftAnim = SpineObjectOf(object, id);
        else if (Orvane::UI::TextIs(id, "StarsAnim"))
            m_StarsAnim = SpineObjectOf(object, id);
        else if (Orvane::UI::TextIs(id, "Effect"))
            m_Effect = dynamic_cast<Orvane::Layout::CEffectObject*>(object);
        else if (Orvane::UI::TextIs(id, "RewardValue"))
            m_RewardValue = TextHelper::CastTextObjectAndPrepare(object);
        else if (Orvane::UI::TextIs(id, "CompletedUnfinished"))
            m_CompletedUnfinished = TextHelper::CastTextObjectAndPrepare(object);
        else if (Orvane::UI::TextIs(id, "CompletedAll"))
            m_CompletedAll = TextHelper::CastTextObjectAndPrepare(object);
        else if (Orvane::UI::TextIs(id, "OnActivateSound"))
            m_OnActivateSound = SoundObjectOf(object, id);
        else if (Orvane::UI::TextIs(id, "IdleSound"))
            m_IdleSound = SoundObjectOf(object, id);
        else if (Orvane::UI::TextIs(id, "OnClaimSound"))
            m_OnClaimSound = SoundObjectOf(object, id);
    });
}

// The claim waits for the stars to have come in.
void LocationCompleted::StartStars()
{
    Orvane::CSpineAnimation* stars = LocationCompletedSkeleton(m_StarsAnim);
    if (!stars)
        return;
    // Drops whatever the last showing left queued and puts the bones back, so the stars come in
    // from the start again.
    stars->ClearAnimation();
    stars->SetToSetupPose();
    const float delay = m_StarsAnim->GetFloatPropertyValue("AutoplayDelay");
    const char* start = m_ThreeStars ? "Start_3" : "Start_2";
    stars->AddAnimation(start, false, 0, delay);
    // A delay of 0.5 and a start animation of 2 seconds open the claim after 2.5 seconds. The
    // looping idle does not count.
    m_ClaimDelay = delay + stars->GetAnimationDuration(start);
    stars->AddAnimation(m_ThreeStars ? "Idle_3" : "Idle_2", true, 0, 0.0f);
}

// Unlike the stars, the gift's entrance does not hold back the claim; a press during it goes
// straight to the opening.
void LocationCompleted::StartGift()
{
    Orvane::CSpineAnimation* gift = LocationCompletedSkeleton(m_GiftAnim);
    if (!gift)
        return;
    gift->ClearAnimation();
    gift->SetToSetupPose();
    gift->AddAnimation("Start", false, 0, m_GiftAnim->GetFloatPropertyValue("AutoplayDelay"));
    gift->AddAnimation("Idle", true, 0, 0.0f);
}

void LocationCompleted::ShowTexts()
{
    if (m_RewardValue) {
        // Hidden until OnClaim shows it, but the number is written now: PayReward zeroes m_Reward
        // while the text is still on screen.
        m_RewardValue->SetVisible(false);
        if (auto* text = dynamic_cast<Orvane::Layout::CTextObject*>(m_RewardValue))
            TextHelper::UpdateTextWithInt(text, m_Reward);
    }
    if (m_CompletedUnfinished)
        m_CompletedUnfinished->SetVisible(!m_ThreeStars);
    if (m_CompletedAll)
        m_CompletedAll->SetVisible(m_ThreeStars);
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    const int32_t location = gameplay ? gameplay->GetCurrentLocation() : 0;
    char phrase[32];
    // Location 3 gives the phrase "LOCATION_03"; without a gameplay manager the number is 0.
    std::snprintf(phrase, sizeof(phrase), "LOCATION_%02i", location);
    const auto name = TextHelper::GetPhraseText(phrase, static_cast<unsigned>(location));
    // Both texts get the name, though only the one that fits the star result is visible.
    for (IObject* object : {m_CompletedUnfinished, m_CompletedAll})
        if (auto* text = dynamic_cast<Orvane::Layout::CTextObject*>(object))
            TextHelper::UpdateTextWithString(text, name.CStr());
}

// Sends the end of the location and its reward as separate events. Without an event helper the
// analytics entry is left out as well.
void LocationCompleted::Report() const
{
    if (!EventHelper::GetInstance())
        return;
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    char location[16];
    // Padded to two digits, so location 3 is sent as "LOC03".
    std::snprintf(location, sizeof(location), "LOC%02d", gameplay ? gameplay->GetCurrentLocation() : 0);
    EventHelper::SendExternalEvent("LOCATION", location, "", "", "END", 0);
    Analytics::LogEventTwoStringsInt("location_finished", "location", location, "virtual_currency_name",
                                     "gems", "value", m_Reward);
    EventHelper::SendExternalEvent("LOCATION", location, m_ThreeStars ? "3STARS" : "", "GEMS", "ENDREWARD",
                                   m_Reward);
}

void LocationCompleted::Deactivate(bool fade)
{
    // Closing during the opening would otherwise leave the gift registered with no unit behind it.
    if (m_GiftAnim)
        UnregisterUnitAnimation(m_GiftAnim);
    LocationCompletedStop(m_OnActivateSound);
    LocationCompletedStop(m_IdleSound);
    BaseUnit::Deactivate(fade);
}

void LocationCompleted::ReleaseResources(bool flush, bool destroyLayout)
{
    // Done before the base runs, because the base may destroy the layout and the gift with it.
    if (m_GiftAnim)
        UnregisterUnitAnimation(m_GiftAnim);
    BaseUnit::ReleaseResources(flush, destroyLayout);
    // While the layout is still there its objects are too, so the pointers stay. Once it is gone
    // they would dangle, and Update reads them without asking the layout.
    if (GetLayout())
        return;
    m_GiftAnim = m_StarsAnim = nullptr;
    m_Effect = nullptr;
    m_RewardValue = m_CompletedUnfinished = m_CompletedAll = nullptr;
    m_OnActivateSound = m_IdleSound = m_OnClaimSound = nullptr;
    m_ClaimButton = nullptr;
}

bool LocationCompleted::Update(float dt)
{
    // The idle sound follows the opening sound, or starts at once if there is none. As this is
    // asked each frame, an idle sound that has ended starts over.
    if (!m_OnActivateSound || m_OnActivateSound->IsPlaying())
        LocationCompletedPlayOnce(m_IdleSound);
    if (m_ClaimDelay > 0.0f) {
        m_ClaimDelay -= dt;
        // Reached once per showing, as the delay is then no longer above zero. The button and the
        // effect are released in the same frame, when the stars have landed.
        if (m_ClaimDelay <= 0.0f) {
            if (m_ClaimButton)
                m_ClaimButton->SetEnabled(true);
            if (Orvane::CEffectEmitter* emitter = m_Effect ? m_Effect->GetEmitter() : nullptr) {
                // Stopped and set back to the beginning, so the burst plays in full even if the
                // emitter was already running.
                emitter->Kill();
                emitter->Start();
                emitter->SetProgress(0.0f);
            }
        }
    }
    Orvane::CSpineAnimation* gift = LocationCompletedSkeleton(m_GiftAnim);
    // Without a gift to open, the claim pays and closes at once.
    if (m_Claimed) {
        if (gift && gift->IsPlaying(0)) {
            const char* current = gift->GetCurrentAnimationName(0);
            // The amount is tested first because this holds on every frame past kPayProgress;
            // without it the gems would be paid again and again until the animation ends.
            if (m_Reward > 0 && Orvane::UI::TextIs(current, kLocationCompletedOpenGems) &&
                gift->GetAnimationProgress(0) >= kPayProgress)
                PayReward();
        } else {
            // Pays what is still owed when the opening ended before a frame saw it pass
            // kPayProgress, as a long frame can cause, or when there was no gift at all.
            if (m_Reward > 0)
                PayReward();
            // Cleared before closing, since Update may run again before the unit is gone and would
            // ask to close it a second time.
            m_Claimed = false;
            HideSelf();
        }
        if (gift)
            FollowNumbersSlot();
    }
    return BaseUnit::Update(dt);
}

void LocationCompleted::OnClaim(Orvane::UI::ActionParameters*)
{
    // A second press would restart the opening, so the button stays shut until the next showing.
    if (m_ClaimButton)
        m_ClaimButton->SetEnabled(false);
    // Set even without a gift: Update then finds nothing playing, pays and closes on its next run.
    m_Claimed = true;
    if (Orvane::CSpineAnimation* gift = LocationCompletedSkeleton(m_GiftAnim)) {
        // Replaces the looping idle and does not loop itself. Update takes the end of playing as
        // the sign to close, which a looping animation would never give.
        gift->SetAnimation(kLocationCompletedOpenGems, false, 0);
        LocationCompletedPlayOnce(m_OnClaimSound);
        RegisterUnitAnimation(GetId(), m_GiftAnim);
    } else {
        Plinth::Log("LocationCompleted %s: no gift to open; the reward is paid at once\n", GetId());
    }
    if (m_RewardValue) {
        m_RewardValue->SetVisible(true);
        // Starts fully opaque; from the next Update on, the slot's own alpha takes over.
        m_RewardValue->SetAlphaF(1.0f);
        m_RewardValue->Refresh();
    }
}

void LocationCompleted::PayReward()
{
    if (GameData* data = GameData::GetInstance())
        data->AddGems(m_Reward, "location_completed_reward");
    // Marks the reward as paid, which is what keeps Update from paying it twice.
    m_Reward = 0;
    // The gems were counted on the gift; the counters take them without their own show.
    if (HudHelper* hud = DialogManager::FindHudHelper())
        hud->SetCounterAnimation(false);
}

// A text object is laid out at its base scale, so the slot's scale applies on top of it.
void LocationCompleted::FollowNumbersSlot()
{
    SpineSlotPose pose;
    // The gift object is used without a null test, so this may be called only once its skeleton
    // has been found, as Update does.
    if (!m_RewardValue || !GetSpineSlotPose(m_GiftAnim->GetAnimation(), kLocationCompletedNumbersSlot, pose))
        return;
    // The text takes the slot's position as an offset, so the number moves along with the opening
    // gift.
    m_RewardValue->SetOffset(pose.position);
    m_RewardValue->SetAngle(pose.angle);
    // The top byte of the colour is the alpha, so 0x40FFFFFF gives 64 and the number fades with
    // the slot.
    m_RewardValue->SetAlphaI(static_cast<unsigned char>(pose.colour >> 24));
    Vector2 scale = pose.scale;
    if (const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(m_RewardValue)) {
        const Vector2 base = text->GetReferenceScale();
        scale = Vector2{scale.x * base.x, scale.y * base.y};
    }
    m_RewardValue->SetScale(scale);
}

// The gift leaves the top now: the dialog manager closes the unit only when the next one shows, and
// until then the opened gift would stay drawn over everything.
void LocationCompleted::HideSelf()
{
    if (m_GiftAnim)
        UnregisterUnitAnimation(m_GiftAnim);
    HideThroughDialogs(false);
}
}
