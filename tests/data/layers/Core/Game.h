// Allowed: both layers below.
#pragma once
#include "Framework/App.h"
#include "Plinth/Base.h"
