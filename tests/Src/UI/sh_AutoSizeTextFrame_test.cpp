// The auto-sizing text frame over a nine-part frame built in code, with the system volume's main font on
// a 640 x 360 screen (180 pixels a layout unit): the rectangle the text grows to, where each part ends up,
// the parts it leaves alone, the capped growth and its one crash report, and the layouts it cannot fit.
#include "Src/UI/sh_AutoSizeTextFrame.h"

#include "Framework/Layout/TextObjectFixture.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Sdk/Firebase/Firebase.h"
#include "support/JsonLines.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Orvane::CTextBlock;
using Orvane::Layout::CDummyObject;
using Orvane::Layout::CGenericProperty;
using Orvane::Layout::CLayout2D;
using Orvane::Layout::CPlainText;
using Orvane::Layout::CStringProperty;
using Orvane::Layout::CTextObject;
using Orvane::Layout::IObject;
using Skyhaul::AutoSizeTextFrame;

// The screen is 360 pixels high, so it spans two layout units. A text box of 1.0 x 0.25 units
// therefore becomes 180 x 45 pixels. Text block bounds are in pixels while part sizes and offsets
// are in units, so every comparison between them divides by this.
constexpr float kAutoSizePixelsPerUnit = 180.0f;
// Tells AddPart to add no position property at all. It can't be -1, because -1 is a real position
// that a part may state, and it must differ from the out-of-range positions under test (-2, 8 and
// 9).
constexpr int kAutoSizeNoPosition = -100;
// Every frame part starts here, so that an axis the fit leaves alone shows.
constexpr Vector2 kAutoSizeStartOffset{0.3f, -0.2f};
// The first part of each group gives the group's thickness; they differ so that a mixed-up group shows.
constexpr float kAutoSizeTopHeight = 0.08f;
constexpr float kAutoSizeBottomHeight = 0.12f;
constexpr float kAutoSizeLeftWidth = 0.06f;
constexpr float kAutoSizeRightWidth = 0.1f;
// Must overflow a 180 x 45 pixel box at the default font, yet consist of words short enough to
// wrap within 180 pixels. The tests rely on both: the first forces growth, the second lets growth
// in height alone succeed.
constexpr const char* kAutoSizeLongText =
    "Deliver the three parcels to the harbour before the storm, then fly back to refuel at the tower";

// A part's place: -1 the centre, 0 the top, clockwise to 7 the top-left.
struct AutoSizePlace
{
    int position;
    int row;    // -1 top, 0 middle, 1 bottom
    int column; // -1 left, 0 middle, 1 right
};
// The order matters: AddFrame fills m_Parts from this table, so m_Parts[i] is described by entry
// i, and ExpectFramed pairs the two by index. The centre comes first, which the last test uses to
// pick its sample part.
constexpr AutoSizePlace kAutoSizePlaces[] = {
    {-1, 0, 0}, {0, -1, 0}, {1, -1, 1}, {2, 0, 1}, {3, 1, 1}, {4, 1, 0}, {5, 1, -1}, {6, 0, -1}, {7, -1, -1},
};

// A test adds parts and a text to m_Layout, binds a frame to it, fits, and compares the result
// with geometry worked out here. Tests that loop over cases replace m_Layout for each case and,
// where they use m_Parts, clear it first, since its pointers refer to the previous layout.
class AutoSizeTextFrameTest : public TextObjectTest::TextScreen<640, 360>
{
protected:
    void SetUp() override
    {
        // The base must be set up first, because the layout below is built on its context.
        TextScreen::SetUp();
        firebase::Reset();
        firebase::SetJournalPath(m_Journal);
        m_Layout = std::make_unique<CLayout2D>(m_Context.get());
    }
    void TearDown() override
    {
        // The layout goes before the base is torn down, since it and its objects were built with
        // the base's context.
        m_Layout.reset();
        firebase::Reset();
        TextScreen::TearDown();
    }

    // The size a part starts with. Row and column run from -1 to 1 and are shifted by one to index
    // the arrays: position 1 (row -1, column 1) gets 0.1 x 0.08, and the centre gets 0.5 x 0.25.
    static Vector2 PlaceSize(const AutoSizePlace& place)
    {
        const float widths[] = {kAutoSizeLeftWidth, 0.5f, kAutoSizeRightWidth};
        const float heights[] = {kAutoSizeTopHeight, 0.25f, kAutoSizeBottomHeight};
        return Vector2{widths[place.column + 1], heights[place.row + 1]};
    }

    // Creates a dummy object unless the caller passes a part of another kind, such as a scene. A
    // null id leaves out the id property, and kAutoSizeNoPosition leaves out the position. The
    // fixture doesn't delete the part, so use the returned pointer only while m_Layout holds it.
    IObject* AddPart(const char* name, const char* id, int position, const Vector2& size = {0.2f, 0.2f},
                     IObject* part = nullptr)
    {
        if (!part)
            part = new CDummyObject(m_Context.get());
        part->SetName(name);
        if (id)
            part->GetProperties()->Add(new CStringProperty("UI_ObjectID", id));
        if (position != kAutoSizeNoPosition)
            part->GetProperties()->Add(new CGenericProperty<int>("AdditionalIntProperty", position));
        m_Layout->AddObject(part, false);
        part->SetSize(size);
        part->SetOffset(kAutoSizeStartOffset);
        // Brings the local position in line with the offset just set; setting an offset alone does
        // not move the part, which the last test uses to detect a refresh.
        part->Refresh();
        return part;
    }

    // Word wrapping on, as a frame's text has it; the reference scale is the text box in layout units.
    CTextObject* AddText(const char* text, const Vector2& box = {1.0f, 0.25f},
                         Orvane::CResourceFont* font = nullptr)
    {
        auto* object = new CTextObject(m_Context.get());
        object->SetName("Text");
        object->GetProperties()->Add(new CStringProperty("UI_ObjectID", "Text"));
        // The cast is to a reference, so a property of another type throws and fails the test
        // instead of leaving wrapping off unnoticed.
        dynamic_cast<CGenericProperty<bool>&>(*object->FindProperty("WrapWords")).SetEffectiveValue(true);
        object->SetScale(box);
        // A null font means the fixture's main font here, so a test that wants a text without a
        // font has to call SetFont(nullptr) afterwards.
        object->SetFont(font ? font : m_Font);
        object->SetTextSource(new CPlainText(text));
        m_Layout->AddObject(object, false);
        object->Refresh();
        return object;
    }

    // The nine parts of kAutoSizePlaces, in that order; the centre has no position property.
    void AddFrame()
    {
        // Appends to m_Parts without clearing it, so a second frame in the same test needs
        // m_Parts.clear() first or the indices no longer match kAutoSizePlaces.
        for (const AutoSizePlace& place : kAutoSizePlaces) {
            const std::string name = "Part" + std::to_string(place.position);
            m_Parts.push_back(AddPart(name.c_str(), "Frame",
                                      place.position == -1 ? kAutoSizeNoPosition : place.position,
                                      PlaceSize(place)));
        }
    }

    // Each of the nine parts hugs a text area of (width, height); without columns only the rows moved.
    void ExpectFramed(float width, float height, bool columns) const
    {
        for (size_t i = 0; i < m_Parts.size(); ++i) {
            const AutoSizePlace& place = kAutoSizePlaces[i];
            SCOPED_TRACE("position " + std::to_string(place.position));
            const IObject& part = *m_Parts[i];
            Vector2 size = PlaceSize(place);
            Vector2 offset = kAutoSizeStartOffset;
            // The middle row stretches to the text height and keeps its y offset; the outer rows
            // keep their thickness and move. A part's offset is its centre, so it lies half the
            // text plus half its own thickness away. For a height of 0.25 the top row sits at
            // (0.25 + 0.08) / 2 = 0.165 and the bottom row at -(0.25 + 0.12) / 2 = -0.185.
            if (place.row == 0)
                size.y = height;
            else
                offset.y = place.row < 0 ? (height + kAutoSizeTopHeight) * 0.5f
                                         : -(height + kAutoSizeBottomHeight) * 0.5f;
            // The same rule sideways: for a width of 1.0 the left column sits at -0.53 and the
            // right one at 0.55. Without columns, the starting width and the x offset of 0.3 must
            // survive.
            if (columns) {
                if (place.column == 0)
                    size.x = width;
                else
                    offset.x = place.column < 0 ? -(width + kAutoSizeLeftWidth) * 0.5f
                                                : (width + kAutoSizeRightWidth) * 0.5f;
            }
            // The tolerance of 1e-4 units is about 0.02 pixels, so a part that is off by a whole
            // pixel fails.
            EXPECT_NEAR(part.GetSize()->x, size.x, 1e-4f);
            EXPECT_NEAR(part.GetSize()->y, size.y, 1e-4f);
            EXPECT_NEAR(part.GetOffset().x, offset.x, 1e-4f);
            EXPECT_NEAR(part.GetOffset().y, offset.y, 1e-4f);
        }
    }

    static CTextBlock::SBounds Bounds(const AutoSizeTextFrame& frame)
    {
        // The bounds are in pixels. The frame must have been bound to a layout with a text, or
        // textObject is null here.
        return frame.textObject->GetTextBlock()->GetBounds();
    }

    // Reads back only the error reports from the Firebase journal; other calls in it are left out.
    // Tests that count reports per case reset Firebase and set the path again before each one.
    std::vector<nlohmann::json> Reports() const
    {
        return TestSupport::ReadJournalCalls(m_Journal, {"CrashReports.RecordError"});
    }

    // Must stay declared before m_Journal, whose initializer uses its path: members are
    // initialized in declaration order.
    TestSupport::TempDir m_Dir;
    const std::string m_Journal = m_Dir.Path() + "journal.jsonl";
    std::unique_ptr<CLayout2D> m_Layout;
    // Plain pointers into m_Layout, filled by AddFrame alone; parts added directly through AddPart
    // are not in here.
    std::vector<IObject*> m_Parts;
};

// A corner belongs to both a row and a column, while the centre belongs to the middle row and the
// middle column. The vectors are compared in order, so each group must also list its parts in the
// order they were added to the layout.
TEST_F(AutoSizeTextFrameTest, BindingFillsTheRowsAndColumnsByPosition)
{
    AddFrame();
    CTextObject* text = AddText("Hello");
    AutoSizeTextFrame frame;
    frame.Bind(m_Layout.get());
    EXPECT_EQ(frame.textObject, text);
    EXPECT_EQ(frame.refreshTarget, static_cast<IObject*>(m_Layout->GetRoot()));
    const auto parts = [this](std::initializer_list<int> indices) {
        std::vector<IObject*> out;
        for (int index : indices)
            out.push_back(m_Parts[static_cast<size_t>(index)]);
        return out;
    };
    // m_Parts[i] is at position i - 1.
    EXPECT_EQ(frame.topRow, parts({1, 2, 8}));
    EXPECT_EQ(frame.middleRow, parts({0, 3, 7}));
    EXPECT_EQ(frame.bottomRow, parts({4, 5, 6}));
    EXPECT_EQ(frame.leftColumn, parts({6, 7, 8}));
    EXPECT_EQ(frame.middleColumn, parts({0, 1, 5}));
    EXPECT_EQ(frame.rightColumn, parts({2, 3, 4}));
    const CTextBlock::SBounds box = Bounds(frame);
    EXPECT_EQ(frame.initialTextRect.width, box.width);
    EXPECT_EQ(frame.initialTextRect.height, box.height);
    // A box of 1.0 x 0.25 units at 180 pixels a unit.
    EXPECT_EQ(frame.initialTextRect.width, 180.0f);
    EXPECT_EQ(frame.initialTextRect.height, 45.0f);
}

// The fit has to start from the rectangle stored at binding, not from the current bounds. Starting
// from the latter, a short text would keep the larger frame left behind by the long one.
TEST_F(AutoSizeTextFrameTest, AFittingTextKeepsTheBoundRectangleEvenAfterALongerOne)
{
    AddFrame();
    AddText(kAutoSizeLongText);
    AutoSizeTextFrame frame;
    frame.Bind(m_Layout.get());
    const AutoSizeTextFrame::TextRect bound = frame.initialTextRect;
    frame.Fit(AutoSizeTextFrame::ConstAspect);
    // Without real growth in the first fit, the checks below would hold even if nothing were ever
    // restored.
    ASSERT_GT(Bounds(frame).width, bound.width);

    frame.SetText("Hello");
    frame.Fit(AutoSizeTextFrame::ConstAspect);
    const CTextBlock::SBounds box = Bounds(frame);
    // Exact comparison is intended: with zero steps the bound values come back unchanged, with no
    // arithmetic to round.
    EXPECT_EQ(box.x, bound.x);
    EXPECT_EQ(box.y, bound.y);
    EXPECT_EQ(box.width, bound.width);
    EXPECT_EQ(box.height, bound.height);
    ExpectFramed(bound.width / kAutoSizePixelsPerUnit, bound.height / kAutoSizePixelsPerUnit, true);
    const Plinth::V2 area = frame.GetTextAreaSize();
    EXPECT_NEAR(area.x, 1.0f, 1e-4f);
    EXPECT_NEAR(area.y, 0.25f, 1e-4f);
    EXPECT_TRUE(Reports().empty());
}

// Both modes grow by whole steps of a tenth of the bound size, as few as make the text fit, centred;
// ConstWidth keeps the width and leaves the columns where they were.
TEST_F(AutoSizeTextFrameTest, ALongTextGrowsByTheFewestStepsThatFit)
{
    const struct
    {
        int32_t mode;
        bool growsWidth;
    } cases[] = {{AutoSizeTextFrame::ConstAspect, true}, {AutoSizeTextFrame::ConstWidth, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        m_Parts.clear();
        m_Layout = std::make_unique<CLayout2D>(m_Context.get());
        AddFrame();
        AddText(kAutoSizeLongText);
        AutoSizeTextFrame frame;
        frame.Bind(m_Layout.get());
        const AutoSizeTextFrame::TextRect r0 = frame.initialTextRect;
        frame.Fit(c.mode);

        CTextBlock& block = *frame.textObject->GetTextBlock();
        const CTextBlock::SBounds box = block.GetBounds();
        // Recovers the step count from the height. The fit truncates to whole pixels, so the ratio
        // is slightly low and needs rounding: one step on 45 pixels gives 49.5, cut to 49, and (49
        // / 45 - 1) * 10 = 0.89 rounds to 1.
        const float steps = std::round((box.height / r0.height - 1.0f) * 10.0f);
        ASSERT_GE(steps, 1.0f);
        EXPECT_EQ(box.height, std::trunc(r0.height + steps * 0.1f * r0.height));
        // The origin moves back by half of what the size gains, 0.05 against 0.1 a step, which
        // keeps the rectangle centred where it was bound.
        EXPECT_EQ(box.y, std::trunc(r0.y - steps * 0.05f * r0.height));
        EXPECT_EQ(box.width, c.growsWidth ? std::trunc(r0.width + steps * 0.1f * r0.width) : r0.width);
        EXPECT_EQ(box.x, c.growsWidth ? std::trunc(r0.x - steps * 0.05f * r0.width) : r0.x);
        EXPECT_EQ(block.UpdateLayout(), Plinth::Text::LayoutStatus::Complete);
        ExpectFramed(box.width / kAutoSizePixelsPerUnit, box.height / kAutoSizePixelsPerUnit, c.growsWidth);

        // One step fewer does not hold the text.
        const float fewer = steps - 1.0f;
        // Overwrites the fitted bounds, so this has to follow the checks on them. If one step was
        // enough, fewer is 0 and this is the bound rectangle itself, which must then be too small.
        block.SetBounds(CTextBlock::SBounds{c.growsWidth ? r0.x - fewer * 0.05f * r0.width : r0.x,
                                            r0.y - fewer * 0.05f * r0.height,
                                            c.growsWidth ? r0.width + fewer * 0.1f * r0.width : r0.width,
                                            r0.height + fewer * 0.1f * r0.height});
        EXPECT_NE(block.UpdateLayout(), Plinth::Text::LayoutStatus::Complete);
        EXPECT_TRUE(Reports().empty());
    }
}

// The long text makes the frame grow, so a part wrongly taken into a group would show a changed
// size or offset.
TEST_F(AutoSizeTextFrameTest, OnlyFramePartsAtKnownPositionsAreSizedAndMoved)
{
    AddFrame();
    CTextObject* text = AddText(kAutoSizeLongText);
    const Vector2 start{0.2f, 0.2f};
    // Never touched: positions outside -1 .. 7, other ids, no id, and nested scenes even with a frame id.
    const struct
    {
        const char* name;
        const char* id;
        int position;
        bool scene;
    } untouched[] = {
        {"Eight", "Frame", 8, false},     {"Nine", "FastForward", 9, false}, {"Below", "Frame", -2, false},
        {"Button", "Button", 0, false},   {"NoId", nullptr, -1, false},      {"Lowercase", "frame", 0, false},
        {"SceneFrame", "Frame", 0, true}, {"SceneText", "Text", -1, true},
    };
    // Filled in the order of untouched, so the loop below can name a failing object by the same
    // index.
    std::vector<IObject*> objects;
    for (const auto& u : untouched)
        objects.push_back(AddPart(u.name, u.id, u.position, start,
                                  u.scene ? new Orvane::Layout::CSceneObject(m_Context.get()) : nullptr));
    // The second part with this id: "Nine" was added earlier with position 9, yet the binding must
    // end up with this one.
    IObject* fastForward = AddPart("Skip", "FastForward", kAutoSizeNoPosition, start);

    AutoSizeTextFrame frame;
    frame.Bind(m_Layout.get());
    EXPECT_EQ(frame.fastForward, fastForward);
    frame.Fit(AutoSizeTextFrame::ConstAspect);

    const CTextBlock::SBounds box = Bounds(frame);
    ExpectFramed(box.width / kAutoSizePixelsPerUnit, box.height / kAutoSizePixelsPerUnit, true);
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(untouched[i].name);
        EXPECT_NEAR(objects[i]->GetSize()->x, start.x, 1e-5f);
        EXPECT_NEAR(objects[i]->GetSize()->y, start.y, 1e-5f);
        EXPECT_NEAR(objects[i]->GetOffset().x, kAutoSizeStartOffset.x, 1e-5f);
        EXPECT_NEAR(objects[i]->GetOffset().y, kAutoSizeStartOffset.y, 1e-5f);
    }
    // A fast-forward part without a position is a second centre.
    EXPECT_NEAR(fastForward->GetSize()->x, box.width / kAutoSizePixelsPerUnit, 1e-4f);
    EXPECT_NEAR(fastForward->GetSize()->y, box.height / kAutoSizePixelsPerUnit, 1e-4f);
    // "SceneText" carries the text's id and was added after it, but must not take its place.
    EXPECT_EQ(frame.textObject, text);
}

// Percent signs must reach the screen unchanged, so the text can't be treated as a format string.
// Whatever source the object had before, SetText must leave it with a plain one.
TEST_F(AutoSizeTextFrameTest, TheTextIsShownAsItStands)
{
    const struct
    {
        const char* name;
        Orvane::Layout::ITextSource* source;
        const char* text;
        const char* shown;
    } cases[] = {
        {"plain source updated", new CPlainText("Old"), "100% done, %s %d %n", "100% done, %s %d %n"},
        {"phrase source replaced", new Orvane::Layout::CPhraseText(), "50%", "50%"},
        {"no source", nullptr, "%%", "%%"},
        {"null text", new CPlainText("Old"), nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Layout = std::make_unique<CLayout2D>(m_Context.get());
        CTextObject* text = AddText("");
        // Replaces the empty plain source that AddText installed, so that each case starts from
        // its own source, or from none.
        text->SetTextSource(c.source);
        AutoSizeTextFrame frame;
        frame.Bind(m_Layout.get());
        frame.SetText(c.text);
        // Must be an assertion that ends the test, because the next lines go through this pointer.
        ASSERT_NE(text->GetTextSource(), nullptr);
        EXPECT_EQ(text->GetTextSource()->GetTypeID(), Orvane::Layout::ITextSource::TypePlain);
        // EXPECT_STREQ tells a null string from an empty one, so a null text has to become "" and
        // not stay null.
        EXPECT_STREQ(text->GetText(), c.shown);
        // The new text must leave the old layout marked as out of date.
        EXPECT_FALSE(text->IsLayoutValid());
    }
}

// A rectangle without width or height never grows, and a word wider than a fixed width never fits:
// each stops after 100 steps with one report that carries the text as it stands.
TEST_F(AutoSizeTextFrameTest, GrowthThatCannotFitStopsAtTheCapWithOneReport)
{
    const struct
    {
        const char* name;
        Vector2 box;
        const char* text;
        int32_t mode;
        const char* domain;
    } cases[] = {
        {"no height",
         {1.0f, 0.0f},
         "Hello 100%s",
         AutoSizeTextFrame::ConstAspect,
         "ScalingMode::ConstAspect"},
        {"no width", {0.0f, 0.25f}, "Hello", AutoSizeTextFrame::ConstAspect, "ScalingMode::ConstAspect"},
        {"unbreakable word",
         {0.25f, 0.25f},
         "Supercalifragilisticexpialidocious%d",
         AutoSizeTextFrame::ConstWidth,
         "ScalingMode::ConstWidth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the journal afresh, so that the single report expected below belongs to this case
        // alone.
        firebase::Reset();
        firebase::SetJournalPath(m_Journal);
        m_Parts.clear();
        m_Layout = std::make_unique<CLayout2D>(m_Context.get());
        AddFrame();
        AddText(c.text, c.box);
        AutoSizeTextFrame frame;
        frame.Bind(m_Layout.get());
        const AutoSizeTextFrame::TextRect r0 = frame.initialTextRect;
        frame.Fit(c.mode);

        const CTextBlock::SBounds box = Bounds(frame);
        const bool growsWidth = c.mode == AutoSizeTextFrame::ConstAspect;
        // A hundred steps of a tenth add ten times the bound size, which makes eleven times in
        // all: 180 pixels become 1980 and 45 become 495. A side of zero stays zero, as a tenth of
        // nothing adds nothing.
        EXPECT_EQ(box.width, growsWidth ? std::trunc(r0.width * 11.0f) : r0.width);
        EXPECT_EQ(box.height, std::trunc(r0.height * 11.0f));
        // The frame still follows the text rectangle when the fit gave up at the cap.
        ExpectFramed(box.width / kAutoSizePixelsPerUnit, box.height / kAutoSizePixelsPerUnit, growsWidth);
        const std::vector<nlohmann::json> reports = Reports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].at("domain"), c.domain);
        // The message is the layout and object name, then the raw text. The %s and %d in the cases
        // would be lost or replaced if it were formatted again.
        EXPECT_EQ(reports[0].at("userInfo").at("Message"), std::string("root/Text, text ") + c.text);
    }
}

// With the print font the text object itself grows, by a hundredth of a unit along its scale each step,
// until the print fits; the frame takes the print's extent. A text that needs more than 100 steps is
// reported once and still grown to fit, up to 1,000 steps.
TEST_F(AutoSizeTextFrameTest, ABitmapFontTextGrowsTheObjectUntilThePrintFits)
{
    const struct
    {
        const char* name;
        const char* text;
        // The larger the font, the more steps the print needs; this is what drives each case past
        // the report limit and then past the cap.
        float fontSize;
        bool reported;
        bool fits;
    } cases[] = {
        {"a few steps", "Hello there", 20.0f, false, true},
        {"beyond the report", "Hello there, pilot", 80.0f, true, true},
        {"beyond the cap", "Hello there, pilot, this is the tower calling", 400.0f, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        firebase::Reset();
        firebase::SetJournalPath(m_Journal);
        m_Parts.clear();
        m_Layout = std::make_unique<CLayout2D>(m_Context.get());
        AddFrame();
        CTextObject* text = AddText(c.text, {1.0f, 1.0f}, m_PrintFont);
        dynamic_cast<CGenericProperty<float>&>(*text->FindProperty("FontSize")).SetEffectiveValue(c.fontSize);
        // A start far too small for any of the prints. With a scale of 1 x 1 the growth runs along
        // the diagonal, so each step adds 0.01 / sqrt(2), about 0.0071, to both sides.
        text->SetSize(Vector2{0.1f, 0.1f});
        AutoSizeTextFrame frame;
        frame.Bind(m_Layout.get());
        frame.Fit(AutoSizeTextFrame::ConstAspect);
        const Vector2 size = *text->GetSize();
        // Turns the final size back into a step count: 100 steps end at about 0.807 a side and
        // 1,000 at about 7.17. Rounding removes the error that builds up over many small
        // additions.
        const float steps = std::round((size.x - 0.1f) / (0.01f / std::sqrt(2.0f)));
        EXPECT_NEAR(size.x, size.y, 1e-4f);
        ASSERT_GE(steps, 1.0f);
        EXPECT_LE(steps, 1000.0f);
        // Exactly 1,000 steps means that the growth ran into the cap, which must happen only in
        // the case that does not fit.
        EXPECT_EQ(steps == 1000.0f, !c.fits);
        EXPECT_EQ(steps > 100.0f, c.reported);
        EXPECT_EQ(Reports().size(), c.reported ? 1u : 0u);

        const Plinth::V2 area = frame.GetTextAreaSize();
        // The print must be wider than the starting 0.1, which is why at least one step was
        // needed, and its height must be more than nothing.
        EXPECT_GT(area.x, 0.1f);
        EXPECT_GT(area.y, 0.01f);
        // Fitting means that the object holds the print on both axes; one side too short is enough
        // to fail.
        EXPECT_EQ(size.x >= area.x && size.y >= area.y, c.fits);
        // The frame is checked against the print's extent and not the object's size, even where
        // the print outgrew the object.
        ExpectFramed(area.x, area.y, true);
    }
}

// A layout the fit cannot read, or a text without a font, is only refreshed, with one line naming the
// layout; a mode of neither kind is only refreshed, silently.
TEST_F(AutoSizeTextFrameTest, AFrameItCannotFitIsOnlyRefreshed)
{
    const struct
    {
        const char* name;
        bool text;
        bool font;
        // Position 0 drops the whole top row and position 2 the whole right column;
        // kAutoSizeNoPosition keeps all nine parts.
        int skipPosition;
        int32_t mode;
        const char* logged;
    } cases[] = {
        {"no text", false, true, kAutoSizeNoPosition, AutoSizeTextFrame::ConstAspect,
         "layout root lacks a \"Text\" text object"},
        {"no top row", true, true, 0, AutoSizeTextFrame::ConstWidth, "layout root lacks a top-row part"},
        {"no right column", true, true, 2, AutoSizeTextFrame::ConstAspect,
         "layout root lacks a right-column part"},
        {"no font", true, false, kAutoSizeNoPosition, AutoSizeTextFrame::ConstAspect,
         "the text root/Text of layout root has no loaded font"},
        {"unknown mode", true, true, kAutoSizeNoPosition, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Parts.clear();
        m_Layout = std::make_unique<CLayout2D>(m_Context.get());
        IObject* sample = nullptr;
        for (const AutoSizePlace& place : kAutoSizePlaces) {
            // Without this part its row or column (with the corners moved out of it too) is empty.
            const bool skipped =
                c.skipPosition == 0 ? place.row == -1 : c.skipPosition == 2 && place.column == 1;
            if (skipped)
                continue;
            IObject* part =
                AddPart("Part", "Frame", place.position == -1 ? kAutoSizeNoPosition : place.position,
                        PlaceSize(place));
            // Keeps the first part added. That is the centre, which no case skips, and hence the
            // 0.5 x 0.25 size expected below.
            sample = sample ? sample : part;
        }
        if (c.text) {
            CTextObject* text = AddText(kAutoSizeLongText);
            if (!c.font)
                text->SetFont(nullptr);
        }
        AutoSizeTextFrame frame;
        frame.Bind(m_Layout.get());
        // Moved without a refresh: only the fit's refresh brings the position along.
        sample->SetOffset(Vector2{0.4f, 0.1f});
        // Capturing starts after the binding, so the line count covers the fit alone.
        TestSupport::LogCapture log;
        frame.Fit(c.mode);

        EXPECT_NEAR(sample->GetLocalPosition()->x, 0.4f, 1e-5f);
        EXPECT_NEAR(sample->GetLocalPosition()->y, 0.1f, 1e-5f);
        // The centre would have been stretched to the text area by a fit, so its starting size
        // shows that none took place.
        EXPECT_NEAR(sample->GetSize()->x, 0.5f, 1e-5f);
        EXPECT_NEAR(sample->GetSize()->y, 0.25f, 1e-5f);
        // The case without a text leaves textObject null. In the others the long text would have
        // forced growth, so an unchanged height shows that the fit stopped before growing.
        if (frame.textObject)
            EXPECT_EQ(Bounds(frame).height, frame.initialTextRect.height);
        const std::string lines = log.Take();
        if (c.logged) {
            // Counting line ends catches a fit that logs the right reason and then goes on to log
            // another.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
            EXPECT_NE(lines.find(c.logged), std::string::npos) << lines;
        } else {
            EXPECT_EQ(lines, "");
        }
    }
}
}
