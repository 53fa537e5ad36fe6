// A scripted tutorial's life cycle, step changes, input gating, gesture recogniser and frame update.
#include "Src/Tutorial/sh_Tutorial.h"

#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/sh_DialogManager.h"

#include <cmath>

namespace Skyhaul
{
namespace
{
// During a replayable-tutorial level the flight still needs the press (for the replay buttons); the
// answer alone tells it not to use the touch.
bool TutorialIsReplaying()
{
    const TutorialManager* manager = TutorialManager::GetInstance();
    return manager && manager->GetReplayLevel() > 0;
}

void TutorialSetHudButtonsEnabled(bool enabled)
{
    if (HudHelper* hud = DialogManager::FindHudHelper()) {
        hud->SetPauseButtonEnabled(enabled);
        hud->SetTasksButtonEnabled(enabled);
    }
}
}

// Without a layout the tutorial doesn't start and its state stays as it was. The script is told
// last, when state, step and HUD buttons are already set, so a delay it asks for in the callback
// isn't wiped by the resets.
void Tutorial::Begin()
{
    if (!m_Layout)
        return;
    m_Layout->GetRoot()->SetVisible(true);
    // Finish hides just the root, so a step object left visible by an earlier run has to be hidden
    // here.
    for (const auto& entry : m_StepObjects)
        entry.second->SetVisible(false);
    m_DelayPending = false;
    m_DelayShown = false;
    m_CurrentStep = 1;
    m_State = kStateRunning;
    ReportStep(1, "tutorial_begin");
    SetStepVisible(1, true);
    if (Orvane::CAssetModule* assets = Orvane::CAssetModule::GetInstance())
        if (Orvane::CResourceManager* resources = assets->GetResourceManager())
            ResourceHelper::SetResourceManager(resources);
    ResourceHelper::LoadSyncRequested();
    TutorialSetHudButtonsEnabled(false);
    if (TutorialManager* manager = TutorialManager::GetInstance())
        manager->CallOnShowStep(m_Id, 1);
}

void Tutorial::Finish()
{
    if (m_Layout)
        m_Layout->GetRoot()->SetVisible(false);
    m_CurrentStep = -1;
    m_DelayPending = false;
    m_DelayShown = false;
    // An ended tutorial keeps its state through the clean-up; any other goes back to idle.
    if (m_State != kStateEnded)
        m_State = kStateIdle;
    TutorialSetHudButtonsEnabled(true);
}

// The state turns to ended before the manager is called, so whatever the manager does with this
// tutorial in CompleteTutorial already finds it ended.
void Tutorial::End()
{
    const std::string location = GetLocationText();
    EventHelper::SendExternalEvent(kTelemetryType, location.c_str(), std::to_string(m_Id).c_str(), "", "END",
                                   1);
    m_State = kStateEnded;
    if (TutorialManager* manager = TutorialManager::GetInstance())
        manager->CompleteTutorial(m_Id);
}

// Only a running tutorial is paused, and ResumeFromPopup only wakes a paused one, so a popup can't
// start an idle tutorial or revive an ended one.
void Tutorial::PauseForPopup()
{
    if (m_State == kStateRunning)
        m_State = kStatePaused;
}

void Tutorial::ResumeFromPopup()
{
    if (m_State == kStatePaused)
        m_State = kStateRunning;
}

// Leaves the current step and shows the next. The script's hide callback runs while m_CurrentStep
// is still the old step, and its show callback once the new one is visible.
void Tutorial::NextStep(int32_t index)
{
    if (!m_Layout)
        return;
    EventHelper::SendEvent(kTakeStepEvent);
    TutorialManager* manager = TutorialManager::GetInstance();
    if (manager)
        manager->CallOnHideStep(m_Id, m_CurrentStep, index);
    // Cleared before the show callback further down, so that a delay requested there survives.
    // Dropping the press flags keeps a finger still down from counting as a press on the new step.
    m_StepTimer = 0.0f;
    SetStepVisible(m_CurrentStep, false);
    m_Inside = false;
    m_PressedInside = false;
    m_DelayPending = false;
    m_DelayShown = false;

    const std::vector<ZoneEvent>& zoneEvents = StepRecord(m_CurrentStep).zoneEvents;
    int32_t next = m_CurrentStep + 1;
    // A zone event's nextStep of 0 means no jump. On step 2, NextStep(0) goes to 5 if event 0
    // names step 5, and to 3 if it names 0 or if the step has no zone events.
    if (index >= 0 && static_cast<size_t>(index) < zoneEvents.size() && zoneEvents[index].nextStep != 0)
        next = zoneEvents[index].nextStep;
    m_CurrentStep = next;
    // Steps count from 1 to m_StepCount: with 4 steps, reaching 5 ends the tutorial and there is
    // nothing left to show.
    if (m_CurrentStep > m_StepCount) {
        End();
        return;
    }

    SetStepVisible(m_CurrentStep, true);
    if (manager)
        manager->CallOnShowStep(m_Id, m_CurrentStep);
    EventHelper::SendEvent(kUpdateInputEvent);
    ReportStep(m_CurrentStep, "tutorial_step");
    // The script asked for a delay while the step was being shown: it appears when the delay is over.
    if (m_DelayPending)
        SetStepVisible(m_CurrentStep, false);
}

// A direct jump that sends no events and reports no step. It leaves the press flags and the press
// point alone, so a step back in the middle of a drag doesn't lose the gesture.
void Tutorial::SwitchToStep(int32_t step)
{
    if (!m_Layout)
        return;
    if (step > m_StepCount) {
        End();
        return;
    }
    TutorialManager* manager = TutorialManager::GetInstance();
    if (manager)
        manager->CallOnHideStep(m_Id, m_CurrentStep, 0);
    m_StepTimer = 0.0f;
    m_DelayPending = false;
    m_DelayShown = false;
    SetStepVisible(m_CurrentStep, false);
    m_CurrentStep = step;
    SetStepVisible(m_CurrentStep, true);
    if (manager)
        manager->CallOnShowStep(m_Id, step);
}

// Update repeats this over a run of drag and release steps: if steps 3 and 4 are of those kinds
// and step 2 isn't, a gesture broken off on step 4 ends on step 2.
void Tutorial::StepBack()
{
    SwitchToStep(m_CurrentStep - 1);
}

// One delay per step. Update calls the show callback again when the delay ends, with m_DelayShown
// already set; without this test a script that asks for a delay in that callback would hide the
// step over and over.
void Tutorial::SetDelay(float seconds)
{
    if (m_DelayPending || m_DelayShown)
        return;
    m_Delay = seconds;
    m_DelayPending = true;
}

// The answer tells whether the touch may be used outside the tutorial. A tutorial that isn't
// running, or has no layout, returns true and leaves the input alone.
bool Tutorial::ProcessInput(Orvane::CMappedInput& input, float dx, float dy)
{
    if (m_State != kStateRunning || !m_Layout)
        return true;
    // Only dy is scaled: a pointer at (5, 5) with dx 1, dy 2 and a world scale y of 3 becomes (6,
    // 11).
    const float offsetY = dy * KettleCore::Render::MatrixUpdater::GetWorldScale().y;
    const auto touchPoint = [dx, offsetY](const Orvane::CMappedInput::Pointer& pointer) {
        return Plinth::V2{pointer.x + dx, pointer.y + offsetY};
    };

    // A press anywhere continues such a step, and clearing the input keeps the same press from
    // acting elsewhere. A pending delay blocks this, since the step isn't visible yet.
    if (StepRecord(m_CurrentStep).condition == kConditionTapContinue && input.GetPointer(kActionPressed) &&
        !m_DelayPending) {
        input.Clear();
        NextStep(0);
        return true;
    }
    // A step without an area takes no touches at all.
    if (!FindArea(m_CurrentStep)) {
        input.Clear();
        return false;
    }

    m_Inside = true;
    if (const Orvane::CMappedInput::Pointer* held = input.GetPointer(kActionHeld)) {
        const Plinth::V2 point = touchPoint(*held);
        // The movement is measured against the previous point, so it must be taken before
        // m_LastPoint is overwritten.
        m_MoveDelta = Plinth::V2{point.x - m_LastPoint.x, point.y - m_LastPoint.y};
        m_LastPoint = point;
        m_Inside = IsOverArea(m_CurrentStep, point);
        const bool pressed = input.GetPointer(kActionPressed) != nullptr;
        if (m_Inside && pressed) {
            m_Gesture = kConditionPress;
            m_PressPoint = m_LastPoint;
            m_PressedInside = true;
        } else if (!m_Inside && StepRecord(m_CurrentStep).condition == kConditionRelease &&
                   StepRecord(m_CurrentStep - 1).condition == kConditionDrag) {
            // The finger left the area of a release that follows a drag: the drag goes on.
            StepBack();
            // Tested again because StepBack changed the current step, and with it the area that
            // counts.
            m_Inside = IsOverArea(m_CurrentStep, point);
        } else if (!m_Inside && pressed && !TutorialIsReplaying()) {
            input.Clear();
        }
    }
    if (const Orvane::CMappedInput::Pointer* released = input.GetPointer(kActionReleased)) {
        const Plinth::V2 point = touchPoint(*released);
        m_MoveDelta = Plinth::V2{point.x - m_LastPoint.x, point.y - m_LastPoint.y};
        m_LastPoint = point;
        m_PressedInside = false;
        m_Inside = IsOverArea(m_CurrentStep, point);
    }
    return m_Inside;
}

// Turns the pointer data left by ProcessInput into one gesture and compares it with the current
// step's condition; a match moves on.
bool Tutorial::Update(float dt)
{
    if (m_State != kStateRunning || !m_Layout)
        return true;
    m_Layout->Update(dt);

    if (m_PressedInside && m_Inside) {
        const float distance = std::hypot(m_LastPoint.x - m_PressPoint.x, m_LastPoint.y - m_PressPoint.y);
        if (distance > kTapDistance) {
            // Turns the movement into a speed: 12 units in 0.02 seconds make 600 per second. A
            // zero dt skips the division.
            if (dt > 0.0f)
                m_MoveDelta = Plinth::V2{m_MoveDelta.x / dt, m_MoveDelta.y / dt};
            if (std::hypot(m_MoveDelta.x, m_MoveDelta.y) > kSwipeSpeed) {
                // The axis with the larger movement decides, and positive y is up: (30, -40) is a
                // swipe down.
                if (std::fabs(m_MoveDelta.x) > std::fabs(m_MoveDelta.y))
                    m_SwipeDirection = m_MoveDelta.x > 0.0f ? kSwipeRight : kSwipeLeft;
                else
                    m_SwipeDirection = m_MoveDelta.y > 0.0f ? kSwipeUp : kSwipeDown;
                // The four swipe conditions must follow kConditionSwipeDown in the order of the
                // swipe directions, or this sum picks the wrong one.
                m_Gesture = kConditionSwipeDown + m_SwipeDirection;
            } else {
                m_Gesture = kConditionRelease;
            }
        } else {
            // A press becomes a tap in the first update and nothing in the next, so a finger held
            // in place gives one tap.
            m_Gesture = m_Gesture == kConditionPress ? kConditionTap : kConditionNone;
        }
    } else {
        m_Gesture = kConditionNone;
    }

    const Step& step = StepRecord(m_CurrentStep);
    if (step.condition == m_Gesture) {
        NextStep(0);
    } else if (step.condition == kConditionWait || step.condition == kConditionPause || m_DelayPending) {
        // One timer serves the delay and the step's own wait. It restarts when the delay ends, so
        // with a delay of 1 and a waitTime of 3 the step moves on about 3 seconds after it
        // appears.
        m_StepTimer += dt;
        if (!m_DelayPending && step.waitTime != kNoWaitTime && m_StepTimer >= step.waitTime)
            NextStep(0);
        if (m_DelayPending && !m_DelayShown && m_StepTimer > m_Delay) {
            m_StepTimer = 0.0f;
            m_DelayPending = false;
            m_DelayShown = true;
            if (TutorialManager* manager = TutorialManager::GetInstance())
                manager->CallOnShowStep(m_Id, m_CurrentStep);
            SetStepVisible(m_CurrentStep, true);
            EventHelper::SendEvent(kUpdateInputEvent);
        }
    } else {
        // A drag or a release without a finger on the screen goes back to where the gesture began.
        while ((StepRecord(m_CurrentStep).condition == kConditionDrag ||
                StepRecord(m_CurrentStep).condition == kConditionRelease) &&
               m_Gesture == kConditionNone)
            StepBack();
    }
    return true;
}
}
