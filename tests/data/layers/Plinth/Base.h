// Allowed: a library header and a header of its own layer.
#pragma once
#include <vector>
#include "Plinth/Clock.h"
