// Each game state's own screen: shown over the scene when the state is entered (the start screen may
// still cover it) and taken down with every other unit when the state is left, with the UI render
// node put into the state's scene; the input steps the states share, and what they do for the still
// behind the dialogs.
#pragma once

#include <cstdint>

class CFont;

namespace Orvane
{
class CMappedInput;
class CSceneManager;
class IApplicationState;
}

namespace Skyhaul
{
class GameContext;
class StartScreen;

// The UI render node in the layer, for the units that come up over a state without a screen of its own.
void EnterStateUnits(const char* layer);
void EnterStateScreen(const char* unitId, const char* layer);
// A state whose screen is a HUD unit: the HUD shows the mode's unit at once, with the HUD's units made
// again when a state before destroyed them.
void EnterHudScreen(int32_t hudMode, const char* layer);
void LeaveStateScreen();
// The map and management states' Leave: a flight gets its own script environment.
void EnterFlightEnvironmentIfRequested();
// The flight state's Leave: back to the global script environment.
void LeaveFlightEnvironment();
// The input steps the map and the flight share: none while a video ad shows, the start screen alone
// while it is active, and once the state's scene is built the tutorials and then the dialog units. True
// when the input went through them, so that the state's own scene may take it next.
bool RouteInputToDialogs(Orvane::CMappedInput& input, StartScreen* startScreen, bool built,
                         GameContext* context, Orvane::IApplicationState* state);
// The still behind the dialogs reset, as the map state is entered and left.
void ResetBackgroundShadow();
// The state's own layer directly under the default one, and its units' layer over it: under the HUD's
// effects when the dialog manager has set up its layers, else right after the state's layer.
void InsertStateLayers(Orvane::CSceneManager& scene, const char* stateLayer, const char* unitsLayer);
// The debug overlay's font, scaled to the screen and placed; null without it.
CFont* PrepareDebugFont(const char* resourceName, float position);
}
