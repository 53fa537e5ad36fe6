// Allowed: the layer below, a header beside this one, and a line that is only a comment.
#pragma once
#include "Plinth/Base.h"
#include "Helper.h"
// #include "Src/Game.h"
