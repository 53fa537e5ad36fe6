// The management state.
#include "Src/Utilities/sh_ManagementState.h"

#include "Core/Camera/sh_CameraPlanes.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"
#include "Core/Render/Shader/sh_ShaderHelperRenderTarget.h"
#include "Core/Render/Shader/sh_ShaderInterfaceGaussianBlur.h"
#include "Core/Render/Shader/sh_ShaderInterfaces.h"
#include "Core/Utilities/Rendering/sh_AnimatedObjectManager.h"
#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Application/ovLayoutAnimation.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Debug/ovDebugModule.h"
#include "Framework/Core/Debug/ovFpsCounter.h"
#include "Framework/Core/ovModuleIds.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Language.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/TextView/ReplacementCache.h"
#include "Plinth/TextView/TextSystem.h"
#include "Src/Content/sh_GameConfigValues.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Controllers/sh_SliderControl.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/Utilities/sh_ListSample.h"
#include "Src/Utilities/sh_ManageRenderNode.h"
#include "Src/Utilities/sh_SampleRenderScene.h"
#include "Src/Utilities/sh_SceneLayers.h"
#include "Src/Utilities/sh_ShadowCaptureNode.h"
#include "Src/Utilities/sh_StateScreen.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"

#include <tinyxml2.h>

#include <cstring>
#include <iterator>
#include <string>

namespace Skyhaul
{
namespace
{
constexpr const char* kManagementScreen = "ManagementScreen";
constexpr const char* kShowControlSampleAction = "ShowControlSample";
constexpr const char* kControlSample = "ControlSample";
constexpr const char* kShowListSampleAction = "ShowListSample";
constexpr int kControlSampleBadgeCount = 3;
constexpr const char* kManagementLayer = "UI";
constexpr const char* kShadowCaptureLayer = "ManagementShadowCapture";
constexpr const char* kShadowCaptureNode = "ManagementShadowCapture";
constexpr const char* kRenderTargetBlurs[] = {"Shader:Shaders.RTBlur.RTBlur_H",
                                              "Shader:Shaders.RTBlur.RTBlur_V"};
// Japanese, Korean and Chinese, in the order of the switcher's slots.
constexpr ResourceHelper::LanguageSlot kFontSlots[] = {ResourceHelper::LanguageSlot::Japanese,
                                                       ResourceHelper::LanguageSlot::Korean,
                                                       ResourceHelper::LanguageSlot::Chinese};
// Matched by index with kFontSlots and kPlaceholderFonts. SetUpLanguageFonts takes its loop bound
// from kFontSlots alone, so the three arrays must keep the same length and order.
constexpr const char* kLanguageFonts[] = {"Font:GUI.Fonts.MeiryoBold_JP", "Font:GUI.Fonts.NanumGothicBold_KO",
                                          "Font:GUI.Fonts.Yuanti_ZH"};
constexpr const char* kPlaceholderFonts[] = {"Font:GUI.Fonts.Empty_JP", "Font:GUI.Fonts.Empty_KO",
                                             "Font:GUI.Fonts.Empty_ZH-HANS"};
// The chosen start, kept outside the state object so that it outlasts it. Location 0 means that
// none is chosen.
int32_t g_StartLocation = 0;
int32_t g_StartLevel = 0;
}

// Each row pairs a descriptor file with the resource group its entries go into;
// RegisterDescriptorLists loads them in this order. The size is written out, so a new row also
// needs it changed here and in the declaration.
const ManagementState::DescriptorList ManagementState::kDescriptorLists[7] = {
    {kSyncResourceList, kSyncResourceGroup},
    {"Config/ResourceList.res", "Resources"},
    {GameContext::kDialogResourceList, GameContext::kDialogResourceGroup},
    {"Environments/Resources.res", "EnvironmentResources"},
    {"GUI/Map/ResourceList.res", "MapResouceList"},
    {kCustomShadersList, kCustomShadersGroup},
    {"Config/ResourceList_iOS.res", "Resources_iOS"},
};

// The game context is made here and not on entry, because Prepare already needs its shader
// registry.
ManagementState::ManagementState(Orvane::CApplication* application, Orvane::CAppConfig* config, int argc,
                                 char** argv)
    : Orvane::IApplicationState(application, config), m_GameContext(new GameContext(argc, argv))
{
    m_RequiredModules = {Orvane::MODULE_ASSET,  Orvane::MODULE_DEBUG, Orvane::MODULE_INPUT,
                         Orvane::MODULE_RENDER, Orvane::MODULE_SAVE,  Orvane::MODULE_SOUND};
}

ManagementState::~ManagementState()
{
    // The script and the sample scene go before the shader group is given back, so nothing of
    // theirs is left when the shaders may be unloaded.
    m_ScreenScript.reset();
    m_SampleScene.reset();
    // Gives back the request made in LoadCustomShaderGroup, and only if LoadCustomShadersOnce got
    // that far. The resource manager may be gone by now, in which case there is nothing to release
    // from.
    if (m_CustomShadersRequested)
        if (Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager())
            resources->ReleaseGroup(kCustomShadersGroup, true, false);
}

void ManagementState::Prepare(const char* name)
{
    // A null name changes nothing: the bench choice and the resource groups stay as they were.
    if (!name)
        return;
    // Decides which of the two modes the next Enter sets up. Update and Leave read the same flag,
    // and Leave clears it.
    m_Bench = std::strcmp(name, kSampleBench) == 0;
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    KettleCore::Render::ShaderHelperRegistry* registry =
        m_GameContext ? m_GameContext->GetShaderHelperRegistry() : nullptr;
    // "EnterManagement" prepares the state again; the registries keep what the first one gave them.
    if (resources && registry && !m_ShadersRegistered) {
        // The flag is set only after a real registration, so a call made while the manager or the
        // registry is absent leaves the work to a later one.
        RegisterShaders(*resources, *registry);
        m_ShadersRegistered = true;
    }
    if (resources && !m_DescriptorsLoaded)
        RegisterDescriptorLists(*resources);
    // Every state lists the custom shaders: a switch releases the groups the next state does not list,
    // and the whole run draws with them.
    SetResourceGroup(kSyncResourceGroup, Orvane::GROUP_LOAD_ON_ENTER);
    SetResourceGroup(kCustomShadersGroup, Orvane::GROUP_LOAD_ON_ENTER);
    if (m_GameContext)
        m_GameContext->RequestDialogResources();
}

void ManagementState::RegisterDescriptorLists(Orvane::CResourceManager& resources)
{
    // The descriptors come before the registry's shader list, the same order that
    // LoadCustomShaders keeps.
    for (const DescriptorList& list : kDescriptorLists)
        resources.LoadDescriptors(list.file, list.group);
    m_DescriptorsLoaded = true;
    // The descriptors count as loaded even without a registry; in that case the registry's part is
    // skipped and not tried again.
    if (KettleCore::Render::ShaderHelperRegistry* registry =
            m_GameContext ? m_GameContext->GetShaderHelperRegistry() : nullptr)
        registry->LoadCustomShaders(
            (std::string(resources.GetRootPath().CStr()) + kCustomShadersListPath).c_str(), resources);
}

// Registers the shader interfaces with the resource loader and the helpers with the registry. This
// has to precede the loading of the custom shader group, which uses both.
void ManagementState::RegisterShaders(Orvane::CResourceManager& resources,
                                      KettleCore::Render::ShaderHelperRegistry& registry)
{
    auto* loader = dynamic_cast<Orvane::CResourceShader::CLoader*>(
        resources.FindLoader(Orvane::CResourceShader::kKindName));
    // Fatal, because the interfaces have nowhere to be registered without the loader, which the
    // next call dereferences.
    if (!loader)
        PLINTH_FATAL("No \"%s\" resource loader", Orvane::CResourceShader::kKindName);
    KettleCore::Render::RegisterShaderInterfaces(*loader);
    KettleCore::Render::RegisterGameShaderHelpers(registry);
}

void ManagementState::LoadUIConfig(Orvane::UI::Manager& ui, Orvane::CResourceManager* resources)
{
    tinyxml2::XMLDocument document;
    // The zipped copy, the same name with ".z" added, is tried only when the plain file is not
    // found. The absence of both is fatal.
    if (Orvane::LoadXmlDocument(kUIConfigFile, document) == tinyxml2::XML_ERROR_FILE_NOT_FOUND &&
        Orvane::LoadZippedXmlFile((std::string(kUIConfigFile) + ".z").c_str(), document) ==
            tinyxml2::XML_ERROR_FILE_NOT_FOUND)
        PLINTH_FATAL("UI_Config.xml doesn't exist");
    ui.LoadUnits(document, resources);
}

void ManagementState::LoadCustomShadersOnce()
{
    // Set before the checks, so there is one attempt for each state object; a missing manager or
    // registry is not retried on the next entry.
    m_CustomShadersLoaded = true;
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    KettleCore::Render::ShaderHelperRegistry* registry = m_GameContext->GetShaderHelperRegistry();
    if (!resources || !registry)
        return;
    LoadCustomShaderGroup(*resources, *registry);
    // Kept apart from m_CustomShadersLoaded: that flag says the attempt was made, this one that a
    // group request is held which the destructor must give back.
    m_CustomShadersRequested = true;
    // Its draw objects are made over the blur and shadow shaders, which load only here.
    if (KettleCore::Utilities::BackgroundShadowManager* shadow = m_GameContext->GetBackgroundShadowManager())
        shadow->Create();
}

// Does in one call what Prepare and Enter spread over several steps: register, load descriptors,
// load the registry's list, load the group. It works on its arguments and sets none of the
// once-only flags, so a later Prepare would register again.
void ManagementState::LoadCustomShaders(Orvane::CResourceManager& resources,
                                        KettleCore::Render::ShaderHelperRegistry& registry)
{
    RegisterShaders(resources, registry);
    resources.LoadDescriptors(kCustomShadersList, kCustomShadersGroup);
    registry.LoadCustomShaders((std::string(resources.GetRootPath().CStr()) + kCustomShadersListPath).c_str(),
                               resources);
    LoadCustomShaderGroup(resources, registry);
}

void ManagementState::LoadCustomShaderGroup(Orvane::CResourceManager& resources,
                                            const KettleCore::Render::ShaderHelperRegistry& registry)
{
    // The game's shaders stay loaded for the whole run, whatever state draws with them.
    resources.RequestGroup(kCustomShadersGroup, true, false);
    // Loaded synchronously, since the log below walks the group's resources and
    // LoadCustomShadersOnce makes the shadow's draw objects right afterwards.
    resources.LoadSyncGroup(kCustomShadersGroup);
    // The loop changes nothing. It logs each shader's interface and marks those for which the
    // registry has no helper, which makes a missing registration visible at start.
    if (const std::vector<Orvane::CResourceBase*>* shaders = resources.GetGroupResources(kCustomShadersGroup))
        for (Orvane::CResourceBase* resource : *shaders)
            if (auto* shader = dynamic_cast<Orvane::CResourceShader*>(resource))
                Plinth::Log("Shader %s: interface %s%s\n", shader->GetName(),
                            shader->GetInterfaceClassName().CStr(),
                            registry.GetHelper(shader->GetName()) ? "" : " (no helper)");
}

void ManagementState::SetUpRenderTargetBlurs(const KettleCore::Render::ShaderHelperRegistry& registry,
                                             float tapOffset)
{
    for (const char* name : kRenderTargetBlurs) {
        // The cast of a null helper is null again, so a shader without a helper, one with a helper
        // of another kind and one without a blur interface are all skipped alike.
        auto* helper = dynamic_cast<KettleCore::Render::ShaderHelperRenderTarget*>(registry.GetHelper(name));
        KettleCore::Render::ShaderInterfaceGaussianBlur* blur = helper ? helper->GetBlurInterface() : nullptr;
        if (!blur)
            continue;
        blur->SetTapOffset(tapOffset);
        // The planes are the camera's own constants, so the blur and the camera keep agreeing when
        // those are changed.
        blur->SetNearPlane(KettleCore::Camera::kNearPlane);
        blur->SetFarPlane(KettleCore::Camera::kFarPlane);
    }
}

void ManagementState::SetUpLanguageFonts(Orvane::CResourceManager* resources)
{
    ResourceHelper::SetResourceManager(resources);
    // Gives the name back when the resource exists and an empty text otherwise, also when there is
    // no manager, so no slot is handed the name of an absent font.
    const auto present = [resources](const char* name) {
        return resources && resources->HasResource(name) ? name : "";
    };
    for (size_t i = 0; i < std::size(kFontSlots); ++i) {
        ResourceHelper::SetLanguageFont(kFontSlots[i], present(kLanguageFonts[i]));
        // The placeholder is what becomes active here, while the real font is set beside it as the
        // slot's language font.
        ResourceHelper::SetActiveFont(kFontSlots[i], present(kPlaceholderFonts[i]));
    }
}

// Brings the state up in dependent steps: fonts, UI units, game context, texts and language,
// shaders, and finally the screen with the shadow capture. The units, the context and the shaders
// are set up once and guarded by flags; the rest is repeated on every entry.
void ManagementState::Enter()
{
    StateChanger::SetCurrentStateId(GetStateId());
    if (Orvane::CDebugModule* debug = Orvane::CDebugModule::GetInstance())
        if (Orvane::FpsCounter* fps = debug->GetFpsCounter())
            fps->SetUpdateInterval(kFpsInterval);
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    const auto* font = resources ? resources->GetResource<Orvane::CResourceFont>(kDebugFont) : nullptr;
    // The debug font is optional; without the resource the pointer is null.
    m_DebugFont = font ? font->GetFont() : nullptr;
    SetUpLanguageFonts(resources);
    if (!m_GameContext)
        return;
    // The units are loaded before the context is initialised below, and once only, since the UI
    // manager of the same context keeps them across entries.
    if (!m_UIConfigLoaded) {
        LoadUIConfig(*m_GameContext->GetUIManager(), resources);
        m_UIConfigLoaded = true;
    }
    // One game context is initialised once, however often the state is entered again.
    if (!m_ContextInitialised) {
        m_GameContext->Init();
        m_ContextInitialised = true;
    }
    SetUpTextReplacements();
    // After the fonts and the context, so that whatever listens on the event bus by then hears of
    // a changed language.
    ApplySavedLanguage();
    if (!m_CustomShadersLoaded)
        LoadCustomShadersOnce();
    // After the shaders, whose helpers carry the blur interfaces. Repeated on every entry, so a
    // blur parameter saved in the meantime takes effect.
    if (const KettleCore::Render::ShaderHelperRegistry* registry = m_GameContext->GetShaderHelperRegistry())
        SetUpRenderTargetBlurs(*registry, SavesHelper::GetBlurParameter1());
    if (m_Bench) {
        // The bench adds the shadow capture itself, between creating its sample scene and adding
        // that scene to the layers.
        EnterSampleBench(resources);
    } else {
        // The start screen and the dialogs are all there is to see.
        EnterStateUnits(kManagementLayer);
        AddShadowCapture();
    }
    Plinth::Log(m_Bench ? "Entered the management state with its sample bench\n"
                        : "Entered the management state\n");
}

void ManagementState::AddShadowCapture()
{
    // Behind the default layer, with the HUD and the units over it; the still behind a dialog is
    // captured from its beginning.
    m_ShadowCapture = std::make_unique<ShadowCaptureNode>(kShadowCaptureNode);
    // The scene gets a plain pointer while the state owns the node, so Leave has to take it out of
    // the scene before destroying it.
    AddNodeInOwnLayer(m_ShadowCapture.get(), kShadowCaptureLayer, nullptr, false);
}

void ManagementState::EnterSampleBench(Orvane::CResourceManager* resources)
{
    // Before the screen binds its buttons' actions.
    if (Orvane::UI::Manager* ui = m_GameContext->GetUIManager()) {
        // The action holds a pointer to this state, so LeaveSampleBench must unregister it before
        // the state goes away.
        ui->GetRegistry()->RegisterAction(
            kShowControlSampleAction,
            Orvane::FunctionMember<void, ManagementState, Orvane::UI::ActionParameters*>(
                this, &ManagementState::ShowControlSample));
        ui->GetRegistry()->RegisterAction(
            kShowListSampleAction,
            Orvane::FunctionMember<void, ManagementState, Orvane::UI::ActionParameters*>(
                this, &ManagementState::ShowListSample));
    }
    EnterStateScreen(kManagementScreen, kManagementLayer);
    // Without a resource manager, or when Create returns null, the bench runs on without its
    // render objects.
    if (resources)
        m_SampleScene = SampleRenderScene::Create(*resources, kSyncResourceGroup);
    // The render objects lie under the shadow's capture.
    AddShadowCapture();
    if (m_SampleScene) {
        // The script is loaded before the scene is added, so it is in place by the first frame
        // drawn.
        m_SampleScene->LoadScript();
        m_SampleScene->AddToScene(nullptr);
    }
    // The screen's unit is made anew on every entry, and so is the script that fills it.
    m_ScreenScript = std::make_unique<Orvane::CLayoutAnimation>();
    m_ScreenScript->Load(kScreenScript);
    // Comes after EnterStateScreen, because it looks for the screen's unit and changes objects in
    // its layout.
    StartScreenSamples();
}

void ManagementState::LeaveSampleBench()
{
    // First, while the screen's layout still holds the carrier that has to be taken from the
    // riders; Leave removes the screen afterwards.
    StopScreenSamples();
    m_ScreenScript.reset();
    m_SampleScene.reset();
    if (Orvane::UI::Manager* ui = m_GameContext ? m_GameContext->GetUIManager() : nullptr) {
        // Both actions point at this state. Left registered, a button could call into it after it
        // has been destroyed.
        ui->GetRegistry()->UnregisterAction(kShowControlSampleAction);
        ui->GetRegistry()->UnregisterAction(kShowListSampleAction);
    }
}

void ManagementState::SetUpTextReplacements()
{
    Plinth::Text::TextSystem* text = Plinth::Text::TextSystem::Instance();
    Plinth::Text::ReplacementCache* cache = text ? text->GetReplacementCache() : nullptr;
    if (!cache)
        return;
    // The values are std::string and so own their text: a result returned by value stays alive
    // until the loop below has used it.
    const std::pair<const char*, std::string> replacements[] = {
        {"playerId", ServerManager::GetDeviceId()},
        {"errorId", "1000"},
        {"errorDomain", ""},
        {"errorTxt", ""},
        {"playerErrorUrl", ::Platform::GetLaunchSettings().bundle.playerErrorUrl},
    };
    for (const auto& [name, value] : replacements) {
        const Plinth::Text::AttributedText entry(value, {});
        // Set reports false for a name the cache does not hold yet, and Add then creates it.
        // Repeated entries thus refresh the entries without adding them twice.
        if (!cache->Set(name, entry))
            cache->Add(name, entry);
    }
}

// Brings the saved and the running language together. With 2 saved and 5 running, a language the
// player never chose is overwritten and 5 is saved, while a chosen one wins and the game switches
// to 2. When they are equal nothing is written and no event is sent.
void ManagementState::ApplySavedLanguage()
{
    const int32_t saved = SavesHelper::GetLanguage();
    if (saved == Plinth::Language::GetCurrent())
        return;
    if (!SavesHelper::IsLanguageChosen()) {
        SavesHelper::SetLanguage(Plinth::Language::GetCurrent());
        return;
    }
    Plinth::Language::SetCurrent(saved);
    // Sent after the switch, so listeners that ask for the current language already get the new
    // one.
    if (EventHelper* bus = EventHelper::GetInstance())
        bus->Dispatch(Orvane::CEvent(Orvane::EventLanguageChanged));
}

void ManagementState::Leave()
{
    // Before LeaveStateScreen below, because the bench's carrier belongs to the screen's layout.
    if (m_Bench)
        LeaveSampleBench();
    m_Bench = false;
    // Taken out of the scene before the reset, which destroys the node the scene still points at.
    if (m_ShadowCapture)
        RemoveNodeFromScene(m_ShadowCapture.get());
    m_ShadowCapture.reset();
    LeaveStateScreen();
    // Has to come before ClearRequest, while the requested state change can still be read.
    EnterFlightEnvironmentIfRequested();
    StateChanger::ClearRequest();
}

void ManagementState::OnMappedInput(Orvane::CMappedInput& input)
{
    if (m_GameContext)
        m_GameContext->HandleInput(input, this);
}

void ManagementState::Update(float dt)
{
    Application::UpdatePauseState();
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    // The start waits for the player's data, since EnterStartLocation decides by unlocked levels
    // and fuel. The flag is cleared before the call, so the choice is made once; in the bench it
    // stays pending.
    if (m_StartPending && !m_Bench && bridge && bridge->IsPlayerDataReady()) {
        m_StartPending = false;
        EnterStartLocation(1);
    }
    if (m_GameContext)
        m_GameContext->Update(dt);
    DialogManager* dialogs = DialogManager::GetInstance();
    // The list sample is updated only while the dialog manager finds its unit, and after the
    // context has had its own update for the frame.
    if (BaseUnit* lists = dialogs ? dialogs->FindUnit(ListSample::kUnitId) : nullptr)
        ListSample::Update(*lists);
    UpdateScreenScript(dt);
    if (m_SampleScene)
        m_SampleScene->Update(dt);
    Application::SetStarted();
}

// Chooses between going straight into level 1 of the location and opening the map. True means the
// location was entered; false means the map state was asked for, unless it is already the one in
// place.
bool ManagementState::EnterStartLocation(int32_t location)
{
    // Cleared first, so that every path leading to the map leaves no start behind.
    g_StartLocation = 0;
    g_StartLevel = 0;
    GameData* data = GameData::GetInstance();
    GameContext* context = GameContext::GetInstance();
    const bool playable = GameConfigValues::IsLevelPlayable(location, 1);
    // A last unlocked level below 2 means that level 1 has not led any further yet. With 1 the
    // player starts in the level; with 2 the map opens.
    if (playable && data && data->GetLastUnlockedLevel(location) < 2) {
        EventHelper::SendEvent(kLocationDataEvent, "LocationNumber", location);
        g_StartLocation = location;
        g_StartLevel = 1;
    }
    if (g_StartLocation != 0 && context) {
        LocationContext* locationContext = context->GetOrCreateLocationContext(g_StartLocation);
        // The game data is not tested again: a start location other than 0 is set only in the
        // branch above that found it. Fuel equal to the level's need is enough, so 5 against 5
        // enters.
        if (data->GetFuel() >= locationContext->GetLevelFuel(g_StartLevel)) {
            Plinth::Log("Start: location %d level %d\n", g_StartLocation, g_StartLevel);
            locationContext->EnterLocation();
            return true;
        }
        Plinth::Log("Start: too little fuel for location %d level %d; the map\n", g_StartLocation,
                    g_StartLevel);
        // Drops the context that was fetched just to ask for the fuel, and the start is cleared so
        // that GetStartLocation and GetStartLevel report none.
        context->ReleaseLocationContext();
        g_StartLocation = 0;
        g_StartLevel = 0;
    } else {
        Plinth::Log(playable ? "Start: location %d is under way; the map\n"
                             : "Start: location %d has no playable level 1; the map\n",
                    location);
    }
    // Avoids asking for the map a second time when it is already the state in question.
    if (!StateChanger::IsMapState())
        StateChanger::EnterMapState(nullptr);
    return false;
}

void ManagementState::SetStartLocation(int32_t location)
{
    // Changes the location alone and leaves the level as it is; the next EnterStartLocation
    // overwrites both.
    g_StartLocation = location;
}

int32_t ManagementState::GetStartLocation()
{
    return g_StartLocation;
}

int32_t ManagementState::GetStartLevel()
{
    return g_StartLevel;
}

void ManagementState::StartScreenSamples()
{
    DialogManager* dialogs = DialogManager::GetInstance();
    BaseUnit* screen = dialogs ? dialogs->FindUnit(kManagementScreen) : nullptr;
    Orvane::Layout::CLayout2D* layout = screen ? screen->GetLayout() : nullptr;
    if (!layout)
        return;
    // The phrase is set before the shrinking, which has to fit the new text and not the one from
    // the layout.
    if (auto* label = dynamic_cast<Orvane::Layout::CTextObject*>(layout->FindObject(kShrunkLabel))) {
        KettleCore::Utilities::TextHelper::SetPhrase(label, 0, kShrunkPhrase);
        KettleCore::Utilities::TextHelper::ShrinkTextToFit(label);
    }
    auto* carrier = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(layout->FindObject(kCarrier));
    // The game context is used unchecked: this runs from EnterSampleBench, and Enter returns
    // before that when there is none.
    KettleCore::Utilities::AnimatedObjectManager* riders = m_GameContext->GetAnimatedObjectManager();
    if (!carrier || !riders)
        return;
    riders->Add(carrier, KettleCore::Utilities::AnimatedObjectManager::kAllComponents);
    // Remembered only once it has been added, so StopScreenSamples removes exactly what was handed
    // over. The pointer is borrowed from the layout.
    m_Carrier = carrier;
    // Taking the riders leaves the skeleton in its setup pose without a track.
    carrier->AnimationPlay(true);
}

void ManagementState::StopScreenSamples()
{
    if (m_Carrier && m_GameContext)
        if (KettleCore::Utilities::AnimatedObjectManager* riders = m_GameContext->GetAnimatedObjectManager())
            riders->Remove(m_Carrier);
    // Cleared even when there was nothing to remove it from, because the layout object does not
    // outlive the screen.
    m_Carrier = nullptr;
}

void ManagementState::UpdateScreenScript(float dt)
{
    DialogManager* dialogs = DialogManager::GetInstance();
    // Looked up on every frame and not kept, so a screen that has gone, or has no layout, just
    // pauses the script.
    BaseUnit* screen = dialogs ? dialogs->FindUnit(kManagementScreen) : nullptr;
    if (m_ScreenScript && screen && screen->GetLayout())
        m_ScreenScript->Update(screen->GetLayout(), dt);
}

void ManagementState::ShowControlSample(Orvane::UI::ActionParameters* parameters)
{
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs || !parameters)
        return;
    // Shown first, since the lookup below is for the unit this call brings up; the parameters say
    // which one.
    dialogs->ShowUnit(parameters);
    BaseUnit* sample = dialogs->FindUnit(kControlSample);
    if (!sample)
        return;
    // Each control is optional here: one that is absent or of another class leaves the others
    // working.
    if (auto* slider = dynamic_cast<SliderControl*>(sample->GetControl("Slider")))
        slider->AddFlags(SliderControl::kFlagSpringBack);
    if (auto* notice = dynamic_cast<SmartButton*>(sample->GetControl("Notice"))) {
        notice->SetNotificationVisible(true);
        notice->Reset();
    }
    if (auto* badge = dynamic_cast<Badge*>(sample->GetControl("NoticeBadge"))) {
        // The count is set before the badge is shown, so that it does not appear with an old
        // number.
        badge->SetCount(kControlSampleBadgeCount);
        badge->Show(true);
    }
}

void ManagementState::ShowListSample(Orvane::UI::ActionParameters* parameters)
{
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs || !parameters)
        return;
    dialogs->ShowUnit(parameters);
    // Filled after each showing, which starts the lists again. The result is not needed, as Fill
    // logs a missing control itself.
    if (BaseUnit* sample = dialogs->FindUnit(ListSample::kUnitId))
        ListSample::Fill(*sample);
}
}
