// The font, size and spacing attributes of the markup, which change the layout settings of the text
// they enclose:
//   {font:Sans-Bold}...{:}         the font registered under the name
//   {size:24}...{:}                the font size (a length, fraction dropped)
//   {line-height:1.2x}...{:}       the line height: "x" makes the value a factor, else a length
//   {line-spacing:4px}...{:}       the spacing between lines, the same way
//   {letter-spacing:2}...{:}       pixels after every cluster (a length, fraction dropped)
// Lengths are read as LengthValue.h says; data that does not parse gives the error attribute with the
// tag's message instead. A font name is looked up when the layout applies it; a missing one is
// reported there and leaves the font as it was. The attributes are immutable. Main thread only.
#pragma once

#include "Plinth/TextView/AttributedText.h"
#include "Plinth/TextView/LengthValue.h"

#include <string>

namespace Plinth::Text
{
class FontFaceAttribute final : public Attribute, public LayoutSettingsAttribute
{
public:
    explicit FontFaceAttribute(std::string name);
    void ApplySettingsReporting(LayoutSettings& settings, void* context, LayoutErrorReporter& reporter,
                                const AttributeRef& self) const override;
    const std::string& GetName() const { return m_Name; }

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    std::string m_Name;
};

class FontSizeAttribute final : public Attribute, public LayoutSettingsAttribute
{
public:
    explicit FontSizeAttribute(Length size);
    void ApplySettings(LayoutSettings& settings, void* context) const override;

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    Length m_Size;
};

class LineHeightAttribute final : public Attribute, public LayoutSettingsAttribute
{
public:
    // factor: the value multiplies the natural height (and has no unit).
    LineHeightAttribute(Length height, bool factor);
    void ApplySettings(LayoutSettings& settings, void* context) const override;

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    Length m_Height;
    bool m_Factor;
};

class LineSpacingAttribute final : public Attribute, public LayoutSettingsAttribute
{
public:
    // factor: the value multiplies the line's height (and has no unit).
    LineSpacingAttribute(Length spacing, bool factor);
    void ApplySettings(LayoutSettings& settings, void* context) const override;

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    Length m_Spacing;
    bool m_Factor;
};

class LetterSpacingAttribute final : public Attribute, public LayoutSettingsAttribute
{
public:
    explicit LetterSpacingAttribute(Length spacing);
    void ApplySettings(LayoutSettings& settings, void* context) const override;

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    Length m_Spacing;
};
}
