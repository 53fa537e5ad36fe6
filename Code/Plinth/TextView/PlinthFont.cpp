// The sprite font object.
#include "Plinth/TextView/PlinthFont.h"

namespace Plinth::Font
{
PlinthFont::PlinthFont(const char* path, int32_t createTexture)
    : m_Path(path ? path : ""), m_CreateTexture(createTexture)
{
    SetTypeId(TypeIdOf<PlinthFont>());
    RegisterFeature<ISpriteFont>(this);
}

PlinthFont::~PlinthFont() = default;
}
