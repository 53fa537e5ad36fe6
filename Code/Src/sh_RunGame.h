// The game's start-up routine, which the platform layer runs once on the main thread: it builds the
// application and the three game states, runs the main loop until the application quits and tears
// everything down.
#pragma once

#include <string>
#include <vector>

namespace Skyhaul
{
int RunGame(int argc, char** argv);

// The system's locale tag when the game offers it (compared exactly), else "en".
std::string ChooseLanguage(const char* systemTag, const std::vector<std::string>& languages);
}
