// A render target whose depth is a texture: the plane's render manager draws the cabin into it and
// the depth-aware blur samples that depth afterwards. The colour surface "COLORTexture" and the
// depth surface "DepthTexture" (a 24-bit depth texture) are fixed-size images shared by every view;
// their names are fixed, so two targets alive at once would share one pair of images. The caller
// owns the target and deletes it while video memory is running. Main thread.
#pragma once

#include "Plinth/PxVM_Texture.h"

namespace KettleCore::Render
{
class TextureDepth : public Plinth::VideoMemory::CTexture
{
public:
    // Fatal "Failed to create framebuffer" in the base layer when no frame buffer can be made.
    TextureDepth(const char* name, uint32_t width, uint32_t height);

    // The depth image, for a sampler to bind (depth in the red channel); owned by the target.
    Plinth::VideoMemory::CTexture* GetDepthTexture() const { return m_DepthTexture; }

private:
    Plinth::VideoMemory::CTexture* m_DepthTexture = nullptr;
};
}
