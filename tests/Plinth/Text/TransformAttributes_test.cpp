// The case, replacement and sprite tags as the transformation pass resolves them, and the text
// system's replacement cache.
#include "TextTestAttributes.h"

#include "Plinth/TextView/CaseAttribute.h"
#include "Plinth/TextView/ColorAttributes.h"
#include "Plinth/TextView/ReplacementCache.h"
#include "Plinth/TextView/SpriteAttribute.h"
#include "Plinth/TextView/TextSystem.h"
#include "Plinth/TextView/UseAttribute.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using namespace Plinth::Text;

// Mark descriptions that also name the built-in attributes of these tests.
std::string Marks(const AttributedText& text)
{
    // A mark prints as "position:what" and marks are joined by single spaces, so text without
    // marks gives an empty string and a whole list can be compared at once.
    std::string out;
    for (const AttributeMark& mark : text.GetMarks()) {
        if (!out.empty())
            out += ' ';
        // This gives "/" for a closing mark and "?" for an attribute that isn't a Described. The
        // casts below replace the "?" of the engine's own attributes and leave closing marks as
        // "/".
        std::string what = TextTest::Describe(mark.attribute);
        if (dynamic_cast<const ColorAttribute*>(mark.attribute.Get()) != nullptr)
            what = "c";
        else if (const auto* inserter = dynamic_cast<const SpriteInserterAttribute*>(mark.attribute.Get()))
            what = "inserter=" + inserter->GetName();
        else if (dynamic_cast<const UseAttribute*>(mark.attribute.Get()) != nullptr)
            what = "use";
        else if (dynamic_cast<const CaseAttribute*>(mark.attribute.Get()) != nullptr)
            what = "case";
        out += std::to_string(mark.position) + ":" + what;
    }
    return out;
}

// A replacement source held in a map, so a test can give a name a different text from the one in
// the text system's cache and see which of them answered.
class MapReplacements final : public IReplacement
{
public:
    // A miss returns false and leaves out untouched. A hit assigns a copy, so the entry can be
    // looked up again.
    bool Lookup(const std::string& name, AttributedText& out) override
    {
        const auto entry = entries.find(name);
        if (entry == entries.end())
            return false;
        out = entry->second;
        return true;
    }
    std::map<std::string, AttributedText> entries;
};

class TransformAttributes : public testing::Test
{
protected:
    void SetUp() override
    {
        // Starting from a new text system keeps replacements added by one test out of the next.
        // Add refuses a name that already exists, so a leftover entry would fail the ASSERT_TRUE
        // around it.
        TextSystem::Destroy();
        TextSystem::Create();
        // With this factory a parse error shows up as "E[message]" in the mark descriptions, and a
        // failed transform as "ERROR: message" in the text.
        m_Errors.Set(&TextTest::MakeError);
    }
    void TearDown() override { TextSystem::Destroy(); }

    AttributedText Parse(const std::string& markup)
    {
        return TextSystem::Instance()->GetAttributedTextParser()->Parse(markup.c_str(), m_Errors);
    }
    // Both passes, as the text block runs them before layout.
    AttributedText Resolve(const std::string& markup, IReplacement* replacements = nullptr)
    {
        const AttributedText parsed = Parse(markup);
        // The early pass (true) gets no replacement source because use tags wait for the last one.
        // Its result is the input of the second pass, which resolves what was left.
        const AttributedText early = parsed.ApplyTransformations(true, nullptr, nullptr, m_Errors);
        return early.ApplyTransformations(false, nullptr, replacements, m_Errors);
    }

    ErrorAttributeFactory m_Errors;
};

TEST_F(TransformAttributes, CaseMapsEveryCodePointAndKeepsTheMarksOverTheSameLetters)
{
    // Sentence case only raises letters, so "hELLO" becomes "HELLO", while start case also lowers
    // the rest of a word, "WORLD" to "World". In the sentence row that begins with é, the é stays
    // and the a after it is raised.
    const struct
    {
        const char* markup;
        const char* text;
        const char* marks;
    } cases[] = {
        {"{case:upper}abc{:}", "ABC", ""},
        {"{case:u}abc{:}", "ABC", ""},
        {"{case:uppercase}abc{:}", "ABC", ""},
        {"{case:lower}ABC{:}", "abc", ""},
        {"{case:l}ABC{:}", "abc", ""},
        {"{case:lowercase}ABC{:}", "abc", ""},
        // One code point to one: no expansion of the sharp s.
        {"{case:upper}stra\xC3\x9F"
         "e{:}",
         "STRA\xC3\x9F"
         "E",
         ""},
        {"{case:upper}\xC3\xA9t\xC3\xA9{:}", "\xC3\x89T\xC3\x89", ""},
        {"{case:sentence}hello. world? yes{:}", "Hello. World? Yes", ""},
        {"{case:sentence}hELLO{:}", "HELLO", ""},
        {"{case:sentence}\xC3\xA9"
         "a{:}",
         "\xC3\xA9"
         "A",
         ""},
        {"{case:sentence}1. a! b{:}", "1. A! B", ""},
        {"{case:start}hello WORLD{:}", "Hello World", ""},
        // One word across a colour range is still one word.
        {"{case:start}he{c:red}LL{:}o wORLD{:}", "Hello World", "2:c 4:/"},
        {"{case:upper}a{c:red}\xC3\xA9{:}b{:}",
         "A\xC3\x89"
         "B",
         "1:c 3:/"},
        {"x{case:upper}a{:}y", "xAy", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        const AttributedText text = Resolve(c.markup);
        EXPECT_EQ(text.GetText(), c.text);
        // Positions count bytes, not letters: in "AÉB" the É takes two bytes, so its colour range
        // runs from 1 to 3.
        EXPECT_EQ(Marks(text), c.marks);
    }

    // Case names are matched exactly, so "Upper" is refused although "upper" works. The error is
    // made while parsing, before a transformation pass has run.
    EXPECT_EQ(TextTest::Describe(Parse("{case:Upper}x{:}").GetMarks().at(0).attribute),
              "E[CaseAttribute: Unexpected case: Upper]");
    EXPECT_EQ(TextTest::Describe(Parse("{case:}x{:}").GetMarks().at(0).attribute),
              "E[CaseAttribute: Unexpected case: ]");
}

TEST_F(TransformAttributes, ACaseOutsideTheTableFailsItsTransform)
{
    AttributedText text("abc", {});
    text.Wrap(Plinth::MakeRef<Attribute, CaseAttribute>(2));
    const AttributedText out = text.ApplyTransformations(false, nullptr, nullptr, m_Errors);
    // A failed transform keeps its text: the error attribute puts its message in front and "abc"
    // follows.
    EXPECT_EQ(out.GetText(), "ERROR: Transformation could not be applied.abc");

    // The text block applies a text object's case by wrapping the whole text.
    AttributedText whole = Parse("ab{c:red}c{:}");
    whole.Wrap(Plinth::MakeRef<Attribute, CaseAttribute>(CaseAttribute::kUpper));
    const AttributedText upper = whole.ApplyTransformations(false, nullptr, nullptr, m_Errors);
    EXPECT_EQ(upper.GetText(), "ABC");
    // The wrapping case is used up by the pass and its two marks go, while the colour inside stays
    // over the "c" at 2 to 3.
    EXPECT_EQ(Marks(upper), "2:c 3:/");
}

TEST_F(TransformAttributes, UseWaitsForTheLastPassAndAsksTheGivenSourceFirst)
{
    ReplacementCache* cache = TextSystem::Instance()->GetReplacementCache();
    ASSERT_TRUE(cache->Add("new-line", AttributedText("\n", {})));
    ASSERT_TRUE(cache->Add("name", AttributedText("Cache", {})));
    // This entry is parsed first, so it is stored as "Red!" with a colour range from 0 to 3.
    ASSERT_TRUE(cache->Add("coloured", Parse("{c:red}Red{:}!")));

    // The early pass leaves a case around a replacement alone.
    const AttributedText parsed = Parse("{case:upper}{use:name:}{:}");
    const AttributedText early = parsed.ApplyTransformations(true, nullptr, nullptr, m_Errors);
    // All four marks sit at 0 because the use tag has no text yet. Applying the case now would
    // leave the replacement's letters unmapped.
    EXPECT_EQ(Marks(early), "0:case 0:use 0:/ 0:/");

    MapReplacements source;
    source.entries["name"] = AttributedText("Source", {});
    const struct
    {
        const char* markup;
        bool withSource;
        const char* text;
        const char* marks;
    } cases[] = {
        {"a{use:new-line:}b", false, "a\nb", ""},
        {"{use:name}{:}", false, "Cache", ""},
        {"{use:name:}", true, "Source", ""},
        {"{case:upper}{use:name:}{:}", true, "SOURCE", ""},
        // The entry's marks come with it; marks after the range move by the length difference.
        {"x{use:coloured:}{c:red}y{:}", false, "xRed!y", "1:c 4:/ 5:c 6:/"},
        {"{use:missing:}z", false, "ERROR: Transformation could not be applied.z", "0:red 43:/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        // Without a source, the text system's cache alone supplies the replacements.
        const AttributedText text = Resolve(c.markup, c.withSource ? &source : nullptr);
        EXPECT_EQ(text.GetText(), c.text);
        // In the coloured row, "Red!" goes in at 1, so its marks 0 and 3 land on 1 and 4, and the
        // later colour moves by four bytes from 1 and 2 to 5 and 6. In the missing row, "ERROR: "
        // is 7 bytes and the message 36, which puts the closing mark at 43.
        EXPECT_EQ(Marks(text), c.marks);
    }

    // A use tag encloses nothing.
    EXPECT_NE(TextTest::DescribeMarks(Parse("{use:name}x{:}")).find("E[Previous tag must close immediately]"),
              std::string::npos);
}

TEST_F(TransformAttributes, ReplacementTextsAreCopiedAndKeepTheirFirstEntry)
{
    ReplacementCache cache;
    AttributedText out("unchanged", {});
    EXPECT_FALSE(cache.Lookup("nbsp", out));
    EXPECT_EQ(out.GetText(), "unchanged");
    // Set changes only an existing entry and Add only makes a new one, so each returns false where
    // the other would succeed.
    EXPECT_FALSE(cache.Set("nbsp", AttributedText("x", {})));

    EXPECT_TRUE(cache.Add("nbsp", AttributedText("\xC2\xA0", {})));
    EXPECT_FALSE(cache.Add("nbsp", AttributedText("second", {})));
    ASSERT_TRUE(cache.Lookup("nbsp", out));
    EXPECT_EQ(out.GetText(), "\xC2\xA0");
    EXPECT_TRUE(out.GetMarks().empty());

    // A text already looked up keeps what it got.
    EXPECT_TRUE(cache.Set("nbsp", AttributedText("replaced", {})));
    EXPECT_EQ(out.GetText(), "\xC2\xA0");
    ASSERT_TRUE(cache.Lookup("nbsp", out));
    EXPECT_EQ(out.GetText(), "replaced");
}

TEST_F(TransformAttributes, APlayersTextInAReplacementCannotOpenATag)
{
    // What a player typed as a name is stored as it stands, braces and all.
    ReplacementCache* cache = TextSystem::Instance()->GetReplacementCache();
    // The entry is built from a plain string rather than through Parse, so it has no marks. It
    // also names itself, which would show if looked-up text were parsed again.
    ASSERT_TRUE(cache->Add("player", AttributedText("{c:red}Bob{:}{use:player:}", {})));
    const AttributedText text = Resolve("Hi {use:player:}!");
    EXPECT_EQ(text.GetText(), "Hi {c:red}Bob{:}{use:player:}!");
    EXPECT_TRUE(text.GetMarks().empty());
}

TEST_F(TransformAttributes, ASpriteBecomesThePlaceholderAndAnEmptyInserterRange)
{
    for (const char* markup : {"{sprite:coin:}", "{img:coin}{:}", "{i:coin:}", "{image:coin:}"}) {
        SCOPED_TRACE(markup);
        const AttributedText parsed = Parse(markup);
        EXPECT_EQ(TextTest::DescribeMarks(parsed).find("E["), std::string::npos);
        // The early pass is enough here, since a sprite doesn't wait for the last pass as a use
        // tag does.
        const AttributedText text = parsed.ApplyTransformations(true, nullptr, nullptr, m_Errors);
        EXPECT_EQ(text.GetText(), "\xEF\xBF\xBC");
        // The placeholder U+FFFC is three bytes in UTF-8, so both inserter marks lie just behind
        // it at 3 and enclose nothing.
        EXPECT_EQ(Marks(text), "3:inserter=coin 3:/");
    }
    const AttributedText around = Resolve("a{sprite:coin:}{c:red}b{:}");
    EXPECT_EQ(around.GetText(), "a\xEF\xBF\xBC"
                                "b");
    // The "a" and the placeholder take four bytes, so the colour that began at 1 now begins at 4,
    // after the inserter's closing mark at the same position.
    EXPECT_EQ(Marks(around), "4:inserter=coin 4:/ 4:c 5:/");

    // Whatever the range held is replaced.
    AttributedText held("abc", {});
    // Calling the transform directly lets the range hold text without going through the parser.
    ASSERT_TRUE(SpriteAttribute("gem").ApplyTransform(held, nullptr));
    EXPECT_EQ(held.GetText(), "\xEF\xBF\xBC");
}
}
