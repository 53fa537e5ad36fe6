// Program entry: the platform layer launches the window and runs the game's start-up routine.
#include "Platform/AppDelegate.h"
#include "Src/Utilities/sh_WorkerPool.h"
#include "Src/sh_RunGame.h"

#include <thread>

namespace
{
// Made with the program's static objects, before the game starts, and joined at exit.
Skyhaul::WorkerPool g_WorkerPool(std::thread::hardware_concurrency());
}

int main(int argc, char** argv)
{
    return Platform::Main(argc, argv, &Skyhaul::RunGame);
}
