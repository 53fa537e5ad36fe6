// Each game state's own screen: shown over the scene when the state is entered (the start screen may
// still cover it) and taken down with every other unit when the state is left, with the UI render
// node put into the state's scene; and what the states do for the still behind the dialogs.
#pragma once

namespace Skyhaul
{
void EnterStateScreen(const char* unitId, const char* layer);
void LeaveStateScreen();
// The map and management states' Leave: a flight gets its own script environment.
void EnterFlightEnvironmentIfRequested();
// The flight state's Leave: back to the global script environment.
void LeaveFlightEnvironment();
// The map and flight states' share of the still behind the dialogs: reset when they are entered and
// left, its fade moved on every frame.
void ResetBackgroundShadow();
void UpdateBackgroundShadow(float dt);
}
