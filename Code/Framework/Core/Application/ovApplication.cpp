// The application object and its main loop.
#include "Framework/Core/Application/ovApplication.h"

#include "Framework/Core/Application/ovAS_DebugMenu.h"
#include "Framework/Core/Application/ovAS_Exit.h"
#include "Framework/Core/Application/ovAS_Start.h"
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovApplicationState.h"
#include "Framework/Core/Application/ovBaseLoading.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Application/ovLoadingScreen.h"
#include "Framework/Core/Assets/ovFontLibraryHelper.h"
#include "Framework/Core/Debug/ovConsole.h"
#include "Framework/Core/Debug/ovSystemInfoNode.h"
#include "Framework/Core/Input/ovInputSystem.h"
#include "Framework/Core/Render/ovEnvController.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Script/Lua/ovFunctionCommand.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Layout/ovLayoutHelper.h"
#include "Framework/Resources/ovAsyncLoader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/Plinth_OpenGL_Program.h"
#include "Plinth/PxR_Renderer.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/TextView/TextSystem.h"
#include "Plinth/Timer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Orvane
{
namespace
{
// Longest time step, in seconds, that Update is given; ClampFrameTime cuts longer frames down to
// it.
constexpr float kMaxFrameTime = 0.1f;
// Handed to the start state's Prepare in Init as the name it is entered under; the state itself is
// registered as "Start".
constexpr const char* kStartupName = "Startup";
constexpr const char* kSystemVolume = "VFS/SystemData";
constexpr const char* kProjectSettings = "ProjectSettings.xml";

CApplication* g_Application = nullptr;
FatalHook g_FatalHook = nullptr;
// The process-wide environment controller: the screen-metrics hook reaches it here.
CEnvController* g_EnvController = nullptr;

// The render module object holds the scene manager whether or not it is initialised; null
// before the modules exist and after they are gone.
CSceneManager* Scene()
{
    CRenderModule* render = CRenderModule::GetInstance();
    return render ? render->GetSceneManager() : nullptr;
}

// Each resource a synchronous pass finishes moves the loading screen's progress on.
void CountSyncLoad()
{
    CLoadScreen* screen = CLoadScreen::GetCurrent();
    if (!screen)
        return;
    const uint32_t done = screen->GetLoadedCount() + 1;
    const uint32_t total = screen->GetExpectedCount();
    screen->SetLoadedCount(done);
    screen->SetProgress(total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 1.0f);
}

// EnterCurrentState and LeaveCurrentState both build the scene group's name here, so the group
// created is the one destroyed. "DebugMenu" gives "DebugMenu_Group".
CString StateGroupName(const CApplication::StateRecord& record)
{
    return CString::Format("%s_Group", record.name.CStr());
}

// Skips a group that is already requested, such as one kept over from the previous state, so that
// it is not requested a second time.
void RequestGroupOnce(CResourceManager* resources, const char* name)
{
    if (!resources->IsGroupRequested(name))
        resources->RequestGroup(name, true, false);
}

// What a state loads before it is entered: everything requested, on this thread, counted by the
// loading screen when one is showing.
void LoadForEntry(CResourceManager* resources)
{
    if (!resources)
        return;
    // The counters must be reset before the load starts, because CountSyncLoad advances them
    // during it.
    if (CLoadScreen* screen = CLoadScreen::GetCurrent()) {
        screen->SetExpectedCount(resources->CountPendingLoads());
        screen->SetLoadedCount(0);
    }
    resources->LoadSyncRequested();
}

// Volumes of the data folder the program was installed with: a relative path that does not climb out
// of it. Their files may hold precompiled scripts; those of any other volume may not.
bool IsInstalledDataPath(const char* path)
{
    if (!path || *path == '\0' || *path == '/' || *path == '\\')
        return false;
    // Walks the path part by part, splitting at either kind of slash. "data/../x" fails at its
    // second part, while "data/a..b" passes because only a part that is exactly two dots counts.
    for (const char* part = path;;) {
        const size_t length = std::strcspn(part, "/\\");
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return false;
        if (part[length] == '\0')
            return true;
        part += length + 1;
    }
}
}

void SetFatalHook(FatalHook hook)
{
    g_FatalHook = hook;
}

// Sets up the engine, the file system and the hooks, then the objects that states are attached to,
// and last the three built-in states. The dispatcher, the context and the environment controller
// must exist before the first AddState, which hands their pointers to the state. Modules are not
// created until Init.
CApplication::CApplication(int argc, char** argv)
{
    g_Application = this;
    Plinth::Init(this);
    Plinth::Update();

    Plinth::VirtualFileSystem::Init(kSystemVolume);
    m_SystemVolume = Plinth::VirtualFileSystem::GetFirstVolume();
    CScript::AddInstalledVolume(m_SystemVolume);

    Plinth::SetExitCallback(&CApplication::OnExit);
    Plinth::SetFatalErrorCallback(&CApplication::OnFatalError);
    Plinth::ScreenMetrics::SetScreenMetricsHook(&CApplication::OnScreenMetrics);
    // GL work elsewhere keeps out of the loading thread's frames, and long synchronous loads keep
    // the loading screen animated.
    Plinth::OpenGL::SetContextHooks(&AcquireRenderContext, &ReleaseRenderContext);
    Plinth::VirtualFileSystem::SetKeepAliveHook(&CLoadScreen::KeepAlive);
    CResourceManager::SetSyncLoadProgressHook(&CountSyncLoad);

    m_Dispatcher = std::make_unique<CEventDispatcher>();
    m_Dispatcher->Reset();
    m_Config = std::make_unique<CAppConfig>();
    m_Context = std::make_unique<CAppContext>();
    m_Dispatcher->AddHandler(m_Context.get(), true);
    m_EnvController = std::make_unique<CEnvController>(m_Dispatcher.get());
    g_EnvController = m_EnvController.get();
    m_LayoutHelper = std::make_unique<Layout::CLayoutHelper>();

    // The start state becomes the current one without a switch: its record is filled in here and
    // Init enters it. A duration of -1 means that no timer ends it.
    m_StartState = new CAS_Start(this, m_Config.get(), argc, argv);
    m_StartStateId = AddState("Start", m_StartState, nullptr, false);
    m_CurrentId = m_StartStateId;
    m_CurrentRecord = FindRecord(static_cast<int32_t>(m_StartStateId));
    m_CurrentName = kStartupName;
    m_CurrentUserData = nullptr;
    m_CurrentDuration = -1.0f;
    if (argc > 1)
        m_StartState->SetExternalScript(argv[1]);

    m_ExitState = new CAS_Exit(this, m_Config.get());
    m_ExitStateId = AddState("Exit", m_ExitState, nullptr, false);

    // Must exist before the first AddState call that asks for the default loading, since the
    // record stores the pointer as it is at that moment.
    m_DefaultLoading = std::make_unique<CLoading<CLoadingScreen>>();
    m_DebugMenuState = new CAS_DebugMenu(this, m_Config.get());
    m_DebugMenuStateId = AddState("DebugMenu", m_DebugMenuState, nullptr, true);

    // These modules are initialised once in Init and outlive state switches; the others run only
    // while a state requires them.
    m_SystemModuleIds = {MODULE_SAVE,  MODULE_NETWORK, MODULE_SCRIPT, MODULE_ASSET,
                         MODULE_INPUT, MODULE_SOUND,   MODULE_DEBUG};
}

namespace
{
Console* DebugConsole()
{
    CDebugModule* debug = CDebugModule::GetInstance();
    return debug ? debug->GetConsole() : nullptr;
}
}

// Takes things down against their dependencies: the current state leaves while modules and scene
// still exist, script globals go before the objects they point to, and the states go before the
// modules. The dispatcher outlives the modules, which were given its pointer, and volumes are
// unmounted before the file system exits.
CApplication::~CApplication()
{
    m_Sequence.clear();
    LeaveCurrentState();
    m_Config->ClearLanguages();
    m_Config->ClearVolumes();
    if (CScriptModule* scriptModule = CScriptModule::GetInstance()) {
        if (CScriptManager* scripts = scriptModule->GetScriptManager()) {
            if (DebugConsole())
                scripts->SetGlobal("Console", nullptr);
            scripts->SetGlobal("AppStart", nullptr);
            scripts->SetGlobal("AppConfig", nullptr);
            scripts->SetGlobal("FontLibrary", nullptr);
            scripts->SetGlobal(Layout::CLayoutHelper::kGlobalName, nullptr);
            scripts->SetGlobal("ResourceManager", nullptr);
        }
    }
    m_FontLibrary.reset();
    m_LayoutHelper.reset();
    // Cleared before the controller is destroyed, so that a screen-metrics callback finds null and
    // not a dead object.
    g_EnvController = nullptr;
    m_EnvController.reset();
    // The dispatcher holds a plain pointer to the context, so the handler is removed before the
    // context is destroyed.
    m_Dispatcher->RemoveHandler(m_Context.get());
    m_Context.reset();
    m_Config.reset();
    // Registration order.
    for (auto& record : m_States)
        record->state.reset();
    m_States.clear();
    m_CurrentRecord = nullptr;
    m_PendingRecord = nullptr;
    DestroyModules();
    m_Dispatcher.reset();
    UnmountVolumes();
    Plinth::VirtualFileSystem::SetKeepAliveHook(nullptr);
    CResourceManager::SetSyncLoadProgressHook(nullptr);
    Plinth::OpenGL::SetContextHooks(nullptr, nullptr);
    CScript::RemoveInstalledVolume(m_SystemVolume);
    Plinth::VirtualFileSystem::Exit();
    g_Application = nullptr;
    Plinth::Exit(0);
}

CApplication* CApplication::GetInstance()
{
    return g_Application;
}

// Takes ownership of the state, but not of the loading object. The id is the index in m_States, so
// the first state gets 0 and the next 1; FindRecord relies on this, and entries must therefore
// never be removed or reordered while ids are in use.
uint32_t CApplication::AddState(const char* name, IApplicationState* state, CBaseLoading* loading,
                                bool useDefaultLoading)
{
    auto record = std::make_unique<StateRecord>();
    record->id = static_cast<uint32_t>(m_States.size());
    record->name = name;
    record->state.reset(state);
    // An explicit loading object wins over the default; with neither, the switch shows no loading
    // at all.
    record->loading = (loading == nullptr && useDefaultLoading) ? m_DefaultLoading.get() : loading;
    const uint32_t id = record->id;
    state->Attach(static_cast<int32_t>(id), m_Dispatcher.get(), m_Context.get(), m_EnvController.get());
    m_States.push_back(std::move(record));
    // "Start" and "Exit" are added before the debug menu exists and so are not listed, while
    // "DebugMenu" lists itself.
    if (m_DebugMenuState)
        m_DebugMenuState->AddEntry(name, id);
    return id;
}

// Adds a further menu line for a state without registering the state again; switchName is passed
// on to the menu.
void CApplication::AddDebugMenuEntry(const char* name, uint32_t stateId, const char* switchName)
{
    if (m_DebugMenuState)
        m_DebugMenuState->AddEntry(name, stateId, switchName);
}

// Returns null for a negative or too large id, so -1 from FindStateId can be passed straight in.
CApplication::StateRecord* CApplication::FindRecord(int32_t id)
{
    if (id < 0 || static_cast<size_t>(id) >= m_States.size())
        return nullptr;
    return m_States[static_cast<size_t>(id)].get();
}

// Ignores case, and the first registered state wins if two share a name. Gives -1 when none
// matches.
int32_t CApplication::FindStateId(const char* name) const
{
    for (const auto& record : m_States)
        if (record->name.CompareNoCase(name) == 0)
            return static_cast<int32_t>(record->id);
    return -1;
}

IApplicationState* CApplication::GetCurrentState() const
{
    return m_CurrentRecord ? m_CurrentRecord->state.get() : nullptr;
}

void CApplication::CreateModules()
{
    // Creation order; each list is then kept by priority.
    IModule* created[] = {new CAssetModule,   new CDebugModule,   new CInputModule,
                          new CNetworkModule, new CPhysicsModule, new CRenderModule,
                          new CScriptModule,  new CSoundModule,   new CSaveModule};
    for (IModule* module : created) {
        InsertModuleByPriority(m_Modules, module);
        // The list letter picks the point of the frame at which Update runs the module: 'A' gives
        // index 0, before the state's input; 'B' gives 1, between input and state update; 'C'
        // gives 2, after the state update.
        const char list = GetModuleInfo(static_cast<EModuleId>(module->GetId())).updateList;
        InsertModuleByPriority(m_UpdateLists[list - 'A'], module);
    }
}

// Works in three passes: every initialised module shuts down, then the instance pointers are
// cleared, then the objects are deleted. No module is deleted while another still has to shut
// down. Both loops run in the reverse of the list order.
void CApplication::DestroyModules()
{
    for (auto it = m_Modules.rbegin(); it != m_Modules.rend(); ++it)
        if ((*it)->IsInitialised())
            (*it)->Shutdown();
    CAssetModule::ClearInstance();
    CDebugModule::ClearInstance();
    CInputModule::ClearInstance();
    CNetworkModule::ClearInstance();
    CPhysicsModule::ClearInstance();
    CRenderModule::ClearInstance();
    CScriptModule::ClearInstance();
    CSoundModule::ClearInstance();
    CSaveModule::ClearInstance();
    // m_Modules owns the modules; the update lists hold the same pointers and are only cleared.
    for (auto it = m_Modules.rbegin(); it != m_Modules.rend(); ++it)
        delete *it;
    m_Modules.clear();
    for (auto& list : m_UpdateLists)
        list.clear();
}

bool CApplication::IsSystemModule(const IModule* module) const
{
    for (uint32_t id : m_SystemModuleIds)
        if (static_cast<int32_t>(id) == module->GetId())
            return true;
    return false;
}

// Starts the modules that the current state requires and that are not running yet. They start in
// the order of m_Modules, not in the order the state names them. During a switch, m_CurrentRecord
// must already be the new state.
void CApplication::InitStateModules()
{
    IApplicationState* current = GetCurrentState();
    if (!current)
        return;
    const std::vector<uint32_t>& required = current->GetRequiredModules();
    for (IModule* module : m_Modules) {
        if (module->IsInitialised())
            continue;
        for (uint32_t id : required)
            if (static_cast<int32_t>(id) == module->GetId()) {
                module->Init();
                break;
            }
    }
}

// Runs once before Run. Modules and script globals come first, then the external script, which may
// change the configuration; only after it are the root path, volumes, languages, aspect limits,
// pointer and frame limit taken from the configuration. The start state is entered last, by the
// same steps as a switch but without leaving an old state.
void CApplication::Init()
{
    CreateModules();
    // The System group that the asset module loads lives partly in the configured volumes (the
    // default shader in the shader volume).
    MountVolumes();
    for (IModule* module : m_Modules) {
        // Every module gets the context, including those that InitStateModules starts later.
        module->SetContext(m_Context.get(), m_Dispatcher.get());
        if (IsSystemModule(module))
            module->Init();
    }

    if (CScriptManager* scripts = CScriptModule::GetInstance()->GetScriptManager()) {
        // Scripts refer to a state by a global number: the state's name holds its id. States added
        // after this loop get no global here.
        for (const auto& record : m_States)
            scripts->SetGlobal(record->name.CStr(), static_cast<int32_t>(record->id));
        scripts->SetGlobal("AppConfig", m_Config.get());
        scripts->SetGlobal("AppStart", m_StartState);
        scripts->SetGlobal(Layout::CLayoutHelper::kGlobalName, m_LayoutHelper.get());
        if (CResourceManager* resources = CAssetModule::FindResourceManager())
            scripts->SetGlobal("ResourceManager", resources);
        if (Console* console = DebugConsole())
            scripts->SetGlobal("Console", console);
        if (Plinth::Text::TextSystem* text = Plinth::Text::TextSystem::Instance()) {
            m_FontLibrary = std::make_unique<FontLibraryHelper>(text);
            scripts->SetGlobal("FontLibrary", m_FontLibrary.get());
        }
    }

    // Must follow the SetGlobal calls above, since the script reaches the engine through those
    // globals.
    m_StartState->RunExternalScript();
    m_RootPath = m_Config->GetRootPath();
    if (CAssetModule* assets = CAssetModule::GetInstance())
        assets->SetRootPath(m_RootPath.CStr());

    if (m_StartState->HasFlags(START_FLAG_UNMOUNT_VOLUMES))
        UnmountVolumes();
    // Mounts what the script has added; entries that already carry a volume are skipped.
    MountVolumes();

    if (m_StartState->HasFlags(START_FLAG_APPLY_PROJECT_SETTINGS))
        m_StartState->ApplyProjectSettings(kProjectSettings);

    m_Context->SetLanguages(*m_Config);

    if (m_Config->GetAspectRatioUnlimitedFlag()) {
        Plinth::ScreenMetrics::ResetAspectLimits();
    } else {
        Plinth::ScreenMetrics::SetMinAspect(m_Config->GetAspectRatioMin());
        Plinth::ScreenMetrics::SetMaxAspect(m_Config->GetAspectRatioMax());
    }

    // The pointer can only be toggled here, so the call is made just when the current and the
    // wanted setting differ; an unconditional call would flip a setting that is already right.
    if (m_Context->IsSystemCursorShown() != m_Config->GetSystemPointerFlag())
        m_EnvController->ToggleSystemPointer();
    m_EnvController->SetLanguage(m_StartState->GetStartupLanguage().CStr());

    InitStateModules();

    if (Console* console = DebugConsole()) {
        // The console is given a plain pointer to the command, while m_QuitCommand owns it.
        const FunctionMember<void, CApplication> quit(this, &CApplication::QuitApp);
        m_QuitCommand = std::make_unique<FunctionCommand0>(quit);
        console->AddCommand("QuitApp", m_QuitCommand.get(), "System");
    }

    // The first queued state prepares with the language, screen and modules it will run with.
    if (!m_Sequence.empty() && m_StartState->HasFlags(START_FLAG_PRELOAD_RESOURCES)) {
        // The entry stays in the queue, so this state's Prepare runs now and again when
        // SwitchToPendingState reaches it.
        const Switch& front = m_Sequence.front();
        if (front.record) {
            front.record->state->Prepare(front.name.CStr());
            if (front.userData)
                front.record->state->SetParams(front.userData);
            m_StartState->SetPreloadState(front.record->state.get());
        }
    }

    IApplicationState* current = GetCurrentState();
    current->Prepare(m_CurrentName.CStr());
    CResourceManager* resources = CAssetModule::FindResourceManager();
    // Every group of the first state is requested for the synchronous load, whatever its load
    // mode; SwitchToPendingState treats background groups separately.
    if (resources)
        for (const auto& group : current->GetResourceGroups())
            RequestGroupOnce(resources, group.key.c_str());
    // Holds the starting time until the load and Enter are done, then becomes the time they took.
    m_LastSwitchTime = Plinth::Timer::GetFrameTime();
    LoadForEntry(resources);
    EnterCurrentState();
    m_LastSwitchTime = Plinth::Timer::GetFrameTime() - m_LastSwitchTime;
    m_TimeInState = 0.0f;
    ClearPending();
    SetFrameLimit(m_Config->GetFPSLimit(), m_Config->GetCustomFps());
}

// An id of -1 is what tells Run that no switch is waiting.
void CApplication::ClearPending()
{
    m_PendingId = -1;
    m_PendingRecord = nullptr;
    m_PendingName.Empty();
    m_PendingUserData = nullptr;
    m_PendingDuration = -1.0f;
}

// Edits the queue and the pending switch but never switches by itself: Run carries out the pending
// switch at the end of the frame. A state can therefore send these events from its own Update
// without being left halfway through it.
void CApplication::HandleEvent(const CApplicationEvent& event)
{
    switch (event.type) {
    case CApplicationEvent::SwitchNow:
    case CApplicationEvent::Enqueue: {
        StateRecord* record = FindRecord(event.stateId);
        // Nothing could ever switch to an entry without a state, so it is refused here.
        if (!record) {
            Plinth::Log("Application: no state with id %d\n", event.stateId);
            return;
        }
        Switch entry{event.stateId, record, event.name, event.userData, event.duration};
        if (event.type == CApplicationEvent::Enqueue) {
            m_Sequence.push_back(entry);
            return;
        }
        // The entry goes in front and is taken out again at once by Advance, so the states already
        // queued follow after it. With B and C queued, a switch to X gives X, B, C. A second
        // immediate switch in the same frame replaces the pending one, which has already left the
        // queue.
        m_Sequence.push_front(entry);
        HandleEvent(CApplicationEvent(CApplicationEvent::Advance));
        return;
    }
    case CApplicationEvent::ClearSequence:
        m_Sequence.clear();
        ClearPending();
        return;
    case CApplicationEvent::Advance:
        // Exit is final: once it is current, no further switch becomes pending.
        if (IsExitCurrent())
            return;
        // An empty queue means the program is finished, so running out of states leads to the exit
        // state.
        if (m_Sequence.empty()) {
            HandleEvent(CApplicationEvent(CApplicationEvent::GoToExit));
            return;
        }
        {
            // The fields are copied before pop_front, which destroys the entry that this reference
            // points to.
            const Switch& front = m_Sequence.front();
            m_PendingId = front.id;
            m_PendingRecord = front.record;
            m_PendingName = front.name;
            m_PendingUserData = front.userData;
            m_PendingDuration = front.duration;
        }
        m_Sequence.pop_front();
        return;
    case CApplicationEvent::GoToExit: {
        if (IsExitCurrent())
            return;
        const int32_t exitId = static_cast<int32_t>(m_ExitStateId);
        // Advance then finds this entry in front, so the queue is not empty and the two cases
        // cannot call each other endlessly.
        m_Sequence.push_front(Switch{exitId, FindRecord(exitId), CString(), nullptr, -1.0f});
        HandleEvent(CApplicationEvent(CApplicationEvent::Advance));
        return;
    }
    default:
        return;
    }
}

// With the queue and any pending switch cleared, Advance finds nothing and goes to the exit state.
// The quit is thus an ordinary switch at the end of the frame, and the current state still gets
// its Leave.
void CApplication::QuitApp()
{
    HandleEvent(CApplicationEvent(CApplicationEvent::ClearSequence));
    HandleEvent(CApplicationEvent(CApplicationEvent::Advance));
}

// Turns the mode into the shortest allowed frame time in seconds. At a refresh rate of 60 the high
// limit gives 1/60, about 0.0167, and the low one 2/60, about 0.033. A period of -1 means no
// limit, also for a custom rate of 0 or less; an unknown mode keeps the period as it was.
void CApplication::SetFrameLimit(uint32_t mode, float customFps)
{
    const float rate = Plinth::Render::GetRefreshRate();
    switch (mode) {
    case FPS_LIMIT_HIGH:
        m_FramePeriod = 1.0f / rate;
        break;
    case FPS_LIMIT_LOW:
        m_FramePeriod = 2.0f / rate;
        break;
    case FPS_LIMIT_CUSTOM:
        m_FramePeriod = customFps > 0.0f ? 1.0f / customFps : -1.0f;
        break;
    case FPS_LIMIT_NONE:
        m_FramePeriod = -1.0f;
        break;
    default:
        break;
    }
}

// Keeps one slow frame from making the states jump: a 2 second stall counts as 0.1 seconds, and a
// negative delta as 0.
float CApplication::ClampFrameTime(float delta)
{
    if (delta <= 0.0f)
        return 0.0f;
    if (delta >= kMaxFrameTime)
        return kMaxFrameTime;
    return delta;
}

// Each turn updates, draws, carries out a pending switch and then waits for the frame period. The
// loop ends when Plinth::Update returns false.
void CApplication::Run()
{
    if (!Plinth::Update())
        return;
    for (;;) {
        const float t0 = Plinth::Timer::GetSeconds();
        UpdateSystemInfo();
        Update(ClampFrameTime(Plinth::Timer::GetFrameDelta()));
        if (Plinth::Render::BeginFrame()) {
            Plinth::Render::Clear(true, true, true, true);
            RenderFrame();
            Plinth::Render::EndFrame();
        }
        // Switching comes after drawing, when neither the state's Update nor the scene's rendering
        // is running, because the switch destroys the old state's scene group and may shut modules
        // down.
        if (m_PendingId != -1)
            SwitchToPendingState();
        WaitFrameEnd(t0);
        if (!Plinth::Update())
            return;
    }
}

void CApplication::UpdateSystemInfo()
{
    CRenderModule* render = CRenderModule::GetInstance();
    CSystemInfoNode* node = render ? render->GetSystemInfoNode() : nullptr;
    if (!node || !CInputModule::FindInputSystem())
        return;
    node->ClearText();
    node->Hide();
}

void CApplication::Update(float dt)
{
    // The pointer stays valid for the whole function, since a switch requested by any call below
    // is only made later in Run.
    IApplicationState* current = GetCurrentState();
    for (IModule* module : m_UpdateLists[0])
        if (module->IsInitialised())
            module->Update();
    current->HandleInput(dt);
    for (IModule* module : m_UpdateLists[1])
        if (module->IsInitialised())
            module->Update();
    current->Update(dt);
    for (IModule* module : m_UpdateLists[2])
        if (module->IsInitialised())
            module->Update();
    m_TimeInState += dt;
    // A negative duration never expires. The comparison is strict: a duration of 2 seconds ends in
    // the first frame whose total exceeds 2, not when it equals 2.
    if (m_CurrentDuration >= 0.0f && m_CurrentDuration < m_TimeInState)
        HandleEvent(CApplicationEvent(CApplicationEvent::Advance));
}

void CApplication::RenderFrame()
{
    CRenderModule* render = CRenderModule::GetInstance();
    // The render module is not a system module, so it is idle while the current state does not
    // require it; the frame then shows just the cleared screen.
    if (!render || !render->IsInitialised())
        return;
    render->BeginScene();
    render->RenderScene();
    render->EndScene();
}

void CApplication::WaitFrameEnd(float t0)
{
    // The time is measured again after each sleep, so a sleep that ends early is followed by
    // another for the rest.
    for (;;) {
        const float elapsed = Plinth::Timer::GetSeconds() - t0;
        // A negative elapsed time means the clock now reads less than t0. Without this test, a t0
        // of 100 and a clock at 1 would ask for a sleep of more than 99 seconds.
        if (m_FramePeriod <= 0.0f || elapsed >= m_FramePeriod || elapsed < 0.0f)
            return;
        if (m_FramePeriod - elapsed > 0.0f)
            Plinth::Timer::Sleep(m_FramePeriod - elapsed);
    }
}

// The state's own scene group is created and made active first, so that it is the active group
// while Enter runs. LeaveCurrentState destroys it by the same name.
void CApplication::EnterCurrentState()
{
    CSceneManager* scene = Scene();
    if (scene) {
        const CString group = StateGroupName(*m_CurrentRecord);
        scene->CreateGroup(group.CStr());
        scene->SetActiveGroup(group.CStr());
    }
    GetCurrentState()->Enter();
    if (scene)
        scene->EnsureNodeSlots();
}

// Undoes EnterCurrentState and InitStateModules for the old state, so m_CurrentRecord must not
// have been changed yet. The input listener goes first, so no mapped input reaches a state that
// has left.
void CApplication::LeaveCurrentState()
{
    CSceneManager* scene = Scene();
    if (scene)
        scene->FreeNodeSlots();
    if (CInputSystem* input = CInputModule::FindInputSystem())
        input->RemoveListener(m_MappedInputListenerId);
    if (IApplicationState* current = GetCurrentState())
        current->Leave();
    // The group is destroyed after Leave, which may still use its nodes, and before the loop below
    // may shut the render module down.
    if (scene && m_CurrentRecord)
        scene->DestroyGroup(StateGroupName(*m_CurrentRecord).CStr());
    // A module that both the old and the new state require is also shut down here, and
    // InitStateModules starts it again.
    for (auto it = m_Modules.rbegin(); it != m_Modules.rend(); ++it)
        if ((*it)->IsInitialised() && !IsSystemModule(*it))
            (*it)->Shutdown();
}

// Prepares the new state, leaves the old one, exchanges the resource groups, then makes the new
// state current, loads and enters it. The loading object, if there is one, brackets all of this
// from Begin to End.
void CApplication::SwitchToPendingState()
{
    CBaseLoading* loading = m_PendingRecord->loading;
    m_LastSwitchTime = Plinth::Timer::GetFrameTime();
    if (loading)
        loading->Begin();

    IApplicationState* next = m_PendingRecord->state.get();
    // Puts "System" among the groups to keep, so the release pass below does not drop it with the
    // old state's groups.
    next->SetResourceGroup("System", GROUP_LOAD_ON_ENTER);
    // Prepare runs before the old state leaves, because it settles the group list used below. If a
    // state switches to itself, its Prepare and SetParams run before its own Leave, so Leave must
    // not discard what they set.
    next->Prepare(m_PendingName.CStr());
    if (m_PendingUserData)
        next->SetParams(m_PendingUserData);

    LeaveCurrentState();

    // Groups the new state loads on entry or in the background stay; the old state's others go.
    CResourceManager* resources = CAssetModule::FindResourceManager();
    std::vector<std::pair<std::string, uint32_t>> keep;
    for (const auto& group : next->GetResourceGroups())
        if (group.value == GROUP_LOAD_ON_ENTER || group.value == GROUP_LOAD_IN_BACKGROUND)
            keep.emplace_back(group.key, group.value);
    const auto kept = [&keep](const std::string& key) {
        return std::any_of(keep.begin(), keep.end(),
                           [&key](const auto& group) { return group.first == key; });
    };
    if (resources) {
        // Still the old state, because m_CurrentRecord changes only further down. If it used A and
        // B and the new one loads B and C on entry, A is released, B stays and C is requested.
        if (IApplicationState* previous = GetCurrentState()) {
            for (const auto& group : previous->GetResourceGroups())
                if (!kept(group.key))
                    resources->ReleaseGroup(group.key.c_str(), true, false);
        }
        for (const auto& [name, mode] : keep)
            if (mode == GROUP_LOAD_ON_ENTER)
                RequestGroupOnce(resources, name.c_str());
        // Comes after both the releases and the new requests, so resources that the old and the
        // new state share are not unloaded and read again.
        resources->UnloadUnused();
    }

    m_CurrentId = static_cast<uint32_t>(m_PendingId);
    m_CurrentRecord = m_PendingRecord;
    m_CurrentName = m_PendingName;
    m_CurrentUserData = m_PendingUserData;
    m_CurrentDuration = m_PendingDuration;
    // Cleared before Enter is called, so a switch that the new state requests from its Enter is
    // kept and carried out after the next frame.
    m_PendingId = -1;

    InitStateModules();
    LoadForEntry(resources);
    if (resources) {
        // Background groups are requested only after the synchronous load, which takes everything
        // requested and would otherwise make the player wait for them too.
        for (const auto& [name, mode] : keep)
            if (mode == GROUP_LOAD_IN_BACKGROUND)
                RequestGroupOnce(resources, name.c_str());
        resources->LoadAsyncRequested();
    }
    EnterCurrentState();
    // Registered after Enter, so the state gets no mapped input before it is set up. The id is
    // kept for LeaveCurrentState to remove the listener.
    if (CInputSystem* input = CInputModule::FindInputSystem())
        m_MappedInputListenerId = input->AddListener(
            FunctionMember<void, IApplicationState, CMappedInput&>(next, &IApplicationState::OnMappedInput));
    m_Dispatcher->SendEvent(CEvent(EventAppStateLoaded));

    if (loading)
        loading->End();
    m_LastSwitchTime = Plinth::Timer::GetFrameTime() - m_LastSwitchTime;
    m_TimeInState = 0.0f;
    // The next frame's delta must not include the time the switch took.
    Plinth::Timer::Init();
}

// Can be called again at any time: entries that already have a volume are skipped, and so are
// entries of an unknown kind, which stay without one.
void CApplication::MountVolumes()
{
    using namespace Plinth::VirtualFileSystem;
    for (auto& entry : m_Config->GetVolumes()) {
        if (entry->volume)
            continue;
        Volume::CBase* volume = nullptr;
        switch (entry->kind) {
        case MOUNT_DIR:
            volume = new CVolumeDir_Ios(entry->path.CStr());
            break;
        case MOUNT_PKF:
            volume = new CVolumePkf_Ios(entry->path.CStr());
            break;
        case MOUNT_PKF_ASYNC:
            PLINTH_FATAL("Async volume is not supported on this platform");
        default:
            continue;
        }
        entry->volume = volume;
        if (IsInstalledDataPath(entry->path.CStr()))
            CScript::AddInstalledVolume(volume);
        Mount(volume, kMountFront);
        // Inserted at the front to mirror the mounting order: mounting A and then B leaves B, A,
        // so UnmountVolumes removes the latest first. This list owns the volumes; the entry only
        // points to its own.
        m_MountedVolumes.insert(m_MountedVolumes.begin(), volume);
    }
}

void CApplication::UnmountVolumes()
{
    for (Plinth::VirtualFileSystem::Volume::CBase* volume : m_MountedVolumes) {
        // Before the address can be reused by a volume of anything else.
        CScript::RemoveInstalledVolume(volume);
        Plinth::VirtualFileSystem::Unmount(volume);
        delete volume;
    }
    m_MountedVolumes.clear();
}

namespace
{
// Null when there is no resource manager, which lets the exit and fatal-error hooks run at any
// stage of start-up or shutdown.
CAsyncLoader* BackgroundLoader()
{
    CResourceManager* manager = CAssetModule::FindResourceManager();
    return manager ? manager->GetAsyncLoader() : nullptr;
}

// Discards waiting and finished background work alike, but does not stop the loader's thread.
void DropBackgroundLoads(CAsyncLoader* loader)
{
    loader->ClearQueue();
    loader->ClearLoaded();
    loader->ClearFinished();
}

// Whatever is being written must reach the disk before the process ends. The module waits on the
// save service's events, and stops waiting for a worker that has ended.
void FinishSaves(CSaveModule* saves)
{
    saves->WaitUntilIdle();
}
}

// Both hooks run on the main thread only: the engine hands a fatal error raised on another thread
// over to the main thread, so no worker flushes or joins here while the main thread does too.
void CApplication::OnExit()
{
    if (CAsyncLoader* loader = BackgroundLoader()) {
        // The queue is emptied before Stop, so no waiting load is left for the thread to begin.
        DropBackgroundLoads(loader);
        loader->Stop();
    }
    if (CSoundModule* sound = CSoundModule::GetInstance())
        sound->StopTicker();
    // The engine's GL state, then the platform's window and GL context, go with the process: the
    // loading thread must have stopped drawing with them. After the loader, whose thread may hold the
    // context in a bracket. Only without a main thread can the screen's own thread get here, and it
    // cannot join itself.
    if (CLoadScreen* screen = CLoadScreen::GetCurrent(); screen && !screen->IsCurrentThread())
        CLoadScreen::StopCurrent();
    if (CSaveModule* saves = CSaveModule::GetInstance())
        FinishSaves(saves);
}

void CApplication::OnScreenMetrics()
{
    // The hook is installed in the constructor before the controller exists, so null is possible
    // here.
    if (g_EnvController)
        g_EnvController->OnScreenResized();
}

// The caller's hook gets the message before anything else is done. After that, background loads
// are dropped and unfinished saves are waited for; unlike OnExit, the loader's thread, the sound
// ticker and the loading screen are not stopped here.
void CApplication::OnFatalError(const char* file, int line, const char* message)
{
    if (g_FatalHook)
        g_FatalHook(file, line, message);
    CAssetModule* assets = CAssetModule::GetInstance();
    if (assets && assets->IsInitialised()) {
        if (CAsyncLoader* loader = BackgroundLoader())
            DropBackgroundLoads(loader);
    }
    CSaveModule* saves = CSaveModule::GetInstance();
    if (saves && saves->IsInitialised())
        FinishSaves(saves);
}
}
