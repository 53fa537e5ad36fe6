// The teaser popup of a coming-soon location: an animated character ("MechanicAnimation") plays "Idle"
// once, a voice-over ("VoiceOver") starts after its StartDelay, and once both are over the character
// idles on in "Idle2", mixed in from "Idle". A link button ("InstagramButton") hands the link of its
// URLToOpen to its action. Closing the popup offers the notification permission, at most once a day.
// Missing objects are skipped; without a voice-over the character stays on "Idle". Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>

namespace Orvane::Layout
{
class CSoundObject;
class CSpineAnimObject;
}

namespace Skyhaul
{
class LocationComingSoonUnit : public BaseUnit
{
public:
    static constexpr const char* kClassName = "LocationComingSoonUnit";
    static constexpr const char* kLinkButton = "InstagramButton";
    static constexpr const char* kFirstIdle = "Idle";
    static constexpr const char* kSecondIdle = "Idle2";
    static constexpr float kIdleMixDuration = 0.2f;
    // The in-game banner that asks for the permission.
    static constexpr int32_t kPermissionNotification = 5;
    static constexpr float kPermissionNotificationDuration = 4.0f;

    LocationComingSoonUnit();
    ~LocationComingSoonUnit() override;

    // The time runs until the start delay is reached, in the frame that reaches it the voice-over
    // starts, and the character switches to "Idle2" once the voice-over and "Idle" are over.
    bool Update(float dt) override;
    // Collects the objects, hands the link to the link button's action, starts "Idle" and the opening
    // sound.
    void Activate(bool fade) override;
    // The next opening starts the sequence again; the permission is offered when the platform can still
    // ask and the last ask lies more than a day back.
    void Deactivate(bool fade) override;
    // The collected objects go with the layout.
    void DestroyLayout() override;

    float GetStartDelay() const { return m_StartDelay; }
    float GetElapsed() const { return m_Elapsed; }
    bool IsVoiceOverStarted() const { return m_VoiceOverStarted; }

private:
    void CollectObjects();
    void PassLinkToButton(const char* url);
    static void OfferNotificationPermission();

    Orvane::Layout::CSoundObject* m_OpenSound = nullptr;
    Orvane::Layout::CSoundObject* m_VoiceOver = nullptr;
    Orvane::Layout::CSpineAnimObject* m_MechanicAnimation = nullptr;
    float m_StartDelay = 0.0f;
    float m_Elapsed = 0.0f;
    bool m_VoiceOverStarted = false;
};
}
