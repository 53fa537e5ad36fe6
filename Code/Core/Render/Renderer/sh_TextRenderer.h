// The renderer of text render objects, one object at a time: through the object's text block for
// fonts of the text system, else printed with the layout object's bitmap font. The block is laid out
// again before it is drawn when the object asks for it or the glyph cache was emptied.
#pragma once

#include "Core/Render/Renderer/sh_ObjectRenderer.h"
#include "Plinth/PlinthMath.h"

namespace KettleCore
{
namespace Render
{
class TextRenderObject;

class TextRenderer : public ObjectRenderer
{
public:
    // RenderObject for each visible instance's owner, in order.
    void RenderBatch(class RenderBatch& batch) override;
    // Nothing for an object that is not a text render object.
    void RenderObject(IRenderObject* object, uint32_t flags) override;

    // Maps pixels (origin top-left, y down) of a screen of that size to layout units.
    static Plinth::M4 BuildTextMatrix(float screenWidth, float screenHeight);

private:
    void RenderTextBlock(TextRenderObject& object);
    void RenderBitmapText(TextRenderObject& object);
};
}
}
