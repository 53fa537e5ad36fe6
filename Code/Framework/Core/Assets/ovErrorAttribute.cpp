// The engine's error attribute.
#include "Framework/Core/Assets/ovErrorAttribute.h"

#include "Plinth/TextView/ColorAttributes.h"

namespace Orvane
{
using Plinth::Text::Attribute;
using Plinth::Text::AttributeMark;
using Plinth::Text::AttributeRef;

ErrorAttribute::ErrorAttribute(std::string message) : m_Message(std::move(message))
{
    Identify<ErrorAttribute, Plinth::Text::TransformAttribute>(this);
}

bool ErrorAttribute::ApplyTransform(Plinth::Text::AttributedText& text, void*) const
{
    const std::string prefix = kPrefix + m_Message;
    const auto length = static_cast<uint32_t>(prefix.size());
    std::vector<AttributeMark>& marks = text.GetMarks();
    for (AttributeMark& mark : marks)
        mark.position += length;
    const AttributeRef red = Plinth::MakeRef<Attribute, Plinth::Text::ColorAttribute>(RGBA(255, 0, 0, 255));
    marks.insert(marks.begin(), {AttributeMark{red, 0}, AttributeMark{AttributeRef(), length}});
    text.GetText().insert(0, prefix);
    return true;
}

AttributeRef ErrorAttribute::Create(const char* message)
{
    return Plinth::MakeRef<Attribute, ErrorAttribute>(message != nullptr ? message : "");
}
}
