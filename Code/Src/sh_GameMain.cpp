// Game start-up.
#include "Src/sh_GameMain.h"

#include "Framework/Core/Application/ovAS_UISample.h"
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Application/ovApplication.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"

#include <cstdlib>
#include <ctime>

int GameMain(int argc, char** argv)
{
    Plinth::SetExitOnFatalError(true);
    Plinth::Platform::SetKeepSplash(true);
    auto* application = new Orvane::CApplication(argc, argv);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    application->GetConfig()->AddVolume(Orvane::MOUNT_PKF, "VFS/Shader", nullptr);
    // The sample unit of the UI configuration, listed by the debug menu.
    application->AddState("UISample", new Orvane::CAS_UISample(application, application->GetConfig()),
                          nullptr, true);
    application->Init();
    application->Run();
    // Ends the process.
    delete application;
    return 0;
}
