// The session unit list.
#include "Src/UI/sh_SessionUnitList.h"

namespace Skyhaul
{
bool SessionUnitList::Load(Orvane::CResourceManager*, const char*)
{
    Load(nullptr);
    return false;
}
}
