// The first state of the run: configured by the start-up code and scripts, it waits out its
// start delay and then hands over to the first queued state.
#pragma once

#include "Framework/Core/Application/ovApplicationState.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Plinth/CString.h"

namespace Orvane
{
enum EStartStateFlag : uint32_t
{
    START_FLAG_NONE = 0,
    START_FLAG_UNMOUNT_VOLUMES = 1,
    START_FLAG_PRELOAD_RESOURCES = 2,
    START_FLAG_WAIT_FOR_SAVE = 4,
    START_FLAG_CLEAN_SAVE_IF_NEEDED = 8,
    START_FLAG_APPLY_PROJECT_SETTINGS = 16,
};

class CAS_Start : public IApplicationState, public LuaExposed<CAS_Start>
{
public:
    // Scripts see the start state as "AppStart".
    static const LuaClassDef& GetLuaClassDef();

    CAS_Start(CApplication* application, CAppConfig* config, int argc, char** argv);

    void Prepare(const char*) override {}
    void Enter() override;
    void Leave() override;
    void HandleInput(float) override {}
    void Update(float dt) override;

    void SetStartDelay(float seconds) { m_StartDelay = seconds; }
    void SetStartupLanguage(const char* code) { m_StartupLanguage = code; }
    const CString& GetStartupLanguage() const { return m_StartupLanguage; }
    // Clears the state sequence, then queues the state.
    void SetStartupState(int32_t stateId, const char* name, float duration);
    void ClearStateSequence();
    void AddStateToSequence(int32_t stateId, const char* name, float duration);
    void SetStartupScript(const char* name) { m_StartupScript = name; }
    const CString& GetStartupScript() const { return m_StartupScript; }
    void SetExternalScript(const char* path) { m_ExternalScript = path; }
    const CString& GetExternalScript() const { return m_ExternalScript; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    uint32_t GetFlags() const { return m_Flags; }
    // A test of several bits asks for all of them.
    bool HasFlags(uint32_t flags) const { return (m_Flags & flags) == flags; }
    void SetPreloadState(IApplicationState* state) { m_PreloadState = state; }
    const CString& GetCommandLine() const { return m_CommandLine; }

    // Runs the external script from the device's file system (a path relative to the working
    // directory, or absolute); nothing when the path is empty or the file cannot be opened.
    void RunExternalScript();
    // Loads a script through the virtual file system, runs it once and forgets it; a null name does nothing,
    // a name no volume has is logged ("Start: no such script: <name>").
    void ExecuteScript(const char* name);
    void RunStartupScript();
    // Reads the project settings (a missing or broken file is fatal); runs their start-up script when they
    // name one, then gives the reference screen size to the application context as the design resolution.
    void ApplyProjectSettings(const char* path);

private:
    void ParseCommandLine(int argc, char** argv);

    CString m_CommandLine;
    float m_StartDelay = 0.0f;
    float m_DelayLeft = 0.0f;
    IApplicationState* m_PreloadState = nullptr;
    CString m_StartupLanguage;
    CString m_StartupScript;
    CString m_ExternalScript;
    uint32_t m_Flags = START_FLAG_NONE;
    bool m_FirstUpdatePending = true;
};
}
