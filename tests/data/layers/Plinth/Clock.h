// Broken: the lowest layer reaches up into Framework.
#pragma once
#include "Framework/App.h"
