// The sprite attributes: {sprite:coin:} (also i, img, image; or {sprite:coin}{:}) puts a sprite of
// the text system's sprite table into the line, as high as the capital letters of the font in force.
// The transform replaces the tag's range by the placeholder U+FFFC followed by an empty range of a
// SpriteInserterAttribute, which the layout asks to place the sprite instead of laying the placeholder
// out. The name is looked up only then; a missing one is reported there. Immutable; main thread only.
#pragma once

#include "Plinth/TextView/AttributedText.h"

#include <string>

namespace Plinth::Text
{
class SpriteAttribute final : public Attribute, public TransformAttribute
{
public:
    explicit SpriteAttribute(std::string name);
    bool IsDeferred() const override { return false; }
    bool AcceptsContent() const override { return false; }
    // Always succeeds, whatever the range held.
    bool ApplyTransform(AttributedText& text, void* context) const override;
    const std::string& GetName() const { return m_Name; }

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    std::string m_Name;
};
}

class SpriteInserterAttribute final : public Plinth::Text::Attribute, public Plinth::Text::LayoutAttribute
{
public:
    explicit SpriteInserterAttribute(std::string name);
    void InsertReporting(Plinth::Text::LayoutBuilder& builder, void* context,
                         Plinth::Text::LayoutErrorReporter& reporter) const override;
    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name;
};
