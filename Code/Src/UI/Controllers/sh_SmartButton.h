// The standard push button of the game's screens: a press inside and a release inside run its action,
// then its extra action. It keeps its text, notification and Spine parts, plays its press sound, and in
// hold mode fires only once its hold animation ("HoldAnim", animation "Active") has played through
// while the press lasts, showing its hold text meanwhile. While its notification is off, showing a list
// of objects stops at the first notification part. A disabled button shows its "Disabled" state from
// its next input frame on. Many game controls derive from it. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"

#include <memory>
#include <vector>

namespace Orvane::Layout
{
class CSoundObject;
class CSpineAnimObject;
}

namespace Skyhaul
{
class SmartButton : public Orvane::UI::Control
{
public:
    static constexpr const char* kHoldAnimation = "Active";

    SmartButton();
    ~SmartButton() override;

    // Hides every default state's objects, shows the always-on objects whatever the visible flag,
    // clears the press, and goes without animation to Idle, or to Disabled when disabled.
    void Reset() override;
    void HandleInput(Orvane::CMappedInput& input) override;
    // Counts a running hold down; at its end the action runs (the extra action does not).
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "SmartButton-"; }
    // Sorts the object into the text, notification and Spine parts, and takes the press sound, the
    // hold text and, when the host allows hold mode ("UI_HoldButton", or no host), the hold animation.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // The control's state switch, except that the new state's objects are shown through ShowParts and
    // whatever the visible flag (the whole button is hidden through its host instead).
    void SetButtonState(int state, bool animate);
    // Sets each object's visibility in order; while the notification is off, showing stops at the
    // first notification part, which keeps its visibility with all after it. Hiding covers the list.
    void ShowParts(const Orvane::UI::ObjectList& objects, bool show);
    // Takes effect at the next state switch or reset.
    void SetNotificationVisible(bool visible) { m_NotificationVisible = visible; }
    bool IsNotificationVisible() const { return m_NotificationVisible; }
    // A hold needs both the hold animation and the hold text; without them a hold-mode button never
    // fires.
    void SetIsHoldButton(bool hold) { m_HoldMode = hold; }
    bool IsHoldButton() const { return m_HoldMode; }
    // Hides or shows the host object, then the control's objects. Reached through the button's own
    // type only: the control base's SetVisible leaves the host alone.
    void SetVisible(bool visible);

    // Takes ownership; the previous extra action is destroyed. Null for none.
    void SetExtraAction(Orvane::UI::Action* action);
    Orvane::UI::Action* GetExtraAction() const { return m_ExtraAction.get(); }

    // Replace the hold objects, as they are (neither is hidden here). The hold animation must be a
    // Spine object or null (fatal otherwise).
    void SetHoldAnimObject(Orvane::Layout::IObject* object);
    void SetHoldTextObject(Orvane::Layout::IObject* object) { m_HoldText = object; }
    Orvane::Layout::CSpineAnimObject* GetHoldAnimObject() const { return m_HoldAnim; }
    Orvane::Layout::IObject* GetHoldTextObject() const { return m_HoldText; }
    Orvane::Layout::CSoundObject* GetPressSound() const { return m_PressSound; }
    float GetHoldTimeLeft() const { return m_HoldTimeLeft; }

    // In registration order.
    const Orvane::UI::ObjectList& GetTextParts() const { return m_TextParts; }
    const Orvane::UI::ObjectList& GetNotificationParts() const { return m_NotificationParts; }
    const std::vector<Orvane::Layout::CSpineAnimObject*>& GetSpineParts() const { return m_SpineParts; }

    // The Spine parts whose string property propertyName equals value (an object without it is not
    // selected), in order: each plays its own AnimationName with its Loop; each is shown and plays
    // animation on track 0; each is hidden with every track cleared.
    void PlaySpineParts(const char* propertyName, const char* value);
    void StartSpineParts(const char* propertyName, const char* value, const char* animation, bool loop);
    void StopSpineParts(const char* propertyName, const char* value);
    // When the host is a scene object, the children of its layout's root whose string property
    // propertyName equals value; nothing otherwise.
    void SetSceneChildrenVisible(const char* propertyName, const char* value, bool visible);

protected:
    // The press and release; without full, no hold, no analytics report and no press sound.
    void HandlePressAndRelease(Orvane::CMappedInput& input, bool full);
    bool CanHold() const { return m_HoldMode && m_HoldAnim && m_HoldText; }
    // Clears the hold animation's tracks and hides it and the hold text; nothing without both.
    void CancelHold();
    void PlayPressSound();

    Orvane::UI::ObjectList m_TextParts;
    Orvane::UI::ObjectList m_NotificationParts;
    std::vector<Orvane::Layout::CSpineAnimObject*> m_SpineParts;
    bool m_NotificationVisible = false;
    bool m_HoldMode = false;
    float m_HoldTimeLeft = 0.0f;
    Orvane::Layout::CSpineAnimObject* m_HoldAnim = nullptr;
    Orvane::Layout::IObject* m_HoldText = nullptr;
    Orvane::Layout::CSoundObject* m_PressSound = nullptr;

private:
    std::unique_ptr<Orvane::UI::Action> m_ExtraAction;
};
}
