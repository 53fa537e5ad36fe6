// Text blocks over the system volume's main font on Mesa: which setter asks for which work, layout
// and geometry redone only when something changed (the counters, and the glyph cache's generation
// for layouts that took glyph images), the rectangle's rounding, the caret after the last cluster,
// the text case and markup, and measuring that leaves the block as it was.
#include "Framework/Layout/TextObjectFixture.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Plinth/TextView/CaseAttribute.h"
#include "Plinth/TextView/GlyphCache.h"

#include <functional>

namespace
{
using namespace TextObjectTest;
using Plinth::Text::LayoutStatus;

// Prints the counters in a fixed order: change, text, layout, geometry. A stage whose number
// equals the first is up to date, and one that is lower has work waiting. "5 5 4 4" therefore
// means that the fifth change left the built text valid but outdated the layout, and the geometry
// with it.
std::string CounterText(const CTextBlock& block)
{
    const CTextBlock::SCounters& c = block.GetCounters();
    return std::to_string(c.change) + " " + std::to_string(c.text) + " " + std::to_string(c.layout) + " " +
           std::to_string(c.geometry);
}

class TextBlock : public TextScreen<256, 128>
{
protected:
    // A block of the main font at 20 pixels in a 200 x 100 rectangle.
    void Prepare(CTextBlock& block, const char* text)
    {
        // Each of these four setters raises the change counter by one, so a prepared block stands
        // at change 4 after its first frame. The counter strings in the tests build on that: one
        // more setter call here would turn every "4 4 4 4" into "5 5 5 5".
        block.SetFontIndex(MainFontIndex());
        block.SetFontSize(20);
        block.SetBounds(CTextBlock::SBounds{0, 0, 200, 100});
        // The second argument asks for markup to be parsed, so braces in the test's text are taken
        // as tags.
        block.SetText(text, true);
    }
    // Brings the block up to date as a renderer does once a frame; true when anything was redone.
    static bool Frame(CTextBlock& block)
    {
        bool work = false;
        if (block.NeedsUpdate()) {
            // The check is an EXPECT because a fatal ASSERT can't be used in a function that
            // returns a value. A block whose text doesn't fit its rectangle fails here, so tests
            // of cut text call UpdateLayout themselves.
            EXPECT_EQ(block.UpdateLayout(), LayoutStatus::Complete);
            work = true;
        }
        // This comes after the layout step because a new layout leaves the geometry behind, and
        // NeedsGeometry reports that only once the layout is current. HasGeometry covers the block
        // that has never been built.
        if (!block.HasGeometry() || block.NeedsGeometry()) {
            block.ReleaseGeometry();
            block.BuildGeometry();
            work = true;
        }
        return work;
    }
};

TEST_F(TextBlock, ANewBlockNeedsNothingUntilItsTextIsSet)
{
    CTextBlock block;
    EXPECT_FALSE(block.NeedsUpdate());
    EXPECT_FALSE(block.NeedsGeometry());
    EXPECT_FALSE(block.HasGeometry());
    EXPECT_TRUE(block.GetLayoutResult().clusters.empty());
    EXPECT_EQ(block.GetLayoutSettings().horizontalAlignment, Plinth::Text::kAlignCentre);
    EXPECT_EQ(block.GetLayoutSettings().verticalAlignment, Plinth::Text::kAlignMiddle);
    EXPECT_TRUE(block.GetLayoutSettings().wrap);
    // Until this call the block reports no work, even though it has no layout and no geometry.
    block.SetText("Hello", false);
    EXPECT_TRUE(block.NeedsUpdate());
}

// Each setter raises the counters of the work it makes necessary, and no other.
TEST_F(TextBlock, EachSetterAsksForItsOwnShareOfTheWork)
{
    // The rows fall into four groups: text and case setters outdate the built text and all after
    // it, placement and font setters start at the layout, the colour touches geometry alone, and
    // the caret setters touch no counter.
    const struct
    {
        const char* name;
        std::function<void(CTextBlock&)> set;
        bool layout;
        // Before the layout is redone; a new layout asks for new geometry in its turn.
        bool geometry;
        // The counters right after the setter, before any work is redone. The "settings" and
        // "font" rows hand back the value already in place and still expect 5, so these setters
        // count a call as a change without comparing.
        const char* counters;
    } cases[] = {
        {"text", [](CTextBlock& b) { b.SetText("Other", false); }, true, false, "5 4 4 4"},
        {"case", [](CTextBlock& b) { b.SetTextCase(Plinth::Text::CaseAttribute::kUpper); }, true, false,
         "5 4 4 4"},
        {"no case", [](CTextBlock& b) { b.ClearTextCase(); }, true, false, "5 4 4 4"},
        {"bounds",
         [](CTextBlock& b) {
             // Moving and widening the rectangle in one call is one change, not one for each
             // field.
             b.SetBounds(CTextBlock::SBounds{1, 2, 300, 100});
         },
         true, false, "5 5 4 4"},
        {"settings", [](CTextBlock& b) { b.SetLayoutSettings(b.GetLayoutSettings()); }, true, false,
         "5 5 4 4"},
        {"font", [](CTextBlock& b) { b.SetFontIndex(b.GetLayoutSettings().fontIndex); }, true, false,
         "5 5 4 4"},
        {"size", [](CTextBlock& b) { b.SetFontSize(30); }, true, false, "5 5 4 4"},
        {"halign", [](CTextBlock& b) { b.SetHorizontalAlignment(0); }, true, false, "5 5 4 4"},
        {"valign", [](CTextBlock& b) { b.SetVerticalAlignment(0); }, true, false, "5 5 4 4"},
        {"wrap", [](CTextBlock& b) { b.SetWrap(false); }, true, false, "5 5 4 4"},
        {"context", [](CTextBlock& b) { b.SetAttributeContext(nullptr); }, true, false, "5 5 4 4"},
        {"colour", [](CTextBlock& b) { b.SetColor(RGBA(255, 0, 0, 255)); }, false, true, "5 5 5 4"},
        {"caret",
         [](CTextBlock& b) {
             // Three calls and still "4 4 4 4": the caret's look is kept apart from the text's
             // geometry, so showing or restyling it costs no rebuild.
             b.SetCaretVisible(true);
             b.SetCaretWidth(3);
             b.SetCaretColor(RGBA(1, 2, 3, 4));
         },
         false, false, "4 4 4 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTextBlock block;
        Prepare(block, "Hello");
        ASSERT_TRUE(Frame(block));
        ASSERT_EQ(CounterText(block), "4 4 4 4");
        // A second frame without a setter in between must find nothing to do, otherwise the
        // counters compared below would not be the setter's own doing.
        EXPECT_FALSE(Frame(block)) << "nothing changed, nothing redone";
        c.set(block);
        EXPECT_EQ(CounterText(block), c.counters);
        EXPECT_EQ(block.NeedsUpdate(), c.layout);
        EXPECT_EQ(block.NeedsGeometry(), c.geometry);
        // The result is ignored because it differs by row: the caret row has nothing to redo and
        // returns false. What counts is that geometry has caught up with change afterwards, at 5
        // for the other rows and at 4 for the caret.
        Frame(block);
        EXPECT_EQ(block.GetCounters().geometry, block.GetCounters().change);
        EXPECT_FALSE(block.NeedsUpdate());
        EXPECT_FALSE(block.NeedsGeometry());
    }
}

TEST_F(TextBlock, TheRectangleIsTruncatedAndFollowedByTheLayout)
{
    CTextBlock block;
    // Fractions are dropped towards zero, so -3.7 becomes -3 and not -4, and a negative width
    // becomes 0.
    block.SetBounds(CTextBlock::SBounds{10.9f, -3.7f, -5.0f, 20.5f});
    const CTextBlock::SBounds bounds = block.GetBounds();
    EXPECT_EQ(bounds.x, 10.0f);
    EXPECT_EQ(bounds.y, -3.0f);
    EXPECT_EQ(bounds.width, 0.0f);
    EXPECT_EQ(bounds.height, 20.0f);

    // The text is laid out inside the rectangle at its position: left aligned it starts there.
    Prepare(block, "Hi");
    block.SetHorizontalAlignment(Plinth::Text::kAlignStart);
    block.SetVerticalAlignment(Plinth::Text::kAlignTop);
    // Prepare has put the rectangle back to 0, 0, 200, 100, so the position under test has to be
    // set after it. The bottom limit of 140 below is 40 + 100.
    block.SetBounds(CTextBlock::SBounds{30, 40, 200, 100});
    ASSERT_EQ(block.UpdateLayout(), LayoutStatus::Complete);
    const Plinth::Text::LayoutRect laid = block.GetLayoutResult().bounds;
    EXPECT_GE(laid.x, 30);
    EXPECT_LE(laid.x, 33);
    EXPECT_GE(laid.y, 40);
    EXPECT_LE(laid.y + laid.height, 140);
    // Too small a rectangle cuts the text.
    block.SetBounds(CTextBlock::SBounds{0, 0, 200, 5});
    // Five pixels of height can't hold a line of a 20 pixel font.
    EXPECT_EQ(block.UpdateLayout(), LayoutStatus::Truncated);
}

TEST_F(TextBlock, AnEmptiedGlyphCacheRedoesOnlyLayoutsThatTookGlyphImages)
{
    CTextBlock glyphs;
    Prepare(glyphs, "Glyphs");
    CTextBlock spaces;
    Prepare(spaces, "   ");
    // Both blocks need a complete frame before the cache is cleared, because the generation is
    // recorded by the layout.
    ASSERT_TRUE(Frame(glyphs));
    ASSERT_TRUE(Frame(spaces));
    Plinth::Font::GlyphCache* cache = Plinth::Text::TextSystem::Instance()->GetGlyphCache();
    EXPECT_EQ(glyphs.GetGlyphCacheGeneration(), static_cast<int32_t>(cache->GetGeneration()));
    // -1 marks a layout that took no glyph images. The generation is cast to a signed type above
    // so that it can be compared with a field that holds this marker.
    EXPECT_EQ(spaces.GetGlyphCacheGeneration(), -1);

    // Nobody tells the blocks about this. Each one finds out by comparing its recorded generation
    // with the cache's when it is asked.
    cache->Clear();
    EXPECT_TRUE(glyphs.IsGlyphCacheStale());
    EXPECT_TRUE(glyphs.NeedsUpdate());
    EXPECT_FALSE(spaces.IsGlyphCacheStale());
    EXPECT_FALSE(Frame(spaces));
    // Taken only for the failure message.
    const std::string before = CounterText(glyphs);
    EXPECT_TRUE(Frame(glyphs));
    // The stale images count as one change, 4 to 5, and the frame brings all three stages up to
    // it.
    EXPECT_EQ(CounterText(glyphs), "5 5 5 5")
        << "from " << before << ": one more change, and the rest caught up";
    EXPECT_EQ(glyphs.GetGlyphCacheGeneration(), static_cast<int32_t>(cache->GetGeneration()));
    EXPECT_FALSE(Frame(glyphs));
}

TEST_F(TextBlock, TheCaretGoesAfterTheLastClusterOfEachNewText)
{
    CTextBlock block;
    Prepare(block, "Hi there");
    block.SetCaretVisible(true);
    // The position is unknown until a layout has produced clusters to count.
    EXPECT_EQ(block.GetCaretPosition(), CTextBlock::kNoPosition);
    ASSERT_EQ(block.UpdateLayout(), LayoutStatus::Complete);
    // A reference into the block, whereas the caret rectangle below is a copy. The copy is what
    // lets the last check compare the old place with the new one after two more layouts.
    const Plinth::Text::LayoutResult& layout = block.GetLayoutResult();
    ASSERT_EQ(layout.clusters.size(), 8u);
    // The position counts clusters, the space included, so 8 is one past the last index, 7.
    EXPECT_EQ(block.GetCaretPosition(), 8u);
    const Plinth::Text::LayoutRect caret = block.GetCaretRect();
    EXPECT_EQ(caret.x, layout.clusters.back().right);
    EXPECT_GT(caret.height, 0);
    EXPECT_EQ(caret.width, 0);

    // A layout for other bounds keeps the caret where it was in the text.
    block.SetBounds(CTextBlock::SBounds{0, 0, 150, 100});
    block.UpdateLayout();
    EXPECT_EQ(block.GetCaretPosition(), 8u);

    block.SetText("Hi", false);
    // Setting the text drops the position at once, since the old count of 8 would lie beyond the
    // two clusters of "Hi".
    EXPECT_EQ(block.GetCaretPosition(), CTextBlock::kNoPosition);
    block.UpdateLayout();
    EXPECT_EQ(block.GetCaretPosition(), 2u);
    EXPECT_EQ(block.GetCaretRect().x, block.GetLayoutResult().clusters.back().right);
    // The text is centred, so both the shorter word and the narrower rectangle, 150 against 200,
    // move its right edge to the left.
    EXPECT_LT(block.GetCaretRect().x, caret.x);
}

TEST_F(TextBlock, CaseAndMarkupShapeTheBuiltText)
{
    CTextBlock block;
    Prepare(block, "{color:red}Mixed{:} Case");
    EXPECT_EQ(block.GetText().GetText(), "Mixed Case") << "the markup is parsed as the text is set";
    EXPECT_EQ(block.GetText().GetMarks().size(), 2u);
    block.UpdateLayout();
    EXPECT_EQ(block.GetBuiltText().GetText(), "Mixed Case");
    block.SetTextCase(Plinth::Text::CaseAttribute::kUpper);
    // The case is applied while the built text is made, so it shows only after an update.
    block.UpdateLayout();
    EXPECT_EQ(block.GetBuiltText().GetText(), "MIXED CASE");
    EXPECT_EQ(block.GetText().GetText(), "Mixed Case") << "the source is kept";
    block.SetTextCase(Plinth::Text::CaseAttribute::kLower);
    block.UpdateLayout();
    EXPECT_EQ(block.GetBuiltText().GetText(), "mixed case");
    block.ClearTextCase();
    block.UpdateLayout();
    EXPECT_EQ(block.GetBuiltText().GetText(), "Mixed Case");

    block.SetText("{color:red}Plain{:}", false);
    EXPECT_EQ(block.GetText().GetText(), "{color:red}Plain{:}");
    // A null text is accepted and gives an empty one.
    block.SetText(nullptr, true);
    EXPECT_EQ(block.GetText().GetText(), "");
}

TEST_F(TextBlock, MeasuringLeavesTheBlockAsItWas)
{
    CTextBlock block;
    Prepare(block, "one two three four five six");
    block.SetHorizontalAlignment(Plinth::Text::kAlignStart);
    block.SetBounds(CTextBlock::SBounds{10, 20, 200, 400});
    ASSERT_TRUE(Frame(block));
    const std::string counters = CounterText(block);
    // Copies, so that they still describe the first layout after the measuring calls.
    const Plinth::Text::LayoutRect laid = block.GetLayoutResult().bounds;
    const size_t items = block.GetLayoutResult().items.size();

    const Plinth::Text::LayoutRect own = block.MeasureAtOwnWidth();
    EXPECT_EQ(own.x, laid.x);
    EXPECT_EQ(own.width, laid.width);
    EXPECT_EQ(own.height, laid.height);
    const Plinth::Text::LayoutRect narrow = block.Measure(60);
    const Plinth::Text::LayoutRect wide = block.Measure(2000);
    EXPECT_GT(narrow.height, own.height) << "a narrower column takes more lines";
    // Less than one more than the old height means no taller, so an equal height passes as well.
    EXPECT_LT(wide.height, own.height + 1);
    EXPECT_GT(wide.width, own.width);
    EXPECT_EQ(CounterText(block), counters);
    EXPECT_EQ(block.GetLayoutResult().items.size(), items);
    EXPECT_TRUE(block.HasGeometry());
    EXPECT_FALSE(block.NeedsUpdate());

    // A changed text is measured as it will be laid out, still without touching the block.
    block.SetText("one", false);
    // Taken after SetText, at "7 6 6 6": four changes from Prepare, two from the setters above and
    // this one. Measuring must leave the three stages behind.
    const std::string changed = CounterText(block);
    EXPECT_LT(block.MeasureAtOwnWidth().width, own.width);
    EXPECT_EQ(CounterText(block), changed);
    EXPECT_TRUE(block.NeedsUpdate());
}

TEST_F(TextBlock, TheCaretIsDrawnInItsColourTimesTheTint)
{
    CTextBlock block;
    // A space takes no glyph image, so the caret bar is all there is to see.
    Prepare(block, " ");
    block.SetHorizontalAlignment(Plinth::Text::kAlignStart);
    block.SetVerticalAlignment(Plinth::Text::kAlignTop);
    block.SetBounds(CTextBlock::SBounds{100, 20, 100, 60});
    block.SetCaretVisible(true);
    block.SetCaretWidth(4);
    block.SetCaretColor(RGBA(255, 128, 0, 255));
    ASSERT_TRUE(Frame(block));
    const Plinth::Text::LayoutRect caret = block.GetCaretRect();
    ASSERT_GT(caret.height, 4);
    // Pixels (y down) to clip space.
    const Plinth::M4 transform =
        Plinth::M4::MakeScalingTranslation(2.0f / kWidth, -2.0f / kHeight, 1.0f, -1.0f, 1.0f, 0.0f);
    // Red is 255 x 255 / 255 = 255, green 128 x 255 / 255 = 128 and blue 0 x 0 = 0.
    block.Draw(transform, RGBA(255, 255, 0, 255));
    const std::vector<uint8_t> screen = Screen();
    const auto pixel = [&](int x, int y) {
        // Four bytes a pixel, row after row, with y counted downwards as in the block's own
        // coordinates. Alpha is left out.
        const uint8_t* p = &screen[(size_t(y) * kWidth + size_t(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The bar is 4 wide and centred, so it covers caret.x - 2 to caret.x + 2: one pixel to either
    // side is inside it, three are outside.
    const int middle = caret.y + caret.height / 2;
    // Halfway across the bar, centred on the caret's x: the caret colour times the tint.
    EXPECT_EQ(pixel(caret.x - 1, middle), (std::vector<int>{255, 128, 0}));
    EXPECT_EQ(pixel(caret.x + 1, middle), (std::vector<int>{255, 128, 0}));
    EXPECT_EQ(pixel(caret.x + 3, middle), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixel(caret.x - 3, middle), (std::vector<int>{0, 0, 0}));
}
}
