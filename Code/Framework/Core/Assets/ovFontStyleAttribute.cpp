// The font-style attributes and their tag factories.
#include "Framework/Core/Assets/ovFontStyleAttribute.h"

#include "Framework/Resources/Font/ovAttributeContext.h"
#include "Plinth/Plinth.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/LayoutSettings.h"
#include "Plinth/TextView/TextSystem.h"

namespace Orvane
{
namespace
{
// In the order they are tried: "Italic" before "ItalicBold", so the latter's name is cut at "Italic".
constexpr const char* kStyleSuffixes[] = {"Regular", "Italic", "Bold", "ItalicBold"};
}

void FontStyleSwitch::ApplySettingsReporting(Plinth::Text::LayoutSettings& settings, void* context,
                                             Plinth::Text::LayoutErrorReporter& reporter,
                                             const Plinth::Text::AttributeRef&) const
{
    if (context == nullptr) {
        reporter.ReportError("No context set");
        return;
    }
    const std::string* current = static_cast<const AttributeContext*>(context)->Find(settings.fontIndex);
    if (current == nullptr) {
        reporter.ReportError("Current font index not found in the font map");
        return;
    }
    size_t cut = std::string::npos;
    for (const char* suffix : kStyleSuffixes) {
        cut = current->rfind(suffix);
        if (cut != std::string::npos)
            break;
    }
    if (cut == std::string::npos) {
        reporter.ReportError("Font '' is not a style font");
        return;
    }
    const std::string name = current->substr(0, cut) + GetStyleName();
    Plinth::Text::TextSystem* system = Plinth::Text::TextSystem::Instance();
    PLINTH_ASSERT(system != nullptr);
    const uint32_t index = system->GetFontRegistry()->Find(name);
    if (index == Plinth::Font::FontRegistry::kNone) {
        reporter.ReportError(("No font with name '" + name + "'").c_str());
        return;
    }
    settings.fontIndex = index;
}

FontStyleAttribute::FontStyleAttribute(std::string style) : m_Style(std::move(style))
{
    Identify<FontStyleAttribute, Plinth::Text::LayoutSettingsAttribute>(this);
}

Plinth::Text::AttributeRef FontStyleAttribute::Create(const char* data, Plinth::Text::ErrorAttributeFactory&)
{
    return Plinth::MakeRef<Plinth::Text::Attribute, FontStyleAttribute>(data);
}

RegularStyleAttribute::RegularStyleAttribute()
{
    Identify<RegularStyleAttribute, Plinth::Text::LayoutSettingsAttribute>(this);
}

Plinth::Text::AttributeRef RegularStyleAttribute::Create(const char*, Plinth::Text::ErrorAttributeFactory&)
{
    return Plinth::MakeRef<Plinth::Text::Attribute, RegularStyleAttribute>();
}

ItalicStyleAttribute::ItalicStyleAttribute()
{
    Identify<ItalicStyleAttribute, Plinth::Text::LayoutSettingsAttribute>(this);
}

Plinth::Text::AttributeRef ItalicStyleAttribute::Create(const char*, Plinth::Text::ErrorAttributeFactory&)
{
    return Plinth::MakeRef<Plinth::Text::Attribute, ItalicStyleAttribute>();
}

BoldStyleAttribute::BoldStyleAttribute()
{
    Identify<BoldStyleAttribute, Plinth::Text::LayoutSettingsAttribute>(this);
}

Plinth::Text::AttributeRef BoldStyleAttribute::Create(const char*, Plinth::Text::ErrorAttributeFactory&)
{
    return Plinth::MakeRef<Plinth::Text::Attribute, BoldStyleAttribute>();
}

ItalicBoldStyleAttribute::ItalicBoldStyleAttribute()
{
    Identify<ItalicBoldStyleAttribute, Plinth::Text::LayoutSettingsAttribute>(this);
}

Plinth::Text::AttributeRef ItalicBoldStyleAttribute::Create(const char*, Plinth::Text::ErrorAttributeFactory&)
{
    return Plinth::MakeRef<Plinth::Text::Attribute, ItalicBoldStyleAttribute>();
}
}
