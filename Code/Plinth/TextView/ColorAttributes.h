// The colour, outline, shadow and underline attributes of the markup:
//   {c:red}...{:}, {color:#ff8000}...{:}      fill colour
//   {a:128}...{:}, {alpha:128}...{:}          opacity 0..255, replacing the outer one
//   {gradient:red blue}...{:}                 fill colour at the top and at the bottom of the line
//   {outline:black 2px}...{:}                 outline colour and width (1 pixel without one)
//   {outline-gradient:red blue}...{:}         a 1 pixel outline from the top colour to the bottom one
//   {shadow:2 2 black,1 1 3 red}...{:}        drop shadows: x, y, an optional blur radius, colour
//   {u:}...{:}, {underline:}...{:}            underlined (the data is ignored)
// A colour is "#" and six or eight hex digits (red, green, blue, alpha) or a name of the text
// system's named colours. Lengths may carry a unit of the text system's table. Data that does not
// parse gives the error attribute with the tag's message instead.
#pragma once

#include "Plinth/PlinthMath.h"
#include "Plinth/TextView/AttributedText.h"
#include "Plinth/TextView/LengthValue.h"

#include <cstddef>
#include <vector>

namespace Plinth::Text
{
// A colour value of the markup; false for an empty, malformed or unknown one.
bool ParseColor(const char* text, size_t length, RGBA& colour);
// R in the low byte, A in the high one.
uint32_t PackColor(RGBA colour);

class ColorAttribute final : public Attribute, public StyleSettingsAttribute
{
public:
    explicit ColorAttribute(RGBA colour);
    void ApplyStyle(TextStyle& style, void* context, uint32_t firstCluster) const override;

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    RGBA m_Colour;
};

class AlphaAttribute final : public Attribute, public StyleSettingsAttribute
{
public:
    explicit AlphaAttribute(uint8_t alpha);
    void ApplyStyle(TextStyle& style, void* context, uint32_t firstCluster) const override;

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    uint8_t m_Alpha;
};

class GradientAttribute final : public Attribute, public StyleSettingsAttribute
{
public:
    GradientAttribute(RGBA top, RGBA bottom);
    void ApplyStyle(TextStyle& style, void* context, uint32_t firstCluster) const override;

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    RGBA m_Top;
    RGBA m_Bottom;
};

class OutlineColorAttribute final : public Attribute,
                                    public LayoutSettingsAttribute,
                                    public StyleSettingsAttribute
{
public:
    OutlineColorAttribute(RGBA colour, Length width);
    void ApplySettings(LayoutSettings& settings, void* context) const override;
    void ApplyStyle(TextStyle& style, void* context, uint32_t firstCluster) const override;

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    RGBA m_Colour;
    Length m_Width;
};

class OutlineGradientAttribute final : public Attribute,
                                       public LayoutSettingsAttribute,
                                       public StyleSettingsAttribute
{
public:
    OutlineGradientAttribute(RGBA top, RGBA bottom);
    void ApplySettings(LayoutSettings& settings, void* context) const override;
    void ApplyStyle(TextStyle& style, void* context, uint32_t firstCluster) const override;

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    RGBA m_Top;
    RGBA m_Bottom;
};

class ShadowAttribute final : public Attribute, public LayoutSettingsAttribute, public StyleSettingsAttribute
{
public:
    // Shadows of one offset and colour, blurred at every radius.
    struct Group
    {
        Length x;
        Length y;
        std::vector<Length> radii;
        RGBA colour;
    };

    explicit ShadowAttribute(std::vector<Group> groups);
    // An inner shadow attribute replaces the shadows of an outer one.
    void ApplySettings(LayoutSettings& settings, void* context) const override;
    void ApplyStyle(TextStyle& style, void* context, uint32_t firstCluster) const override;
    const std::vector<Group>& GetGroups() const { return m_Groups; }

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    std::vector<Group> m_Groups;
};

class UnderlineAttribute final : public Attribute,
                                 public LayoutSettingsAttribute,
                                 public StyleSettingsAttribute
{
public:
    UnderlineAttribute();
    void ApplySettings(LayoutSettings& settings, void* context) const override;
    // The underline takes the glyphs' colours: nothing to change.
    void ApplyStyle(TextStyle& style, void* context, uint32_t firstCluster) const override;

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);
};
}
