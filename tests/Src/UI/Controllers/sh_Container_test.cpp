// The container over a board of five cells on a 200 x 100 screen (aspect 2): its content field is
// 1.0 x 0.5 around (0.5, 0.25), the first cell is 0.3 x 0.2 and the others 0.5 x 0.25. The flow
// layout in both size modes and both alignments, the clip given to the cells, the nested controls
// of its layout, and a layout without a content field.
#include "Src/UI/Controllers/sh_Container.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/ScreenMetrics.h"
#include "Src/UI/Controllers/sh_SliderObjectRenderer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ContainerTests
{
namespace
{
using Skyhaul::Container;

// An item of the board: nothing but its host.
class ContainerTestItem : public Orvane::UI::Control
{
public:
    void HandleInput(Orvane::CMappedInput&) override {}
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "Item-"; }
    void OnObjectRegistered(Orvane::Layout::IObject*, Orvane::UI::InputIds*, Orvane::UI::Registry*) override
    {}
};

std::string ContainerObject(const char* type, const char* name, const std::string& properties)
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}

std::string ContainerScene(const char* name, const char* asset, const std::string& properties)
{
    return ContainerObject("Layout2D", name,
                           std::string("<Asset Type=\"Asset\">") + asset + "</Asset>" + properties);
}

std::string ContainerSkin(const char* fieldType)
{
    // Box and BareBox differ only in the type of the field, so a difference between them comes
    // from that alone. Inner names a registered class and Odd one that is not, which gives the
    // nesting test one control to find and one to skip.
    return LayoutTest::LayoutXml(
        "1.8",
        ContainerObject(
            fieldType, "Field",
            "<Size Type=\"Vector2\">1;0.5</Size><UI_ObjectID Type=\"string\">ContentField</UI_ObjectID>") +
            ContainerScene("Inner", "Layout2D:Cell", "<UI_Control Type=\"string\">TestItem</UI_Control>") +
            ContainerScene("Odd", "Layout2D:Cell", "<UI_Control Type=\"string\">NoSuchControl</UI_Control>"));
}

std::string ContainerBoard()
{
    std::string cells;
    // The cells start at (-1.5, -0.8), well outside the content field, so a cell that was not laid
    // out is easy to tell. The first is smaller than the rest, which lets the table show whose
    // size a layout used.
    for (int i = 0; i < 5; ++i)
        cells +=
            ContainerScene(("Cell" + std::to_string(i)).c_str(), "Layout2D:Cell",
                           std::string("<Offset Type=\"Vector2\">-1.5;-0.8</Offset><Size Type=\"Vector2\">") +
                               (i == 0 ? "0.3;0.2" : "0.5;0.25") + "</Size>");
    return LayoutTest::LayoutXml(
        "1.8", ContainerScene("Box", "Layout2D:Box", "<Offset Type=\"Vector2\">0.5;0.25</Offset>") +
                   ContainerScene("BareBox", "Layout2D:BareBox", "") + cells);
}

class ContainerTest : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        // The screen metrics are static state shared with other tests. The clip rectangle in
        // pixels depends on them, so they are set here before any layout is built, and the size
        // goes back to 0 x 0 in TearDown.
        Plinth::ScreenMetrics::ResetAspectLimits();
        Plinth::ScreenMetrics::SetScreenSize(200, 100);
        m_Registry.RegisterControlFactory(
            "TestItem", new Orvane::GenericTypedFactory<Orvane::UI::Control, ContainerTestItem>());
        // Layouts are loaded from the inside out: the cell, the two boxes that place it, then the
        // board that places the boxes and the cells.
        LoadLayout("Layout2D:Cell", "Cell",
                   LayoutTest::LayoutXml("1.8", ContainerObject("Dummy", "Plate", "")));
        LoadLayout("Layout2D:Box", "Box", ContainerSkin("Dummy"));
        // A field of another type than Dummy is no content field.
        LoadLayout("Layout2D:BareBox", "BareBox", ContainerSkin("Container"));
        LoadLayout("Layout2D:Board", "Board", ContainerBoard());
        m_Board.reset(manager.GetResource<Orvane::CResourceLayout2D>("Layout2D:Board")->GetLayout()->Clone());
        for (int i = 0; i < 5; ++i) {
            m_Items.push_back(std::make_unique<ContainerTestItem>());
            // An item is initialised on the layout inside its scene object. It gets no ids and no
            // registry, and its OnObjectRegistered is empty and uses neither.
            m_Items.back()->Init(Scene(("Cell" + std::to_string(i)).c_str())->GetLayout(), nullptr, nullptr);
        }
    }
    void TearDown() override
    {
        // The container holds plain pointers to the items, and the items sit on objects of the
        // board, so they are released in that order.
        m_Container.reset();
        m_Items.clear();
        m_Board.reset();
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        LayoutFiles::TearDown();
    }

    Orvane::Layout::CSceneObject* Scene(const char* name) const
    {
        // The cast is unchecked: the name must be that of a Layout2D child of the board, such as
        // "Box" or "Cell0".
        return static_cast<Orvane::Layout::CSceneObject*>(LayoutTest::ChildNamed(m_Board.get(), name));
    }
    // The container over the box of that name, holding the five cells.
    Container& Make(const char* box)
    {
        // The items stay owned by the fixture, and the container only gets their addresses. The
        // order of AddItem is the order in which the cells are laid out.
        m_Container = std::make_unique<Container>();
        m_Container->Init(Scene(box)->GetLayout(), &m_Ids, &m_Registry);
        for (const std::unique_ptr<ContainerTestItem>& item : m_Items)
            m_Container->AddItem(item.get());
        return *m_Container;
    }
    // Where the cells are, "(x, y)" each in list order.
    std::string Cells() const
    {
        std::string text;
        for (const std::unique_ptr<ContainerTestItem>& item : m_Items) {
            const Vector2 at = item->GetHostObject()->GetWorldTransform()->position;
            char cell[48];
            // Adding 0.0f turns a negative zero into a positive one, which would otherwise print
            // as "-0.000". Three decimals hide the rounding of the float sums, so the texts can be
            // compared exactly.
            std::snprintf(cell, sizeof cell, "%s(%.3f, %.3f)", text.empty() ? "" : " ", at.x + 0.0f,
                          at.y + 0.0f);
            text += cell;
        }
        return text;
    }

    Orvane::UI::InputIds m_Ids;
    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_Board;
    std::vector<std::unique_ptr<ContainerTestItem>> m_Items;
    std::unique_ptr<Container> m_Container;
};

TEST_F(ContainerTest, ItemsFlowInRowsFromTheTopOfTheContentField)
{
    Container& container = Make("Box");
    // The field spans x 0 to 1 and y 0 to 0.5. With 0.4 x 0.25 cells from the left the first
    // centre is 0.1 + 0.2 = 0.3 and 0.5 - 0.125 = 0.375; from the right it is 1.0 - 0.2 = 0.8. The
    // third row lies below the field and is still placed, leaving the clip to cut it off.
    const struct
    {
        const char* name;
        int sizeMode;
        int alignment;
        // A width of 0 makes the layout take the first cell's 0.3 x 0.2, and the height of 1 given
        // with it is then ignored. Three such cells fill 0.9, so the first centre is 0.05 + 0.15 =
        // 0.2.
        Vector2 cell;
        const char* cells;
    } cases[] = {
        // Two 0.4 cells fill 0.8 of each row, which leaves 0.1 on either side.
        {"one cell from the left",
         Container::SizeSameCell,
         Container::AlignLeft,
         {0.4f, 0.25f},
         "(0.300, 0.375) (0.700, 0.375) (0.300, 0.125) (0.700, 0.125) (0.300, -0.125)"},
        {"one cell from the right",
         Container::SizeSameCell,
         Container::AlignRight,
         {0.4f, 0.25f},
         "(0.800, 0.375) (0.400, 0.375) (0.800, 0.125) (0.400, 0.125) (0.800, -0.125)"},
        {"the first cell's size",
         Container::SizeSameCell,
         Container::AlignLeft,
         {0.0f, 1.0f},
         "(0.200, 0.400) (0.500, 0.400) (0.800, 0.400) (0.200, 0.200) (0.500, 0.200)"},
        // Each cell centres the whole cells of its own width; a row closes when the next cell would
        // pass the field's width, so the fourth cell fits exactly beside the third.
        {"own cells from the left",
         Container::SizeOwnCell,
         Container::AlignLeft,
         {0.4f, 0.25f},
         "(0.200, 0.400) (0.550, 0.425) (0.250, 0.175) (0.750, 0.175) (0.250, -0.075)"},
        {"own cells from the right",
         Container::SizeOwnCell,
         Container::AlignRight,
         {0.4f, 0.25f},
         "(0.850, 0.400) (0.450, 0.425) (0.750, 0.175) (0.250, 0.175) (0.750, -0.075)"},
    };
    // One container serves all the cases, so a layout must place the cells afresh and not relative
    // to where the case before left them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        container.SetCellSize(c.cell);
        container.Layout(c.sizeMode, c.alignment);
        EXPECT_EQ(Cells(), c.cells);
    }
    // The clip is the content field in pixels. The screen is 4 units wide and 2 high, so a unit is
    // 50 pixels: the left edge at x 0 falls on pixel 100, and the top edge at y 0.5 lies 25 pixels
    // below the top of the screen.
    EXPECT_EQ(container.GetClipRenderer()->GetClipRect().x, 100u);
    EXPECT_EQ(container.GetClipRenderer()->GetClipRect().y, 25u);
    EXPECT_EQ(container.GetClipRenderer()->GetClipRect().width, 50u);
    EXPECT_EQ(container.GetClipRenderer()->GetClipRect().height, 25u);
    for (const std::unique_ptr<ContainerTestItem>& item : m_Items)
        EXPECT_EQ(item->GetHostObject()->GetCustomRenderer(), container.GetClipRenderer());
}

TEST_F(ContainerTest, ControlsOfItsLayoutAreNestedAndUnknownClassesSkipped)
{
    Container& container = Make("Box");
    // Of the three objects in the box, the field names no class and Odd names an unknown one, so
    // Inner alone is left.
    ASSERT_EQ(container.GetNestedControls().size(), 1u);
    Orvane::UI::Control* nested = container.GetNestedControls().front().get();
    EXPECT_NE(dynamic_cast<ContainerTestItem*>(nested), nullptr);
    ASSERT_NE(nested->GetHostObject(), nullptr);
    EXPECT_STREQ(nested->GetHostObject()->GetName(), "Inner");
}

TEST_F(ContainerTest, WithoutAContentFieldItIsLoggedOnceAndLaysOutNothing)
{
    // The capture must stand before Make, because the message is written while the container is
    // initialised.
    TestSupport::LogCapture log;
    Container& container = Make("BareBox");
    const std::string text = log.Text();
    EXPECT_NE(text.find("\"root/BareBox\" in unit (none) has no Dummy \"ContentField\""), std::string::npos)
        << text;
    // The first line break is also the last character, so there is exactly one line. An empty log
    // would pass this check too, since both sides would then be npos; the search above rules that
    // out.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    const std::string before = Cells();
    container.SetCellSize({0.4f, 0.25f});
    container.Layout(Container::SizeSameCell, Container::AlignLeft);
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(container.GetClipRenderer()->GetClipRect().width, 0u);
    // Without a field there is nothing to clip to, so the cells keep their normal drawing and are
    // not given the empty clip rectangle.
    for (const std::unique_ptr<ContainerTestItem>& item : m_Items)
        EXPECT_EQ(item->GetHostObject()->GetCustomRenderer(), nullptr);
    EXPECT_EQ(log.Text(), text) << "nothing more is logged";
}
}
}
