// The text system's instance.
#include "Plinth/TextView/TextSystem.h"

#include "Plinth/Feature.h"
#include "Plinth/TextView/FontRegistry.h"

namespace Plinth::Text
{
namespace
{
TextSystem* g_Instance = nullptr;
}

TextSystem::TextSystem() = default;
TextSystem::~TextSystem() = default;

int TextSystem::Create()
{
    if (g_Instance == nullptr)
        g_Instance = new TextSystem();
    return 0;
}

void TextSystem::Destroy()
{
    if (g_Instance == nullptr)
        return;
    delete g_Instance;
    g_Instance = nullptr;
    Feature::ClearRegistry();
}

TextSystem* TextSystem::Instance()
{
    return g_Instance;
}

Font::FontRegistry* TextSystem::GetFontRegistry()
{
    if (!m_FontRegistry)
        m_FontRegistry = std::make_unique<Font::FontRegistry>();
    return m_FontRegistry.get();
}
}
