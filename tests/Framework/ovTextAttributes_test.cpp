// The engine's side of the text markup: the font-style tags over the font resources' attribute
// context, the error attribute that makes problems visible, what the asset module registers at
// start-up, and the font library helper that scripts fill replacement texts and sprites through.
#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Assets/ovErrorAttribute.h"
#include "Framework/Core/Assets/ovFontLibraryHelper.h"
#include "Framework/Core/Assets/ovFontStyleAttribute.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Resources/Font/ovAttributeContext.h"
#include "Plinth/TextView/AttributedTextParser.h"
#include "Plinth/TextView/ColorAttributes.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/LayoutSettings.h"
#include "Plinth/TextView/ReplacementCache.h"
#include "Plinth/TextView/SpriteTable.h"
#include "Plinth/TextView/TextStyle.h"
#include "Plinth/TextView/TextSystem.h"

#include "Framework/ApplicationLaunch.h"
#include "LuaScriptFixture.h"
#include "TextureFileFixture.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orvane;
using Plinth::Text::AttributedText;
using Plinth::Text::AttributeRef;
using Plinth::Text::TextSystem;

namespace
{
class RecordingReporter final : public Plinth::Text::LayoutErrorReporter
{
public:
    bool ReportError(const char* message) override
    {
        reported.push_back(message);
        return true;
    }
    std::vector<std::string> reported;
};

// "R[" text "]" for a red colour range, "/" for a close, anything else "?".
std::string Marks(const AttributedText& text)
{
    std::string out;
    for (const Plinth::Text::AttributeMark& mark : text.GetMarks()) {
        std::string what = "?";
        if (!mark.attribute) {
            what = "/";
        } else if (const auto* colour =
                       dynamic_cast<const Plinth::Text::ColorAttribute*>(mark.attribute.Get())) {
            Plinth::Text::TextStyle style;
            colour->ApplyStyle(style, nullptr, 0);
            what = style.packedFillTop == 0xFF0000FFu ? "red" : "colour";
        }
        out += (out.empty() ? "" : " ") + std::to_string(mark.position) + ":" + what;
    }
    return out;
}

class TextSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TextSystem::Destroy();
        TextSystem::Create();
    }
    void TearDown() override { TextSystem::Destroy(); }
};

using FontStyleAttributes = TextSystemTest;

TEST_F(FontStyleAttributes, AStyleTagSwitchesToTheFaceOfTheSameFamily)
{
    Plinth::Font::FontRegistry* fonts = TextSystem::Instance()->GetFontRegistry();
    AttributeContext context;
    for (const char* name : {"Sans-Regular", "Sans-Bold", "Sans-Italic", "Sans-ItalicBold", "Sans-Light",
                             "Sans", "Bold-Sans-Regular", "Bold-Sans-Italic"})
        context.Insert(fonts->Add(name, nullptr), name);
    Plinth::Text::ErrorAttributeFactory errors;

    const struct
    {
        const char* current;
        AttributeRef (*factory)(const char*, Plinth::Text::ErrorAttributeFactory&);
        const char* data;
        const char* result;
        const char* report;
    } cases[] = {
        {"Sans-Regular", &BoldStyleAttribute::Create, "", "Sans-Bold", nullptr},
        {"Sans-Regular", &ItalicStyleAttribute::Create, "ignored", "Sans-Italic", nullptr},
        {"Sans-Regular", &ItalicBoldStyleAttribute::Create, "", "Sans-ItalicBold", nullptr},
        {"Sans-Bold", &RegularStyleAttribute::Create, "", "Sans-Regular", nullptr},
        {"Sans-Regular", &FontStyleAttribute::Create, "Light", "Sans-Light", nullptr},
        // "Italic" is tried before "ItalicBold": the name is cut at "Italic".
        {"Sans-ItalicBold", &RegularStyleAttribute::Create, "", "Sans-Regular", nullptr},
        {"Bold-Sans-Regular", &ItalicStyleAttribute::Create, "", "Bold-Sans-Italic", nullptr},
        {"Sans", &BoldStyleAttribute::Create, "", "Sans", "Font '' is not a style font"},
        {"Sans-Regular", &FontStyleAttribute::Create, "Heavy", "Sans-Regular",
         "No font with name 'Sans-Heavy'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " " + c.data);
        const AttributeRef attribute = c.factory(c.data, errors);
        const auto* feature = Plinth::Text::GetFeature<Plinth::Text::LayoutSettingsAttribute>(attribute);
        ASSERT_NE(feature, nullptr);
        Plinth::Text::LayoutSettings settings;
        settings.fontIndex = fonts->Find(c.current);
        RecordingReporter reporter;
        feature->ApplySettingsReporting(settings, &context, reporter, attribute);
        EXPECT_EQ(settings.fontIndex, fonts->Find(c.result));
        EXPECT_EQ(reporter.reported,
                  c.report != nullptr ? std::vector<std::string>{c.report} : std::vector<std::string>{});
    }

    const AttributeRef bold = BoldStyleAttribute::Create("", errors);
    const auto* feature = Plinth::Text::GetFeature<Plinth::Text::LayoutSettingsAttribute>(bold);
    Plinth::Text::LayoutSettings settings;
    settings.fontIndex = fonts->Find("Sans-Regular");
    RecordingReporter reporter;
    feature->ApplySettingsReporting(settings, nullptr, reporter, bold);
    AttributeContext empty;
    feature->ApplySettingsReporting(settings, &empty, reporter, bold);
    EXPECT_EQ(settings.fontIndex, fonts->Find("Sans-Regular"));
    EXPECT_EQ(reporter.reported,
              (std::vector<std::string>{"No context set", "Current font index not found in the font map"}));
}

using EngineErrorAttribute = TextSystemTest;

TEST_F(EngineErrorAttribute, PutsTheRedMessageInFrontOfTheTextItEncloses)
{
    const AttributeRef error = ErrorAttribute::Create("Bad");
    const auto* transform = Plinth::Text::GetFeature<Plinth::Text::TransformAttribute>(error);
    ASSERT_NE(transform, nullptr);
    EXPECT_FALSE(transform->IsDeferred());
    EXPECT_TRUE(transform->AcceptsContent());

    AttributedText empty;
    ASSERT_TRUE(transform->ApplyTransform(empty, nullptr));
    EXPECT_EQ(empty.GetText(), "ERROR: Bad");
    EXPECT_EQ(Marks(empty), "0:red 10:/");

    // A colour range inside still covers the same letters.
    const AttributeRef blue =
        Plinth::MakeRef<Plinth::Text::Attribute, Plinth::Text::ColorAttribute>(RGBA(0, 0, 255, 255));
    AttributedText text("abc", {{blue, 1}, {AttributeRef(), 2}});
    ASSERT_TRUE(transform->ApplyTransform(text, nullptr));
    EXPECT_EQ(text.GetText(), "ERROR: Badabc");
    EXPECT_EQ(Marks(text), "0:red 10:/ 11:colour 12:/");
}

TEST(AssetModuleText, StartUpRegistersTheStyleTagsEscapeReplacementsAndErrors)
{
    CAssetModule module("");
    module.Init();
    TextSystem* text = TextSystem::Instance();
    ASSERT_NE(text, nullptr);
    Plinth::Text::AttributedTextParser* parser = text->GetAttributedTextParser();
    Plinth::Text::ErrorAttributeFactory& errors = *text->GetErrorAttributeFactory();

    const AttributedText styles =
        parser->Parse("{style:Light}a{:}{regular:}b{:}{italic:}c{:}{bold:}d{:}{italic-bold:}e{:}", errors);
    EXPECT_EQ(styles.GetText(), "abcde");
    ASSERT_EQ(styles.GetMarks().size(), 10u);
    EXPECT_NE(dynamic_cast<const FontStyleAttribute*>(styles.GetMarks()[0].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const RegularStyleAttribute*>(styles.GetMarks()[2].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const ItalicStyleAttribute*>(styles.GetMarks()[4].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const BoldStyleAttribute*>(styles.GetMarks()[6].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const ItalicBoldStyleAttribute*>(styles.GetMarks()[8].attribute.Get()), nullptr);
    EXPECT_EQ(parser->GetEscapeCharacter(), '\\');

    const struct
    {
        const char* name;
        const char* text;
    } replacements[] = {{"new-line", "\n"}, {"nbsp", "\xC2\xA0"}, {"zwsp", "\xE2\x80\x8B"}};
    for (const auto& r : replacements) {
        SCOPED_TRACE(r.name);
        AttributedText out;
        ASSERT_TRUE(text->GetReplacementCache()->Lookup(r.name, out));
        EXPECT_EQ(out.GetText(), r.text);
        EXPECT_TRUE(out.GetMarks().empty());
    }

    // Markup problems come out as the red error text in front of what the tag enclosed.
    const struct
    {
        const char* markup;
        const char* shown;
    } problems[] = {
        {"{c:nope}x{:}", "ERROR: ColorAttribute: Could not parse color: nopex"},
        {"{nope:1}x{:}", "ERROR: No factory found for 'nope'x"},
        {"a{use:missing:}b", "aERROR: Transformation could not be applied.b"},
        {"x{:}", "xERROR: Unexpected closing tag"},
    };
    for (const auto& p : problems) {
        SCOPED_TRACE(p.markup);
        const AttributedText parsed = parser->Parse(p.markup, errors);
        const AttributedText shown = parsed.ApplyTransformations(false, nullptr, nullptr, errors);
        EXPECT_EQ(shown.GetText(), p.shown);
        ASSERT_GE(shown.GetMarks().size(), 2u);
        const std::string marks = Marks(shown);
        EXPECT_NE(marks.find(":red "), std::string::npos) << marks;
    }
    module.Shutdown();
    EXPECT_EQ(TextSystem::Instance(), nullptr);
}

class FontLibraryLua : public LuaScriptFixture
{
public:
    FontLibraryLua() : LuaScriptFixture("FontLibraryLua") {}

protected:
    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        TextSystem::Destroy();
        TextSystem::Create();
        m_Helper = std::make_unique<FontLibraryHelper>(TextSystem::Instance());
        SetGlobal("FontLibrary", m_Helper.get());
    }
    void TearDown() override
    {
        m_Helper.reset();
        TextSystem::Destroy();
        LuaScriptFixture::TearDown();
    }

    std::string Replacement(const char* name)
    {
        AttributedText out("<none>", {});
        TextSystem::Instance()->GetReplacementCache()->Lookup(name, out);
        return out.GetText() + (out.GetMarks().empty() ? "" : " with marks");
    }

    std::unique_ptr<FontLibraryHelper> m_Helper;
};

TEST_F(FontLibraryLua, ReplacementsAreStoredAsWrittenAndKeepTheirFirstText)
{
    Run("FontLibrary:SetReplacement('player', '{c:red}Bob{:}')\n"
        "FontLibrary:SetReplacement('player', 'Eve')\n"
        "FontLibrary:SetReplacement('coins', 12)\n");
    EXPECT_EQ(Replacement("player"), "{c:red}Bob{:}");
    EXPECT_EQ(Replacement("coins"), "12");
    EXPECT_EQ(Fail("FontLibrary:SetReplacement('x', {})"),
              "Lua parameter mismatch: parameter number 2, expected of type \"const char*\"");

    // Without a resource manager, or without the texture, the sprite table stays as it was.
    CScriptManager::SetResourceManager(nullptr);
    Run("FontLibrary:SetSprite('coin', 'Texture:Nope')\n");
    EXPECT_EQ(TextSystem::Instance()->GetSpriteTable()->Find("coin"), Plinth::Text::SpriteTable::kNone);
}

class FontLibrarySprites : public ResourceTest::TextureFiles
{
protected:
    void SetUp() override
    {
        TextureFiles::SetUp();
        TextSystem::Destroy();
        TextSystem::Create();
        CScriptManager::SetResourceManager(m_Manager.get());
    }
    void TearDown() override
    {
        CScriptManager::SetResourceManager(nullptr);
        TextSystem::Destroy();
        TextureFiles::TearDown();
    }
};

TEST_F(FontLibrarySprites, ASpriteShowsTheWholeTextureOneUnitHigh)
{
    Write("Wide.bmp", Bmp(256, 128));
    Write("Square.bmp", Bmp(16, 16));
    CResourceTexture* wide = LoadedTexture("Texture:Wide", "Wide");
    ASSERT_NE(wide->GetTexture(), nullptr);
    LoadedTexture("Texture:Square", "Square");

    FontLibraryHelper helper(TextSystem::Instance());
    EXPECT_TRUE(helper.SetSprite("coin", "Texture:Wide"));
    EXPECT_FALSE(helper.SetSprite("coin", "Texture:Square"));
    EXPECT_FALSE(helper.SetSprite("gem", "Texture:Missing"));
    Plinth::Text::SpriteTable* sprites = TextSystem::Instance()->GetSpriteTable();
    EXPECT_EQ(sprites->Find("gem"), Plinth::Text::SpriteTable::kNone);
    const uint32_t index = sprites->Find("coin");
    ASSERT_NE(index, Plinth::Text::SpriteTable::kNone);
    const Plinth::Text::SpriteRecord& sprite = sprites->Get(index);
    EXPECT_EQ(sprite.texture, wide->GetTexture());
    EXPECT_FLOAT_EQ(sprite.width, 2.0f);
    EXPECT_FLOAT_EQ(sprite.height, 1.0f);
    EXPECT_FLOAT_EQ(sprite.referenceWidth, 2.0f);
    EXPECT_FLOAT_EQ(sprite.u, 0.0f);
    EXPECT_FLOAT_EQ(sprite.v, 0.0f);
    EXPECT_FLOAT_EQ(sprite.du, 1.0f);
    EXPECT_FLOAT_EQ(sprite.dv, 1.0f);
}

// The application runs once per process and ends it: the scenario runs in a child.
TEST(FontLibraryDeathTest, TheApplicationPublishesItToScripts)
{
    EXPECT_EXIT(
        {
            TestSupport::TempDir dir;
            const std::string path = dir.WriteFile("startup.lua", "local fonts = system.FontLibrary\n"
                                                                  "assert(fonts ~= nil)\n"
                                                                  "fonts:SetReplacement('who', '{c:red}x')\n"
                                                                  "fonts:SetSprite('coin', 'Texture:Nope')\n"
                                                                  "os.exit(43)\n");
            TestSupport::ScriptedPlatform platform(2, 0.01f, false);
            TestSupport::InitApplicationWithScript(path);
        },
        testing::ExitedWithCode(43), "");
}
}
