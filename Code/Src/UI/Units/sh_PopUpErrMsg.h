// The popup that shows an error message. Everything it shows and does comes from its layout, so it is
// the game unit base under a type of its own, constructed and destroyed as the base. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

namespace Skyhaul
{
class PopUpErrMsg : public BaseUnit
{
};
}
