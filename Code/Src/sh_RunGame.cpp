// Game start-up.
#include "Src/sh_RunGame.h"

#include "AdSystem/StandInCalls.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Application/ovAS_Start.h"
#include "Framework/Core/Application/ovAS_UISample.h"
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Unit.h"
#include "Nimbrel/Platform/LinuxPlatform.h"
#include "Platform/AppDelegate.h"
#include "Platform/InputScript.h"
#include "Plinth/Language.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/TextSystem.h"
#include "Sdk/Store/Store.h"
#include "Src/Analytics/sh_CrashReport.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/Flight/sh_FlightState.h"
#include "Src/Map/sh_MapState.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SaveData.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace Skyhaul
{
namespace
{
// The store's and the ad system's stand-ins journal beside the saves unless the environment names a
// journal: the store opens that one itself at launch, the ad system keeps none then.
constexpr const char* kStoreJournalVariable = "SKYHAUL_STORE_JOURNAL";
constexpr const char* kStoreJournalFile = "store-journal.jsonl";
constexpr const char* kAdSystemJournalVariable = "SKYHAUL_ADSYSTEM_JOURNAL";
constexpr const char* kAdSystemJournalFile = "adsystem-journal.jsonl";

void StartJournal(const char* variable, const char* file, void (*setPath)(const std::string&))
{
    const char* named = std::getenv(variable);
    if (!named || *named == '\0')
        setPath(std::string(Plinth::Platform::GetSavePath()) + file);
}

constexpr uint32_t kVolumeKind = 1;
constexpr const char* kLanguages[] = {"en", "de", "fr", "es", "it", "ru", "ja", "zh-Hans", "ko"};
constexpr const char* kFallbackLanguage = "en";
constexpr uint32_t kFpsLimit = 3;
constexpr float kAspectMin = 4.0f / 3.0f;
constexpr float kAspectMax = 13.0f / 6.0f;
constexpr uint32_t kGlyphCacheSize = 2048;

std::vector<std::string> OfferedLanguages(const Orvane::CAppConfig& config)
{
    std::vector<std::string> languages;
    for (const CString& code : config.GetLanguages())
        languages.emplace_back(code.CStr());
    return languages;
}

void RegisterSaveSlot()
{
    Orvane::CSaveModule* saves = Orvane::CSaveModule::GetInstance();
    if (!saves)
        PLINTH_FATAL("The save module is missing");
    saves->RegisterSlot(GameContext::kSaveSlot, sizeof(SaveData), new DataIniter());
    const Orvane::FunctionFunction<void, void*, uint32_t, const void*, uint32_t> converter(
        &DataIniter::OnSizeMismatch);
    saves->SetDataConverter(&converter);
}
}

std::string ChooseLanguage(const char* systemTag, const std::vector<std::string>& languages)
{
    if (systemTag)
        for (const std::string& language : languages)
            if (language == systemTag)
                return language;
    return kFallbackLanguage;
}

namespace
{
// The bridge that answers from the settings' answers file; null, as without the game services, when
// they name none or it is refused.
std::unique_ptr<Nimbrel_Helper> MakeAnswersBridge()
{
    const std::string& path = ::Platform::GetLaunchSettings().servicesAnswersPath;
    if (path.empty())
        return nullptr;
    std::string error;
    std::unique_ptr<Nimbrel_Helper> bridge = Nimbrel_Helper::FromAnswersFile(path, error);
    if (!bridge) {
        Plinth::Log("%s; the game starts offline\n", error.c_str());
        return nullptr;
    }
    Plinth::Log("Nimbrel_Helper: answers read from %s\n", path.c_str());
    return bridge;
}

// The bridge over the process's one client platform, for the servers of the program's settings;
// none, and the game offline, when they name no main server.
void CreateServicesBridge()
{
    const ::Platform::BundleSettings& bundle = ::Platform::GetLaunchSettings().bundle;
    Nimbrel::Platform::LinuxPlatform* platform = UserDefaults::GetPlatform();
    if (bundle.servicesMainHost.empty() || !platform) {
        Plinth::Log("Nimbrel_Helper: the settings name no game-services server; the game starts offline\n");
        return;
    }
    ServicesConfig config;
    config.main = {bundle.servicesMainHost, static_cast<uint32_t>(bundle.servicesMainPort),
                   bundle.servicesMainSecure};
    config.development = {bundle.servicesDevelopmentHost,
                          static_cast<uint32_t>(bundle.servicesDevelopmentPort),
                          bundle.servicesDevelopmentSecure};
    config.key = bundle.servicesKey;
    config.probeHosts = bundle.servicesProbeHosts;
    config.pingUrls = bundle.servicesPingUrls;
    config.supportBaseUrl = bundle.supportBaseUrl;
    Nimbrel_Helper::Create(*platform, config);
    Plinth::Log("Nimbrel_Helper: the game services are at %s:%d\n", bundle.servicesMainHost.c_str(),
                bundle.servicesMainPort);
}

// For the input script's waits for a unit.
bool IsUnitShown(const GameContext& context, const std::string& name)
{
    const Orvane::UI::Manager* ui = context.GetUIManager();
    if (!ui)
        return false;
    for (const Orvane::UI::Unit* unit : ui->GetShownUnits())
        if (name == unit->GetName())
            return true;
    return false;
}
}

int RunGame(int argc, char** argv)
{
    Plinth::SetExitOnFatalError(true);
    Plinth::VideoMemory::SetNonPowerOfTwoAllowed(true);
    Plinth::Platform::SetKeepSplash(true);
    // The one store of the process's user defaults, which the game-services client shares.
    UserDefaults::Init();
    // The shared matrices place the notch from the device glue's safe area.
    const KettleCore::Utilities::NotchSource notch{&GetSafeAreaInsetPixels, &IsLandscapeNotchLeft,
                                                   &IsLandscapeNotchRight};
    KettleCore::Utilities::SetNotchSource(&notch);

    // Before the game context, whose server manager takes the bridge as it is made.
    const std::unique_ptr<Nimbrel_Helper> answers = MakeAnswersBridge();
    if (answers)
        Nimbrel_Helper::SetInstance(answers.get());
    else
        CreateServicesBridge();

    auto* application = new Application(argc, argv);
    Application::SetInstance(application);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    Orvane::CAppConfig* config = application->GetConfig();

    auto* management = new ManagementState(application, config, argc, argv);
    const int32_t managementId =
        static_cast<int32_t>(application->AddState("ManagementState", management, nullptr, false));
    GameContext* context = management->GetGameContext();
    context->SetApplication(application);
    StateChanger* changer = context->GetStateChanger();
    ::Platform::SetUnitShownQuery([context](const std::string& name) { return IsUnitShown(*context, name); });

    const int32_t mapId = static_cast<int32_t>(
        application->AddState("MapState", new MapState(application, config, context), nullptr, false));
    const int32_t flightId = static_cast<int32_t>(
        application->AddState("FlightState", new FlightState(application, config, context), nullptr, false));
    // The engine's UI sample stays reachable from the debug menu and its start-up script.
    application->AddState("UISample", new Orvane::CAS_UISample(application, config), nullptr, true);
    // So do the management state's samples, which the player's road never shows.
    application->AddDebugMenuEntry(ManagementState::kSampleBench, static_cast<uint32_t>(managementId),
                                   ManagementState::kSampleBench);

    changer->Init(application);
    StateChanger::SetManagementStateId(managementId);
    StateChanger::SetMapStateId(mapId);
    StateChanger::SetFlightStateId(flightId);
    StateChanger::SetCurrentStateId(managementId);

    config->AddVolume(kVolumeKind, "VFS/Data-iOS", nullptr);
    config->AddVolume(kVolumeKind, "VFS/Shader", nullptr);
    for (const char* language : kLanguages)
        config->AddLanguage(language);
    config->SetFPSLimit(kFpsLimit);
    config->SetSystemPointerFlag(true);
    config->SetAspectRatioMin(kAspectMin);
    config->SetAspectRatioMax(kAspectMax);
    config->SetAspectRatioUnlimitedFlag(false);

    Platform::AppDelegate::SetGameStarted(true);

    const std::string language = ChooseLanguage(
        Plinth::Language::GetLocaleTag(Plinth::Language::DetectSystemLanguage()), OfferedLanguages(*config));
    Orvane::CAS_Start* start = application->GetStartState();
    start->SetStartupLanguage(language.c_str());
    Plinth::Language::SetCurrent(Plinth::Language::FromLocaleTag(language.c_str()));
    if (ServerManager* server = ServerManager::GetInstance())
        server->OnLanguageChanged();

    start->SetStartupState(managementId, "", -1.0f);

    Firebase::AddRemoteConfigListener(&Firebase::ForwardNimbrelTags);
    Firebase::Init();
    StartJournal(kStoreJournalVariable, kStoreJournalFile, &Store::SetJournalPath);
    StartJournal(kAdSystemJournalVariable, kAdSystemJournalFile, &adsystem::StandInCalls::SetJournalPath);
    CrashReport::Init();
    CrashReport::InstallFatalHook();
    // The project settings' start-up script configures the start logo, and a first run writes its
    // fresh save slot; a start-up script given on the command line runs before them and may set other
    // flags.
    start->SetFlags(Orvane::START_FLAG_APPLY_PROJECT_SETTINGS | Orvane::START_FLAG_CLEAN_SAVE_IF_NEEDED);

    application->Init();
    if (Plinth::Text::TextSystem* text = Plinth::Text::TextSystem::Instance())
        if (Plinth::Font::GlyphCache* glyphs = text->PeekGlyphCache())
            glyphs->Resize(kGlyphCacheSize, kGlyphCacheSize);
    KettleCore::Render::MatrixUpdater::RecomputeMatrices();
    RegisterSaveSlot();

    application->Run();
    ::Platform::SetUnitShownQuery(nullptr);
    Firebase::Shutdown();
    // The engine application ends the process as it is deleted.
    Application::SetInstance(nullptr);
    delete application;
    return 0;
}
}
