// The state changer.
#include "Src/sh_StateChanger.h"

#include "Src/Event/sh_EventHelper.h"

#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Unit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_Application.h"

namespace Skyhaul
{
namespace
{
struct StateIds
{
    int32_t management = 0;
    int32_t map = 0;
    int32_t flight = 0;
    int32_t current = 0;
    int32_t requested = StateChanger::kNoRequest;
    bool ready = false;
};

StateIds& ChangerStates()
{
    // A local static is built on first use, so the ids can be used even while other globals are
    // being initialised.
    static StateIds ids;
    return ids;
}
}

void StateChanger::Init(Application* application)
{
    m_Application = application;
    // Overwrites the receiver, so a test has to call SetRequestReceiver after Init.
    m_Receiver = application;
}

void StateChanger::SetManagementStateId(int32_t id)
{
    ChangerStates().management = id;
}

void StateChanger::SetMapStateId(int32_t id)
{
    ChangerStates().map = id;
}

void StateChanger::SetFlightStateId(int32_t id)
{
    ChangerStates().flight = id;
}

void StateChanger::SetCurrentStateId(int32_t id)
{
    ChangerStates().current = id;
}

int32_t StateChanger::GetManagementStateId()
{
    return ChangerStates().management;
}

int32_t StateChanger::GetMapStateId()
{
    return ChangerStates().map;
}

int32_t StateChanger::GetFlightStateId()
{
    return ChangerStates().flight;
}

int32_t StateChanger::GetCurrentStateId()
{
    return ChangerStates().current;
}

int32_t StateChanger::GetRequestedStateId()
{
    return ChangerStates().requested;
}

bool StateChanger::IsManagementState()
{
    return ChangerStates().current == ChangerStates().management;
}

bool StateChanger::IsMapState()
{
    return ChangerStates().current == ChangerStates().map;
}

bool StateChanger::IsFlightState()
{
    return ChangerStates().current == ChangerStates().flight;
}

void StateChanger::RequestState(int32_t id)
{
    StateIds& ids = ChangerStates();
    if (id == ids.current)
        return;
    // The start screen is asked for once, even if several requests follow each other. Without a
    // dialog manager the request is still recorded.
    if (DialogManager* dialogs = DialogManager::GetInstance())
        if (!dialogs->IsStartScreenRequested())
            dialogs->ProceedToStartScreen();
    ids.requested = id;
    // Stays false until SetStateReady is called, which also holds back store purchases meanwhile.
    ids.ready = false;
}

void StateChanger::ClearRequest()
{
    // Drops only the target; the ready flag that RequestState cleared stays as it is.
    ChangerStates().requested = kNoRequest;
}

void StateChanger::SetStateReady(bool ready)
{
    ChangerStates().ready = ready;
}

bool StateChanger::IsStateReady()
{
    return ChangerStates().ready;
}

void StateChanger::EnterManagement(Orvane::UI::ActionParameters*)
{
    RequestState(GetManagementStateId());
}

void StateChanger::EnterMapState(Orvane::CScript* script)
{
    if (script)
        script->Execute(true);
    RequestState(GetMapStateId());
    // Sent even if the map is already current and RequestState did nothing.
    EventHelper::SendEvent("EnterMapState");
}

void StateChanger::EnterMap(Orvane::UI::ActionParameters* parameters)
{
    EnterMapState(parameters ? parameters->GetScript() : nullptr);
}

void StateChanger::EnterFlight(Orvane::UI::ActionParameters*)
{
    RequestState(GetFlightStateId());
    EventHelper::SendEvent("EnterFlightState");
}

void StateChanger::Update(float)
{
    const StateIds& ids = ChangerStates();
    // The request is not cleared after sending. With current 1 and requested 2, each update sends
    // the switch again while the start screen is active, until SetCurrentStateId(2) or
    // ClearRequest ends it.
    if (!m_Receiver || ids.requested == ids.current || ids.requested == kNoRequest)
        return;
    if (!m_StartScreen || !m_StartScreen->IsActive())
        return;
    // The queue is cleared first so that a switch queued earlier cannot run before this one.
    m_Receiver->HandleEvent(Orvane::CApplicationEvent(Orvane::CApplicationEvent::ClearSequence));
    m_Receiver->HandleEvent(Orvane::CApplicationEvent(Orvane::CApplicationEvent::Enqueue, ids.requested, "", -1.0f));
    m_Receiver->HandleEvent(Orvane::CApplicationEvent(Orvane::CApplicationEvent::Advance));
}

void StateChanger::ResetStates()
{
    // Also drops a pending request and the ready flag, not just the ids.
    ChangerStates() = StateIds();
}
}
