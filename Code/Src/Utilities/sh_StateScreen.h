// Each game state's own screen: shown over the scene when the state is entered (the start screen may
// still cover it) and taken down with every other unit when the state is left, with the UI render
// node put into the state's scene; and what the states do for the still behind the dialogs.
#pragma once

#include <cstdint>

namespace Skyhaul
{
void EnterStateScreen(const char* unitId, const char* layer);
// A state whose screen is a HUD unit: the HUD shows the mode's unit at once, with the HUD's units made
// again when a state before destroyed them.
void EnterHudScreen(int32_t hudMode, const char* layer);
void LeaveStateScreen();
// The map and management states' Leave: a flight gets its own script environment.
void EnterFlightEnvironmentIfRequested();
// The flight state's Leave: back to the global script environment.
void LeaveFlightEnvironment();
// The still behind the dialogs reset, as the map state is entered and left.
void ResetBackgroundShadow();
}
