// Broken: a folder that no layer rule covers.
#include "Plinth/Base.h"
