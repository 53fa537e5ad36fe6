// The smart button's parts, its state switch with the notification rule, its click and hold.
#include "Src/UI/Controllers/sh_SmartButton.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

#include <algorithm>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;

// Layout objects are matched by string properties: UI_ControlPart sorts an object into a list of
// parts, while UI_ObjectID picks the single objects for the press sound and the hold.
// UI_HoldButton is read from the host object, not from the part.
constexpr const char* kSmartButtonPart = "UI_ControlPart";
constexpr const char* kSmartButtonObjectId = "UI_ObjectID";
constexpr const char* kSmartButtonHoldProperty = "UI_HoldButton";
constexpr int kSmartButtonTrack = 0;

bool SmartButtonIsNotificationPart(const IObject* object)
{
    return Orvane::UI::TextIs(Orvane::UI::GetStringPropertyValue(object, kSmartButtonPart), "Notification");
}

const char* SmartButtonUnit()
{
    return BaseUnit::GetBindingUnitId() ? BaseUnit::GetBindingUnitId() : "(none)";
}

const char* SmartButtonHostPath(const IObject* host)
{
    return host && host->GetFullPath() ? host->GetFullPath() : "(no host)";
}

// A null value selects nothing, and the property is not even read then.
bool SmartButtonSelects(IObject* object, const char* propertyName, const char* value)
{
    return value && Orvane::UI::TextIs(GetObjectStringProperty(object, propertyName, nullptr), value);
}
}

SmartButton::SmartButton() = default;
SmartButton::~SmartButton() = default;

// The part name, the Spine type and the object id are looked at independently, so one object can
// land in several places: a Spine object with the id "HoldAnim" is also kept in m_SpineParts,
// where PlaySpineParts and its siblings can reach it. The object must not be null.
void SmartButton::OnObjectRegistered(IObject* object, Orvane::UI::InputIds*, Orvane::UI::Registry*)
{
    const char* part = Orvane::UI::GetStringPropertyValue(object, kSmartButtonPart);
    if (Orvane::UI::TextIs(part, "Notification"))
        m_NotificationParts.push_back(object);
    else if (Orvane::UI::TextIs(part, "Text"))
        m_TextParts.push_back(object);
    auto* spine = object->GetTypeID() == IObject::TypeSpineAnim
                      ? dynamic_cast<Orvane::Layout::CSpineAnimObject*>(object)
                      : nullptr;
    if (spine)
        m_SpineParts.push_back(spine);

    const char* id = Orvane::UI::GetStringPropertyValue(object, kSmartButtonObjectId);
    const bool holdText = Orvane::UI::TextIs(id, "HoldText");
    // The host's property counts only if m_HostObject is set before this object registers. When
    // the host does not allow a hold, the object stays an ordinary part and is not hidden.
    const bool holdAnim =
        Orvane::UI::TextIs(id, "HoldAnim") &&
        (!m_HostObject || GetObjectBoolProperty(m_HostObject, kSmartButtonHoldProperty, false));
    if (Orvane::UI::TextIs(id, "PressSound")) {
        // A later "PressSound" object replaces the earlier one, even with null when it is no sound
        // object.
        m_PressSound = object->GetTypeID() == IObject::TypeSound
                           ? dynamic_cast<Orvane::Layout::CSoundObject*>(object)
                           : nullptr;
        if (!m_PressSound)
            Plinth::Log(
                "SmartButton %s in unit %s: \"PressSound\" is no sound object; the button plays none\n",
                SmartButtonHostPath(m_HostObject), SmartButtonUnit());
    } else if (holdAnim && !spine) {
        Plinth::Log("SmartButton %s in unit %s: \"HoldAnim\" is no Spine object; the button does not hold\n",
                    SmartButtonHostPath(m_HostObject), SmartButtonUnit());
    } else if (holdAnim || holdText) {
        // The hold objects show only while a hold runs, so they leave the always-on objects that every
        // reset shows.
        object->SetVisible(false);
        m_AlwaysOnObjects.erase(std::remove(m_AlwaysOnObjects.begin(), m_AlwaysOnObjects.end(), object),
                                m_AlwaysOnObjects.end());
        if (holdText) {
            m_HoldText = object;
        } else {
            m_HoldAnim = spine;
            // The animation alone turns hold mode on. CanHold also wants the text, so the two
            // objects may register in either order, but a press starts no hold until both are
            // there.
            m_HoldMode = true;
        }
    }
}

void SmartButton::Reset()
{
    for (int id : {StateIdle, StateFocused, StateDisabled, StateHover, StateActive})
        if (Orvane::UI::ControlState* state = FindState(id))
            for (IObject* object : state->objects)
                object->SetVisible(false);
    ShowParts(m_AlwaysOnObjects, true);
    m_Inside = false;
    m_Pressed = false;
    // This comes last because the loop above has just hidden the objects of the state that is
    // entered here.
    SetButtonState(m_Enabled ? StateIdle : StateDisabled, false);
}

// Hiding the old state before showing the new one keeps an object that both states list visible at
// the end. The state is stored even if the control has no objects for it; then nothing is shown.
// With animate, the old state's exit objects start before the new state's enter objects.
void SmartButton::SetButtonState(int state, bool animate)
{
    if (Orvane::UI::ControlState* current = FindState(m_CurrentState)) {
        for (IObject* object : current->objects)
            object->SetVisible(false);
        if (animate)
            StartObjects(current->exitObjects);
    }
    m_CurrentState = state;
    if (Orvane::UI::ControlState* next = FindState(state)) {
        ShowParts(next->objects, true);
        if (animate)
            StartObjects(next->enterObjects);
    }
}

void SmartButton::ShowParts(const Orvane::UI::ObjectList& objects, bool show)
{
    for (IObject* object : objects) {
        // With the notification off, a list of icon, badge (a notification part) and label shows
        // the icon only. In a state switch the other two stay hidden if the old state's loop hid
        // them.
        if (show && !m_NotificationVisible && SmartButtonIsNotificationPart(object))
            return;
        object->SetVisible(show);
    }
}

void SmartButton::HandleInput(Orvane::CMappedInput& input)
{
    HandlePressAndRelease(input, true);
}

void SmartButton::HandlePressAndRelease(Orvane::CMappedInput& input, bool full)
{
    if (!m_InputIds || !m_Visible)
        return;
    // The state check makes the switch happen once, not on each input frame of a disabled button.
    if (!m_Enabled) {
        if (m_CurrentState != StateDisabled)
            SetButtonState(StateDisabled, false);
        return;
    }
    // Input is where the disabled look is left, as it is where it is entered.
    if (m_CurrentState == StateDisabled)
        SetButtonState(StateIdle, true);

    // The old value is saved before the hit test overwrites it, so that the switch to Idle runs
    // only on the frame the pointer leaves.
    const bool wasInside = m_Inside;
    const Orvane::CMappedInput::Pointer* press = input.GetPointer(m_InputIds->Press);
    const Orvane::CMappedInput::Pointer* release = input.GetPointer(m_InputIds->Release);
    m_Inside = HitTestInput(input);
    if (wasInside && !m_Inside)
        SetButtonState(StateIdle, true);
    if (!m_Inside) {
        if (release)
            CancelHold();
        // Leaving drops the press: coming back and releasing inside does not run the action, and
        // Update stops counting a hold down.
        m_Pressed = false;
        return;
    }

    input.ConsumePointer(m_InputIds->Pointer);
    // Only the mode is asked here, not CanHold, so a hold-mode button that lacks a hold object
    // still takes the cancelling branch on release.
    const bool hold = full && m_HoldMode;
    // The press is handled before the release, so a tap with both in one frame is a complete
    // click.
    if (press) {
        if (full && CanHold()) {
            if (Orvane::CSpineAnimation* animation = m_HoldAnim->GetAnimation()) {
                animation->SetAnimation(kHoldAnimation, false, kSmartButtonTrack);
                m_HoldTimeLeft = animation->GetAnimationDuration(kHoldAnimation);
            } else {
                // Zero time makes Update return early, so this press never fires the action.
                m_HoldTimeLeft = 0.0f;
            }
            m_HoldAnim->SetVisible(true);
            m_HoldText->SetVisible(true);
        }
        m_Pressed = true;
        SetButtonState(StateActive, true);
        input.ConsumePointer(m_InputIds->Press);
    }
    if (!release)
        return;

    if (m_Pressed) {
        // A release before the hold animation ends never runs the action.
        if (hold) {
            CancelHold();
        } else {
            if (full)
                input.ReportControlActivated(GetName());
            ExecuteAction();
            if (m_ExtraAction)
                m_ExtraAction->Execute();
            input.ConsumePointer(m_InputIds->Release);
        }
    }
    // Reached without a press inside as well: a release that began elsewhere only puts the button
    // back to Idle.
    SetButtonState(StateIdle, true);
    // m_Pressed is still needed here, so it is cleared after the sound.
    if (full && m_Pressed && !hold)
        PlayPressSound();
    m_Pressed = false;
    m_Held = false;
}

// With a duration of 1.0 and steps of 0.4 the time left goes 0.6, 0.2, -0.2, and the action runs
// on the third call. Clearing m_Pressed then keeps the later release from running it a second
// time.
void SmartButton::Update(float dt)
{
    if (!m_HoldMode || !m_HoldAnim || !m_Pressed || m_HoldTimeLeft <= 0.0f)
        return;
    m_HoldTimeLeft -= dt;
    m_Held = true;
    if (m_HoldTimeLeft > 0.0f)
        return;
    ExecuteAction();
    PlayPressSound();
    m_Pressed = false;
    m_Held = false;
    m_HoldAnim->AnimationStop();
    m_HoldAnim->SetVisible(false);
    // The text is checked on its own because the guard at the top does not ask for it, and
    // SetHoldTextObject can set it to null during a hold.
    if (m_HoldText)
        m_HoldText->SetVisible(false);
}

// The time left is not touched. The countdown ends because HandlePressAndRelease clears m_Pressed
// after each call.
void SmartButton::CancelHold()
{
    if (!CanHold())
        return;
    m_HoldAnim->AnimationStop();
    m_HoldAnim->SetVisible(false);
    m_HoldText->SetVisible(false);
}

void SmartButton::PlayPressSound()
{
    // A sound that is still playing is not restarted by quick clicks.
    if (m_PressSound && !m_PressSound->IsPlaying() && m_Visible)
        m_PressSound->Play();
}

void SmartButton::SetVisible(bool visible)
{
    if (m_HostObject)
        m_HostObject->SetVisible(visible);
    Control::SetVisible(visible);
}

void SmartButton::SetExtraAction(Orvane::UI::Action* action)
{
    // Resetting a unique_ptr to the pointer it already holds would destroy the action and keep a
    // dangling pointer.
    if (action != m_ExtraAction.get())
        m_ExtraAction.reset(action);
}

// Null removes the animation without the fatal error. Hold mode itself is not changed;
// SetIsHoldButton does that.
void SmartButton::SetHoldAnimObject(IObject* object)
{
    auto* spine = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(object);
    if (object && !spine)
        PLINTH_FATAL("SmartButton %s: the hold animation %s is no Spine object", GetName(),
                     object->GetFullPath() ? object->GetFullPath() : "(unnamed)");
    m_HoldAnim = spine;
}

void SmartButton::PlaySpineParts(const char* propertyName, const char* value)
{
    for (Orvane::Layout::CSpineAnimObject* part : m_SpineParts)
        if (SmartButtonSelects(part, propertyName, value))
            part->AnimationPlay();
}

void SmartButton::StartSpineParts(const char* propertyName, const char* value, const char* animation,
                                  bool loop)
{
    for (Orvane::Layout::CSpineAnimObject* part : m_SpineParts) {
        if (!SmartButtonSelects(part, propertyName, value))
            continue;
        // The part is shown even when it has no animation instance to start.
        part->SetVisible(true);
        if (Orvane::CSpineAnimation* instance = part->GetAnimation())
            instance->SetAnimation(animation, loop, kSmartButtonTrack);
    }
}

void SmartButton::StopSpineParts(const char* propertyName, const char* value)
{
    for (Orvane::Layout::CSpineAnimObject* part : m_SpineParts) {
        if (!SmartButtonSelects(part, propertyName, value))
            continue;
        part->SetVisible(false);
        part->AnimationStop();
    }
}

void SmartButton::SetSceneChildrenVisible(const char* propertyName, const char* value, bool visible)
{
    // The type check is what makes the static_cast below valid.
    if (!m_HostObject || m_HostObject->GetTypeID() != IObject::TypeScene)
        return;
    const Orvane::Layout::CLayout2D* layout =
        static_cast<Orvane::Layout::CSceneObject*>(m_HostObject)->GetLayout();
    for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i) {
        IObject* child = layout->GetObject(static_cast<int>(i));
        if (SmartButtonSelects(child, propertyName, value))
            child->SetVisible(visible);
    }
}
}
