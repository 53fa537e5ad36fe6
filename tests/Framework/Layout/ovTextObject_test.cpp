// Text objects over the system volume's main font and dictionary on Mesa: what the object gives its
// text block (pixel sizes, the markup prefix closed, alignments, wrapping, case, the box), when it
// asks for a new layout (a source's change at once, a language change at the next refresh, never a
// change of scale), clones, and what the renderer draws, against a golden picture.
#include "Framework/Layout/TextObjectFixture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Layout/ovTextRenderer.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Plinth/Font.h"
#include "Plinth/TextView/CaseAttribute.h"
#include "Plinth/TextView/GlyphCache.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using namespace TextObjectTest;
using namespace Orvane::Layout;

constexpr const char* kGolden = SKYHAUL_TEST_DATA "text/text_object.png";
// A pixel matches when no channel is further off than this, and the picture when at most this share
// of its pixels do not: enough for Mesa's rounding of glyph edges, not for a moved or missing glyph.
constexpr int kChannelTolerance = 24;
constexpr double kMismatchShare = 0.01;

class TextObject : public TextScreen<128, 64>
{
protected:
    // A text object of the main font with a plain text, refreshed.
    std::unique_ptr<CTextObject> Make(const char* text, CAppContext* context = nullptr)
    {
        auto object = std::make_unique<CTextObject>(context ? context : m_Context.get());
        object->SetFont(m_Font);
        object->SetTextSource(new CPlainText(text));
        object->Refresh();
        return object;
    }
    template <typename T> static void Set(CTextObject& object, const char* name, const T& value)
    {
        auto* property =
            object.FindPropertyOf<typename Orvane::Layout::Detail::PropertyStorageOf<T>::Type>(name);
        ASSERT_NE(property, nullptr) << name;
        property->SetEffectiveStored(
            static_cast<typename Orvane::Layout::Detail::PropertyStorageOf<T>::Type>(value));
    }
    static void SetString(CTextObject& object, const char* name, const char* value)
    {
        auto* property = dynamic_cast<CStringProperty*>(object.FindProperty(name));
        ASSERT_NE(property, nullptr) << name;
        property->SetValue(value);
    }
    // A context for a screen of that size.
    std::unique_ptr<CAppContext> ContextOf(int width, int height)
    {
        m_Platform.width = width;
        m_Platform.height = height;
        auto context = std::make_unique<CAppContext>();
        m_Platform.width = kWidth;
        m_Platform.height = kHeight;
        return context;
    }
    void Render(CTextObject& object)
    {
        CTextRenderer renderer;
        renderer.Render(&object, IObjectRenderer::kMaskAll);
    }
};

TEST_F(TextObject, SizesAreGivenForA512PixelScreenAndTheBoxFollowsTheReferenceScale)
{
    const std::unique_ptr<CAppContext> tall = ContextOf(2048, 1024);
    auto object = Make("Sized", tall.get());
    Set(*object, "LineSpacingExtra", 5.0f);
    Set(*object, "Scale", Vector2{0.5f, 0.25f});
    object->Refresh();
    CTextBlock block;
    object->UpdateTextBlock(&block);
    EXPECT_EQ(block.GetLayoutSettings().fontSize, 40u);
    EXPECT_EQ(block.GetLayoutSettings().lineSpacingMode, Plinth::Text::kLengthPixels);
    EXPECT_FLOAT_EQ(block.GetLayoutSettings().lineSpacing, 10.0f);
    EXPECT_EQ(block.GetLayoutSettings().fontIndex, MainFontIndex());
    EXPECT_EQ(block.GetAttributeContext(), m_Font->GetAttributeContext());
    EXPECT_TRUE(object->IsLayoutValid());
    // The reference scale was taken at the first refresh, before Scale changed: (1, 1), the whole
    // screen's height across and down, centred.
    const CTextBlock::SBounds box = block.GetBounds();
    EXPECT_EQ(box.width, 512.0f);
    EXPECT_EQ(box.height, 512.0f);
    EXPECT_EQ(box.x, 768.0f);
    EXPECT_EQ(box.y, 256.0f);

    auto scaled = std::make_unique<CTextObject>(tall.get());
    Set(*scaled, "Scale", Vector2{0.5f, 0.25f});
    scaled->SetFont(m_Font);
    scaled->SetTextSource(new CPlainText("Boxed"));
    scaled->Refresh();
    scaled->UpdateTextBlock(&block);
    EXPECT_EQ(block.GetBounds().width, 256.0f);
    EXPECT_EQ(block.GetBounds().height, 128.0f);
    EXPECT_EQ(block.GetBounds().x, 896.0f);
    EXPECT_EQ(block.GetBounds().y, 448.0f);
}

TEST_F(TextObject, ThePropertiesReachTheBlock)
{
    const struct
    {
        const char* name;
        std::function<void(TextObject&, CTextObject&)> set;
        std::function<std::string(const CTextBlock&)> read;
        const char* expected;
    } cases[] = {
        {"defaults", [](TextObject&, CTextObject&) {},
         [](const CTextBlock& b) {
             return std::to_string(b.GetLayoutSettings().horizontalAlignment) +
                    std::to_string(b.GetLayoutSettings().verticalAlignment) +
                    std::to_string(b.GetLayoutSettings().wrap) + std::to_string(b.GetTextCase());
         },
         "111-1"},
        {"alignments",
         [](TextObject&, CTextObject& o) {
             Set(o, "HAlign", FontAlignStart);
             Set(o, "VAlign", FontAlignEnd);
         },
         [](const CTextBlock& b) {
             return std::to_string(b.GetLayoutSettings().horizontalAlignment) +
                    std::to_string(b.GetLayoutSettings().verticalAlignment);
         },
         "02"},
        {"justify wins over HAlign",
         [](TextObject&, CTextObject& o) {
             Set(o, "HAlign", FontAlignEnd);
             Set(o, "Justify", true);
         },
         [](const CTextBlock& b) { return std::to_string(b.GetLayoutSettings().horizontalAlignment); }, "3"},
        {"whole words only", [](TextObject&, CTextObject& o) { Set(o, "WrapWords", true); },
         [](const CTextBlock& b) { return std::to_string(b.GetLayoutSettings().wrap); }, "0"},
        {"upper", [](TextObject&, CTextObject& o) { Set(o, "TextRenderCase", TextRenderCase::Upper); },
         [](const CTextBlock& b) { return std::to_string(b.GetTextCase()); }, "0"},
        {"lower", [](TextObject&, CTextObject& o) { Set(o, "TextRenderCase", TextRenderCase::Lower); },
         [](const CTextBlock& b) { return std::to_string(b.GetTextCase()); }, "1"},
        {"colour", [](TextObject&, CTextObject& o) { Set(o, "Color", RGBA(10, 20, 30, 40)); },
         [](const CTextBlock& b) {
             const RGBA c = b.GetBaseStyle().fillTop;
             return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
                    std::to_string(c.a);
         },
         "10,20,30,40"},
        {"an open prefix is closed",
         [](TextObject&, CTextObject& o) { SetString(o, "Attributes", "{color:red}{alpha:50}"); },
         [](const CTextBlock& b) {
             return b.GetText().GetText() + " " + std::to_string(b.GetText().GetMarks().size());
         },
         "Text 4"},
        {"a closed prefix adds nothing",
         [](TextObject&, CTextObject& o) { SetString(o, "Attributes", "{color:red}A{:}"); },
         [](const CTextBlock& b) {
             return b.GetText().GetText() + " " + std::to_string(b.GetText().GetMarks().size());
         },
         "AText 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto object = Make("Text");
        c.set(*this, *object);
        object->Refresh();
        CTextBlock block;
        object->UpdateTextBlock(&block);
        EXPECT_EQ(c.read(block), c.expected);
    }
}

TEST_F(TextObject, OpenTagsOfAPrefixAreCounted)
{
    const struct
    {
        const char* markup;
        uint32_t open;
    } cases[] = {
        {"", 0},
        {"plain", 0},
        {"{color:red}", 1},
        {"{color:red}{size:30}", 2},
        {"{color:red}{:}", 0},
        {"{:}{:}{b:x}", 1},
        {"{sprite:star:}", 0},
        {"{{}", 0},
        {"{}", 0},
        {"{color:red", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTextObject::CountOpenTags(c.markup), c.open) << c.markup;
    auto object = Make("Text");
    SetString(*object, "Attributes", "{color:red}{size:30}");
    EXPECT_EQ(object->ComposeText("Text"), "{color:red}{size:30}Text{:}{:}");
}

TEST_F(TextObject, ALayoutIsAskedForByANewTextButNotByANewScale)
{
    auto object = Make("First");
    CTextBlock* block = object->GetTextBlock();
    object->UpdateTextBlock(block);
    ASSERT_TRUE(object->IsLayoutValid());

    // A plain source's new text invalidates at once.
    static_cast<CPlainText*>(object->GetTextSource())->SetText("Second");
    EXPECT_FALSE(object->IsLayoutValid());
    object->UpdateTextBlock(block);
    EXPECT_EQ(block->GetText().GetText(), "Second");

    // A new scale is drawn by the matrix from the layout there is.
    object->SetScale(Vector2{2.0f, 3.0f});
    EXPECT_TRUE(object->IsLayoutValid());
    EXPECT_FLOAT_EQ(object->GetDrawMatrix().At(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(object->GetDrawMatrix().At(1, 1), 3.0f);
    object->SetAngle(0.5f);
    EXPECT_FLOAT_EQ(object->GetDrawMatrix().At(0, 1), -2.0f * std::sin(0.5f));
    EXPECT_FLOAT_EQ(object->GetDrawMatrix().At(1, 0), 3.0f * std::sin(0.5f));
    EXPECT_TRUE(object->IsLayoutValid());

    // Nothing to lay out without a text, a font or a loaded font.
    object->SetTextSource(nullptr);
    EXPECT_EQ(object->GetText(), nullptr);
    object->UpdateTextBlock(block);
    EXPECT_FALSE(object->IsLayoutValid());
}

TEST_F(TextObject, APhraseFollowsALanguageChangeAtTheNextRefresh)
{
    auto object = std::make_unique<CTextObject>(m_Context.get());
    object->SetFont(m_Font);
    object->SetTextSource(new CPhraseText(m_Dictionary, "RETRY"));
    object->Refresh();
    CTextBlock* block = object->GetTextBlock();
    object->UpdateTextBlock(block);
    EXPECT_EQ(block->GetText().GetText(), "Retry");

    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    m_Dispatcher.SendEvent(CEvent(EventLanguageChanged));
    EXPECT_TRUE(object->IsLayoutValid()) << "the dictionary's reload calls nobody";
    object->Refresh();
    EXPECT_FALSE(object->IsLayoutValid());
    object->UpdateTextBlock(block);
    EXPECT_EQ(block->GetText().GetText(), "Erneut versuchen");
}

TEST_F(TextObject, AClonesCarriesTheSourceAndTheCaseAndLaysOutAnew)
{
    auto object = Make("Cloned");
    Set(*object, "TextRenderCase", TextRenderCase::Upper);
    object->SetName("Original");
    object->UpdateTextBlock(object->GetTextBlock());
    std::unique_ptr<IObject> copy(object->Clone());
    auto* text = dynamic_cast<CTextObject*>(copy.get());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetName(), "Original");
    EXPECT_FALSE(text->IsLayoutValid());
    ASSERT_NE(text->GetTextSource(), nullptr);
    EXPECT_NE(text->GetTextSource(), object->GetTextSource());
    EXPECT_STREQ(text->GetText(), "Cloned");
    EXPECT_EQ(text->GetTextRenderCase(), TextRenderCase::Upper);
    EXPECT_EQ(text->GetFont(), m_Font);
    // The copy's source reports to the copy.
    static_cast<CPlainText*>(object->GetTextSource())->SetText("Changed");
    EXPECT_FALSE(object->IsLayoutValid());
    text->UpdateTextBlock(text->GetTextBlock());
    static_cast<CPlainText*>(object->GetTextSource())->SetText("Again");
    EXPECT_TRUE(text->IsLayoutValid());
}

TEST_F(TextObject, TheRendererDrawsLikeTheGoldenPictureAndOnlyLaysOutOnChange)
{
    auto object = Make("Text");
    Set(*object, "Color", RGBA(255, 200, 80, 255));
    Set(*object, "FontSize", 120.0f);
    object->Refresh();
    Render(*object);
    const CTextBlock& block = *object->GetTextBlock();
    ASSERT_TRUE(block.HasGeometry());
    const std::vector<uint8_t> pixels = Screen();
    int lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] > 100 ? 1 : 0;
    EXPECT_GT(lit, 100) << "the word is drawn";

    if (const char* write = std::getenv("SKYHAUL_WRITE_GOLDEN"); write && *write == '1') {
        ASSERT_NE(stbi_write_png(kGolden, kWidth, kHeight, 4, pixels.data(), kWidth * 4), 0) << kGolden;
    } else {
        int width = 0;
        int height = 0;
        int channels = 0;
        unsigned char* golden = stbi_load(kGolden, &width, &height, &channels, 4);
        ASSERT_NE(golden, nullptr) << kGolden;
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        int mismatched = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                if (std::abs(int(pixels[i + c]) - int(golden[i + c])) > kChannelTolerance) {
                    ++mismatched;
                    break;
                }
            }
        }
        stbi_image_free(golden);
        EXPECT_LE(mismatched, int(kMismatchShare * kWidth * kHeight))
            << "pixels off by more than the tolerance";
    }

    // Drawn again unchanged: no work.
    const CTextBlock::SCounters before = block.GetCounters();
    Render(*object);
    EXPECT_EQ(block.GetCounters().change, before.change);
    EXPECT_EQ(block.GetCounters().geometry, before.geometry);
    // An emptied glyph cache lays the block out again on its next draw, to the same picture.
    Plinth::Text::TextSystem::Instance()->GetGlyphCache()->Clear();
    ClearScreen();
    Render(*object);
    EXPECT_GT(block.GetCounters().change, before.change);
    EXPECT_FALSE(block.IsGlyphCacheStale());
    EXPECT_EQ(Screen(), pixels);

    // World alpha 0: a fully transparent tint.
    object->SetAlphaI(0);
    object->Refresh();
    ClearScreen();
    Render(*object);
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ(Screen()[i], 0) << "pixel " << i / 4;
}

TEST_F(TextObject, TheRendererMapsTheTopLeftPixelToTheTopLeftCorner)
{
    auto object = Make("Text");
    CTextRenderer renderer;
    renderer.Render(object.get(), IObjectRenderer::kMaskAll);
    const Plinth::M4& projection = renderer.GetPixelProjection();
    const float aspect = float(kWidth) / float(kHeight);
    // Row vectors: (0, 0) goes to the translation row; (W, H) to (a, -1).
    EXPECT_FLOAT_EQ(projection.At(3, 0), -aspect);
    EXPECT_FLOAT_EQ(projection.At(3, 1), 1.0f);
    EXPECT_FLOAT_EQ(kWidth * projection.At(0, 0) + projection.At(3, 0), aspect);
    EXPECT_FLOAT_EQ(kHeight * projection.At(1, 1) + projection.At(3, 1), -1.0f);
}

TEST(TextRendererCase, PrintedTextIsConvertedByCodePoint)
{
    const struct
    {
        const char* text;
        TextRenderCase textCase;
        const char* printed;
    } cases[] = {
        {"\xC3\xA4"
         "bc",
         TextRenderCase::Upper,
         "\xC3\x84"
         "BC"},
        {"\xC3\x84"
         "BC \xD0\x96",
         TextRenderCase::Lower,
         "\xC3\xA4"
         "bc \xD0\xB6"},
        {"Mixed", TextRenderCase::Original, "Mixed"},
        // Bytes that are no UTF-8 stay as they are around the converted letters.
        {"a\xFF"
         "b\xC3",
         TextRenderCase::Upper,
         "A\xFF"
         "B\xC3"},
        {"\xEF\xBF\xBD"
         "x",
         TextRenderCase::Upper,
         "\xEF\xBF\xBD"
         "X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTextRenderer::ApplyCase(c.text, c.textCase), c.printed) << c.text;
    EXPECT_EQ(CTextRenderer::ApplyCase(nullptr, TextRenderCase::Upper), "");
}

TEST_F(TextObject, APrintFontTextIsPrintedInItsBoxAndColour)
{
    auto object = std::make_unique<CTextObject>(m_Context.get());
    object->SetFont(m_PrintFont);
    object->SetTextSource(new CPlainText("ABC"));
    Set(*object, "Color", RGBA(0, 255, 0, 255));
    Set(*object, "Size", Vector2{1.0f, 0.5f});
    Set(*object, "FontSize", 80.0f);
    object->Refresh();
    EXPECT_FALSE(object->UsesTextBlock());
    CTextBlock block;
    object->UpdateTextBlock(&block);
    EXPECT_FALSE(object->IsLayoutValid()) << "no block for a print font";

    Render(*object);
    const std::vector<uint8_t> pixels = Screen();
    int green = 0;
    int other = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        green += pixels[i + 1] > 100 && pixels[i] < 60 && pixels[i + 2] < 60;
        other += pixels[i] > 60 || pixels[i + 2] > 60;
    }
    EXPECT_GT(green, 30) << "the letters in the world colour";
    EXPECT_EQ(other, 0);

    // Start, centre and end alignments print from the box's left edge, its centre and to its right
    // edge.
    CFont* font = m_PrintFont->GetFont();
    ASSERT_NE(font, nullptr);
    float left[3];
    float right[3];
    const EFontAlignment alignments[] = {FontAlignStart, FontAlignCenter, FontAlignEnd};
    for (int i = 0; i < 3; ++i) {
        Set(*object, "HAlign", alignments[i]);
        object->Refresh();
        object->SetupLegacyFont(font, *object->GetParentTransform(), object->GetParentTransform()->angle);
        font->Print("ABC");
        left[i] = font->GetBounds().minX;
        right[i] = font->GetBounds().maxX;
        font->Flush();
    }
    // The box is one layout unit wide about the centre: 2048 -+ 128 / aspect on the virtual screen.
    const float half = 128.0f / (float(kWidth) / float(kHeight));
    EXPECT_NEAR(left[0], 2048.0f - half, 4.0f);
    EXPECT_NEAR((left[1] + right[1]) * 0.5f, 2048.0f, 4.0f);
    EXPECT_NEAR(right[2], 2048.0f + half, 4.0f);

    // No source text: nothing printed.
    object->SetTextSource(nullptr);
    ClearScreen();
    Render(*object);
    EXPECT_TRUE(font->GetQueuedVertices().empty());
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ(Screen()[i + 1], 0) << "pixel " << i / 4;
}

// The sample layout of the system volume shows a phrase of its own dictionary in the language of
// the locale, and follows a change of language.
TEST_F(TextObject, TheSampleLayoutsTextIsInTheLanguageInForce)
{
    CResourceManager* manager = m_Module->GetResourceManager();
    auto* sample = manager->GetResource<CResourceLayout2D>("Layout2D:System.Layouts.Sample");
    ASSERT_NE(sample, nullptr);
    manager->RequestResource(sample, true, false);
    manager->LoadSyncRequested();
    ASSERT_TRUE(sample->IsLoaded());
    std::unique_ptr<Orvane::Layout::CLayout2D> layout(sample->GetLayout()->Clone());
    auto* text = dynamic_cast<CTextObject*>(layout->FindObject("root/Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFont(), m_Font);
    EXPECT_TRUE(text->GetTextSource()->ResourcesAvailable());
    EXPECT_STREQ(text->GetText(), "Sample text");

    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    m_Dispatcher.SendEvent(CEvent(EventLanguageChanged));
    EXPECT_STREQ(text->GetText(), "Beispieltext");
    text->Refresh();
    Render(*text);
    EXPECT_EQ(text->GetTextBlock()->GetText().GetText(), "Beispieltext");
    EXPECT_TRUE(text->GetTextBlock()->HasGeometry());

    layout.reset();
    manager->ReleaseResource(sample, true, false);
}
}
