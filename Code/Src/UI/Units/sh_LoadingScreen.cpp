// The loading-screen node.
#include "Src/UI/Units/sh_LoadingScreen.h"

namespace Skyhaul
{
// Passes the name to the render node and adds nothing else.
LoadingScreen::LoadingScreen(const char* name) : Orvane::CRenderNode(name) {}

LoadingScreen::~LoadingScreen() = default;
}
