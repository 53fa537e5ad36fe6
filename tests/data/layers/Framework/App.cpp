// Broken: Framework reaches up into Core, written with spaces after the hash.
#include "Framework/App.h"
  #  include "Core/Game.h"
