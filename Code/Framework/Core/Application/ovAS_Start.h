// The first state of the run: configured by the start-up code and scripts, it plays its logos one after
// another (a touch skips one), waits out its start delay, resource loading and the save module, and
// then hands over to the first queued state.
#pragma once

#include "Framework/Core/Application/ovApplicationState.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Plinth/CString.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Orvane
{
class CLogoBase;
class CLogoConfig;
class CQuickNode;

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

    // The external script a run starts with when no argument names one: only debug builds read it
    // from the working directory.
    static const char* const kDefaultExternalScript;

    enum ELogoKind : int32_t
    {
        LOGO_TEXTURE = 0,
        LOGO_TEXANIM = 1,
        LOGO_SPINEANIM = 2,
        LOGO_DIRECTORY = 3,
    };

    CAS_Start(CApplication* application, CAppConfig* config, int argc, char** argv);
    ~CAS_Start() override;

    void Prepare(const char*) override {}
    // Creates the logos and queues their resources; with "PreloadResources" also requests the
    // preload state's groups. The logos draw from a node in the active group's system-info layer.
    void Enter() override;
    void Leave() override;
    // A touch skips the current logo, except the last one while it is held for loading or saving.
    void HandleInput(float) override;
    void Update(float dt) override;

    // Each returns the new entry's config for the script to adjust; the name is the logo's path
    // below the root path.
    CLogoConfig* AddLogo_Texture(const char* name) { return AddLogo(name, LOGO_TEXTURE); }
    CLogoConfig* AddLogo_TexAnim(const char* name) { return AddLogo(name, LOGO_TEXANIM); }
    CLogoConfig* AddLogo_SpineAnim(const char* name) { return AddLogo(name, LOGO_SPINEANIM); }
    CLogoConfig* AddLogo_Directory(const char* name) { return AddLogo(name, LOGO_DIRECTORY); }
    // Deletes every entry with its config and logo.
    void ClearLogos();
    size_t GetLogoCount() const { return m_Logos.size(); }
    // The logo showing now; null when none is (before Enter, between logos of no kind, after the last).
    CLogoBase* GetCurrentLogo() const;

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
    struct SLogoEntry
    {
        CString name;
        std::unique_ptr<CLogoConfig> config;
        int32_t kind = LOGO_TEXTURE;
        std::unique_ptr<CLogoBase> logo;
    };
    static constexpr size_t kNoLogo = static_cast<size_t>(-1);

    void ParseCommandLine(int argc, char** argv);
    CLogoConfig* AddLogo(const char* name, int32_t kind);
    void CreateLogos();
    void RenderCurrentLogo();
    // The last logo waits for what the flags say it waits for.
    bool IsLastLogoHeld() const;
    void UpdateLogos(float dt);

    CString m_CommandLine;
    float m_StartDelay = 0.0f;
    float m_DelayLeft = 0.0f;
    IApplicationState* m_PreloadState = nullptr;
    CQuickNode* m_RenderNode = nullptr;
    CString m_StartupLanguage;
    std::vector<SLogoEntry> m_Logos;
    size_t m_CurrentLogo = kNoLogo;
    CString m_StartupScript;
    CString m_ExternalScript;
    uint32_t m_Flags = START_FLAG_NONE;
    bool m_FirstUpdatePending = true;
};
}
