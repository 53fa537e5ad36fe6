// The markup parser over a table of inputs: the plain text it keeps, the marks it makes, and the
// error ranges that stand in for every problem, with and without an escape character.
#include "TextTestAttributes.h"

#include "Plinth/Feature.h"

#include <gtest/gtest.h>

namespace
{
using Plinth::Text::AttributedTextParser;
using Plinth::Text::ErrorAttributeFactory;
using namespace TextTest;

struct ParseCase
{
    const char* markup;
    const char* text;
    // The marks in order, each as offset:description, where "/" closes a range and E[...] is an
    // error. Offsets count bytes of the kept text, not of the markup or of characters: behind a
    // two-byte letter a mark stands at 2.
    const char* marks;
};

class MarkupParser : public testing::Test
{
protected:
    // Each test gets a fresh fixture, so an escape character or an extra factory set by one test
    // does not reach the next.
    void SetUp() override
    {
        RegisterTestTags(m_Parser);
        // Supplies the attribute for error ranges. The E[...] marks expected in the tables depend
        // on it.
        m_Errors.Set(&MakeError);
    }

    // Compares text and marks together, since a tag that is wrongly kept as text changes both.
    void Check(const ParseCase& c)
    {
        SCOPED_TRACE(c.markup);
        const Plinth::Text::AttributedText result = m_Parser.Parse(c.markup, m_Errors);
        EXPECT_EQ(result.GetText(), c.text);
        EXPECT_EQ(DescribeMarks(result), c.marks);
    }

    AttributedTextParser m_Parser;
    ErrorAttributeFactory m_Errors;
};

TEST_F(MarkupParser, TagsBecomeRangesAndEverythingElseStaysText)
{
    // "{{}" stands for a single brace, and "{:}" closes the innermost open range. Braces around
    // something that is no tag stay in the text untouched, as with "{abc}" or "{c:a:b}". A colon
    // right before the closing brace, as in "{c:x:}", closes the range where it opens.
    const ParseCase cases[] = {
        {"Hello", "Hello", ""},
        {"", "", ""},
        {"{c:red}Hi{:}!", "Hi!", "0:c=red 2:/"},
        {"a{{}b", "a{b", ""},
        {"{{}{{}", "{{", ""},
        {"{abc}", "{abc}", ""},
        {"{}", "{}", ""},
        {"{x:y", "{x:y", ""},
        {"{::}", "{::}", ""},
        {"{c:{}", "{c:{}", ""},
        {"{c:a:b}x", "{c:a:b}x", ""},
        {"a}b:c", "a}b:c", ""},
        {"{c:x:}", "", "0:c=x 0:/"},
        {"{c:}e{:}", "e", "0:c= 1:/"},
        {"{c:a}{c:b}x{:}y{:}", "xy", "0:c=a 0:c=b 1:/ 2:/"},
        {"{c:red}h{{}i{:}", "h{i", "0:c=red 3:/"},
        {"\xc3\xbc{c:x}\xc3\x9f{:}", "\xc3\xbc\xc3\x9f", "2:c=x 4:/"},
        // The bytes before a "{" that turns out plain stay in order with it.
        {"ab{cd}ef{c:x}g{:}", "ab{cd}efg", "8:c=x 9:/"},
    };
    for (const ParseCase& c : cases)
        Check(c);
}

TEST_F(MarkupParser, ProblemsBecomeErrorRangesInTheText)
{
    // A tag that can't be made still opens a range, with the error as its attribute, so its
    // closing tag finds a partner: "{C:red}x{:}" gives an error from 0 to 1. Other problems add an
    // error range that opens and closes at one offset. A range still open at the end is closed
    // first, and the balance error follows it.
    const ParseCase cases[] = {
        {"{c:red}Hi", "Hi", "0:c=red 2:/ 2:E[Tags are not balanced] 2:/"},
        {"{:}", "", "0:E[Unexpected closing tag] 0:/"},
        {"a{:}b", "ab", "1:E[Unexpected closing tag] 1:/"},
        {"{C:red}x{:}", "x", "0:E[No factory found for 'C'] 1:/"},
        {"{C:red}", "", "0:E[No factory found for 'C'] 0:/ 0:E[Tags are not balanced] 0:/"},
        {":{:x}y{:}", ":y", "1:E[No factory found for ''] 2:/"},
        {"{null:x}y{:}", "y", "0:E[Factory did not produce attribute] 1:/"},
        {"{bad:zz}y{:}", "y", "0:E[bad data: zz] 1:/"},
        // A tag that refuses content closes where it opened, and what follows is an error.
        {"{sprite:coin:}", "", "0:sprite=coin 0:/"},
        {"{sprite:coin}{:}", "", "0:sprite=coin 0:/"},
        {"{sprite:coin}x{:}", "x",
         "0:sprite=coin 0:/ 0:E[Previous tag must close immediately] 0:/ 1:E[Unexpected closing tag] 1:/"},
        {"{sprite:coin}", "", "0:sprite=coin 0:/ 0:E[Previous tag must close immediately] 0:/"},
        {"{sprite:coin}{{}", "{", "0:sprite=coin 0:/ 0:E[Previous tag must close immediately] 0:/"},
        {"{sprite:coin}{c:x}y{:}", "y",
         "0:sprite=coin 0:/ 0:E[Previous tag must close immediately] 0:/ 0:c=x 1:/"},
        {"{sprite:a}{abc}", "{abc}", "0:sprite=a 0:/ 0:E[Previous tag must close immediately] 0:/"},
        {"{c:a}{sprite:b}{:}x{:}", "x", "0:c=a 0:sprite=b 0:/ 1:/"},
    };
    for (const ParseCase& c : cases)
        Check(c);
}

TEST_F(MarkupParser, ErrorRangesBecomeTheirMessagesInFrontOfWhatTheyEnclose)
{
    // The message is put where the error range opens, and the enclosed text follows without a
    // separator: "{C:red}x{:}y" shows the message and then "xy". The sprite tag turns into "*" in
    // the same pass.
    const struct
    {
        const char* markup;
        const char* text;
    } cases[] = {
        {"{c:red}Hi", "HiERROR: Tags are not balanced"},
        {"a{:}b", "aERROR: Unexpected closing tagb"},
        {"{C:red}x{:}y", "ERROR: No factory found for 'C'xy"},
        {"{sprite:coin}x{:}", "*ERROR: Previous tag must close immediatelyxERROR: Unexpected closing tag"},
        {"{c:k}{bad:zz}y{:}{:}", "ERROR: bad data: zzy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        // The false argument lets deferred transformations run as well, which is why no
        // transforming attribute may remain afterwards.
        const Plinth::Text::AttributedText shown =
            m_Parser.Parse(c.markup, m_Errors).ApplyTransformations(false, nullptr, nullptr, m_Errors);
        EXPECT_EQ(shown.GetText(), c.text);
        EXPECT_FALSE(shown.HasTransformAttributes());
    }
}

TEST_F(MarkupParser, NamesAndDataHaveTheirLimits)
{
    const std::string name31(31, 'n');
    const std::string name32(32, 'n');
    // Registered with exactly 31 characters, the longest name that a tag can use. An assertion,
    // because the first check below means nothing if the registration fails.
    ASSERT_TRUE(m_Parser.RegisterFactory(name31.c_str(), [](const char*, ErrorAttributeFactory&) {
        return Plinth::MakeRef<Attribute, TagAttribute>("long");
    }));
    // The strings behind these pointers are temporaries that live until the end of the full
    // statement. Keeping the ParseCase in a variable first would leave its pointers dangling.
    Check({("{" + name31 + ":}x{:}").c_str(), "x", "0:long 1:/"});
    // No factory has this name either, yet the length is what gets reported, so it is tested
    // before the lookup. The tag still opens an error range, which the closing tag ends at 1.
    Check({("{" + name32 + ":}x{:}").c_str(), "x", "0:E[Tag too long. 32 > 32.] 1:/"});
    const std::string data255(255, 'd');
    const std::string data256(256, 'd');
    Check({("{c:" + data255 + "}x{:}").c_str(), "x", ("0:c=" + data255 + " 1:/").c_str()});
    // Data may have up to 255 characters; one more replaces the attribute with an error, although
    // the name is known.
    Check({("{c:" + data256 + "}x{:}").c_str(), "x", "0:E[Data too long. 256 > 256.] 1:/"});
    // Both too long: the name is reported.
    Check({("{" + name32 + ":" + data256 + "}").c_str(), "",
           "0:E[Tag too long. 32 > 32.] 0:/ 0:E[Tags are not balanced] 0:/"});
}

TEST_F(MarkupParser, EscapesHideSpecialCharactersInsideTagsOnly)
{
    // A doubled backslash in these literals is a single one in the markup. With no escape
    // character set, the second colon counts as a separator, so the 8 bytes of the would-be tag
    // stay as text, and after the "x" the closing tag is unexpected at 9.
    const ParseCase withoutEscape[] = {
        {"{c:a\\:b}x{:}", "{c:a\\:b}x", "9:E[Unexpected closing tag] 9:/"},
    };
    for (const ParseCase& c : withoutEscape)
        Check(c);

    // Applies to every later parse with this parser, so the cases without an escape have to run
    // before it.
    m_Parser.SetEscapeCharacter('\\');
    // Pairs of escapes are resolved from the left: of three before a colon, the first two give one
    // backslash and the third hides the colon, so the data is "a\:b". Before an ordinary character
    // the escape stays in the name or data.
    const ParseCase cases[] = {
        {"{c:a\\:b}x{:}", "x", "0:c=a:b 1:/"},
        // An even run is half as many escapes and leaves the colon a separator: plain text.
        {"{c:a\\\\:b}x{:}", "{c:a\\\\:b}x", "10:E[Unexpected closing tag] 10:/"},
        {"{c:a\\\\\\:b}x{:}", "x", "0:c=a\\:b 1:/"},
        {"{c:a\\\\}x{:}", "x", "0:c=a\\ 1:/"},
        {"{c:\\}}x{:}", "x", "0:c=} 1:/"},
        {"{c:\\{}x{:}", "x", "0:c={ 1:/"},
        {"{c:a\\b}x{:}", "x", "0:c=a\\b 1:/"},
        {"{\\c:x}y{:}", "y", "0:E[No factory found for '\\c'] 1:/"},
        {"{c\\:x:y}z{:}", "z", "0:E[No factory found for 'c:x'] 1:/"},
        // Outside tags the escape is an ordinary character.
        {"\\{c:x}y{:}", "\\y", "1:c=x 2:/"},
    };
    for (const ParseCase& c : cases)
        Check(c);
}

TEST_F(MarkupParser, TheFirstFactoryOfANameStays)
{
    // Registering a taken name returns false and drops the new factory. The check below still sees
    // the attribute of the first one.
    EXPECT_FALSE(m_Parser.RegisterFactory("c", [](const char*, ErrorAttributeFactory&) {
        return Plinth::MakeRef<Attribute, TagAttribute>("second");
    }));
    Check({"{c:x}y{:}", "y", "0:c=x 1:/"});
    // Names longer than a tag may be are registered cut, so no tag ever reaches them.
    const std::string name40(40, 'q');
    EXPECT_TRUE(m_Parser.RegisterFactory(name40.c_str(), [](const char*, ErrorAttributeFactory&) {
        return Plinth::MakeRef<Attribute, TagAttribute>("cut");
    }));
    // The first 31 letters alone find the factory, which shows where the name was cut. The second
    // colon closes the range at once, with empty data.
    Check({("{" + std::string(31, 'q') + "::}").c_str(), "", "0:cut 0:/"});
}

TEST_F(MarkupParser, WithoutAnInstalledErrorAttributeErrorsStillKeepTheRangesBalanced)
{
    // Nothing is set here, unlike in m_Errors, so this factory has no maker for error attributes.
    ErrorAttributeFactory none;
    const Plinth::Text::AttributedText result = m_Parser.Parse("{sprite:x}ab{:}{C:y}", none);
    EXPECT_EQ(result.GetText(), "ab");
    int depth = 0;
    for (const Plinth::Text::AttributeMark& mark : result.GetMarks()) {
        // A mark with an attribute opens a range and one without closes it. An error mark with a
        // null attribute would therefore count as a closing one and take the depth below zero.
        depth += mark.attribute ? 1 : -1;
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    // Five ranges with two marks each: the sprite, the content it refuses, the unexpected closing
    // tag, the unknown "C" and the missing balance at the end.
    EXPECT_EQ(result.GetMarks().size(), 10u);
}

TEST_F(MarkupParser, TheParserAnswersForItsFeature)
{
    // The query starts from the plain Interface pointer, reached by way of IAttributedTextParser,
    // so the feature has to be found without knowing the concrete class.
    const Plinth::Interface* parser = static_cast<const Plinth::Interface*>(
        static_cast<const Plinth::Text::IAttributedTextParser*>(&m_Parser));
    const auto* feature = Plinth::QueryFeature<Plinth::Text::IBaseAttributeTextParser>(parser);
    ASSERT_NE(feature, nullptr);
    // The tag is known only to m_Parser, so the text without markup shows that the feature leads
    // to that same parser with its factories.
    EXPECT_EQ(feature->Parse("{c:x}y{:}", m_Errors).GetText(), "y");
}
}
