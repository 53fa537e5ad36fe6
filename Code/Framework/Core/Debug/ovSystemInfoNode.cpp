// System-information node.
#include "Framework/Core/Debug/ovSystemInfoNode.h"

#include "Plinth/Font.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"

namespace Orvane
{
namespace
{
constexpr float kGlyphHeight = 14.0f;
constexpr float kWrapWidth = 392.0f;
// The box reaches this far left and right of the centre, and 10 units above and below the text.
constexpr float kBoxHalfWidth = 206.0f;
constexpr float kBoxMargin = 20.0f;
// The packed colour 0x80000000: black, half transparent.
constexpr RGBA kBoxColour{0, 0, 0, 0x80};
}

CSystemInfoNode::CSystemInfoNode(const char* name, CFont* font)
    : ISceneNode(name), m_Text(kInitialText), m_Font(font)
{}

void CSystemInfoNode::AddLine(const char* text)
{
    m_Text += text ? text : "";
    m_Text += "\n";
}

void CSystemInfoNode::Render()
{
    if (m_Text.IsEmpty() || !m_Font)
        return;
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    m_Font->SetAlignment(CFont::kAlignCentre, CFont::kAlignCentre);
    const float lineHeight = m_Font->GetLineHeight();
    m_Font->SetGlyphScale(lineHeight != 0.0f ? kGlyphHeight / lineHeight : 0.0f);
    m_Font->UpdateScreenScale();
    m_Font->SetColor(128.0f, 128.0f, 128.0f, 128.0f);
    m_Font->SetShadow(128.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    m_Font->SetWordWrap(CFont::kWrapNone, kWrapWidth);
    m_Font->SetPosition(m_Position.x, m_Position.y);

    float width = 0.0f;
    float height = 0.0f;
    m_Font->Measure(m_Text.CStr(), 0, &width, &height);
    const float halfHeight = (height + kBoxMargin) / 2.0f;
    const float x = m_Position.x;
    const float y = m_Position.y;
    const sgVertex box[4] = {
        sgVertex(Plinth::V2{x - kBoxHalfWidth, y - halfHeight}, kBoxColour),
        sgVertex(Plinth::V2{x - kBoxHalfWidth, y + halfHeight}, kBoxColour),
        sgVertex(Plinth::V2{x + kBoxHalfWidth, y + halfHeight}, kBoxColour),
        sgVertex(Plinth::V2{x + kBoxHalfWidth, y - halfHeight}, kBoxColour),
    };
    sgBegin();
    sgSetTexture(nullptr);
    sgSetMatrixMode(kSgMatrixScreen);
    sgDraw(kSgQuads, box, 4);
    sgEnd();

    m_Font->Print(m_Text.CStr());
    // Prints are placed on the virtual screen.
    sgSetMatrixMode(kSgMatrixScreen);
    m_Font->Flush();
    m_Font->SetShadow(128.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}
}
