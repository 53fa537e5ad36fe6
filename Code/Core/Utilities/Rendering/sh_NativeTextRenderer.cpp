// The native text renderer: the change test of the text, the texture made from the rasteriser's
// bitmap and the textured quad.
#include "Core/Utilities/Rendering/sh_NativeTextRenderer.h"

#include "Core/Render/Platform/sh_NativeTextRasterizer.h"
#include "Framework/Core/Render/Shader/ovDrawIndexedTriangles.h"
#include "Framework/Layout/ovShaderHelper.h"
#include "Framework/Layout/ovTextObject.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/SimpleGeometry.h"

#include <cmath>
#include <cstring>

namespace KettleCore
{
namespace Utils::Renderer
{
namespace
{
using Orvane::Layout::CTextObject;
namespace VM = Plinth::VideoMemory;

// Two triangles that share the diagonal from top left to bottom right, both counter-clockwise with
// y up. The numbers follow the corner order in DrawTexture: top left, top right, bottom right,
// bottom left.
constexpr uint16_t kNativeQuadIndices[6] = {0, 3, 2, 2, 1, 0};
}

NativeTextRenderer::NativeTextRenderer() = default;

NativeTextRenderer::~NativeTextRenderer()
{
    if (m_Texture)
        VM::ReleaseTexture(kTextureGroup, m_Texture);
}

void NativeTextRenderer::Render()
{
    PLINTH_FATAL("not allowed");
}

void NativeTextRenderer::SetObject(Orvane::Layout::IObject*)
{
    PLINTH_FATAL("not allowed");
}

void NativeTextRenderer::SetTypeMask(uint32_t)
{
    PLINTH_FATAL("not allowed");
}

// Leaves the texture alone: later draws skip the change test and go on showing the last bitmap.
// The pointer is cleared, so a second call does nothing.
void NativeTextRenderer::DestroyRasterizer(bool release)
{
    if (!m_Rasterizer)
        return;
    if (release)
        m_Rasterizer->Release();
    delete m_Rasterizer;
    m_Rasterizer = nullptr;
}

void NativeTextRenderer::Render(Orvane::Layout::IObject* object, uint32_t typeMask)
{
    // A null object or one of another type draws nothing.
    auto* text = dynamic_cast<CTextObject*>(object);
    if (!text)
        return;
    if (m_Rasterizer) {
        const char* current = text->GetText();
        if (!current)
            current = "";
        const size_t length = std::strlen(current);
        // Lengths are compared first, so memcmp stays inside both strings. The empty case also
        // serves as the retry mark that Rasterize leaves when it got no pixels.
        if (m_LastText.empty() || m_LastText.size() != length ||
            std::memcmp(m_LastText.data(), current, length) != 0)
            Rasterize(*text, current);
    }
    if (m_Texture)
        DrawTexture(*text);
    else
        CTextRenderer::Render(object, typeMask);
}

void NativeTextRenderer::Rasterize(CTextObject& text, const char* current)
{
    m_LastText = current;
    const auto* property = text.FindPropertyOf<RGBA>("Color");
    // The colour goes into the bitmap here, which is why DrawTexture uses white vertices.
    const RGBA colour = property ? property->GetEffectiveStored() : RGBA::White;
    m_Rasterizer->Rasterize(current, colour);
    uint32_t width = 0;
    uint32_t height = 0;
    const uint8_t* pixels = m_Rasterizer->GetPixels(width, height);
    if (!pixels) {
        // The next draw tries again.
        m_LastText.clear();
        // Leaving before the release below keeps a former texture in use until a later attempt
        // succeeds.
        return;
    }
    // The new texture uses the same group and object name, so the old one is given up first.
    if (m_Texture) {
        VM::ReleaseTexture(kTextureGroup, m_Texture);
        m_Texture = nullptr;
    }
    // m_Texture is null here, so Render falls back to the layout text renderer. m_LastText keeps
    // the text, so a non-empty one is not rasterised again until it changes.
    if (!text.GetName() || width == 0 || height == 0)
        return;
    // The data copies the pixels it keeps and is deleted once the texture is made.
    auto* data = new VM::CDataRGBA(const_cast<uint8_t*>(pixels), false, width, height, width, height, false);
    m_Texture = VM::AcquireTexture(kTextureGroup, text.GetName(), data, true);
}

void NativeTextRenderer::DrawTexture(CTextObject& text)
{
    Orvane::Layout::ShaderHelper* helper = text.GetShaderHelper();
    if (!helper)
        return;
    const Orvane::Layout::Transform2D& world = *text.GetWorldTransform();
    const Vector2 size = text.GetBaseSize();
    // Half sizes, because the quad is centred on the object's origin and its rotation turns about
    // that point.
    const float hw = size.x * 0.5f;
    const float hh = size.y * 0.5f;
    // The texture may be larger than the bitmap in it, so only the used part is mapped: 200 used
    // of 256 pixels gives u = 0.78125. A zero size falls back to 1 instead of dividing by it.
    const float u =
        m_Texture->GetWidth() ? float(m_Texture->GetUsedWidth()) / float(m_Texture->GetWidth()) : 1.0f;
    const float v =
        m_Texture->GetHeight() ? float(m_Texture->GetUsedHeight()) / float(m_Texture->GetHeight()) : 1.0f;
    // The bitmap's top row is uploaded first, so v = 0 is the top edge.
    const RGBA white = RGBA::White;
    const sgVertex corners[4] = {
        sgVertex(Plinth::V2{0.0f, 0.0f}, Plinth::V3{-hw, hh, 0.0f}, white),
        sgVertex(Plinth::V2{u, 0.0f}, Plinth::V3{hw, hh, 0.0f}, white),
        sgVertex(Plinth::V2{u, v}, Plinth::V3{hw, -hh, 0.0f}, white),
        sgVertex(Plinth::V2{0.0f, v}, Plinth::V3{-hw, -hh, 0.0f}, white),
    };
    const float c = std::cos(world.angle);
    const float s = std::sin(world.angle);
    const float aspect = Plinth::Render::GetScreenAspect();
    const float toScreen = aspect > 0.0f ? 1.0f / aspect : 1.0f;
    Plinth::M4 transform = Plinth::M4::MakeIdentity();
    // Points are row vectors: scale first, then rotation, then the position in row 3. The whole x
    // column, position included, is divided by the aspect after the rotation, so a turned quad
    // keeps its shape on screen. A positive angle turns clockwise with y up.
    transform.At(0, 0) = c * world.scale.x * toScreen;
    transform.At(0, 1) = -s * world.scale.x;
    transform.At(1, 0) = s * world.scale.y * toScreen;
    transform.At(1, 1) = c * world.scale.y;
    transform.At(3, 0) = world.position.x * toScreen;
    transform.At(3, 1) = world.position.y;
    helper->SetTransform(transform);
    helper->SetTexture(m_Texture);
    // Comes after the transform and texture are set and before the draw that uses them.
    helper->ApplyParameters();
    Render::DrawIndexedTriangles(corners, 4, sizeof(sgVertex), kNativeQuadIndices, 6, helper->GetShader());
}
}
}
