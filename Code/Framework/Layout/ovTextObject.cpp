// Text object: the font binding, the draw matrix and what the text block is given.
#include "Framework/Layout/ovTextObject.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextSource.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Plinth/Font.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/TextView/CaseAttribute.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvane::Layout
{
namespace
{
// Virtual-screen units per layout unit, across before the aspect correction, and its centre.
constexpr float kVirtualUnitsPerLayoutUnit = 256.0f;
constexpr float kVirtualCentre = 2048.0f;
// The print font's colour levels: 128 is full.
constexpr float kHalf = 0.5f;
// The print font's shadow alpha that, with no offset, draws no shadow.
constexpr float kNoShadowAlpha = 128.0f;

struct SPoint
{
    float x;
    float y;
};

// A layout point on the 4096-unit virtual screen.
SPoint ToVirtual(SPoint point, float aspect)
{
    // Layout space is centred on the screen with y up, while the virtual screen has y down, so y
    // is subtracted. Dividing x by the aspect makes both screen edges land equally far out: at
    // aspect 1.6 the point (1.6, 1) becomes (2304, 1792). The aspect must not be 0.
    return SPoint{point.x * kVirtualUnitsPerLayoutUnit / aspect + kVirtualCentre,
                  kVirtualCentre - point.y * kVirtualUnitsPerLayoutUnit};
}

// Hands the property back with its own type, so the constructor's initialiser list can register it
// by name and keep a typed pointer in one step.
template <typename P> P* Add(PropertyCollection* properties, P* property)
{
    properties->Add(property);
    return property;
}

// Integer part of a pixel size; beyond the range counts as nothing.
uint32_t WholePixels(float value)
{
    // The test is negated so that NaN also gives 0. The upper bound keeps the cast defined, since
    // converting a float that does not fit a uint32_t is undefined behaviour. 28.9 gives 28.
    if (!(value > 0.0f) || value >= 4294967295.0f)
        return 0;
    return static_cast<uint32_t>(value);
}
}

CTextObject::CTextObject(CAppContext* context)
    : IObject(TypeText, context),
      m_PropAsset(Add(GetProperties(), new CGenericProperty<CResourceBase*>("Asset"))),
      m_PropFontSize(Add(GetProperties(), new CGenericProperty<float>("FontSize", 20.0f))),
      m_PropLineSpacingExtra(Add(GetProperties(), new CGenericProperty<float>("LineSpacingExtra", 0.0f))),
      m_PropAspect(Add(GetProperties(), new CGenericProperty<float>("Aspect", 1.0f))),
      m_PropWrapWords(Add(GetProperties(), new CGenericProperty<bool>("WrapWords", false))),
      m_PropJustify(Add(GetProperties(), new CGenericProperty<bool>("Justify", false))),
      m_PropUseBaseline(Add(GetProperties(), new CGenericProperty<bool>("UseBaseline", false))),
      m_PropHAlign(Add(GetProperties(), new CGenericProperty<EFontAlignment>("HAlign", FontAlignCenter))),
      m_PropVAlign(Add(GetProperties(), new CGenericProperty<EFontAlignment>("VAlign", FontAlignCenter))),
      m_PropTextRenderCase(Add(
          GetProperties(), new CGenericProperty<TextRenderCase>("TextRenderCase", TextRenderCase::Original))),
      m_PropAttributes(Add(GetProperties(), new CStringProperty("Attributes", ""))),
      m_PropEllipsize(Add(GetProperties(), new CStringProperty("Ellipsize", "NONE"))),
      m_TextBlock(std::make_unique<CTextBlock>())
{}

// Defined here because the unique_ptr member needs the complete CTextBlock type, which the header
// only declares.
CTextObject::~CTextObject()
{
    // The font resource can outlive this object and would otherwise keep a listener pointer to it.
    if (m_Font)
        m_Font->RemoveLoadingListener(this);
    delete m_TextSource;
}

bool CTextObject::ResourcesAvailable() const
{
    return m_Font && m_Font->IsLoaded();
}

void CTextObject::RequestResources()
{
    // The arguments match those of Release in ReleaseResources; keep the two calls paired if
    // either changes.
    if (m_Font)
        m_Font->Request(true, false);
    if (m_TextSource)
        m_TextSource->RequestResources();
}

void CTextObject::ReleaseResources()
{
    if (m_TextSource)
        m_TextSource->ReleaseResources();
    if (m_Font)
        m_Font->Release(true, false);
}

IObject* CTextObject::Clone() const
{
    auto* copy = new CTextObject(GetContext());
    copy->CopyBaseFrom(*this);
    // Each object deletes its own source, so the copy needs a clone and must not share the
    // pointer.
    copy->SetTextSource(m_TextSource ? m_TextSource->Clone() : nullptr);
    copy->SetName(GetName());
    copy->m_LayoutValid = false;
    copy->m_PropTextRenderCase->SetEffectiveValue(GetTextRenderCase());
    // Runs after the properties and the source are in place, because it binds the font from the
    // copied Asset. The copy starts with no reference scale taken, so it uses its own Scale, not
    // the original's reference.
    copy->Refresh();
    return copy;
}

// Nothing is done per frame: a new text arrives through the source's callback or is found by
// Refresh.
void CTextObject::Update(float) {}

void CTextObject::RebindFont()
{
    // An Asset that is null or not a font resource casts to null, which unbinds the current font.
    auto* font = dynamic_cast<CResourceFont*>(m_PropAsset->GetEffectiveValue());
    // Returning early for an unchanged font keeps Refresh from registering this listener again on
    // every call.
    if (font == m_Font)
        return;
    if (m_Font)
        m_Font->RemoveLoadingListener(this);
    m_Font = font;
    if (m_Font)
        m_Font->AddLoadingListener(this);
}

void CTextObject::SetFont(CResourceFont* font)
{
    // Asset is written first because RebindFont reads the font back from it. Setting m_Font alone
    // would be undone at the next Refresh.
    m_PropAsset->SetEffectiveValue(font);
    RebindFont();
}

void CTextObject::CaptureColor()
{
    // Without a Color property the last colour stays, white at first.
    if (const auto* colour = FindPropertyOf<RGBA>("Color"))
        m_Colour = colour->GetEffectiveStored();
}

void CTextObject::CaptureWordWrap()
{
    m_WordWrap = m_PropWrapWords->GetEffectiveValue();
}

void CTextObject::Refresh()
{
    // Taken once and then kept, since the block is laid out at this scale and the draw matrix
    // divides by it. Without a Scale property the flag is still set and the reference stays (1,
    // 1).
    if (!m_ReferenceTaken) {
        if (const auto* scale = FindPropertyOf<Vector2>("Scale"))
            m_ReferenceScale = scale->GetEffectiveStored();
        m_ReferenceTaken = true;
    }
    IObject::Refresh();
    RebindFont();
    CaptureFont();
    CaptureColor();
    CaptureWordWrap();

    const char* text = GetText();
    if (!text)
        text = "";
    // Catches a source whose text changed without a callback. The cache is not updated here but in
    // UpdateTextBlock, so the difference persists until a layout has really been made. A missing
    // source counts as empty text.
    if (m_CachedText.size() != std::strlen(text) || m_CachedText != text)
        m_LayoutValid = false;

    if (!UsesTextBlock())
        return;
    // Only the ratio of the current scale to the reference goes into the matrix, because the
    // block's pixels already contain the reference. With a reference of 0.5 and a world scale of 1
    // the text is drawn at twice its laid-out size. The rotation has the same sense as in
    // SetupLegacyFont's place, and the world position goes in the translation row.
    const Transform2D& world = *GetWorldTransform();
    const float c = std::cos(world.angle);
    const float s = std::sin(world.angle);
    // A reference axis of 0 would divide by zero; the text then has no extent on it.
    const float rx = m_ReferenceScale.x != 0.0f ? world.scale.x / m_ReferenceScale.x : 0.0f;
    const float ry = m_ReferenceScale.y != 0.0f ? world.scale.y / m_ReferenceScale.y : 0.0f;
    m_DrawMatrix = Plinth::M4::MakeIdentity();
    m_DrawMatrix.At(0, 0) = rx * c;
    m_DrawMatrix.At(0, 1) = -rx * s;
    m_DrawMatrix.At(1, 0) = ry * s;
    m_DrawMatrix.At(1, 1) = ry * c;
    m_DrawMatrix.At(3, 0) = world.position.x;
    m_DrawMatrix.At(3, 1) = world.position.y;
}

void CTextObject::UpdateTransform()
{
    // The base goes first, so that the unit factor and size read below are those of this update.
    IObject::UpdateTransform();
    const float unit = GetUnitFactor();
    m_FontSize = unit * m_PropFontSize->GetEffectiveValue();
    m_LineSpacing = unit * m_PropLineSpacingExtra->GetEffectiveValue();
    const CAppContext* context = GetContext();
    const float aspect = context ? context->GetScreenAspect() : Plinth::Render::GetScreenAspect();
    // The width in virtual-screen units, on the same scale as ToVirtual: a size of 1.5 at aspect
    // 1.5 gives 256. An aspect of 0 or less means no wrapping instead of a division by zero.
    m_WrapWidth = aspect > 0.0f ? GetSize()->x * kVirtualUnitsPerLayoutUnit / aspect : kNoWrapWidth;
}

void CTextObject::SetTextSource(ITextSource* source)
{
    // Setting the current source again must not delete it, as it is used just below.
    if (source != m_TextSource)
        delete m_TextSource;
    m_TextSource = source;
    const char* text = source ? source->GetText() : nullptr;
    m_CachedText = text ? text : "";
    if (m_TextSource) {
        const FunctionMember<void, CTextObject, ITextSource*> callback(this, &CTextObject::OnSourceChanged);
        m_TextSource->SetChangeCallback(&callback);
    }
    m_LayoutValid = false;
}

void CTextObject::OnSourceChanged(ITextSource*)
{
    // Only marks the layout as out of date; the text is fetched again when UpdateTextBlock runs.
    m_LayoutValid = false;
}

const char* CTextObject::GetText() const
{
    return m_TextSource ? m_TextSource->GetText() : nullptr;
}

bool CTextObject::UsesTextBlock() const
{
    // Also false without a font, so a false result alone does not mean that the font is a
    // LegacyFnt one.
    return m_Font && m_Font->GetFormat() != CResourceFont::FormatLegacyFnt;
}

TextRenderCase CTextObject::GetTextRenderCase() const
{
    return m_PropTextRenderCase->GetEffectiveValue();
}

float CTextObject::ScreenWidth() const
{
    const CAppContext* context = GetContext();
    return static_cast<float>(context ? context->GetScreenWidth() : Plinth::Platform::GetScreenWidth());
}

float CTextObject::ScreenHeight() const
{
    const CAppContext* context = GetContext();
    return static_cast<float>(context ? context->GetScreenHeight() : Plinth::Platform::GetScreenHeight());
}

// Scans brace pairs from left to right. "{b:1}{i:2}{:}" counts 1, 2, 1 and returns 1, so
// ComposeText adds one closing tag. A brace that is never closed ends the scan with the count so
// far, and null gives 0.
uint32_t CTextObject::CountOpenTags(const char* markup)
{
    uint32_t open = 0;
    const char* p = markup ? std::strchr(markup, '{') : nullptr;
    while (p) {
        const char* close = std::strchr(p + 1, '}');
        if (!close)
            break;
        const size_t inside = static_cast<size_t>(close - p - 1);
        // The closing tag has to be told apart first, as its text also ends in a colon, which the
        // next branch takes for an empty-range tag.
        if (inside == 1 && p[1] == ':')
            open = open > 0 ? open - 1 : 0;
        else if (inside > 0 && !(inside == 1 && p[1] == '{') && close[-1] != ':')
            ++open;
        p = std::strchr(close + 1, '{');
    }
    return open;
}

std::string CTextObject::ComposeText(const char* text) const
{
    const char* prefix = m_PropAttributes->GetValue();
    if (!prefix || !*prefix)
        return text ? text : "";
    std::string composed(prefix);
    composed += text ? text : "";
    // Only the prefix's tags are counted. The prefix "{b:1}" with the text "Hi" gives
    // "{b:1}Hi{:}".
    for (uint32_t open = CountOpenTags(prefix); open > 0; --open)
        composed += "{:}";
    return composed;
}

void CTextObject::UpdateTextBlock(CTextBlock* block)
{
    // When any of these is missing the function leaves m_LayoutValid as it was, so an outdated
    // layout stays marked until a later call can make it.
    const char* text = GetText();
    if (!block || !text || !UsesTextBlock() || !m_Font->IsLoaded())
        return;
    if (block->HasGeometry())
        block->ReleaseGeometry();

    // The layout is made at the reference scale; the draw matrix scales it from there.
    constexpr float kPixelFactor = 1.0f;
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    // Both sides are scaled by the screen height, so layout units are square and a scale of 2
    // spans the full height. The box is centred: on a 1280 by 720 screen a reference of (2, 1)
    // gives 720 by 360 pixels at (280, 180).
    const float boxWidth = m_ReferenceScale.x * kPixelFactor * height * 0.5f;
    const float boxHeight = m_ReferenceScale.y * kPixelFactor * height * 0.5f;
    block->SetBounds(CTextBlock::SBounds{width * 0.5f - boxWidth * 0.5f, height * 0.5f - boxHeight * 0.5f,
                                         boxWidth, boxHeight});
    // At 720 pixels high this is 1.40625, so a font size of 20 becomes 28.125 and is laid out at
    // 28 pixels.
    const float pixelsPerUnit = kPixelFactor * height / kReferenceScreenHeight;
    block->SetFontSize(WholePixels(m_FontSize * pixelsPerUnit));

    // Starts from the block's own settings, because SetLayoutSettings overwrites every field and
    // the ones not named here must survive.
    Plinth::Text::LayoutSettings settings = block->GetLayoutSettings();
    settings.lineSpacingMode = Plinth::Text::kLengthPixels;
    settings.lineSpacing = m_LineSpacing * pixelsPerUnit;
    settings.wrap = !m_WordWrap;
    block->SetLayoutSettings(settings);

    // The context first: the text's transforms are resolved as it is set.
    block->SetAttributeContext(m_Font->GetAttributeContext());
    block->SetText(ComposeText(text).c_str(), true);
    block->SetColor(m_Colour);
    // Justify takes precedence over HAlign. The other alignments are passed on as numbers, so
    // EFontAlignment's values must agree with the text system's.
    block->SetHorizontalAlignment(m_PropJustify->GetEffectiveValue()
                                      ? Plinth::Text::kAlignJustify
                                      : static_cast<int32_t>(m_PropHAlign->GetEffectiveValue()));
    block->SetVerticalAlignment(static_cast<int32_t>(m_PropVAlign->GetEffectiveValue()));
    block->SetFontIndex(m_Font->GetFaceRegistryIndex(CResourceFont::FaceRegular));
    switch (GetTextRenderCase()) {
    case TextRenderCase::Upper:
        block->SetTextCase(Plinth::Text::CaseAttribute::kUpper);
        break;
    case TextRenderCase::Lower:
        block->SetTextCase(Plinth::Text::CaseAttribute::kLower);
        break;
    // The block is reused between calls, so going back to Original has to remove a case set
    // earlier.
    default:
        block->ClearTextCase();
        break;
    }
    m_LayoutValid = true;
    // The source's text is kept without prefix or closing tags, because Refresh compares it with
    // GetText.
    m_CachedText = text;
}

void CTextObject::SetupLegacyFont(CFont* font, const Transform2D& parent, float angle)
{
    const char* text = GetText();
    if (!font || !text)
        return;
    const CAppContext* context = GetContext();
    const float aspect = context ? context->GetScreenAspect() : Plinth::Render::GetScreenAspect();
    const float safeAspect = aspect > 0.0f ? aspect : 1.0f;

    SPoint anchor{0.0f, 0.0f};
    const auto* anchorType = FindPropertyOf<unsigned char>("AnchorType");
    // For a viewport anchor the offset starts from a screen edge or corner, with x running from
    // minus to plus the aspect and y from -1 to 1. Left wins over Right and Top over Bottom; with
    // neither set, that axis stays at the middle.
    if (anchorType && anchorType->GetEffectiveStored() == Viewport) {
        if (context)
            context->GetScreenOffset(anchor.x, anchor.y);
        const auto* anchorFlags = FindPropertyOf<unsigned char>("Anchor");
        const unsigned flags = anchorFlags ? anchorFlags->GetEffectiveStored() : 0u;
        if (flags & Left)
            anchor.x -= safeAspect;
        else if (flags & Right)
            anchor.x += safeAspect;
        if (flags & Top)
            anchor.y += 1.0f;
        else if (flags & Bottom)
            anchor.y -= 1.0f;
    }

    const float cg = std::cos(angle);
    const float sg = std::sin(angle);
    // Takes a point from the parent's space to layout space: scale, then turn, then move.
    const auto place = [&](SPoint v) {
        return SPoint{cg * v.x * parent.scale.x + sg * v.y * parent.scale.y + parent.position.x,
                      -sg * v.x * parent.scale.x + cg * v.y * parent.scale.y + parent.position.y};
    };
    const Vector2 offset = GetOffset();
    const Vector2 pivot = GetPivotOffset();
    const float r = GetFloatPropertyValue("Angle");
    const float cr = std::cos(r);
    const float sr = std::sin(r);
    // The pivot is turned by the object's own angle only; place adds the parent's. The print
    // position is shifted by it while the centre of rotation is not, so the two coincide for a
    // zero pivot.
    const SPoint turnedPivot{cr * pivot.x + sr * pivot.y, -sr * pivot.x + cr * pivot.y};
    const SPoint centre = place(SPoint{anchor.x + offset.x, anchor.y + offset.y});
    const SPoint printAnchor =
        place(SPoint{anchor.x + offset.x - turnedPivot.x, anchor.y + offset.y - turnedPivot.y});

    const float width = ScreenWidth();
    const float height = ScreenHeight();
    const float sx = parent.scale.x;
    const float sy = parent.scale.y;
    // The virtual screen has as many units across as down, so glyphs are narrowed by height over
    // width: 0.5625 at 1280 by 720, before the parent's scale ratio and the Aspect property. A
    // zero width or sy replaces its ratio with 1.
    const float aspectFactor = (width > 0.0f ? height / width : 1.0f) * (sy != 0.0f ? sx / sy : 1.0f) *
                               m_PropAspect->GetEffectiveValue();
    font->SetMonospace(false, 0.0f);
    font->SetColor(m_Colour.r * kHalf, m_Colour.g * kHalf, m_Colour.b * kHalf, m_Colour.a * kHalf);
    const float lineHeight = font->GetLineHeight();
    // Turns the wanted size into a factor of the font's own line height: size 20 with sy 1 and a
    // line height of 40 gives 0.5. A line height of 0 gives 0.
    font->SetGlyphScale(lineHeight != 0.0f ? m_FontSize * sy / lineHeight : 0.0f);
    font->SetScale(aspectFactor);
    font->SetLineSpacing(m_LineSpacing * sy);
    const EFontAlignment horizontal = m_PropHAlign->GetEffectiveValue();
    const EFontAlignment vertical = m_PropVAlign->GetEffectiveValue();
    font->SetAlignment(horizontal, vertical);
    font->SetWordWrap(m_PropJustify->GetEffectiveValue() ? CFont::kWrapJustify : CFont::kWrapNone,
                      m_WrapWidth * sx);
    font->SetWordsOnly(m_WordWrap);
    font->SetShadow(kNoShadowAlpha, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    font->SetBaselineShift(m_PropUseBaseline->GetEffectiveValue());

    const Vector2 size = *GetSize();
    // The anchor is the middle of the box, so Start and End move it half a size outward and Center
    // leaves it. Start adds in y because up is still positive here; the flip comes with ToVirtual
    // below.
    SPoint position = printAnchor;
    if (horizontal == FontAlignStart)
        position.x -= 0.5f * std::fabs(sx) * size.x;
    else if (horizontal == FontAlignEnd)
        position.x += 0.5f * std::fabs(sx) * size.x;
    if (vertical == FontAlignStart)
        position.y += 0.5f * sy * size.y;
    else if (vertical == FontAlignEnd)
        position.y -= 0.5f * sy * size.y;
    const SPoint printAt = ToVirtual(position, safeAspect);
    const SPoint turnAbout = ToVirtual(centre, safeAspect);
    font->SetPosition(printAt.x, printAt.y);
    font->SetRotation(turnAbout.x, turnAbout.y, -(r + angle));
}
}
