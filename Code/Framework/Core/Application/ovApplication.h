// The one application object of the process: owns the states and runs the main loop.
// States send requests (CApplicationEvent) to it; it keeps a state sequence and performs
// at most one pending switch per frame, after rendering.
#pragma once

#include "Plinth/CString.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Plinth::VirtualFileSystem::Volume
{
class CBase;
}

namespace Orvane
{
class CAppConfig;
class CAppContext;
class CBaseLoading;
class CEnvController;
class CEventDispatcher;
class CAS_Start;
class CAS_Exit;
class CAS_DebugMenu;
class FontLibraryHelper;
class FunctionCommandBase;
class IApplicationState;
class IModule;
namespace Layout
{
class CLayoutHelper;
}

template <typename TEvent> class CAppEventHandler
{
public:
    virtual ~CAppEventHandler() = default;
    virtual void HandleEvent(const TEvent& event) = 0;
};

// A request to the application. Senders that mean an unlimited duration set -1 explicitly.
struct CApplicationEvent
{
    enum EType : uint32_t
    {
        SwitchNow = 0,
        Enqueue = 1,
        ClearSequence = 2,
        Advance = 3,
        GoToExit = 5,
    };

    CApplicationEvent() = default;
    CApplicationEvent(uint32_t type_, int32_t stateId_ = -1, const char* name_ = "", float duration_ = 0.0f)
        : type(type_), stateId(stateId_), name(name_), duration(duration_)
    {}

    uint32_t type = 0;
    int32_t stateId = -1;
    CString name;
    void* userData = nullptr;
    float duration = 0.0f;
};

// The game's fatal hook, called first by the application's fatal-error callback.
using FatalHook = void (*)(const char* file, int line, const char* message);
void SetFatalHook(FatalHook hook);

class CApplication : public CAppEventHandler<CApplicationEvent>
{
public:
    struct StateRecord
    {
        uint32_t id = 0;
        CString name;
        std::unique_ptr<IApplicationState> state;
        CBaseLoading* loading = nullptr;
    };

    CApplication(int argc, char** argv);
    // Leaves the current state, deletes states and modules, and ends the process (status 0).
    ~CApplication() override;

    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // The application of the process; null before it is constructed and after it is destroyed.
    static CApplication* GetInstance();

    uint32_t AddState(const char* name, IApplicationState* state, CBaseLoading* loading,
                      bool useDefaultLoading);
    void Init();
    // Returns when the platform reports that the run has ended.
    void Run();
    void HandleEvent(const CApplicationEvent& event) override;
    void SetFrameLimit(uint32_t mode, float customFps);
    void QuitApp();

    CAppConfig* GetConfig() const { return m_Config.get(); }
    CEventDispatcher* GetDispatcher() const { return m_Dispatcher.get(); }
    CAppContext* GetContext() const { return m_Context.get(); }
    CEnvController* GetEnvController() const { return m_EnvController.get(); }
    CAS_Start* GetStartState() const { return m_StartState; }
    // Scripts' "LayoutHelper"; the game publishes it in the script managers it makes.
    Layout::CLayoutHelper* GetLayoutHelper() const { return m_LayoutHelper.get(); }
    uint32_t GetStartStateId() const { return m_StartStateId; }
    uint32_t GetExitStateId() const { return m_ExitStateId; }
    uint32_t GetDebugMenuStateId() const { return m_DebugMenuStateId; }
    // A debug menu entry of its own for a registered state, switched to under that name.
    void AddDebugMenuEntry(const char* name, uint32_t stateId, const char* switchName);
    int32_t FindStateId(const char* name) const;

    uint32_t GetCurrentStateId() const { return m_CurrentId; }
    IApplicationState* GetCurrentState() const;
    const CString& GetCurrentStateName() const { return m_CurrentName; }
    int32_t GetPendingStateId() const { return m_PendingId; }
    size_t GetSequenceLength() const { return m_Sequence.size(); }
    float GetFramePeriod() const { return m_FramePeriod; }
    float GetTimeInState() const { return m_TimeInState; }
    float GetLastSwitchTime() const { return m_LastSwitchTime; }

    // One frame's update with an already clamped frame time.
    void Update(float dt);
    // Clamps a frame clock delta to the range the main loop updates with.
    static float ClampFrameTime(float delta);

    // Every module by priority, highest first; empty before Init and after destruction.
    const std::vector<IModule*>& GetModules() const { return m_Modules; }

private:
    struct Switch
    {
        int32_t id = -1;
        StateRecord* record = nullptr;
        CString name;
        void* userData = nullptr;
        float duration = -1.0f;
    };

    StateRecord* FindRecord(int32_t id);
    void RenderFrame();
    void WaitFrameEnd(float t0);
    void SwitchToPendingState();
    void LeaveCurrentState();
    void ClearPending();
    // Creates and activates the current state's scene group, enters the state, then grows the
    // scene's node slots for what it registered.
    void EnterCurrentState();
    void MountVolumes();
    void UnmountVolumes();
    bool IsExitCurrent() const { return m_CurrentId == m_ExitStateId; }
    void CreateModules();
    void DestroyModules();
    void InitStateModules();
    bool IsSystemModule(const IModule* module) const;

    // Empties and hides the render module's system-information node, once per frame.
    void UpdateSystemInfo();

    static void OnExit();
    static void OnFatalError(const char* file, int line, const char* message);
    static void OnScreenMetrics();

    std::unique_ptr<CEventDispatcher> m_Dispatcher;
    std::unique_ptr<CAppConfig> m_Config;
    std::unique_ptr<CAppContext> m_Context;
    std::unique_ptr<CEnvController> m_EnvController;
    // Scripts' "FontLibrary", over the text system the asset module makes.
    std::unique_ptr<FontLibraryHelper> m_FontLibrary;
    std::unique_ptr<Layout::CLayoutHelper> m_LayoutHelper;
    // The console command "QuitApp", registered when the debug module has a console.
    std::unique_ptr<FunctionCommandBase> m_QuitCommand;
    // The loading screen of states registered with useDefaultLoading (the debug menu).
    std::unique_ptr<CBaseLoading> m_DefaultLoading;
    std::vector<std::unique_ptr<StateRecord>> m_States;

    uint32_t m_CurrentId = 0;
    StateRecord* m_CurrentRecord = nullptr;
    CString m_CurrentName;
    void* m_CurrentUserData = nullptr;
    float m_CurrentDuration = -1.0f;

    int32_t m_PendingId = -1;
    StateRecord* m_PendingRecord = nullptr;
    CString m_PendingName;
    void* m_PendingUserData = nullptr;
    float m_PendingDuration = -1.0f;

    std::deque<Switch> m_Sequence;

    uint32_t m_StartStateId = 0;
    uint32_t m_ExitStateId = 0;
    uint32_t m_DebugMenuStateId = 0;
    CAS_Start* m_StartState = nullptr;
    CAS_Exit* m_ExitState = nullptr;
    CAS_DebugMenu* m_DebugMenuState = nullptr;

    std::vector<IModule*> m_Modules;
    std::vector<uint32_t> m_SystemModuleIds;
    std::vector<IModule*> m_UpdateLists[3];

    // The most recently mounted first.
    std::vector<Plinth::VirtualFileSystem::Volume::CBase*> m_MountedVolumes;
    // Made by the virtual file system from the packed system data; not owned.
    Plinth::VirtualFileSystem::Volume::CBase* m_SystemVolume = nullptr;

    float m_TimeInState = 0.0f;
    float m_FramePeriod = -1.0f;
    float m_LastSwitchTime = 0.0f;
    CString m_RootPath;
    // The current state's mapped-input listener; 0 until the first switch.
    uint32_t m_MappedInputListenerId = 0;
};
}
