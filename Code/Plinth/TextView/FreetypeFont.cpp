// The FreeType font object.
#include "Plinth/TextView/FreetypeFont.h"

namespace Plinth::Font
{
Font::Font(const char* path, uint32_t flags) : m_Path(path ? path : ""), m_Flags(flags)
{
    SetTypeId(TypeIdOf<Font>());
    RegisterFeature<IBasicFont>(this);
}

Font::~Font() = default;
}
