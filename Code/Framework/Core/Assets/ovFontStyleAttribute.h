// The font-style tags of the markup: {bold:}...{:}, {italic:}, {italic-bold:}, {regular:} and
// {style:Name} switch to another face of the current font's family. Faces of a family are registered
// under names that differ in their style suffix ("Sans-Regular", "Sans-Bold"), and the attribute
// context handed through by the text block (the font resources' AttributeContext) maps the current
// font index to its name. The first of "Regular", "Italic", "Bold", "ItalicBold" found in the name
// (at its last occurrence) is replaced by the wanted style. Every failure is reported where the tag
// opens and leaves the font as it was. Immutable; main thread only.
#pragma once

#include "Plinth/TextView/AttributedText.h"

#include <string>

namespace Orvane
{
// The shared switch; each tag's class gives the style name.
class FontStyleSwitch : public Plinth::Text::LayoutSettingsAttribute
{
public:
    void ApplySettingsReporting(Plinth::Text::LayoutSettings& settings, void* context,
                                Plinth::Text::LayoutErrorReporter& reporter,
                                const Plinth::Text::AttributeRef& self) const override;

protected:
    virtual const char* GetStyleName() const = 0;
};

class FontStyleAttribute final : public Plinth::Text::Attribute, public FontStyleSwitch
{
public:
    explicit FontStyleAttribute(std::string style);
    static Plinth::Text::AttributeRef Create(const char* data, Plinth::Text::ErrorAttributeFactory& errors);

protected:
    const char* GetStyleName() const override { return m_Style.c_str(); }

private:
    std::string m_Style;
};

class RegularStyleAttribute final : public Plinth::Text::Attribute, public FontStyleSwitch
{
public:
    RegularStyleAttribute();
    static Plinth::Text::AttributeRef Create(const char* data, Plinth::Text::ErrorAttributeFactory& errors);

protected:
    const char* GetStyleName() const override { return "Regular"; }
};

class ItalicStyleAttribute final : public Plinth::Text::Attribute, public FontStyleSwitch
{
public:
    ItalicStyleAttribute();
    static Plinth::Text::AttributeRef Create(const char* data, Plinth::Text::ErrorAttributeFactory& errors);

protected:
    const char* GetStyleName() const override { return "Italic"; }
};

class BoldStyleAttribute final : public Plinth::Text::Attribute, public FontStyleSwitch
{
public:
    BoldStyleAttribute();
    static Plinth::Text::AttributeRef Create(const char* data, Plinth::Text::ErrorAttributeFactory& errors);

protected:
    const char* GetStyleName() const override { return "Bold"; }
};

class ItalicBoldStyleAttribute final : public Plinth::Text::Attribute, public FontStyleSwitch
{
public:
    ItalicBoldStyleAttribute();
    static Plinth::Text::AttributeRef Create(const char* data, Plinth::Text::ErrorAttributeFactory& errors);

protected:
    const char* GetStyleName() const override { return "ItalicBold"; }
};
}
