// The layout builder fed by hand the way the generator feeds it, with fixed advances and metrics:
// where lines break, how they are aligned and justified, how text flows through containers and where
// it is cut. Geometry is asserted, not pixels.
#include "Plinth/TextView/LayoutBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Plinth::Text;

Plinth::Font::FontMetrics Metrics()
{
    Plinth::Font::FontMetrics metrics;
    metrics.ascender = 20;
    metrics.descender = -4;
    metrics.capTop = 14;
    metrics.capBottom = 0;
    metrics.lineHeight = 24;
    metrics.underlinePosition = -2;
    metrics.underlineThickness = 2;
    return metrics;
}

constexpr uint32_t kLetter = 10;
constexpr uint32_t kSpace = 5;

// Feeds a text written as: a letter (kLetter wide) or a space (kSpace wide) per cluster, "|" for a
// break opportunity before the next cluster, "\n" for a line feed (an empty cluster and a mandatory
// break after it). The end of the text is a break opportunity and closes the final empty cluster.
// False when the builder cut the text.
bool Feed(LayoutBuilder& builder, const std::string& text)
{
    for (const char c : text) {
        if (c == '|') {
            if (!builder.BreakAllowed())
                return false;
            continue;
        }
        if (c == '\n') {
            builder.CloseCluster();
            if (!builder.BreakMandatory())
                return false;
            continue;
        }
        if (c == ' ')
            builder.AddSpace(kSpace);
        else
            builder.AddGlyph(kLetter, 0, kLayerFill, 1, false, 0, 0, 1.0f);
        builder.CloseCluster();
    }
    if (!builder.BreakAllowed())
        return false;
    builder.CloseCluster();
    return true;
}

struct Laid
{
    bool complete;
    LayoutResult result;
};

Laid Lay(const std::string& text, LayoutSettings settings, IContainer& container)
{
    LayoutBuilder builder(settings);
    builder.AddContainer(&container, 0, 0);
    builder.PushFontRun(Metrics());
    const bool complete = Feed(builder, text);
    return Laid{complete, builder.Finish()};
}

// "x-right" of every cluster, lines separated by " / ".
std::string Clusters(const LayoutResult& result)
{
    std::string out;
    for (size_t line = 0; line < result.lines.size(); ++line) {
        const uint32_t end = line + 1 < result.lines.size() ? result.lines[line + 1].firstCluster
                                                            : static_cast<uint32_t>(result.clusters.size());
        if (line > 0)
            out += " /";
        for (uint32_t c = result.lines[line].firstCluster; c < end; ++c)
            out +=
                " " + std::to_string(result.clusters[c].x) + "-" + std::to_string(result.clusters[c].right);
    }
    return out;
}

TEST(LayoutBuilder, LinesBreakAtTheLastOpportunityThatFits)
{
    RectContainer box(30, 100);
    const Laid start = Lay("ab |cd", LayoutSettings{}, box);
    EXPECT_TRUE(start.complete);
    EXPECT_EQ(Clusters(start.result), " 0-10 10-20 20-25 / 0-10 10-20");
    ASSERT_EQ(start.result.lines.size(), 2u);
    EXPECT_EQ(start.result.lines[1].firstCluster, 3u);
    EXPECT_EQ(start.result.lines[0].visibleRight, 20);
    EXPECT_EQ(start.result.lines[0].right, 25);
    EXPECT_EQ(start.result.lines[0].baseline, 20);
    EXPECT_EQ(start.result.lines[0].bottom, 24);
    EXPECT_EQ(start.result.lines[1].baseline, 44);
    EXPECT_EQ(start.result.lines[1].bottom, 48);
    EXPECT_EQ(start.result.bounds.width, 25);
    EXPECT_EQ(start.result.bounds.height, 48);

    // Aligned to the end, the space left over at the end of the first line is held at the right edge.
    LayoutSettings end;
    end.horizontalAlignment = kAlignEnd;
    const Laid ended = Lay("ab |cd", end, box);
    EXPECT_EQ(Clusters(ended.result), " 10-20 20-30 30-30 / 10-20 20-30");
    EXPECT_EQ(ended.result.lines[1].originX, 10);

    LayoutSettings centre;
    centre.horizontalAlignment = kAlignCentre;
    EXPECT_EQ(Clusters(Lay("ab |cd", centre, box).result), " 5-15 15-25 25-30 / 5-15 15-25");
}

TEST(LayoutBuilder, AWordLongerThanTheLineIsCutWhenWrappingAndEndsTheTextOtherwise)
{
    LayoutSettings wrap;
    wrap.wrap = true;
    RectContainer wide(35, 100);
    EXPECT_EQ(Clusters(Lay("abcdef", wrap, wide).result), " 0-10 10-20 20-30 / 0-10 10-20 20-30");
    // A cluster ending exactly at the edge reaches it, so the cut falls before it.
    RectContainer exact(30, 100);
    EXPECT_EQ(Clusters(Lay("abcdef", wrap, exact).result), " 0-10 10-20 / 0-10 10-20 / 0-10 10-20");
    // Lines cut inside a word are not justified.
    wrap.horizontalAlignment = kAlignJustify;
    EXPECT_EQ(Clusters(Lay("a bcdef", wrap, wide).result), " 0-10 10-15 15-25 / 0-10 10-20 20-30 / 0-10");

    const Laid cut = Lay("abcdef", LayoutSettings{}, wide);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(Clusters(cut.result), " 0-10 10-20 20-30");
    EXPECT_EQ(cut.result.items.size(), 3u);
}

TEST(LayoutBuilder, JustifiedLinesSpreadTheFreeRoomOverTheirSpaces)
{
    LayoutSettings settings;
    settings.horizontalAlignment = kAlignJustify;
    RectContainer box(65, 100);
    // The first line holds 55 pixels of text: 10 over three spaces of 5, as 3, 3 and 4. The last line
    // of the paragraph is not justified; the trailing space stays at the edge.
    const Laid laid = Lay("a |b |c |d |e", settings, box);
    EXPECT_EQ(Clusters(laid.result), " 0-10 10-18 18-28 28-36 36-46 46-55 55-65 65-65 / 0-10");
    EXPECT_EQ(laid.result.lines[0].visibleRight, 65);
}

TEST(LayoutBuilder, FixedCellsRoundClustersUpAndGiveSpacesNoShareOfTheFreeRoom)
{
    LayoutSettings settings;
    settings.cellWidth = 10;
    settings.horizontalAlignment = kAlignJustify;
    LayoutBuilder builder(settings);
    RectContainer box(45, 100);
    builder.AddContainer(&box, 0, 0);
    builder.PushFontRun(Metrics());
    builder.AddGlyph(7, 0, kLayerFill, 1, false, 0, 0, 1.0f);
    builder.CloseCluster();
    builder.AddSpace(3);
    builder.CloseCluster();
    ASSERT_TRUE(builder.BreakAllowed());
    builder.AddGlyph(13, 0, kLayerFill, 1, false, 0, 0, 1.0f);
    builder.CloseCluster();
    builder.AddSpace(3);
    builder.CloseCluster();
    ASSERT_TRUE(builder.BreakAllowed());
    builder.AddGlyph(7, 0, kLayerFill, 1, false, 0, 0, 1.0f);
    builder.CloseCluster();
    ASSERT_TRUE(builder.BreakAllowed());
    builder.CloseCluster();
    EXPECT_EQ(Clusters(builder.Finish()), " 0-10 10-20 20-40 40-45 / 0-10");
}

TEST(LayoutBuilder, ACombiningMarkStandsAfterItsBaseInsideOneCluster)
{
    LayoutBuilder builder(LayoutSettings{});
    UnlimitedHeightContainer column(100);
    builder.AddContainer(&column, 0, 0);
    builder.PushFontRun(Metrics());
    builder.AddGlyph(9, 0, kLayerFill, 1, false, 0, 0, 1.0f);
    builder.AddGlyph(4, 1, kLayerFill, 1, true, 0, 0, 1.0f);
    // Offsets of a shadow add to the mark's place.
    builder.AddGlyph(4, 2, kLayerShadow, 1, true, 2, 3, 1.0f);
    builder.CloseCluster();
    ASSERT_TRUE(builder.BreakAllowed());
    builder.CloseCluster();
    const LayoutResult result = builder.Finish();
    ASSERT_EQ(result.items.size(), 3u);
    EXPECT_EQ(result.items[1].offsetX, 9);
    EXPECT_EQ(result.items[2].offsetX, 11);
    EXPECT_EQ(result.items[2].offsetY, 3);
    ASSERT_EQ(result.clusters.size(), 1u);
    EXPECT_EQ(result.clusters[0].right - result.clusters[0].x, 9);
    EXPECT_EQ(result.generation, 1);
}

TEST(LayoutBuilder, LetterSpacingFollowsClustersOntoTheirNewLine)
{
    LayoutSettings settings;
    settings.letterSpacing = 2;
    RectContainer box(40, 100);
    // c and d move to the second line; e, laid out after the move, keeps its spacing from d.
    EXPECT_EQ(Clusters(Lay("ab |cd|e", settings, box).result), " 0-10 12-22 24-29 / 0-10 12-22 24-34");
}

TEST(LayoutBuilder, TextThatOverflowsItsBoxIsCutAtTheFirstLineThatDoesNotFit)
{
    RectContainer box(100, 50);
    const Laid laid = Lay("a\nb\nc", LayoutSettings{}, box);
    EXPECT_FALSE(laid.complete);
    ASSERT_EQ(laid.result.lines.size(), 2u);
    ASSERT_EQ(laid.result.areas.size(), 1u);
    EXPECT_EQ(laid.result.areas[0].bottom, 48);
    EXPECT_EQ(laid.result.bounds.height, 48);

    RectContainer low(100, 10);
    const Laid none = Lay("a", LayoutSettings{}, low);
    EXPECT_FALSE(none.complete);
    EXPECT_TRUE(none.result.lines.empty());
    EXPECT_TRUE(none.result.areas.empty());
    EXPECT_EQ(none.result.bounds.width, 0);
    EXPECT_EQ(none.result.bounds.height, 0);
    const LayoutRect caret = none.result.GetCaretRect(1);
    EXPECT_EQ(caret.height, 0);
}

TEST(LayoutBuilder, VerticalAlignmentCentresOnTheCapitals)
{
    LayoutSettings settings;
    settings.verticalAlignment = kAlignMiddle;
    RectContainer box(100, 100);
    const LayoutResult result = Lay("a", settings, box).result;
    // (76 free + 4 below the capitals - 6 above them) / 2.
    ASSERT_EQ(result.areas.size(), 1u);
    EXPECT_EQ(result.areas[0].top, 37);
    EXPECT_EQ(result.lines[0].baseline, 57);
    EXPECT_EQ(result.lines[0].bottom, 61);

    settings.verticalAlignment = kAlignBottom;
    EXPECT_EQ(Lay("a", settings, box).result.lines[0].bottom, 100);

    // A column has no room to align in.
    settings.verticalAlignment = kAlignMiddle;
    UnlimitedHeightContainer column(100);
    const LayoutResult open = Lay("a", settings, column).result;
    EXPECT_EQ(open.areas[0].top, 0);
    EXPECT_EQ(open.lines[0].bottom, 24);
}

TEST(LayoutBuilder, LineHeightAndSpacingMoveTheBaselines)
{
    RectContainer box(100, 200);
    struct Case
    {
        int32_t heightMode;
        float height;
        int32_t spacingMode;
        float spacing;
        int32_t baseline0;
        int32_t baseline1;
    };
    const Case cases[] = {
        {kLengthNone, 0, kLengthNone, 0, 20, 44},
        // Half of the missing 12 pixels above the text.
        {kLengthFactor, 0.5f, kLengthNone, 0, 14, 26},
        {kLengthFactor, 2.0f, kLengthNone, 0, 32, 80},
        {kLengthPixels, 30, kLengthNone, 0, 23, 53},
        {kLengthNone, 0, kLengthFactor, 0.5f, 20, 56},
        {kLengthNone, 0, kLengthPixels, 6, 20, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseline1);
        LayoutSettings settings;
        settings.lineHeightMode = c.heightMode;
        settings.lineHeight = c.height;
        settings.lineSpacingMode = c.spacingMode;
        settings.lineSpacing = c.spacing;
        const LayoutResult result = Lay("a\nb", settings, box).result;
        ASSERT_EQ(result.lines.size(), 2u);
        EXPECT_EQ(result.lines[0].baseline, c.baseline0);
        EXPECT_EQ(result.lines[1].baseline, c.baseline1);
    }
}

TEST(LayoutBuilder, AFullContainerPassesTheTextOnToTheNext)
{
    LayoutSettings settings;
    RectContainer first(100, 30);
    RectContainer second(100, 100);
    LayoutBuilder builder(settings);
    builder.AddContainer(&first, 0, 0);
    builder.AddContainer(&second, 200, 10);
    builder.PushFontRun(Metrics());
    ASSERT_TRUE(Feed(builder, "a\nb\nc"));
    const LayoutResult result = builder.Finish();
    ASSERT_EQ(result.areas.size(), 2u);
    ASSERT_EQ(result.lines.size(), 3u);
    EXPECT_EQ(result.areas[1].firstLine, 1u);
    EXPECT_EQ(result.areas[1].top, 10);
    EXPECT_EQ(result.lines[1].originX, 200);
    EXPECT_EQ(result.clusters[result.lines[1].firstCluster].x, 200);
    EXPECT_EQ(result.lines[1].bottom, 34);
    EXPECT_EQ(result.lines[2].bottom, 58);
    EXPECT_EQ(result.bounds.x, 0);
    EXPECT_EQ(result.bounds.width, 210);
    EXPECT_EQ(result.bounds.height, 58);
    EXPECT_EQ(result.FindLine(result.lines[2].firstCluster), 2u);
    EXPECT_EQ(result.FindLine(0), 0u);

    // A column keeps everything.
    UnlimitedHeightContainer column(100);
    LayoutBuilder open(settings);
    open.AddContainer(&column, 0, 0);
    open.AddContainer(&second, 200, 10);
    open.PushFontRun(Metrics());
    ASSERT_TRUE(Feed(open, "a\nb\nc\nd\ne"));
    EXPECT_EQ(open.Finish().areas.size(), 1u);
}

// Regression: a cluster wider than its whole line, with wrapping on, opened empty lines without end
// where the lines never run out of room.
TEST(LayoutBuilder, AClusterWiderThanTheLineEndsTheLayoutInAnyContainer)
{
    LayoutSettings settings;
    settings.wrap = true;
    UnlimitedHeightContainer column(5);
    const Laid open = Lay("abc |d", settings, column);
    EXPECT_TRUE(open.complete);
    // Spaces after the cluster stay with it.
    EXPECT_EQ(Clusters(open.result), " 0-10 / 0-10 / 0-10 5-5 / 0-10");

    // Lines of no height never run out of room either.
    settings.lineHeightMode = kLengthPixels;
    settings.lineHeight = 0;
    RectContainer flat(5, 100);
    const Laid zero = Lay("ab", settings, flat);
    EXPECT_TRUE(zero.complete);
    EXPECT_EQ(Clusters(zero.result), " 0-10 / 0-10");

    // A box runs out of room: its empty lines end where its height does.
    settings.lineHeightMode = kLengthNone;
    RectContainer box(5, 50);
    const Laid boxed = Lay("ab", settings, box);
    EXPECT_FALSE(boxed.complete);
    EXPECT_EQ(boxed.result.lines.size(), 2u);
    EXPECT_TRUE(boxed.result.items.empty());
}

TEST(LayoutBuilder, UnderlineRunsFollowTheFontRunsWhileTheFlagIsSet)
{
    LayoutBuilder builder(LayoutSettings{});
    UnlimitedHeightContainer column(1000);
    builder.AddContainer(&column, 0, 0);
    const auto underline = [&builder](bool on) {
        if (on) {
            builder.PushSettings();
            builder.GetSettings().underline = true;
        } else {
            builder.PopSettings();
        }
        builder.PushFontRun(Metrics());
    };
    const auto glyph = [&builder]() {
        builder.AddGlyph(kLetter, 0, kLayerFill, 1, false, 0, 0, 1.0f);
        builder.CloseCluster();
    };
    builder.PushFontRun(Metrics());
    // Opened and closed with no cluster between: no run.
    underline(true);
    underline(false);
    glyph();
    underline(true);
    glyph();
    glyph();
    underline(false);
    // Underlined again right after: the run goes on.
    underline(true);
    glyph();
    underline(false);
    glyph();
    ASSERT_TRUE(builder.BreakAllowed());
    builder.CloseCluster();
    const LayoutResult result = builder.Finish();
    ASSERT_EQ(result.underlineRuns.size(), 1u);
    const UnderlineRun& run = result.underlineRuns[0];
    EXPECT_EQ(run.firstCluster, 1);
    EXPECT_EQ(run.lastCluster, 3);
    EXPECT_EQ(run.top, -1);
    EXPECT_EQ(run.bottom, -3);
}

TEST(LayoutBuilder, CaretRectanglesFollowTheClusters)
{
    RectContainer box(30, 100);
    const LayoutResult result = Lay("ab |cd", LayoutSettings{}, box).result;
    const LayoutRect first = result.GetCaretRect(0);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(first.height, 24);
    const LayoutRect afterB = result.GetCaretRect(2);
    EXPECT_EQ(afterB.x, 20);
    EXPECT_EQ(afterB.width, 0);
    const LayoutRect afterD = result.GetCaretRect(5);
    EXPECT_EQ(afterD.x, 20);
    EXPECT_EQ(afterD.y, 24);
    EXPECT_EQ(afterD.height, 24);
    const LayoutRect c = result.GetClusterRect(3);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.width, 10);
    EXPECT_EQ(result.FindLine(4), 1u);
}
}

// Regression: a cluster reaching the end of the coordinate range, in a container placed off the
// origin, overflowed while its line was moved to the container's offset.
TEST(LayoutBuilder, AClusterAtTheEndOfTheRangeStaysThereWhenItsLineIsMoved)
{
    LayoutBuilder builder(LayoutSettings{});
    RectContainer box(kUnlimitedSpan, 100);
    builder.AddContainer(&box, 92, 0);
    builder.PushFontRun(Metrics());
    builder.AddGlyph(kUnlimitedSpan, 0, kLayerFill, 1, false, 0, 0, 1.0f);
    builder.CloseCluster();
    builder.BreakAllowed();
    builder.CloseCluster();
    const LayoutResult result = builder.Finish();
    ASSERT_FALSE(result.clusters.empty());
    EXPECT_EQ(result.clusters[0].x, 92);
    EXPECT_EQ(result.clusters[0].right, kUnlimitedSpan);
}
