// Allowed: a path up to the layer's own folder. Broken: a path up and out into Src.
#include "../App.h"
#include "../../Src/Game.h"
