// The one process-wide holder of what every text on screen shares. The asset module creates it at
// start-up and destroys it at shutdown, after every font resource is gone; everything else reaches it
// through Instance. Destroying it empties the feature registry as well.
//
// It holds the font registry, made on first use; the other shared parts of the text system join it
// with text drawing. Main thread only.
#pragma once

#include <memory>

namespace Plinth::Font
{
class FontRegistry;
}

namespace Plinth::Text
{
class TextSystem
{
public:
    // Makes the instance unless one exists; returns 0.
    static int Create();
    // Deletes the instance, when there is one, and clears the feature registry.
    static void Destroy();
    // Null before Create and after Destroy.
    static TextSystem* Instance();

    // Made on first use.
    Font::FontRegistry* GetFontRegistry();
    // Null until made.
    Font::FontRegistry* PeekFontRegistry() const { return m_FontRegistry.get(); }

    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

private:
    TextSystem();

    std::unique_ptr<Font::FontRegistry> m_FontRegistry;
};
}
