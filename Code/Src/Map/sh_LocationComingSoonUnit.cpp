// The coming-soon teaser: the character's sequence, the voice-over, the link and the permission offer.
#include "Src/Map/sh_LocationComingSoonUnit.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/Map/sh_LocationComingSoon.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_GameData.h"

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;

// The object as a sound with its mix group already applied, or null when it is of another type.
// The object itself must not be null, since its type is read first.
Orvane::Layout::CSoundObject* ComingSoonSound(IObject* object)
{
    if (object->GetTypeID() != IObject::TypeSound)
        return nullptr;
    LocationComingSoon::ApplySoundGroup(object);
    return static_cast<Orvane::Layout::CSoundObject*>(object);
}

// The banner's tap may come long after the popup has gone: it holds nothing of it.
}

LocationComingSoonUnit::LocationComingSoonUnit() = default;

LocationComingSoonUnit::~LocationComingSoonUnit() = default;

void LocationComingSoonUnit::CollectObjects()
{
    // What an earlier activation found is dropped first, so an object the current layout lacks
    // leaves null, and a missing voice-over leaves a delay of 0.
    m_OpenSound = m_VoiceOver = nullptr;
    m_MechanicAnimation = nullptr;
    m_StartDelay = 0.0f;
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    const char* url = nullptr;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
        if (Orvane::UI::TextIs(id, "OpenSound")) {
            m_OpenSound = ComingSoonSound(object);
        } else if (Orvane::UI::TextIs(id, "VoiceOver")) {
            m_VoiceOver = ComingSoonSound(object);
            // The delay belongs to the voice-over object, but Update measures it from the opening
            // of the popup.
            m_StartDelay = GetObjectFloatProperty(object, "StartDelay", 0.0f);
        } else if (Orvane::UI::TextIs(id, "MechanicAnimation") &&
                   object->GetTypeID() == IObject::TypeSpineAnim) {
            m_MechanicAnimation = static_cast<Orvane::Layout::CSpineAnimObject*>(object);
        } else if (Orvane::UI::TextIs(id, kLinkButton)) {
            url = GetObjectStringProperty(object, "URLToOpen", nullptr);
        }
    }
    // Handed on after the loop, once the whole layout has been searched; null when no link button
    // carries a link.
    PassLinkToButton(url);
}

void LocationComingSoonUnit::PassLinkToButton(const char* url)
{
    // Without a link the button is not even looked up, and its action keeps the arguments it had.
    Orvane::UI::Control* button = url ? GetControl(kLinkButton) : nullptr;
    Orvane::UI::Action* action = button ? button->GetAction() : nullptr;
    if (action)
        action->GetParameters()->SetArguments(url);
}

void LocationComingSoonUnit::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    CollectObjects();
    if (Orvane::CSpineAnimation* mechanic =
            m_MechanicAnimation ? m_MechanicAnimation->GetAnimation() : nullptr) {
        // Not looped, because Update waits for track 0 to stop before it goes on to the second
        // idle.
        mechanic->SetAnimation(kFirstIdle, false, 0);
        // A step of zero time applies the new animation at its start without moving it forward.
        mechanic->Update(0.0f);
    }
    if (m_OpenSound)
        m_OpenSound->Play();
}

bool LocationComingSoonUnit::Update(float dt)
{
    Orvane::CSpineAnimation* mechanic = m_MechanicAnimation ? m_MechanicAnimation->GetAnimation() : nullptr;
    // With a character the clock stops once it has reached the delay. For a delay of 1.0 and
    // frames of 0.4 it reads 0.4, 0.8 and 1.2; the voice-over starts in the third frame and the
    // clock stays at 1.2.
    if (!mechanic || m_Elapsed < m_StartDelay)
        m_Elapsed += dt;
    // The voice-over starts in the frame whose time reaches the delay, not one frame later.
    if (mechanic && m_Elapsed >= m_StartDelay) {
        // The flag limits the voice-over to one start per opening; Deactivate clears it.
        if (!m_VoiceOverStarted && m_VoiceOver) {
            m_VoiceOver->Play();
            m_VoiceOverStarted = true;
        }
        // The longer of voice-over and first idle decides the moment. No flag records the switch:
        // the looped second idle on track 0 has to keep this condition false afterwards.
        if (m_VoiceOverStarted && m_VoiceOver && !m_VoiceOver->IsPlaying() && !mechanic->IsPlaying(0)) {
            // The mix has to be set before the switch, because Spine looks the duration up when
            // the new animation is set.
            mechanic->SetBlendDurationBetweenAnims(kFirstIdle, kSecondIdle, kIdleMixDuration);
            mechanic->SetAnimation(kSecondIdle, true, 0);
        }
    }
    return BaseUnit::Update(dt);
}

void LocationComingSoonUnit::Deactivate(bool fade)
{
    // Flag and clock go back here and not in Activate, so a reopened popup finds both at their
    // start values.
    m_VoiceOverStarted = false;
    m_Elapsed = 0.0f;
    if (CanAskForNotificationPermission() && GameData::CanAskNotificationPermission())
        OfferNotificationPermission();
    BaseUnit::Deactivate(fade);
}

void LocationComingSoonUnit::OfferNotificationPermission()
{
    if (NotificationManager* notifications = NotificationManager::GetInstance())
        notifications->OfferNotificationPermission(kPermissionNotification, kPermissionNotificationDuration);
}

void LocationComingSoonUnit::DestroyLayout()
{
    // Cleared before the base class takes the layout down, so no pointer to a destroyed object is
    // left for Update.
    m_OpenSound = m_VoiceOver = nullptr;
    m_MechanicAnimation = nullptr;
    BaseUnit::DestroyLayout();
}
}
