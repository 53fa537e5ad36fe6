// The vector font object.
#include "Plinth/TextView/PlinthVectorFont.h"

namespace Plinth::Font
{
PlinthVectorFont::PlinthVectorFont(const char* path) : m_Path(path ? path : "")
{
    SetTypeId(TypeIdOf<PlinthVectorFont>());
    RegisterFeature<IBasicFont>(this);
}

PlinthVectorFont::~PlinthVectorFont() = default;
}
