// The text renderer's two paths: the object's text block and the layout object's bitmap font.
#include "Core/Render/Renderer/sh_TextRenderer.h"

#include "Core/Render/RenderObject/sh_TextRenderObject.h"
#include "Core/Render/Renderer/sh_RendererRules.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Core/Utilities/Rendering/sh_VirtualScreen.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Layout/ovTextSource.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Plinth/Font.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"

#include <algorithm>
#include <cmath>

namespace KettleCore
{
namespace Render
{
namespace
{
using Orvane::Layout::CTextObject;
using Orvane::Layout::EFontAlignment;
using Plinth::M4;
using Utilities::VirtualScreen;

// The bitmap font's colour levels: 128 is full.
constexpr float kTextFontLevel = 0.5f;
constexpr float kTextShadowAlpha = 128.0f;
// Subtracted from virtual x and y in camera space, so that virtual point (2048, 2048) falls on the
// object's position.
constexpr float kTextVirtualCentre = 2048.0f;
constexpr float kTextCameraUnitsPerScale = 512.0f;

// Points are row vectors with the translation in row 3, so the product applies a first and b
// second. Swapping the arguments changes the result.
M4 TextProduct(const M4& a, const M4& b)
{
    M4 out;
    M4::Multiply(out, a, b);
    return out;
}

M4 TextTranslation(float x, float y, float z)
{
    M4 matrix = M4::MakeIdentity();
    matrix.SetTranslation(Plinth::V3{x, y, z});
    return matrix;
}

M4 TextScaling(float x, float y, float z)
{
    M4 matrix = M4::MakeIdentity();
    matrix.At(0, 0) = x;
    matrix.At(1, 1) = y;
    matrix.At(2, 2) = z;
    return matrix;
}

// The length of an axis row is the scale along that axis whatever the rotation: a row of (0, 2,
// 0), a quarter turn at double size, still gives 2.
float TextRowLength(const M4& matrix, int row)
{
    return std::hypot(matrix.At(row, 0), matrix.At(row, 1), matrix.At(row, 2));
}

// An object without the named property gets 0, the same as a stored value of 0.
int32_t TextAlignmentOf(const CTextObject& object, const char* name)
{
    const auto* property =
        object.FindPropertyOf<Orvane::Layout::Detail::PropertyStorageOf<EFontAlignment>::Type>(name);
    return property ? static_cast<int32_t>(property->GetEffectiveStored()) : 0;
}

// A missing property gives 0, which RenderBitmapText takes as not anchored.
int32_t TextAnchorFlagsOf(const CTextObject& object)
{
    using Stored = Orvane::Layout::Detail::PropertyStorageOf<Orvane::Layout::IObject::EAnchor>::Type;
    const auto* property = object.FindPropertyOf<Stored>("Anchor");
    return property ? static_cast<int32_t>(property->GetEffectiveStored()) : 0;
}

float TextFloatOf(const CTextObject& object, const char* name, float fallback)
{
    const auto* property = object.FindPropertyOf<float>(name);
    return property ? property->GetEffectiveStored() : fallback;
}

bool TextBoolOf(const CTextObject& object, const char* name)
{
    const auto* property = object.FindPropertyOf<bool>(name);
    return property && property->GetEffectiveStored();
}

// Transforms a point with z = 0, so row 2 of the matrix plays no part, and there is no division by
// w.
Plinth::V3 TextTransformed(const M4& matrix, float x, float y)
{
    return Plinth::V3{x * matrix.At(0, 0) + y * matrix.At(1, 0) + matrix.At(3, 0),
                      x * matrix.At(0, 1) + y * matrix.At(1, 1) + matrix.At(3, 1),
                      x * matrix.At(0, 2) + y * matrix.At(1, 2) + matrix.At(3, 2)};
}
}

// For 1920 x 1080 the aspect is 1.778: pixel (0, 0) maps to (-1.778, 1) and pixel (1920, 1080) to
// (1.778, -1). Height always spans 2 units and width follows the aspect.
M4 TextRenderer::BuildTextMatrix(float screenWidth, float screenHeight)
{
    // Keeps a zero height out of the divisions below.
    const float height = std::max(screenHeight, 1.0f);
    const float aspect = screenWidth / height;
    M4 matrix = M4::MakeIdentity();
    matrix.At(0, 0) = 2.0f / height;
    matrix.At(1, 1) = -2.0f / height;
    matrix.At(3, 0) = -aspect;
    matrix.At(3, 1) = 1.0f;
    return matrix;
}

void TextRenderer::RenderBatch(class RenderBatch& batch)
{
    RenderVisibleOwners(batch);
}

// A text block takes precedence; the bitmap font is used only when the object has none. A null
// object fails the cast and draws nothing.
void TextRenderer::RenderObject(IRenderObject* object, uint32_t)
{
    auto* text = dynamic_cast<TextRenderObject*>(object);
    if (!text)
        return;
    if (text->GetTextBlock())
        RenderTextBlock(*text);
    else
        RenderBitmapText(*text);
}

// Works in strict order: layout, then geometry, then draw. Each stage reads what the one before it
// produced, and a layout that fails ends the method with nothing drawn.
void TextRenderer::RenderTextBlock(TextRenderObject& object)
{
    const Vector2 screen = object.GetScreenSize();
    const M4 instance =
        object.GetRenderInstance() ? *object.GetRenderMatrix() : object.BuildTextInstanceMatrix();
    // Read from the left: pixels become layout units, then the instance matrix, the world matrix
    // and finally the projection apply.
    const M4 placed =
        TextProduct(TextProduct(BuildTextMatrix(screen.x, screen.y), instance), *object.GetWorldMatrix());
    const M4 transform = TextProduct(placed, GetProjectionMatrix(object, true, false));

    Orvane::CTextBlock& block = *object.GetTextBlock();
    // A stale glyph cache forces a new layout even for an object already laid out, because the old
    // layout refers to glyph images that are gone.
    if (!object.IsLaidOut() || block.IsGlyphCacheStale())
        object.LayOutText();
    // LayOutText may leave the object without a layout, so the state is asked again.
    if (!object.IsLaidOut())
        return;
    // Must come before the geometry is built, which would otherwise be made from the outdated
    // layout.
    if (block.NeedsUpdate())
        block.UpdateLayout();
    // A layout that the glyph cache could not take names images the cache no longer holds.
    if ((!block.HasGeometry() || block.NeedsGeometry()) && !block.IsGlyphCacheStale()) {
        block.ReleaseGeometry();
        block.BuildGeometry();
    }
    // The tint is white with the object's alpha, so only opacity is applied here: an alpha of 200
    // passes (255, 255, 255, 200).
    if (block.HasGeometry())
        block.Draw(transform, RGBA(255, 255, 255, object.GetAlphaI()));
}

// Chooses a matrix for the font's virtual coordinates, sets the font's scale, colour, wrapping and
// alignment, then moves the pen and prints. The object must have a layout text object, as it is
// dereferenced unchecked. Without text or font nothing is printed, but the matrices are still
// reset at the end.
void TextRenderer::RenderBitmapText(TextRenderObject& object)
{
    CTextObject& layout = *object.GetTextObject();
    const Orvane::Layout::ITextSource* source = object.GetTextSource();
    const char* text = source ? source->GetText() : nullptr;
    Orvane::CResourceFont* resource = layout.GetFont();
    CFont* font = resource ? resource->GetFont() : nullptr;
    if (text && font) {
        const Vector2 screen = object.GetScreenSize();
        const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
        const uint32_t flags = object.GetRenderFlags();
        M4 matrix = M4::MakeIdentity();
        // True when the print uses the matrix chosen below by itself; false when that matrix was
        // set as the world matrix and the camera's view and projection must apply too.
        bool customMatrix = true;
        // The order of the tests is a priority: an object outside design space ignores camera
        // space, custom scale and anchor alike.
        if ((flags & RenderObjectSettings::DesignSpace) == 0) {
            matrix = *MatrixUpdater::GetVirtualAspectMatrix();
        } else if (object.IsInCameraSpace()) {
            MatrixUpdater::ApplyCameraMatrices();
            // With a scale factor of 1, f is 1/512: virtual point (2560, 2560) is 512 from the
            // centre on both axes and lands aspect units right of the object's position and 1 unit
            // below it. The negative y scale turns the y-down virtual space over.
            const float f = GetScaleFactor() / kTextCameraUnitsPerScale;
            const Vector4& position = object.GetPosition3D();
            matrix = TextProduct(TextProduct(TextTranslation(-kTextVirtualCentre, -kTextVirtualCentre, 0.0f),
                                             TextScaling(f * aspect, -f, f)),
                                 TextTranslation(position.x, position.y, position.z));
            Plinth::Render::SetWorldMatrix(matrix);
            customMatrix = false;
        } else if (object.GetUseCustomScaleMatrix()) {
            matrix = *MatrixUpdater::GetVirtualAspectMatrix();
        } else if (const int32_t anchor = TextAnchorFlagsOf(layout)) {
            // Anchor flags of 0 fall through to the plain virtual world matrix. Otherwise the
            // offset is converted to virtual lengths, with y negated, and applied before the scale
            // matrix.
            const Plinth::V3 offset = GetAnchorTranslation(anchor, MatrixUpdater::GetWorldOffset());
            matrix = TextProduct(TextTranslation(VirtualScreen::XLengthToVirtual(offset.x),
                                                 -VirtualScreen::LengthToVirtual(offset.y), 0.0f),
                                 *MatrixUpdater::GetVirtualWorldScaleMatrix());
        } else {
            matrix = *MatrixUpdater::GetVirtualWorldMatrix();
        }
        if (customMatrix) {
            sgSetMatrix(matrix);
            sgSetMatrixMode(kSgMatrixCustom);
        } else {
            sgSetMatrixMode(kSgMatrixWorldViewProjection);
        }

        const Orvane::Layout::Transform2D& world = object.GetWorldTransform();
        const M4& worldMatrix = *object.GetWorldMatrix();
        // Combines the scale in the world matrix with the object's own 2D scale; text sizes below
        // use these, since the font is given numbers and not the world matrix.
        const float xScale = TextRowLength(worldMatrix, 0) * world.scale.x;
        const float yScale = TextRowLength(worldMatrix, 1) * world.scale.y;
        // On a 1920 x 1080 screen with a world scale of (2, 1) and no Aspect property this is
        // 0.5625 * 2 * 1 = 1.125. A zero divisor makes its factor 1.
        const float stretch = (screen.x > 0.0f ? screen.y / screen.x : 1.0f) *
                              (world.scale.y != 0.0f ? world.scale.x / world.scale.y : 1.0f) *
                              TextFloatOf(layout, "Aspect", 1.0f);
        font->SetScale(stretch);
        const RGBA colour = world.colour;
        // Halves the 0 to 255 channels to the font's range: 200 becomes 100.
        font->SetColor(colour.r * kTextFontLevel, colour.g * kTextFontLevel, colour.b * kTextFontLevel,
                       colour.a * kTextFontLevel);
        font->SetLineSpacing(layout.GetLineSpacing() * yScale);
        const float lineHeight = font->GetLineHeight();
        // Turns the wanted height into a factor of the font's own line height: size 24 at a y
        // scale of 1.5 with a line height of 48 gives 0.75. A font with no line height gets 0
        // instead of a division by zero.
        font->SetGlyphScale(lineHeight != 0.0f ? layout.GetFontSize() * yScale / lineHeight : 0.0f);
        const int32_t horizontal = TextAlignmentOf(layout, "HAlign");
        const int32_t vertical = TextAlignmentOf(layout, "VAlign");
        font->SetAlignment(static_cast<uint32_t>(horizontal), static_cast<uint32_t>(vertical));
        // The wrap width grows with the x scale, so that lines break at the same words when the
        // object is scaled.
        font->SetWordWrap(TextBoolOf(layout, "WrapWords") ? CFont::kWrapJustify : CFont::kWrapNone,
                          layout.GetWrapWidth() * xScale);
        font->SetShadow(kTextShadowAlpha, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

        // The print is aligned on the pen, so the pen goes to the edge the alignment names.
        const Vector2 half{object.GetSize().x * world.scale.x * 0.5f,
                           object.GetSize().y * world.scale.y * 0.5f};
        // The position is the middle of the box. With a scaled width of 400 at x = 100, start
        // alignment puts the pen at -100 and end alignment at 300; other values leave it at 100. Y
        // runs up here, so vertical start adds half the height.
        float x = world.position.x;
        float y = world.position.y;
        if (horizontal == Orvane::Layout::FontAlignStart)
            x -= half.x;
        else if (horizontal == Orvane::Layout::FontAlignEnd)
            x += half.x;
        if (vertical == Orvane::Layout::FontAlignStart)
            y += half.y;
        else if (vertical == Orvane::Layout::FontAlignEnd)
            y -= half.y;
        // The pen is moved in the object's own space first and only then taken through the world
        // matrix, so the alignment offset turns and scales with the object.
        const Plinth::V3 anchor = TextTransformed(worldMatrix, x, y);
        const Plinth::V2 pen = VirtualScreen::ToVirtual(Plinth::V2{anchor.x, anchor.y});
        font->SetPosition(pen.x, pen.y);

        BeginObjectBlend(object);
        font->Print(text, 0);
        // Flushed before EndObjectBlend, so that the glyphs are drawn while the object's blend
        // state is still set.
        font->Flush(true, true);
        EndObjectBlend(object);
    }
    // Runs on all paths through the method, so the world matrix set by the camera-space case does
    // not carry over into later drawing.
    Plinth::Render::SetWorldMatrix(M4::MakeIdentity());
    MatrixUpdater::ApplyCameraMatrices();
}
}
}
