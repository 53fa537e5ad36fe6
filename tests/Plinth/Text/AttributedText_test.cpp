// Attributed text: the handles that share attributes, the transformation pass (inner transforms
// first, deferred ones left for later, failures shown as errors) and the text mappings that keep the
// marks on their letters.
#include "TextTestAttributes.h"

#include "Plinth/Plinth.h"
#include "Plinth/Ref.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Plinth::Text::AttributedText;
using Plinth::Text::AttributedTextParser;
using Plinth::Text::AttributeMark;
using Plinth::Text::ErrorAttributeFactory;
using namespace TextTest;

// Counts its own deletions through a pointer that it does not own; the integer has to outlive each
// object.
class Counted
{
public:
    explicit Counted(int* deletions) : m_Deletions(deletions) {}
    virtual ~Counted() { ++*m_Deletions; }

private:
    int* m_Deletions;
};

TEST(Ref, TheLastHandleDeletesTheObjectAndTheNullHandleIsShared)
{
    // Other handles may be alive elsewhere in the process, so the node counts are compared with
    // this starting value instead of zero.
    const size_t live = Plinth::Ref<Counted>::GetLiveNodeCount();
    int deletions = 0;
    {
        Plinth::Ref<Counted> a(new Counted(&deletions));
        EXPECT_EQ(Plinth::Ref<Counted>::GetLiveNodeCount(), live + 1);
        Plinth::Ref<Counted> b = a;
        EXPECT_EQ(a.GetCount(), 2);
        EXPECT_TRUE(a == b);
        // Moving hands the share over without adding one: the count stays at 2, now held by a and
        // c, and b equals a default handle.
        Plinth::Ref<Counted> c = std::move(b);
        EXPECT_TRUE(b.IsNull());
        EXPECT_EQ(b, Plinth::Ref<Counted>());
        EXPECT_EQ(c.GetCount(), 2);
        // Leaves c as the last handle to the first object, so nothing is deleted yet.
        a.Reset();
        EXPECT_EQ(deletions, 0);
        Plinth::Ref<Counted> other(new Counted(&deletions));
        // Assigning gives up what c held before. That was the last share, so the first object goes
        // here and not at the end of the block.
        c = other;
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(other.GetCount(), 2);
    }
    // The second object was held by c and other, and both ended with the block.
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(Plinth::Ref<Counted>::GetLiveNodeCount(), live);
    EXPECT_TRUE(Plinth::Ref<Counted>(nullptr).IsNull());
    // The null handle reports no owners, however many handles are null.
    EXPECT_EQ(Plinth::Ref<Counted>().GetCount(), 0);
}

class Transformations : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestTags(m_Parser);
        // The default error attribute. Tests that need an error of another kind replace it before
        // they transform.
        m_Errors.Set(&MakeError);
    }

    AttributedText Parse(const char* markup) { return m_Parser.Parse(markup, m_Errors); }
    // Parses and transforms with the same error factory, so problems from both steps appear in the
    // result. With skipDeferred set, deferred tags such as "use" stay in the marks for a later
    // pass.
    AttributedText Transform(const char* markup, bool skipDeferred)
    {
        return Parse(markup).ApplyTransformations(skipDeferred, nullptr, nullptr, m_Errors);
    }

    AttributedTextParser m_Parser;
    ErrorAttributeFactory m_Errors;
};

TEST_F(Transformations, TransformRangesAreReplacedByWhatTheyMakeAndLaterMarksMove)
{
    struct Case
    {
        const char* markup;
        bool skipDeferred;
        const char* text;
        const char* marks;
        // True exactly where a deferred attribute was left behind, or a range that waits for one.
        bool hasTransforms;
    };
    // Ranges that were applied lose their marks, while the others keep theirs around the same
    // letters. In "{use:long:}{c:k}z{:}" the replacement adds four bytes and a range of its own,
    // so c=k moves from 0 to 4 and its end from 1 to 5.
    const Case cases[] = {
        {"plain", true, "plain", "", false},
        {"{c:x}ab{:}", true, "ab", "0:c=x 2:/", false},
        {"{upper:}abc{:}", true, "ABC", "", false},
        {"x{upper:}a{c:k}b{:}c{:}y", false, "xABCy", "2:c=k 3:/", false},
        // A longer replacement moves the marks after it.
        {"{use:long:}{c:k}z{:}", false, "longz", "0:tag=inner 4:/ 4:c=k 5:/", false},
        {"{use:long:}{c:k}z{:}", true, "z", "0:use=long 0:/ 0:c=k 1:/", true},
        // The case range waits for its deferred replacement, then applies to what it brought.
        {"{upper:}{use:ab:}{:}", true, "", "0:upper 0:use=ab 0:/ 0:/", true},
        {"{upper:}{use:ab:}{:}", false, "AB", "0:tag=inner 2:/", false},
        {"{upper:}a{upper:}b{:}{:}", false, "AB", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const AttributedText result = Transform(c.markup, c.skipDeferred);
        EXPECT_EQ(result.GetText(), c.text);
        EXPECT_EQ(DescribeMarks(result), c.marks);
        EXPECT_EQ(result.HasTransformAttributes(), c.hasTransforms);
    }
}

TEST_F(Transformations, AFailedTransformShowsTheErrorBeforeWhatItEnclosed)
{
    const AttributedText result = Transform("a{fail:}b{c:k}c{:}{:}d", false);
    const std::string prefix = "ERROR: Transformation could not be applied.";
    EXPECT_EQ(result.GetText(), "a" + prefix + "bcd");
    // The prefix has 43 bytes, so the red range runs from 1 to 44. The "b" follows at 44, and c=k
    // encloses the byte at 45.
    const std::string at = std::to_string(1 + prefix.size());
    EXPECT_EQ(DescribeMarks(result), "1:red " + at + ":/ " + std::to_string(2 + prefix.size()) + ":c=k " +
                                         std::to_string(3 + prefix.size()) + ":/");

    // An error without the transform feature opens a range over what the failed transform enclosed.
    m_Errors.Set(&MakePlainError);
    // No message is inserted this time, so the offsets are those of the letters. The first mark at
    // 3 closes c=k, the second the error range around it.
    const AttributedText plain = Transform("a{fail:}b{c:k}c{:}{:}d", false);
    EXPECT_EQ(plain.GetText(), "abcd");
    EXPECT_EQ(DescribeMarks(plain), "1:P[Transformation could not be applied.] 2:c=k 3:/ 3:/");
}

// Ignores the message and returns an attribute whose own transformation fails, so showing the
// error runs into a second failure. With no way left to report it, the pass has to end the
// program.
Plinth::Text::AttributeRef MakeFailingError(const char*)
{
    return Plinth::MakeRef<Attribute, FailingAttribute>();
}

TEST_F(Transformations, AnErrorThatCannotBeShownIsFatal)
{
    // Starts the child by running the test program again instead of only forking it. The setting
    // lasts for this test, since googletest restores its flags afterwards.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_Errors.Set(&MakeFailingError);
    // Parsed outside the death check, so that only the transformation can account for the exit.
    // The tag itself is known, and parsing makes no error of its own.
    const AttributedText text = Parse("{fail:}x{:}");
    // The pattern accepts any line number, so edits to the source it names don't break the test.
    EXPECT_DEATH(text.ApplyTransformations(false, nullptr, nullptr, m_Errors),
                 "Plinth/TextView/AttributedText\\([0-9]+\\): Transformation could not be applied\\.");
}

TEST(AttributedText, WrapEnclosesTheWholeText)
{
    AttributedText empty;
    empty.Wrap(Plinth::MakeRef<Attribute, TagAttribute>("w"));
    EXPECT_EQ(DescribeMarks(empty), "0:w 0:/");

    // The empty handle at 2 is the closing mark. Wrap puts its opening mark before all others and
    // its closing mark after them, even at the same offset, so the ranges stay nested.
    AttributedText text("ab", {{Plinth::MakeRef<Attribute, TagAttribute>("in"), 1}, {{}, 2}});
    text.Wrap(Plinth::MakeRef<Attribute, TagAttribute>("w"));
    EXPECT_EQ(DescribeMarks(text), "0:w 1:in 2:/ 2:/");
}

TEST(AttributedText, MapTextSeesTheSegmentsInOrderAndMovesTheMarks)
{
    std::vector<std::string> segments;
    std::vector<std::string> seen;
    // Gets one run of text between marks as a pair of pointers and returns what replaces it.
    // Doubling each run makes the length change, so the marks have to move.
    const auto mapper = [&segments](const char* begin, const char* end) {
        segments.emplace_back(begin, end);
        return std::string(begin, end) + std::string(begin, end);
    };
    // Called for closing marks too, with an empty handle, which Describe gives as "/".
    const auto callback = [&seen](const Plinth::Text::AttributeRef& a) { seen.push_back(Describe(a)); };

    // Both marks stand at 0, in front of all text. No empty run is passed for them, and they stay
    // at 0 because nothing before them grew.
    AttributedText atStart("abc", {{Plinth::MakeRef<Attribute, TagAttribute>("t"), 0}, {{}, 0}});
    atStart.MapText(mapper, callback);
    EXPECT_EQ(segments, std::vector<std::string>{"abc"});
    EXPECT_EQ(atStart.GetText(), "abcabc");
    EXPECT_EQ(DescribeMarks(atStart), "0:t 0:/");

    // The lambdas hold references to these vectors, so the results of the first call have to go
    // before the second one.
    segments.clear();
    seen.clear();
    // The marks at 1 and 3 cut the text into three runs. Doubled, the first takes 2 bytes and the
    // second 4, which moves the marks to 2 and 6.
    AttributedText inside("abcd", {{Plinth::MakeRef<Attribute, TagAttribute>("t"), 1}, {{}, 3}});
    inside.MapText(mapper, callback);
    EXPECT_EQ(segments, (std::vector<std::string>{"a", "bc", "d"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"t", "/"}));
    EXPECT_EQ(inside.GetText(), "aabcbcdd");
    EXPECT_EQ(DescribeMarks(inside), "2:t 6:/");
}

TEST(AttributedText, MapCodePointsMovesMarksByTheChangeInEncodedLength)
{
    // 'a' (one byte) becomes U+00E4 (two bytes); everything else stays.
    AttributedText text("xaya", {{Plinth::MakeRef<Attribute, TagAttribute>("t"), 2}, {{}, 4}});
    // Each mark moves by the bytes gained before it: one "a" lies before offset 2, which becomes
    // 3, and two lie before 4, which becomes 6.
    text.MapCodePoints([](uint32_t c) { return c == 'a' ? 0xE4u : c; },
                       [](const Plinth::Text::AttributeRef&) {});
    EXPECT_EQ(text.GetText(), "x\xc3\xa4y\xc3\xa4");
    EXPECT_EQ(DescribeMarks(text), "3:t 6:/");

    // A mark inside a sequence splits it: each part is mapped on its own, as the replacement character.
    AttributedText split("\xc3\xa4", {{Plinth::MakeRef<Attribute, TagAttribute>("t"), 1}, {{}, 2}});
    // Even a mapping that changes nothing alters this text, since neither byte is a valid sequence
    // alone. Each becomes the three bytes of U+FFFD, so the marks go from 1 and 2 to 3 and 6.
    split.MapCodePoints([](uint32_t c) { return c; }, [](const Plinth::Text::AttributeRef&) {});
    EXPECT_EQ(split.GetText(), "\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(DescribeMarks(split), "3:t 6:/");
}
}
