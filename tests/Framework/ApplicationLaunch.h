// Starts the application with a start-up script, as the program does, for tests whose child process
// the application (or the script) ends. The caller keeps a platform double alive around it.
#pragma once

#include "Framework/Core/Application/ovApplication.h"

#include <string>

namespace TestSupport
{
inline Orvane::CApplication* InitApplicationWithScript(const std::string& scriptPath)
{
    // The application keeps its arguments for the whole run.
    static char arg0[] = "test";
    static std::string script;
    static char* argv[3];
    script = scriptPath;
    argv[0] = arg0;
    argv[1] = script.data();
    argv[2] = nullptr;
    auto* app = new Orvane::CApplication(2, argv);
    app->Init();
    return app;
}
}
