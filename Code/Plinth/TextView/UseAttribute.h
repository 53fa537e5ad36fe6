// The replacement attribute: {use:name:} (or {use:name}{:}) stands for the text registered under the
// name, looked up in the pass just before layout: first in the replacement source the text's owner
// gives, then in the text system's replacement cache. The entry's own marks come with it. Its tag
// encloses nothing. A name neither knows makes the transform fail, which shows as the transformation
// error. Immutable; main thread only.
#pragma once

#include "Plinth/TextView/AttributedText.h"

#include <string>

namespace Plinth::Text
{
class UseAttribute final : public Attribute, public TransformAttribute
{
public:
    explicit UseAttribute(std::string name);
    bool IsDeferred() const override { return true; }
    bool AcceptsContent() const override { return false; }
    // From the text system's replacement cache only.
    bool ApplyTransform(AttributedText& text, void* context) const override;
    bool ApplyTransformWithReplacements(AttributedText& text, void* context,
                                        IReplacement* replacements) const override;
    const std::string& GetName() const { return m_Name; }

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    std::string m_Name;
};
}
