// Allowed: Plinth and a library header written with quotes. Broken: Framework, which sits beside it.
#pragma once
#include "Plinth/Base.h"
#include "SDL.h"
#include "Framework/App.h"
