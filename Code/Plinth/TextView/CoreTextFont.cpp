// The platform font object.
#include "Plinth/TextView/CoreTextFont.h"

namespace Plinth::Font
{
CoreTextFont::CoreTextFont(const char* path, int32_t) : m_Path(path ? path : "")
{
    SetTypeId(TypeIdOf<CoreTextFont>());
    RegisterFeature<IBasicFont>(this);
}

CoreTextFont::~CoreTextFont() = default;
}
