// Each game state's own screen: shown over the scene when the state is entered (the start screen may
// still cover it) and taken down with every other unit when the state is left, with the UI render
// node put into the state's scene.
#pragma once

namespace Skyhaul
{
void EnterStateScreen(const char* unitId, const char* layer);
void LeaveStateScreen();
// The map and management states' Leave: a flight gets its own script environment.
void EnterFlightEnvironmentIfRequested();
// The flight state's Leave: back to the global script environment.
void LeaveFlightEnvironment();
}
