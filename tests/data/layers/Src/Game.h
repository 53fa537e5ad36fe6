// Allowed: every layer below. Broken: the platform layer, which only Main puts together with the game.
#pragma once
#include "Core/Game.h"
#include "Framework/App.h"
#include "Plinth/Base.h"
#include "Platform/Window.h"
