// The scroll bar over a content field 1.6 x 2.0 around the origin with a track whose thumb runs from
// -0.4 to 0.4, filled with slider object items of one size; touches are scripted at a fixed step on a
// 200 x 100 screen (aspect 2). The ratio and the drag, the threshold, the fling, the rubber band and
// its spring-back, content that fits, ScrollToItem, the steps that would divide by nothing, a layout
// without a content field; the vertical scroller's item moves, the horizontal scroller's layout in
// a field wider than the screen, and the daily reward scroller's rows of tiles and its margin.
#include "Src/Quests/sh_DailyRewardScroller.h"
#include "Src/UI/Controllers/sh_HorizontalScroller.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Controllers/sh_VerticalScroller.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/ScreenMetrics.h"
#include "Src/UI/Controllers/sh_SliderObject.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ScrollBarTests
{
namespace
{
using Skyhaul::DailyRewardScroller;
using Skyhaul::HorizontalScroller;
using Skyhaul::ScrollBar;
using Skyhaul::SliderObject;
using Skyhaul::VerticalScroller;

constexpr int32_t kHeld = 49;
constexpr int32_t kPressed = 43;
constexpr int32_t kReleased = 44;
constexpr float kStep = 0.01f;
constexpr int kBoardItems = 30;

std::string ScrollBarObject(const char* type, const char* name, const std::string& properties)
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}

std::string ScrollBarScene(const char* name, const char* asset)
{
    return ScrollBarObject("Layout2D", name, std::string("<Asset Type=\"Asset\">") + asset + "</Asset>");
}

// A track of 0.85 less the thumb's 0.05 gives the range -0.4 to 0.4; a track of 0.05 none at all.
std::string ScrollBarSkin(bool withField, const char* trackSize)
{
    std::string objects =
        ScrollBarObject("Dummy", "Track",
                        std::string("<Offset Type=\"Vector2\">1.0;0</Offset><Size "
                                    "Type=\"Vector2\">") +
                            trackSize + "</Size><UI_ObjectID Type=\"string\">TrackMiddle</UI_ObjectID>");
    if (withField)
        objects += ScrollBarObject(
            "Dummy", "Field",
            "<Size Type=\"Vector2\">1.6;2</Size><UI_ObjectID Type=\"string\">ContentField</UI_ObjectID>");
    return LayoutTest::LayoutXml("1.8", objects);
}

class ScrollBarTest : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        Plinth::ScreenMetrics::ResetAspectLimits();
        Plinth::ScreenMetrics::SetScreenSize(200, 100);
        m_Ids.Pointer = kHeld;
        m_Ids.Press = kPressed;
        m_Ids.Release = kReleased;
        LoadLayout("Layout2D:SbItem", "SbItem",
                   LayoutTest::LayoutXml("1.8", ScrollBarObject("Dummy", "Plate", "")));
        LoadLayout("Layout2D:SbBar", "SbBar", ScrollBarSkin(true, "0.1;0.85"));
        LoadLayout("Layout2D:SbFlatBar", "SbFlatBar", ScrollBarSkin(true, "0.1;0.05"));
        LoadLayout("Layout2D:SbBareBar", "SbBareBar", ScrollBarSkin(false, "0.1;0.85"));
        // A thumb whose grip is the active area beside the field.
        LoadLayout(
            "Layout2D:SbThumbBar", "SbThumbBar",
            LayoutTest::LayoutXml(
                "1.8", ScrollBarObject(
                           "Dummy", "Grip",
                           "<Offset Type=\"Vector2\">1.0;0</Offset><Size Type=\"Vector2\">0.2;0.85</Size>"
                           "<UI_ControlPart Type=\"string\">ActiveArea</UI_ControlPart>") +
                           ScrollBarObject("Dummy", "Thumb",
                                           "<Size Type=\"Vector2\">0.1;0.15</Size>"
                                           "<UI_ObjectID Type=\"string\">ScrollBarButton</UI_ObjectID>") +
                           ScrollBarObject(
                               "Dummy", "Track",
                               "<Offset Type=\"Vector2\">1.0;0</Offset><Size Type=\"Vector2\">0.1;0.85</Size>"
                               "<UI_ObjectID Type=\"string\">TrackMiddle</UI_ObjectID>") +
                           ScrollBarObject("Dummy", "Field",
                                           "<Size Type=\"Vector2\">1.6;2</Size>"
                                           "<UI_ObjectID Type=\"string\">ContentField</UI_ObjectID>")));
        // A field 5 wide on a screen 4 wide, after a side margin of 0.1.
        LoadLayout(
            "Layout2D:SbWideBar", "SbWideBar",
            LayoutTest::LayoutXml(
                "1.8", ScrollBarObject("Dummy", "Track",
                                       "<Size Type=\"Vector2\">0.1;0.85</Size>"
                                       "<UI_ObjectID Type=\"string\">TrackMiddle</UI_ObjectID>") +
                           ScrollBarObject("Dummy", "Field",
                                           "<Size Type=\"Vector2\">5;1</Size>"
                                           "<UI_ObjectID Type=\"string\">ContentField</UI_ObjectID>") +
                           ScrollBarObject("Dummy", "Side",
                                           "<Size Type=\"Vector2\">0.1;0.1</Size>"
                                           "<UI_ObjectID Type=\"string\">ExtraSideOffset</UI_ObjectID>")));
        std::string board = ScrollBarScene("Bar", "Layout2D:SbBar") +
                            ScrollBarObject("Layout2D", "ShiftedBar",
                                            "<Asset Type=\"Asset\">Layout2D:SbBar</Asset>"
                                            "<Offset Type=\"Vector2\">0;0.3</Offset>") +
                            ScrollBarScene("FlatBar", "Layout2D:SbFlatBar") +
                            ScrollBarScene("BareBar", "Layout2D:SbBareBar") +
                            ScrollBarScene("WideBar", "Layout2D:SbWideBar") +
                            ScrollBarObject("Layout2D", "ShiftedWideBar",
                                            "<Asset Type=\"Asset\">Layout2D:SbWideBar</Asset>"
                                            "<Offset Type=\"Vector2\">0.5;0</Offset>") +
                            ScrollBarScene("ThumbBar", "Layout2D:SbThumbBar");
        for (int i = 0; i < kBoardItems; ++i)
            board += ScrollBarScene(("Item" + std::to_string(i)).c_str(), "Layout2D:SbItem");
        LoadLayout("Layout2D:SbBoard", "SbBoard", LayoutTest::LayoutXml("1.8", board));
        m_Board.reset(
            manager.GetResource<Orvane::CResourceLayout2D>("Layout2D:SbBoard")->GetLayout()->Clone());
    }
    void TearDown() override
    {
        m_Bar.reset();
        m_Items.clear();
        m_Board.reset();
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        LayoutFiles::TearDown();
    }

    Orvane::Layout::CSceneObject* Scene(const std::string& name) const
    {
        return static_cast<Orvane::Layout::CSceneObject*>(
            LayoutTest::ChildNamed(m_Board.get(), name.c_str()));
    }
    // The bar over that scene, filled before its layout with count items of the height.
    template <typename Bar = ScrollBar>
    Bar& Make(int count, float height, bool alwaysVisible = false, const char* bar = "Bar",
              const Vector2& itemSize = {1.6f, 0.0f})
    {
        m_Bar = std::make_unique<Bar>();
        for (int i = 0; i < count; ++i) {
            Orvane::Layout::CSceneObject* host = Scene("Item" + std::to_string(i));
            host->SetSize(Vector2{itemSize.x, itemSize.y > 0.0f ? itemSize.y : height});
            m_Items.push_back(std::make_unique<SliderObject>());
            m_Items.back()->Init(host->GetLayout(), &m_Ids, &m_Registry);
            m_Bar->AddItem(m_Items.back().get());
        }
        m_Bar->SetAlwaysVisible(alwaysVisible);
        m_Bar->Init(Scene(bar)->GetLayout(), &m_Ids, &m_Registry);
        return static_cast<Bar&>(*m_Bar);
    }
    float ItemY(size_t index) const { return m_Items[index]->GetHostObject()->GetOffset().y; }
    float ItemX(size_t index) const { return m_Items[index]->GetHostObject()->GetOffset().x; }

    // One frame at the fixed step: the pointer record unless only a release is given. The field's mesh
    // is two triangles, so a point on their shared diagonal (the origin) is in neither.
    void Frame(float y, int32_t with = 0)
    {
        Orvane::CMappedInput input;
        if (with != kReleased)
            input.AddPointer(kHeld, {0.0f, y});
        if (with)
            input.AddPointer(with, {0.0f, y});
        m_Bar->HandleInput(input);
        m_Bar->Update(kStep);
    }
    // Pressed at from, then moved in even frames of 0.1 to the end, still held.
    void Drag(float from, float by)
    {
        Frame(from, kPressed);
        const int frames = static_cast<int>(std::lround(std::fabs(by) / 0.1f));
        for (int i = 1; i <= std::max(frames, 1); ++i)
            Frame(from + by * static_cast<float>(i) / static_cast<float>(std::max(frames, 1)));
    }
    // Idle frames until the bar stops scrolling; the number of frames it took.
    int RunUntilStill(int limit = 500)
    {
        int frames = 0;
        while ((m_Bar->IsScrolling() || m_Bar->IsOverscrolled()) && frames < limit) {
            m_Bar->Update(kStep);
            ++frames;
        }
        return frames;
    }

    Orvane::UI::InputIds m_Ids;
    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_Board;
    std::vector<std::unique_ptr<SliderObject>> m_Items;
    std::unique_ptr<ScrollBar> m_Bar;
};

// Items stack down from the field's top edge; the thumb starts at the top of its range.
TEST_F(ScrollBarTest, ContentTwiceTheFieldHasRatioTwoAndAHalfAndMovesOppositeToTheThumb)
{
    ScrollBar& bar = Make(10, 0.4f);
    EXPECT_FLOAT_EQ(bar.GetContentExtent(), 4.0f);
    EXPECT_FLOAT_EQ(bar.GetRatio(), 2.5f);
    EXPECT_FLOAT_EQ(bar.GetThumbCoordinate(), 0.4f);
    EXPECT_FLOAT_EQ(ItemY(0), 0.8f);
    EXPECT_FLOAT_EQ(ItemY(1), 0.4f);
    EXPECT_NEAR(bar.GetMaxOverscroll(), 0.132f, 1e-6f);
    EXPECT_EQ(m_Items[0]->GetHostObject()->GetCustomRenderer(), bar.GetClipRenderer());

    Drag(-0.25f, 0.5f);
    EXPECT_NEAR(bar.GetThumbCoordinate(), 0.2f, 1e-5f);
    EXPECT_NEAR(ItemY(0), 1.3f, 1e-5f);
    EXPECT_NEAR(ItemY(9), 0.8f - 3.6f + 0.5f, 1e-5f);
    EXPECT_FALSE(bar.IsOverscrolled());
}

// The content follows from the first frame; only a travel beyond the threshold locks and resets the
// items, which cancels what they were showing.
TEST_F(ScrollBarTest, OnlyATravelBeyondTheThresholdLocksAndResetsTheItems)
{
    const struct
    {
        float by;
        bool locked;
    } cases[] = {{0.05f, false}, {0.0625f, false}, {0.07f, true}, {-0.07f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.by);
        m_Items.clear();
        ScrollBar& bar = Make(10, 0.4f);
        bar.ScrollBy(true, 0.5f);
        const float before = ItemY(3);
        for (const std::unique_ptr<SliderObject>& item : m_Items)
            item->SetState(SliderObject::StateUnlocked, false);
        Frame(-0.2f, kPressed);
        Frame(-0.2f + c.by);
        EXPECT_NEAR(ItemY(3) - before, c.by, 1e-5f);
        EXPECT_EQ(bar.IsScrolling(), c.locked);
        for (const std::unique_ptr<SliderObject>& item : m_Items) {
            EXPECT_EQ(item->IsInputLocked(), c.locked);
            EXPECT_EQ(item->GetState(), c.locked ? SliderObject::StateLocked : SliderObject::StateUnlocked);
        }
    }
}

// A drag at 10 units a second leaves at the cap of 7, then loses 5 a second: 1.4 s and about 4.9.
TEST_F(ScrollBarTest, ReleaseFlingsAtMostSevenAndDeceleratesToAStop)
{
    ScrollBar& bar = Make(kBoardItems, 0.4f);
    Drag(-0.5f, 0.5f);
    EXPECT_GT(bar.GetVelocity(), 7.0f);
    const float released = ItemY(0);
    Frame(0.0f, kReleased);
    EXPECT_NEAR(bar.GetVelocity(), 7.0f - 5.0f * kStep, 1e-4f);
    const int frames = 1 + RunUntilStill();
    EXPECT_NEAR(frames * kStep, 1.4f, 0.02f);
    EXPECT_NEAR(ItemY(0) - released, 4.9f, 0.05f);
    EXPECT_FALSE(bar.IsScrolling());
    EXPECT_FALSE(m_Items[0]->IsInputLocked());
    const float stopped = ItemY(0);
    bar.Update(kStep);
    EXPECT_EQ(ItemY(0), stopped);
}

// Pulled 1.0 past the top with items 0.3 high, the band stops at a third of an item, then springs
// back to the limit.
TEST_F(ScrollBarTest, OverscrollStopsAtAThirdOfAnItemAndSpringsBackToTheLimit)
{
    ScrollBar& bar = Make(20, 0.3f);
    const float top = ItemY(0);
    Drag(0.5f, -1.0f);
    EXPECT_TRUE(bar.IsOverscrolled());
    EXPECT_NEAR(bar.GetOverscroll(), -0.099f, 1e-5f);
    EXPECT_NEAR(ItemY(0), top - 0.099f, 1e-5f);
    EXPECT_FLOAT_EQ(bar.GetThumbCoordinate(), 0.4f);

    Frame(-0.5f, kReleased);
    EXPECT_GT(bar.GetOverscroll(), -0.099f);
    EXPECT_LT(bar.GetOverscroll(), 0.0f);
    const int frames = RunUntilStill();
    EXPECT_LT(frames, 500);
    EXPECT_FALSE(bar.IsOverscrolled());
    EXPECT_EQ(bar.GetOverscroll(), 0.0f);
    EXPECT_NEAR(ItemY(0), top, 1e-5f);
    EXPECT_FLOAT_EQ(bar.GetThumbCoordinate(), 0.4f);
    EXPECT_FALSE(m_Items[0]->IsInputLocked());
}

// Content that fits hides the bar, which then takes no input. Always visible keeps it shown and
// tracking the finger, but with no ratio to scroll by the content stays.
TEST_F(ScrollBarTest, TwoItemsInATallerFieldHideTheBarUnlessAlwaysVisible)
{
    for (bool alwaysVisible : {false, true}) {
        SCOPED_TRACE(alwaysVisible);
        m_Items.clear();
        ScrollBar& bar = Make(2, 0.4f, alwaysVisible);
        const float top = ItemY(0);
        bar.Update(kStep);
        EXPECT_EQ(bar.IsVisible(), alwaysVisible);
        Drag(0.5f, -0.3f);
        EXPECT_EQ(bar.IsTouchDown(), alwaysVisible);
        EXPECT_EQ(bar.IsScrolling(), alwaysVisible);
        EXPECT_EQ(ItemY(0), top);
        Frame(0.2f, kReleased);
        RunUntilStill();
        EXPECT_EQ(ItemY(0), top);
        EXPECT_FALSE(bar.IsScrolling());
    }
}

TEST_F(ScrollBarTest, ScrollToItemMovesOnlyForALaterItemOfAListLongerThanTheField)
{
    const struct
    {
        const char* name;
        int count;
        size_t target;
        float moved;
    } cases[] = {
        {"first item", 10, 0, 0.0f},
        {"list that fits", 2, 1, 0.0f},
        // Five items fit, so the walk back stops after five of the seven before it.
        {"eighth of ten", 10, 7, 2.0f},
    };
    // A bar away from the origin moves its content just as far.
    for (const char* name : {"Bar", "ShiftedBar"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.name);
            m_Items.clear();
            ScrollBar& bar = Make(c.count, 0.4f, false, name);
            const float before = ItemY(c.target);
            const float firstBefore = ItemY(0);
            bar.ScrollToItem(m_Items[c.target].get());
            EXPECT_NEAR(ItemY(c.target) - before, c.moved, 1e-4f);
            EXPECT_NEAR(ItemY(0) - firstBefore, c.moved, 1e-4f);
        }
}

// Content exactly as long as the field under an always-visible bar gives ratio 0; a track no longer
// than its thumb gives no range. Either would turn every step into NaN.
TEST_F(ScrollBarTest, NoRatioOrNoThumbRangeMovesNothing)
{
    const struct
    {
        const char* name;
        int count;
        const char* bar;
    } cases[] = {{"ratio 0", 5, "Bar"}, {"thumb range 0", 10, "FlatBar"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Items.clear();
        ScrollBar& bar = Make(c.count, 0.4f, true, c.bar);
        const float thumb = bar.GetThumbCoordinate();
        const float top = ItemY(0);
        Drag(-0.2f, 0.5f);
        EXPECT_TRUE(bar.IsTouchDown()) << "the finger is tracked";
        bar.ScrollBy(true, -0.3f);
        bar.ScrollBy(false, 0.1f);
        bar.MoveThumbBy(-0.1f);
        Frame(0.5f, kReleased);
        RunUntilStill();
        EXPECT_EQ(ItemY(0), top);
        EXPECT_EQ(bar.GetThumbCoordinate(), thumb);
        EXPECT_EQ(bar.GetOverscroll(), 0.0f);
    }
}

TEST_F(ScrollBarTest, WithoutAContentFieldItIsLoggedOnceAndLaysOutNothing)
{
    TestSupport::LogCapture log;
    ScrollBar& bar = Make(3, 0.4f, false, "BareBar");
    const std::string text = log.Text();
    EXPECT_NE(text.find("\"root/BareBar\" in unit (none) has no Dummy \"ContentField\""), std::string::npos)
        << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    EXPECT_EQ(bar.GetContentExtent(), 0.0f);
    EXPECT_EQ(m_Items[0]->GetHostObject()->GetCustomRenderer(), nullptr);
    Drag(-0.2f, 0.5f);
    bar.Update(kStep);
    EXPECT_EQ(m_Items[0]->GetHostObject()->GetOffset().y, 0.0f);
}

// A press on the grip takes the thumb, which then jumps to the pointer within its range; the bar
// keeps the press and the release to itself, and letting go starts no fling.
TEST_F(ScrollBarTest, GrabbedThumbJumpsToThePointerWithinItsRange)
{
    ScrollBar& bar = Make(10, 0.4f, false, "ThumbBar");
    ASSERT_NE(bar.GetThumb(), nullptr);
    EXPECT_FLOAT_EQ(bar.GetThumbCoordinate(), 0.4f);
    const struct
    {
        float pointer;
        float thumb;
        float itemY;
    } frames[] = {{0.3f, 0.3f, 1.05f}, {0.0f, 0.0f, 1.8f}, {-0.9f, -0.4f, 2.8f}};
    bool first = true;
    for (const auto& f : frames) {
        SCOPED_TRACE(f.pointer);
        Orvane::CMappedInput input;
        input.AddPointer(kHeld, {1.0f, f.pointer});
        if (first)
            input.AddPointer(kPressed, {1.0f, f.pointer});
        bar.HandleInput(input);
        bar.Update(kStep);
        EXPECT_EQ(input.GetPointer(kPressed), nullptr);
        EXPECT_TRUE(bar.IsPressed());
        EXPECT_NEAR(bar.GetThumbCoordinate(), f.thumb, 1e-5f);
        EXPECT_NEAR(bar.GetThumb()->GetOffset().y, f.thumb, 1e-5f);
        EXPECT_NEAR(ItemY(0), f.itemY, 1e-5f);
        first = false;
    }
    Orvane::CMappedInput release;
    release.AddPointer(kReleased, {1.0f, -0.9f});
    bar.HandleInput(release);
    EXPECT_EQ(release.GetPointer(kReleased), nullptr);
    EXPECT_FALSE(bar.IsPressed());
    bar.Update(kStep);
    EXPECT_NEAR(ItemY(0), 2.8f, 1e-5f);
    EXPECT_FALSE(bar.IsScrolling());
}

float ScrollBarTestEased(float p)
{
    return (1.0f - std::cos(3.14159265f * std::min(p, 1.0f))) / 2.0f;
}

// Items 0.4 high rest 0.4 apart from 0.8 down. The fifth moved three places to the front slides from
// -1.2 to 0.0 in 1 / (2 + 0.1 x sqrt 3) s with a cosine ease (the thumb is at its top already); the
// move of the eighth towards the back waits for it, then draws over the ninth.
TEST_F(ScrollBarTest, MoveItemEasesAtItsSpeedAndQueuedMovesWait)
{
    VerticalScroller& scroller = Make<VerticalScroller>(10, 0.4f);
    float home = 0.0f;
    ASSERT_TRUE(scroller.GetHomePosition(m_Items[5].get(), home));
    EXPECT_FLOAT_EQ(home, -1.2f);
    scroller.MoveItem(m_Items[5].get(), 3, m_Board.get());
    scroller.MoveItem(m_Items[7].get(), -1, m_Board.get());
    scroller.MoveItem(m_Items[0].get(), 1, m_Board.get());
    EXPECT_TRUE(scroller.IsAnimating());

    const float speed = 2.0f + 0.1f * std::sqrt(3.0f);
    int frames = 0;
    while (ItemY(5) < 0.0f - 1e-6f && frames < 200) {
        scroller.Update(kStep);
        ++frames;
        ASSERT_NEAR(ItemY(5), -1.2f + 1.2f * ScrollBarTestEased(frames * kStep * speed), 1e-4f) << frames;
        EXPECT_FLOAT_EQ(ItemY(7), -2.0f) << "the second move has not started";
    }
    EXPECT_NEAR(frames * kStep, 1.0f / speed, kStep);
    EXPECT_NEAR(frames * kStep, 0.46f, 0.01f);
    EXPECT_FLOAT_EQ(scroller.GetThumbCoordinate(), 0.4f);
    EXPECT_FLOAT_EQ(ItemY(2), 0.0f) << "only the moved item slides";

    scroller.Update(kStep);
    EXPECT_FLOAT_EQ(ItemY(7), -2.0f) << "the next move starts on the frame after";
    for (int i = 0; i < 100 && scroller.IsAnimating(); ++i)
        scroller.Update(kStep);
    // That move takes the thumb along by 0.4 / 2.5, which scrolls the whole list up by 0.4.
    EXPECT_FALSE(scroller.IsAnimating());
    EXPECT_NEAR(scroller.GetThumbCoordinate(), 0.24f, 1e-5f);
    EXPECT_NEAR(ItemY(5), 0.4f, 1e-5f);
    EXPECT_NEAR(ItemY(8), -2.0f, 1e-5f);
    EXPECT_NEAR(ItemY(7), -2.4f + 0.4f, 1e-5f);
    Orvane::Layout::CContainerObject* root = m_Board->GetRoot();
    EXPECT_GT(root->IndexOfChild(m_Items[7]->GetHostObject()),
              root->IndexOfChild(m_Items[8]->GetHostObject()));
}

// The field of 5 is narrowed to the screen's 4; the row starts 0.1 in from its left edge.
TEST_F(ScrollBarTest, HorizontalContentWiderThanTheScreenNarrowsTheFieldToIt)
{
    HorizontalScroller& scroller = Make<HorizontalScroller>(10, 0.5f, false, "WideBar", {0.6f, 0.5f});
    EXPECT_FLOAT_EQ(scroller.GetExtraSideOffset(), 0.1f);
    EXPECT_FLOAT_EQ(scroller.GetContentField()->GetSize()->x, 4.0f);
    EXPECT_FLOAT_EQ(scroller.GetContentField()->GetSize()->y, 1.0f);
    EXPECT_FLOAT_EQ(scroller.GetContentExtent(), 6.2f);
    EXPECT_NEAR(ItemX(0), -1.6f, 1e-5f);
    EXPECT_NEAR(ItemX(1), -1.0f, 1e-5f);
    EXPECT_EQ(ItemY(1), 0.0f);
    EXPECT_FLOAT_EQ(scroller.GetThumbCoordinate(), -0.4f);
    EXPECT_FLOAT_EQ(scroller.GetRatio(), 2.2f / 0.8f);

    // Dragging left moves the thumb right, by the ratio.
    const float before = ItemX(0);
    Orvane::CMappedInput press;
    press.AddPointer(kHeld, {0.5f, 0.1f});
    press.AddPointer(kPressed, {0.5f, 0.1f});
    scroller.HandleInput(press);
    scroller.Update(kStep);
    Orvane::CMappedInput held;
    held.AddPointer(kHeld, {0.0f, 0.1f});
    scroller.HandleInput(held);
    EXPECT_NEAR(ItemX(0) - before, -0.5f, 1e-5f);
    EXPECT_NEAR(scroller.GetThumbCoordinate(), -0.4f + 0.5f / scroller.GetRatio(), 1e-5f);
}

// Five items of ten fit. A target whose walk back reaches the first item in fewer than five ends in a
// short fling back towards the start (from -2 at 5 a second: 0.4); a later one just scrolls.
TEST_F(ScrollBarTest, VerticalScrollToItemNearTheStartFlingsBackTowardsIt)
{
    const struct
    {
        size_t target;
        float scrolled;
        bool flings;
        float settled;
    } cases[] = {{3, 1.2f, true, 0.8f}, {7, 2.0f, false, 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        m_Items.clear();
        VerticalScroller& scroller = Make<VerticalScroller>(10, 0.4f);
        scroller.ScrollToItem(m_Items[c.target].get());
        EXPECT_NEAR(ItemY(0) - 0.8f, c.scrolled, 1e-4f);
        EXPECT_EQ(scroller.IsScrolling(), c.flings);
        EXPECT_EQ(m_Items[0]->IsInputLocked(), c.flings);
        RunUntilStill();
        EXPECT_NEAR(ItemY(0) - 0.8f, c.settled, 0.02f);
        EXPECT_FALSE(scroller.IsScrolling());
    }
}

// The field is 4 wide once narrowed and items are 0.6: the target is centred as far as the end of
// the content allows, and an item already in view stays; a bar away from the origin does the same
// about its own place.
TEST_F(ScrollBarTest, HorizontalScrollToItemCentresItWithinTheContent)
{
    const struct
    {
        const char* bar;
        float shift;
    } bars[] = {{"WideBar", 0.0f}, {"ShiftedWideBar", 0.5f}};
    const struct
    {
        size_t target;
        float x;
    } cases[] = {{1, -1.0f}, {5, 0.0f}, {9, 1.6f}};
    for (const auto& b : bars)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(b.bar) + " item " + std::to_string(c.target));
            m_Items.clear();
            HorizontalScroller& scroller = Make<HorizontalScroller>(10, 0.5f, false, b.bar, {0.6f, 0.5f});
            scroller.ScrollToItem(m_Items[c.target].get());
            EXPECT_NEAR(ItemX(c.target), c.x + b.shift, 1e-4f);
            EXPECT_FALSE(scroller.IsScrolling());
        }
}

// Tiles fill rows across the 1.6 wide field, centred by half of the width that no further tile fits
// in; eight tiles of 0.2 make a row exactly, however their widths round when added up.
TEST_F(ScrollBarTest, DailyRewardTilesFillRowsCentredInTheField)
{
    const struct
    {
        const char* bar;
        float width;
        int perRow;
        float firstX;
        float topY;
    } cases[] = {
        {"Bar", 0.5f, 3, -0.5f, 0.75f},
        {"Bar", 0.2f, 8, -0.7f, 0.75f},
        {"ShiftedBar", 0.5f, 3, -0.5f, 1.05f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bar) + " " + std::to_string(c.width));
        m_Items.clear();
        DailyRewardScroller& scroller =
            Make<DailyRewardScroller>(kBoardItems, 0.5f, false, c.bar, {c.width, 0.5f});
        for (int i = 0; i < kBoardItems; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(ItemX(i), c.firstX + c.width * static_cast<float>(i % c.perRow), 1e-4f);
            EXPECT_NEAR(ItemY(i), c.topY - 0.5f * static_cast<float>(i / c.perRow), 1e-4f);
        }
        const int rows = (kBoardItems + c.perRow - 1) / c.perRow;
        EXPECT_NEAR(scroller.GetContentExtent(), 0.5f * static_cast<float>(rows), 1e-4f);
        EXPECT_EQ(m_Items.back()->GetHostObject()->GetCustomRenderer(), scroller.GetClipRenderer());
    }
}

// Thirty tiles of 0.5 make ten rows of three, 5.0 high in a field 2.0 high: the content scrolls at
// most 3.0. The margin is two thirds of the field, taken off once, and only for a row above the last.
TEST_F(ScrollBarTest, DailyRewardScrollToItemBringsItsRowToTheTopLessTheMarginOnce)
{
    constexpr float kMargin = 4.0f / 3.0f;
    const struct
    {
        size_t target;
        bool margin;
        float moved;
        bool marginLeft;
    } cases[] = {
        {0, false, 0.0f, false},  {2, false, 0.0f, false},  {3, false, 0.5f, false},
        {16, false, 2.5f, false}, {27, false, 3.0f, false}, {16, true, 2.5f - kMargin, false},
        {27, true, 3.0f, true},   {1, true, 0.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + (c.margin ? " with the margin" : ""));
        m_Items.clear();
        DailyRewardScroller& scroller =
            Make<DailyRewardScroller>(kBoardItems, 0.5f, false, "Bar", {0.5f, 0.5f});
        if (c.margin)
            EXPECT_NEAR(scroller.GetTopMargin(), kMargin, 1e-5f);
        const float before = ItemY(c.target);
        const float firstBefore = ItemY(0);
        scroller.ScrollToItem(m_Items[c.target].get());
        EXPECT_NEAR(ItemY(c.target) - before, c.moved, 1e-4f);
        EXPECT_NEAR(ItemY(0) - firstBefore, c.moved, 1e-4f);
        EXPECT_EQ(scroller.HasTopMargin(), c.marginLeft);
        EXPECT_FALSE(scroller.IsOverscrolled());
        // Another scroll starts again from the top: a margin still set is taken off now.
        scroller.ScrollToItem(m_Items[16].get());
        EXPECT_NEAR(ItemY(0) - firstBefore, c.marginLeft ? 2.5f - kMargin : 2.5f, 1e-4f);
    }
}
}
}
