// Switches the application between the game's three states behind the start screen: a request brings
// the start screen up, and only once it is fully shown are the state requests sent to the application.
// The state ids and the current and requested ids are process-wide. Main thread only.
#pragma once

#include <cstdint>

namespace Orvane
{
class CScript;
struct CApplicationEvent;
template <typename TEvent> class CAppEventHandler;
namespace UI
{
class ActionParameters;
class Unit;
}
}

namespace Skyhaul
{
class Application;

class StateChanger
{
public:
    static constexpr int32_t kNoRequest = -1;

    StateChanger() = default;
    virtual ~StateChanger() = default;

    // The application, which also receives the switch requests.
    void Init(Application* application);
    Application* GetApplication() const { return m_Application; }
    // Where the switch requests go; the application unless a test says otherwise.
    void SetRequestReceiver(Orvane::CAppEventHandler<Orvane::CApplicationEvent>* receiver) { m_Receiver = receiver; }
    void SetStartScreen(Orvane::UI::Unit* startScreen) { m_StartScreen = startScreen; }

    static void SetManagementStateId(int32_t id);
    static void SetMapStateId(int32_t id);
    static void SetFlightStateId(int32_t id);
    static void SetCurrentStateId(int32_t id);
    static int32_t GetManagementStateId();
    static int32_t GetMapStateId();
    static int32_t GetFlightStateId();
    static int32_t GetCurrentStateId();
    static int32_t GetRequestedStateId();
    static bool IsManagementState();
    static bool IsMapState();
    static bool IsFlightState();

    // Nothing when the state is current; otherwise brings the start screen up and makes the state the
    // target, replacing an earlier one.
    static void RequestState(int32_t id);
    static void ClearRequest();
    static void SetStateReady(bool ready);
    static bool IsStateReady();

    // Runs the script first when there is one (the UI action's), then requests the map and sends
    // "EnterMapState".
    static void EnterMapState(Orvane::CScript* script);

    // The UI actions.
    void EnterManagement(Orvane::UI::ActionParameters* parameters);
    void EnterMap(Orvane::UI::ActionParameters* parameters);
    void EnterFlight(Orvane::UI::ActionParameters* parameters);

    // Sends the switch once the start screen reports itself fully shown.
    void Update(float dt);

    // Every id back to its value at process start; for tests.
    static void ResetStates();

private:
    Application* m_Application = nullptr;
    Orvane::CAppEventHandler<Orvane::CApplicationEvent>* m_Receiver = nullptr;
    Orvane::UI::Unit* m_StartScreen = nullptr;
};
}
