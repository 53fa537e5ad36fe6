// The sprite attribute, its inserter and its tag factory.
#include "Plinth/TextView/SpriteAttribute.h"

#include "Plinth/Plinth.h"
#include "Plinth/TextView/AttributeErrors_private.h"
#include "Plinth/TextView/IFont.h"
#include "Plinth/TextView/LayoutBuilder.h"
#include "Plinth/TextView/LengthValue.h"
#include "Plinth/TextView/SpriteTable.h"
#include "Plinth/TextView/TextSystem.h"

#include <cstdio>

namespace Plinth::Text
{
namespace
{
// U+FFFC OBJECT REPLACEMENT CHARACTER.
constexpr char kPlaceholder[] = "\xEF\xBF\xBC";
// The terminating zero is left out, which gives the 3 bytes of the character in UTF-8.
constexpr uint32_t kPlaceholderLength = sizeof kPlaceholder - 1;
}

SpriteAttribute::SpriteAttribute(std::string name) : m_Name(std::move(name))
{
    Identify<SpriteAttribute, TransformAttribute>(this);
}

// Both marks sit at byte 3, just after the placeholder: the inserter begins there and the null
// attribute ends it at once, which makes its range empty.
bool SpriteAttribute::ApplyTransform(AttributedText& text, void*) const
{
    AttributedText sprite(
        kPlaceholder, {AttributeMark{MakeRef<Attribute, SpriteInserterAttribute>(m_Name), kPlaceholderLength},
                       AttributeMark{AttributeRef(), kPlaceholderLength}});
    // The former content moves into the local and is dropped on return.
    text.Swap(sprite);
    return true;
}

AttributeRef SpriteAttribute::Create(const char* data, ErrorAttributeFactory&)
{
    // The name is not checked here. It becomes a std::string, so data must not be null.
    return MakeRef<Attribute, SpriteAttribute>(data);
}
}

SpriteInserterAttribute::SpriteInserterAttribute(std::string name) : m_Name(std::move(name))
{
    Identify<SpriteInserterAttribute, Plinth::Text::LayoutAttribute>(this);
}

void SpriteInserterAttribute::InsertReporting(Plinth::Text::LayoutBuilder& builder, void*,
                                              Plinth::Text::LayoutErrorReporter& reporter) const
{
    using namespace Plinth::Text;
    TextSystem* system = TextSystem::Instance();
    PLINTH_ASSERT(system != nullptr);
    SpriteTable* sprites = system->GetSpriteTable();
    // Looked up at layout time, so a sprite added after the markup was parsed is still found.
    const uint32_t index = sprites->Find(m_Name);
    if (index == SpriteTable::kNone) {
        char message[kLayoutMessageSize];
        // A long name is cut to the buffer, and the message stays terminated.
        std::snprintf(message, sizeof message, "No sprite with name '%s'", m_Name.c_str());
        reporter.ReportError(message);
        return;
    }
    // As high as the capitals of the font in force, standing on their bottom.
    const float ratio = sprites->Get(index).referenceWidth;
    const Plinth::Font::FontMetrics metrics = builder.GetFontMetrics();
    const uint32_t capHeight =
        static_cast<uint32_t>(metrics.capTop) - static_cast<uint32_t>(metrics.capBottom);
    // The ratio is width per unit of capital height: with capitals from 0 to 10 and a ratio of
    // 1.5, the sprite is 15 wide.
    const uint32_t width = TruncateToUnsigned(ratio * static_cast<float>(capHeight));
    builder.AddSprite(width, index, metrics.capBottom);
}
