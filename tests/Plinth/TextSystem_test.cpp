// The text system's instance, its members made once on first use, and its font registry: indices
// handed out in order and kept by their names, duplicates refused, removed slots left empty and filled
// again in place.
#include "Plinth/Feature.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/IFont.h"
#include "Plinth/TextView/SpriteTable.h"
#include "Plinth/TextView/TextSystem.h"

#include <gtest/gtest.h>

namespace
{
using Plinth::Font::FontRegistry;
using Plinth::Text::TextSystem;

// A font without glyphs that registers its feature as every font does.
class BareFont : public Plinth::Font::IFont, public Plinth::Font::IBasicFont
{
public:
    BareFont()
    {
        SetTypeId(Plinth::TypeIdOf<BareFont>());
        // The TextSystem test looks this feature up through an Interface pointer, before and after
        // the system is destroyed.
        Plinth::RegisterFeature<Plinth::Font::IBasicFont>(this);
    }
    int SetPixelSize(uint32_t) override { return 0; }
};

TEST(FontRegistry, NamesKeepTheirIndicesThroughRemoveAndReplace)
{
    FontRegistry registry;
    BareFont a;
    BareFont b;
    EXPECT_EQ(registry.Find("Font:A-Regular"), FontRegistry::kNone);
    EXPECT_EQ(registry.Add("Font:A-Regular", &a), 0u);
    EXPECT_EQ(registry.Add("Font:B-Regular", &b), 1u);
    // The refused Add must leave no trace: the count stays at two and slot 0 still holds a, not b.
    EXPECT_EQ(registry.Add("Font:A-Regular", &b), FontRegistry::kNone);
    EXPECT_EQ(registry.GetSlotCount(), 2u);
    EXPECT_EQ(registry.Get(0), &a);

    // Remove empties the slot but keeps the name, so Find still gives 0 while Get(0) gives null. A
    // successful Find therefore does not promise a font.
    registry.Remove(0);
    EXPECT_EQ(registry.Find("Font:A-Regular"), 0u);
    EXPECT_EQ(registry.Get(0), nullptr);
    registry.Replace(0, &b);
    EXPECT_EQ(registry.Get(0), &b);
    EXPECT_EQ(registry.Find("font:a-regular"), FontRegistry::kNone);

    // Index 7 lies past the two slots. Remove and Replace ignore it, and Replace does not grow the
    // registry to reach it.
    registry.Remove(7);
    registry.Replace(7, &a);
    EXPECT_EQ(registry.Get(7), nullptr);
    EXPECT_EQ(registry.GetSlotCount(), 2u);
}

TEST(TextSystem, TheInstanceLivesFromCreateToDestroyAndTakesTheFeaturesWithIt)
{
    // The instance is shared by the whole process, so one left by an earlier test is cleared
    // first.
    TextSystem::Destroy();
    EXPECT_EQ(TextSystem::Instance(), nullptr);
    EXPECT_EQ(TextSystem::Create(), 0);
    TextSystem* system = TextSystem::Instance();
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system->GetFreeTypeLibrary(), nullptr);
    // These checks must come before the Get calls: a Peek only reports what exists, while the
    // first Get makes the member.
    EXPECT_EQ(system->PeekFontRegistry(), nullptr);
    EXPECT_EQ(system->PeekAttributedTextParser(), nullptr);
    EXPECT_EQ(system->PeekSpriteTable(), nullptr);
    Plinth::Text::SpriteTable* sprites = system->GetSpriteTable();
    EXPECT_EQ(system->PeekSpriteTable(), sprites);
    EXPECT_EQ(system->GetSpriteTable(), sprites);
    EXPECT_EQ(system->GetErrorAttributeFactory(), system->GetErrorAttributeFactory());
    EXPECT_EQ(system->GetGlyphLayoutCache(), system->GetGlyphLayoutCache());
    EXPECT_EQ(system->GetGlyphLookupCache(), system->GetGlyphLookupCache());
    FontRegistry* registry = system->GetFontRegistry();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(system->GetFontRegistry(), registry);
    TextSystem::Create();
    EXPECT_EQ(TextSystem::Instance(), system);

    BareFont font;
    ASSERT_NE(Plinth::QueryFeature<Plinth::Font::IBasicFont>(static_cast<Plinth::Interface*>(&font)),
              nullptr);
    // The font is still alive on the stack, yet its feature is gone afterwards: the registration
    // ends with the system, not with the object.
    TextSystem::Destroy();
    EXPECT_EQ(TextSystem::Instance(), nullptr);
    EXPECT_EQ(Plinth::QueryFeature<Plinth::Font::IBasicFont>(static_cast<Plinth::Interface*>(&font)),
              nullptr);
    TextSystem::Destroy();
    EXPECT_EQ(TextSystem::Instance(), nullptr);
}
}
