/*
 * Checks the text editing behind the on-screen keyboard: typed, deleted and marked text, the
 * selection, and moves between positions. The view is used through static functions whose state
 * outlives a test, so the fixture resets the text before each one and hides the keyboard after it.
 * Two callbacks record what the view reports in global lists, which the tests compare with the
 * calls they made.
 */
#include "Platform/OpenGLView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Platform::OpenGLView;
using Platform::TextDirection;
using Platform::TextRange;

namespace
{
// Each entry is the whole text after a change, not the piece that was typed.
std::vector<std::string> g_Texts;
// 1 for shown and 0 for hidden, in the order reported.
std::vector<int> g_Visibility;

class KeyboardText : public testing::Test
{
protected:
    void SetUp() override
    {
        // Done before the callbacks are installed, so that the lists hold only what the test
        // itself causes.
        OpenGLView::ResetSharedText();
        g_Texts.clear();
        g_Visibility.clear();
        OpenGLView::SetTextCallback([](const char* text) { g_Texts.emplace_back(text); });
        OpenGLView::SetVisibilityCallback([](int shown) { g_Visibility.push_back(shown); });
    }
    void TearDown() override
    {
        // A keyboard left up would make the first ShowOSK of a later test report nothing, as only
        // a change is reported.
        OpenGLView::HideOSK();
        OpenGLView::SetTextCallback(nullptr);
        OpenGLView::SetVisibilityCallback(nullptr);
    }
};
}

TEST_F(KeyboardText, InsertAndDeleteBackwardWorkOnWholeCharacters)
{
    OpenGLView::InsertText("ab\xC3\xA9");       // "abé": the last character has two bytes
    OpenGLView::InsertText("\xF0\x9F\x98\x80"); // an emoji outside the basic plane
    OpenGLView::DeleteBackward();
    OpenGLView::DeleteBackward();
    // Two insertions and two deletions, one report each. The deletions take off the emoji's four
    // bytes and then the two of the accented letter; removing single bytes would leave broken
    // UTF-8.
    ASSERT_EQ(g_Texts.size(), 4u);
    EXPECT_EQ(g_Texts[1], "ab\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(g_Texts[2], "ab\xC3\xA9");
    EXPECT_EQ(g_Texts[3], "ab");
    EXPECT_EQ(OpenGLView::GetSelectedRange().location, 2u);
    EXPECT_TRUE(OpenGLView::GetMarkedRange().IsNone());
}

TEST_F(KeyboardText, DeleteBackwardOnEmptyTextStillReportsIt)
{
    OpenGLView::DeleteBackward();
    ASSERT_EQ(g_Texts.size(), 1u);
    EXPECT_EQ(g_Texts[0], "");
}

TEST_F(KeyboardText, MarkedTextFollowsTheClampedSelection)
{
    // The selection {4, 3} covers "efg", which the marked text replaces. {2, 3} ends before the
    // text does, so it is clamped to {7, 0} and the marked text is appended instead.
    const struct
    {
        TextRange selection;
        const char* result;
    } cases[] = {{{4, 3}, "abcdXY"}, {{2, 3}, "abcdefgXY"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        OpenGLView::ResetSharedText();
        OpenGLView::InsertText("abcdefg");
        OpenGLView::SetSelectedRange(c.selection);
        OpenGLView::SetMarkedText("XY", TextRange{2, 0});
        EXPECT_EQ(OpenGLView::GetText(), c.result);
        const std::string text = c.result;
        // The marked range ends where the text ends in both cases, at 6 and at 9.
        EXPECT_EQ(OpenGLView::GetMarkedRange().location + OpenGLView::GetMarkedRange().length, text.size());
    }
}

TEST_F(KeyboardText, ShorterTextMovesTheSelectionToItsEnd)
{
    OpenGLView::InsertText("abcdefg");
    // Selects the "g", which the three-character text set next no longer has; the selection
    // collapses to {3, 0}.
    OpenGLView::SetSelectedRange(TextRange{6, 1});
    OpenGLView::SetText("abc");
    EXPECT_EQ(OpenGLView::GetSelectedRange().location, 3u);
    EXPECT_EQ(OpenGLView::GetSelectedRange().length, 0u);
}

TEST_F(KeyboardText, ClampIsNotAPlainIntersection)
{
    // A range that stops short of the end collapses to the end: {2, 3} ends at 5 of 7 and gives
    // {7, 0}, where an intersection would keep it. One that reaches the end keeps its start and is
    // cut to fit, so {4, 10} gives {4, 3}.
    const struct
    {
        TextRange in;
        uint64_t length;
        TextRange out;
    } cases[] = {
        {{2, 3}, 7, {7, 0}}, {{4, 3}, 7, {4, 3}}, {{4, 10}, 7, {4, 3}},
        {{9, 1}, 7, {7, 0}}, {{0, 0}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.location);
        const TextRange r = OpenGLView::Clamp(c.in, c.length);
        EXPECT_EQ(r.location, c.out.location);
        EXPECT_EQ(r.length, c.out.length);
    }
}

TEST_F(KeyboardText, PositionsStopAtTheEndsOrClamp)
{
    OpenGLView::InsertText("abcde");
    // The end itself, 5, is a valid position, but one step beyond it gives -1. PositionInDirection
    // stops at 0 or 5 instead, and Up leaves the position alone.
    EXPECT_EQ(OpenGLView::PositionFromPosition(3, 2), 5);
    EXPECT_EQ(OpenGLView::PositionFromPosition(3, 3), -1);
    EXPECT_EQ(OpenGLView::PositionFromPosition(1, -2), -1);
    EXPECT_EQ(OpenGLView::PositionInDirection(3, TextDirection::Right, 9), 5);
    EXPECT_EQ(OpenGLView::PositionInDirection(3, TextDirection::Left, 9), 0);
    EXPECT_EQ(OpenGLView::PositionInDirection(3, TextDirection::Up, 9), 3);
    EXPECT_EQ(OpenGLView::ComparePosition(2, 4), -1);
    EXPECT_EQ(OpenGLView::ComparePosition(4, 4), 0);
}

TEST_F(KeyboardText, ShowingAndHidingTellsTheVisibilityCallbackOnce)
{
    OpenGLView::ShowOSK();
    OpenGLView::ShowOSK();
    EXPECT_TRUE(OpenGLView::IsFirstResponder());
    OpenGLView::HideOSK();
    EXPECT_FALSE(OpenGLView::IsFirstResponder());
    // Three calls but two reports: the second ShowOSK changes nothing.
    EXPECT_EQ(g_Visibility, (std::vector<int>{1, 0}));
}
