// The custom renderer of a layout text object whose text may be in any script (player names): the
// platform's rasteriser draws the text into a bitmap once per change of text, the bitmap becomes a
// texture named after the object, and each draw is that texture on the object's quad. Without a
// texture (no rasteriser, no pixels, an object without a name) the layout text renderer draws the
// object as usual. Only Render(object, mask) is allowed: the stored-object calls are fatal.
//
// The user makes the rasteriser, hands it over with SetRasterizer, runs its Init with the object and
// calls DestroyRasterizer(true) before the renderer goes. Main thread (rasterising and GL upload).
#pragma once

#include "Framework/Layout/ovTextRenderer.h"

#include <string>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace KettleCore
{
namespace Render::Platform
{
class CNativeTextRasterizer;
}

namespace Utils::Renderer
{
class NativeTextRenderer : public Orvane::Layout::CTextRenderer
{
public:
    // The video-memory group that holds the textures.
    static constexpr uint32_t kTextureGroup = 0;

    NativeTextRenderer();
    // Releases the texture; the rasteriser must have been destroyed.
    ~NativeTextRenderer() override;

    // Fatal "not allowed".
    void Render() override;
    void SetObject(Orvane::Layout::IObject* object) override;
    void SetTypeMask(uint32_t typeMask) override;

    // A text that differs from the last one (an empty last text always does) is rasterised anew.
    void Render(Orvane::Layout::IObject* object, uint32_t typeMask) override;

    // Owned from now on.
    void SetRasterizer(Render::Platform::CNativeTextRasterizer* rasterizer) { m_Rasterizer = rasterizer; }
    Render::Platform::CNativeTextRasterizer* GetRasterizer() const { return m_Rasterizer; }
    // With a rasteriser: its Release first when release, then it is deleted.
    void DestroyRasterizer(bool release);

    const Plinth::VideoMemory::CTextureBase* GetTexture() const { return m_Texture; }
    const std::string& GetLastText() const { return m_LastText; }

private:
    void Rasterize(Orvane::Layout::CTextObject& text, const char* current);
    void DrawTexture(Orvane::Layout::CTextObject& text);

    Plinth::VideoMemory::CTextureBase* m_Texture = nullptr;
    std::string m_LastText;
    Render::Platform::CNativeTextRasterizer* m_Rasterizer = nullptr;
};
}
}
