// Allowed: the program entry puts every layer together.
#include "Platform/Window.h"
#include "Src/Game.h"
#include "Core/Game.h"
