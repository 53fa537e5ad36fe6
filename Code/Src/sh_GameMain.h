// The game's start-up routine: builds the engine application, runs the main loop until the
// platform ends the run and returns the exit status.
#pragma once

int GameMain(int argc, char** argv);
