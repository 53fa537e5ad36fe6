// Start state.
#include "Framework/Core/Application/ovAS_Start.h"

#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Application/ovLogoConfig.h"
#include "Framework/Core/Application/ovLogoDirectory.h"
#include "Framework/Core/Application/ovLogoSpineAnim.h"
#include "Framework/Core/Application/ovLogoTexAnim.h"
#include "Framework/Core/Application/ovLogoTexture.h"
#include "Framework/Core/Application/ovProjectSettings.h"
#include "Framework/Core/Input/ovInputSystem.h"
#include "Framework/Core/Render/ovEnvController.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Core/ovModuleIds.h"
#include "Framework/Resources/ovAsyncLoader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Language.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthInput.h"
#include "Plinth/PxVFS/PxVFS.h"

namespace Orvane
{
namespace
{
// Enter binds the skip touch, builds a logo object for each configured entry and queues their
// resources; after that Update, HandleInput and the render callback all work on the entry that
// m_CurrentLogo indexes. Update moves the index forward until it becomes kNoLogo, and posts
// Advance when loading, the start delay and the save module allow it. Logos have to be added
// before Enter, because their objects are built there from the entries present at that time. The
// state-sequence calls keep no queue here but turn into application events.
constexpr const char* kRenderNodeName = "DebugRender";
// The game keeps its progress in the slot with the empty name.
constexpr const char* kMainSaveSlot = "";
// Slots of controller 0: a touch skips the current logo; the other two never fire.
constexpr int kSkipSlot = 0;
constexpr int kUnusedSlot1 = 1;
constexpr int kUnusedSlot2 = 2;

// Reports touch 0 being down at this moment, not the press itself; HandleInput asks the input
// system for that through AnyPressed.
bool TouchDown()
{
    return Plinth::Input::IsTouchDown(0);
}

bool Never()
{
    return false;
}

// The save module while it is running, else null.
CSaveModule* Saves()
{
    CSaveModule* saves = CSaveModule::GetInstance();
    return saves && saves->IsInitialised() ? saves : nullptr;
}

// A save that keeps failing holds nobody once the player was told: the module retries it alone.
bool SavesSettled(CSaveModule* saves)
{
    // Without a running save module there is nothing to wait for, so null counts as settled.
    return !saves || saves->IsIdle() || saves->IsSaveFailing();
}
}

#if SKYHAUL_DEBUG_STARTUP
const char* const CAS_Start::kDefaultExternalScript = "DebugStartup.lua";
#else
// A file beside the program is code nobody checked: release builds run only the one named on the
// command line.
const char* const CAS_Start::kDefaultExternalScript = "";
#endif

CAS_Start::CAS_Start(CApplication* application, CAppConfig* config, int argc, char** argv)
    : IApplicationState(application, config), m_ExternalScript(kDefaultExternalScript)
{
    ParseCommandLine(argc, argv);
    // The language current at construction is the default; Enter applies the stored code, so a
    // SetStartupLanguage call before Enter overrides it.
    m_StartupLanguage = Plinth::Language::GetCode(Plinth::Language::GetCurrent());
    m_RequiredModules = {MODULE_ASSET, MODULE_DEBUG, MODULE_SCRIPT, MODULE_RENDER};
}

CAS_Start::~CAS_Start() = default;

void CAS_Start::ParseCommandLine(int argc, char** argv)
{
    // Starts at argv[0] and puts a space after each argument: "app" and "-x" give "app -x ", with
    // the trailing space kept.
    for (int i = 0; i < argc; ++i) {
        m_CommandLine += argv[i];
        m_CommandLine += " ";
    }
}

void CAS_Start::SetStartupState(int32_t stateId, const char* name, float duration)
{
    ClearStateSequence();
    AddStateToSequence(stateId, name, duration);
}

void CAS_Start::ClearStateSequence()
{
    GetApplication()->HandleEvent(CApplicationEvent(CApplicationEvent::ClearSequence));
}

void CAS_Start::AddStateToSequence(int32_t stateId, const char* name, float duration)
{
    GetApplication()->HandleEvent(CApplicationEvent(CApplicationEvent::Enqueue, stateId, name, duration));
}

void CAS_Start::Enter()
{
    if (CEnvController* env = GetEnvController())
        env->SetLanguage(m_StartupLanguage.CStr());
    if (CRenderModule* render = CRenderModule::GetInstance()) {
        if (CSceneManager* scene = render->GetSceneManager()) {
            // The node calls back into this state, which looks up the current logo at each draw,
            // so the node stays the same when the logo changes.
            const FunctionMember<void, CAS_Start> callback(this, &CAS_Start::RenderCurrentLogo);
            m_RenderNode = new CQuickNode(kRenderNodeName, &callback);
            scene->AddNode(scene->GetSystemInfoLayerName().CStr(), m_RenderNode, true);
        }
    }
    m_DelayLeft = m_StartDelay;
    if (CInputSystem* input = CInputModule::FindInputSystem()) {
        // Nothing held before the state began counts as just pressed.
        input->Flush();
        const FunctionFunction<bool> touchDown(&TouchDown);
        const FunctionFunction<bool> never(&Never);
        input->BindSlot(0, kSkipSlot, &touchDown, nullptr);
        input->BindSlot(0, kUnusedSlot1, &never, nullptr);
        input->BindSlot(0, kUnusedSlot2, &never, nullptr);
    }
    CreateLogos();
    // With no logos configured Update goes straight to its final waits.
    m_CurrentLogo = m_Logos.empty() ? kNoLogo : 0;
    CResourceManager* resources = CAssetModule::FindResourceManager();
    // Needs both the flag and a state from SetPreloadState, which is not owned here.
    if (HasFlags(START_FLAG_PRELOAD_RESOURCES) && m_PreloadState && resources) {
        // Requested once: the switch to the state then finds them requested already.
        for (const auto& group : m_PreloadState->GetResourceGroups())
            if (!resources->IsGroupRequested(group.key.c_str()))
                resources->RequestGroup(group.key.c_str(), true, false);
        resources->LoadAsyncRequested();
    }
    m_FirstUpdatePending = true;
}

CLogoConfig* CAS_Start::AddLogo(const char* name, int32_t kind)
{
    SLogoEntry entry;
    entry.name = name ? name : "";
    // The config lives on the heap, so the pointer handed to the caller survives the entry being
    // moved when m_Logos grows. It ends with ClearLogos, which Leave also calls.
    entry.config = std::make_unique<CLogoConfig>();
    entry.kind = kind;
    m_Logos.push_back(std::move(entry));
    // The local entry's config is null after the move, so the pointer is read from the stored
    // entry.
    return m_Logos.back().config.get();
}

void CAS_Start::ClearLogos()
{
    // A stale index would make Update return at its null-logo check every frame and never reach
    // the hand-over.
    m_CurrentLogo = kNoLogo;
    m_Logos.clear();
}

CLogoBase* CAS_Start::GetCurrentLogo() const
{
    // kNoLogo is the largest size_t, so one range test covers it and an empty list. An entry whose
    // object CreateLogos has not built yet also gives null.
    return m_CurrentLogo < m_Logos.size() ? m_Logos[m_CurrentLogo].logo.get() : nullptr;
}

void CAS_Start::CreateLogos()
{
    CAssetModule* assets = CAssetModule::GetInstance();
    const int32_t textureGroup = assets ? assets->GetTextureGroup() : 0;
    for (SLogoEntry& entry : m_Logos) {
        // Joined as they stand; no separator is inserted between root path and name.
        const CString path = GetConfig()->GetRootPath() + entry.name;
        // The logo receives a plain pointer to this config. The entry owns both and, by member
        // order, destroys the logo first.
        CLogoConfig* config = entry.config.get();
        switch (entry.kind) {
        case LOGO_TEXTURE:
            entry.logo = std::make_unique<CLogoTexture>(path.CStr(), config, textureGroup);
            break;
        case LOGO_TEXANIM:
            entry.logo = std::make_unique<CLogoTexAnim>(path.CStr(), config, textureGroup);
            break;
        case LOGO_SPINEANIM:
            entry.logo = std::make_unique<CLogoSpineAnim>(path.CStr(), config, textureGroup);
            break;
        // LOGO_DIRECTORY has no case of its own and lands here, as does any kind not listed above.
        default:
            entry.logo = std::make_unique<CLogoDirectory>(path.CStr(), config, textureGroup);
            break;
        }
    }
    CResourceManager* resources = CAssetModule::FindResourceManager();
    if (!resources)
        return;
    CAsyncLoader* loader = resources->GetAsyncLoader();
    // An early return added between the lock and the unlock would leave the batch locked.
    loader->LockBatch();
    for (const SLogoEntry& entry : m_Logos)
        if (CResourceBase* resource = entry.logo->GetResource())
            loader->Enqueue(resource);
    loader->UnlockBatch();
}

void CAS_Start::RenderCurrentLogo()
{
    if (CLogoBase* logo = GetCurrentLogo())
        logo->Render();
}

bool CAS_Start::IsLastLogoHeld() const
{
    const CResourceManager* resources = CAssetModule::FindResourceManager();
    const bool loading = resources && !resources->IsLoadingComplete();
    // Either condition is enough to hold the logo. With flags 6 (2 + 4) both are examined; with
    // flags 4 loading does not hold it, though Update still waits for loading afterwards, with no
    // logo current.
    return (HasFlags(START_FLAG_PRELOAD_RESOURCES) && loading) ||
           (HasFlags(START_FLAG_WAIT_FOR_SAVE) && !SavesSettled(Saves()));
}

void CAS_Start::UpdateLogos(float dt)
{
    CLogoBase* logo = GetCurrentLogo();
    // Set anew each frame and before the logo's own update, so that update already runs with this
    // frame's answer. The logo must not be null here; Update checks that before calling.
    if (m_CurrentLogo + 1 == m_Logos.size())
        logo->SetHold(IsLastLogoHeld());
    logo->Update(dt);
    // With three logos the index goes 0, 1, 2 and then kNoLogo, at most one step per update.
    if (logo->IsFinished())
        m_CurrentLogo = m_CurrentLogo + 1 < m_Logos.size() ? m_CurrentLogo + 1 : kNoLogo;
}

void CAS_Start::HandleInput(float)
{
    if (CDebugModule::IsConsoleOpen())
        return;
    CInputSystem* input = CInputModule::FindInputSystem();
    CLogoBase* logo = GetCurrentLogo();
    if (!input || !logo || !input->AnyPressed(0))
        return;
    // The press is dropped, not stored, so it does not skip the logo later when the hold ends.
    if (m_CurrentLogo + 1 == m_Logos.size() && IsLastLogoHeld())
        return;
    // Cancel leaves m_CurrentLogo alone; the index moves when UpdateLogos sees the logo finished.
    logo->Cancel();
}

void CAS_Start::Leave()
{
    if (CInputSystem* input = CInputModule::FindInputSystem()) {
        input->ResetSlot(0, kUnusedSlot2);
        input->ResetSlot(0, kUnusedSlot1);
        input->ResetSlot(0, kSkipSlot);
    }
    // The configs go too, so entering the state again plays only logos added since.
    ClearLogos();
    // The node belongs to the scene manager and goes with its group.
    m_RenderNode = nullptr;
}

void CAS_Start::Update(float dt)
{
    CSaveModule* saves = Saves();
    if (m_FirstUpdatePending) {
        m_FirstUpdatePending = false;
        if (saves && saves->HasSlot(kMainSaveSlot))
            saves->LoadSlot(kMainSaveSlot);
    }
    // Runs down while the logos play, so the two overlap: a delay of 3 seconds under 5 seconds of
    // logos adds no wait.
    m_DelayLeft -= dt;
    // A first run, or a save found corrupt, starts from a freshly written slot. Once that save has
    // failed the module retries it at its own pace; saving again here each frame would not wait.
    if (HasFlags(START_FLAG_CLEAN_SAVE_IF_NEEDED) && saves && saves->HasSlot(kMainSaveSlot) &&
        saves->IsSlotLoadFinishedEmpty(kMainSaveSlot) && saves->IsIdle() && !saves->IsSaveFailing())
        saves->SaveSlot(kMainSaveSlot, nullptr);

    if (m_CurrentLogo != kNoLogo) {
        if (!GetCurrentLogo())
            return;
        UpdateLogos(dt);
        // When the last logo has just finished, control falls through to the final checks in the
        // same frame.
        if (m_CurrentLogo != kNoLogo)
            return;
    }
    // Loading is waited for whatever the flags say; START_FLAG_PRELOAD_RESOURCES only adds
    // requests and holds the last logo.
    CResourceManager* resources = CAssetModule::FindResourceManager();
    if (resources && !resources->IsLoadingComplete())
        return;
    // Posted again on each update that gets this far, for as long as the state is still being
    // updated.
    if (m_DelayLeft <= 0.0f && SavesSettled(saves))
        GetApplication()->HandleEvent(CApplicationEvent(CApplicationEvent::Advance));
}

void CAS_Start::RunExternalScript()
{
    if (m_ExternalScript.IsEmpty())
        return;
    CScript script;
    if (script.LoadFromNativeFile(m_ExternalScript.CStr()))
        script.Execute(false);
}

void CAS_Start::ExecuteScript(const char* name)
{
    if (!name)
        return;
    // A script that cannot be read has said why; one that is not there at all would pass unnoticed.
    if (!Plinth::VirtualFileSystem::Exists(name)) {
        Plinth::Log("Start: no such script: %s\n", name);
        return;
    }
    CScript script;
    if (script.LoadFromFile(name))
        script.Execute(false);
}

void CAS_Start::RunStartupScript()
{
    ExecuteScript(m_StartupScript.CStr());
}

void CAS_Start::ApplyProjectSettings(const char* path)
{
    CProjectSettings settings;
    settings.ReadProjectSettings(path);
    if (settings.HasStartupScript()) {
        // Replaces a name set earlier through SetStartupScript, so a later RunStartupScript runs
        // this one too.
        m_StartupScript = settings.GetStartupScript();
        RunStartupScript();
    }
    if (CAppContext* context = GetApplication()->GetContext())
        context->SetDesignResolution(settings.GetReferenceWidth(), settings.GetReferenceHeight());
}
}
