// The text object (type 4, "Text"): a line or block of text in a font resource, from an owned text
// source (a literal text or a dictionary phrase). Fonts of the text system (every format but
// LegacyFnt) are laid out in the object's text block at the reference scale (the effective Scale of
// the first refresh) and scaled by the draw matrix afterwards, so a later change of scale costs no
// layout; LegacyFnt fonts are printed by the bitmap print font, set up by SetupLegacyFont.
//
// The object notices a new text at once from a source's change callback, and a phrase whose
// dictionary reloaded for another language at its next refresh. Flips do not apply to text, and
// "Ellipsize" is stored only. Script view "LuaExposed.Orvane::Layout::CTextObject" with
// GetBaseObject and GetTextSource. Main thread, but for the font's loading notices.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Layout/ovIObject.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <memory>
#include <string>

class CFont;

namespace Orvane
{
class CResourceFont;
class CTextBlock;
struct LuaClassDef;
}

namespace Orvane::Layout
{
class ITextSource;
class CStringProperty;

enum EFontAlignment : unsigned char
{
    FontAlignStart = 0,
    FontAlignCenter = 1,
    FontAlignEnd = 2,
};

enum class TextRenderCase : unsigned char
{
    Original = 0,
    Upper = 1,
    Lower = 2,
};

template <> struct PropertyTypeId<EFontAlignment>
{
    static constexpr int32_t kValue = PROPERTY_FONT_ALIGNMENT;
};
template <> struct PropertyTypeId<TextRenderCase>
{
    static constexpr int32_t kValue = PROPERTY_TEXT_RENDER_CASE;
};

class CTextObject : public IObject, public LuaExposed<CTextObject>
{
public:
    // Sizes are given for a screen of this height in pixels.
    static constexpr float kReferenceScreenHeight = 512.0f;
    // The wrap width that means no wrapping, in virtual-screen units.
    static constexpr float kNoWrapWidth = 65535.0f;

    explicit CTextObject(CAppContext* context);
    // Stops listening to the font; deletes the text source and the text block.
    ~CTextObject() override;

    // The font resource is loaded; false without a font.
    bool ResourcesAvailable() const override;
    // The font, then the source's resources.
    void RequestResources() override;
    // The source's resources, then the font.
    void ReleaseResources() override;
    // The properties, conditional sets, shader-helper factory, a clone of the source, the name and
    // the case setting; refreshed, with its layout to be made.
    IObject* Clone() const override;
    void Update(float frameTime) override;
    // Binds the font, takes colour and word wrapping, notices a changed text and makes the draw matrix.
    void Refresh() override;
    // Base, then the font size, wrap width and line spacing in the object's units.
    void UpdateTransform() override;
    void Invalidate() override { m_LayoutValid = false; }
    void CaptureFont() { m_CachedFont = m_Font; }
    void CaptureColor();
    void CaptureWordWrap();

    // Takes ownership (null allowed), deleting the previous source; the layout is to be made again.
    void SetTextSource(ITextSource* source);
    ITextSource* GetTextSource() const { return m_TextSource; }
    // The source's text; null without a source.
    const char* GetText() const;
    CTextBlock* GetTextBlock() const { return m_TextBlock.get(); }
    CResourceFont* GetFont() const { return m_Font; }
    // Writes the font into the effective Asset and listens to it.
    void SetFont(CResourceFont* font);
    // A font of a text-system format.
    bool UsesTextBlock() const;
    // Lays the block out for the current settings; nothing without a source text or a loaded
    // text-system font.
    void UpdateTextBlock(CTextBlock* block);
    // The print font's settings and position for this object under the parent's transform record.
    void SetupLegacyFont(CFont* font, const Transform2D& parent, float angle);
    TextRenderCase GetTextRenderCase() const;
    // The text the markup prefix and the source make: the prefix, the text, and one "{:}" for every
    // tag the prefix leaves open.
    std::string ComposeText(const char* text) const;

    bool IsLayoutValid() const { return m_LayoutValid; }
    const Plinth::M4& GetDrawMatrix() const { return m_DrawMatrix; }
    // In pixels of a 512-pixel-high screen times the unit factor.
    float GetFontSize() const { return m_FontSize; }
    float GetLineSpacing() const { return m_LineSpacing; }
    float GetWrapWidth() const { return m_WrapWidth; }
    RGBA GetColor() const { return m_Colour; }
    bool GetWordWrap() const { return m_WordWrap; }
    Vector2 GetReferenceScale() const { return m_ReferenceScale; }

    // Tags a markup prefix leaves open: "{name:data}" opens one, "{:}" closes one; an empty-range
    // tag "{name:data:}", a literal "{{}" and "{}" change nothing. Never below 0.
    static uint32_t CountOpenTags(const char* markup);

    static const LuaClassDef& GetLuaClassDef();

private:
    void RebindFont();
    void OnSourceChanged(ITextSource* source);
    float ScreenWidth() const;
    float ScreenHeight() const;

    CGenericProperty<CResourceBase*>* m_PropAsset;
    CGenericProperty<float>* m_PropFontSize;
    CGenericProperty<float>* m_PropLineSpacingExtra;
    CGenericProperty<float>* m_PropAspect;
    CGenericProperty<bool>* m_PropWrapWords;
    CGenericProperty<bool>* m_PropJustify;
    CGenericProperty<bool>* m_PropUseBaseline;
    CGenericProperty<EFontAlignment>* m_PropHAlign;
    CGenericProperty<EFontAlignment>* m_PropVAlign;
    CGenericProperty<TextRenderCase>* m_PropTextRenderCase;
    CStringProperty* m_PropAttributes;
    CStringProperty* m_PropEllipsize;

    CResourceFont* m_Font = nullptr;
    float m_FontSize = 20.0f;
    float m_WrapWidth = kNoWrapWidth;
    float m_LineSpacing = 0.0f;
    CResourceFont* m_CachedFont = nullptr;
    RGBA m_Colour = RGBA::White;
    bool m_WordWrap = true;
    ITextSource* m_TextSource = nullptr;
    std::unique_ptr<CTextBlock> m_TextBlock;
    Plinth::M4 m_DrawMatrix = Plinth::M4::MakeIdentity();
    bool m_LayoutValid = false;
    bool m_ReferenceTaken = false;
    Vector2 m_ReferenceScale{1.0f, 1.0f};
    std::string m_CachedText;
};
}
