// The replacement attribute and its tag factory.
#include "Plinth/TextView/UseAttribute.h"

#include "Plinth/Plinth.h"
#include "Plinth/TextView/ReplacementCache.h"
#include "Plinth/TextView/TextSystem.h"

namespace Plinth::Text
{
UseAttribute::UseAttribute(std::string name) : m_Name(std::move(name))
{
    Identify<UseAttribute, TransformAttribute>(this);
}

bool UseAttribute::ApplyTransform(AttributedText& text, void*) const
{
    TextSystem* system = TextSystem::Instance();
    PLINTH_ASSERT(system != nullptr);
    return system->GetReplacementCache()->Lookup(m_Name, text);
}

bool UseAttribute::ApplyTransformWithReplacements(AttributedText& text, void* context,
                                                  IReplacement* replacements) const
{
    // The owner's entry wins over a shared one of the same name. A null source, or one without the
    // name, falls through to the shared cache, whose answer is final.
    if (replacements != nullptr && replacements->Lookup(m_Name, text))
        return true;
    return ApplyTransform(text, context);
}

AttributeRef UseAttribute::Create(const char* data, ErrorAttributeFactory&)
{
    // The error factory goes unused because no name is rejected here; an unknown one shows only
    // when the transform runs.
    return MakeRef<Attribute, UseAttribute>(data);
}
}
