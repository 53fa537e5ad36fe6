// Broken: the game-services client reaches up into Framework; the engine base and itself are fine.
#pragma once
#include "Plinth/Base.h"
#include "Nimbrel/Object.h"
#include "Framework/App.h"
