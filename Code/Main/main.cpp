// Program entry: the platform layer launches the window and runs the game's start-up routine.
#include "Platform/AppDelegate.h"
#include "Src/sh_RunGame.h"

int main(int argc, char** argv)
{
    return Platform::Main(argc, argv, &Skyhaul::RunGame);
}
