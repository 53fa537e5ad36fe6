// The flight manager's reading of a row's seat layout (tests/data/flight/SeatRow over SeatGroup): which
// parts show for each class of the row, and the request bubbles' places hidden, in nested containers
// too.
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/LayoutFileFixture.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_FlightManager.h"
#include "Src/sh_StateChanger.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace FlightManagerSeatsLayoutTests
{
namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::IRenderObject;

// A file that can't be opened gives an empty text and no error here.
std::string ReadSeatLayout(const char* name)
{
    std::ifstream file(std::string(SKYHAUL_TEST_DATA) + "flight/" + name + ".2dl");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The names of the visible objects of the tree, in child order.
std::string Visible(const ContainerRenderObject& container)
{
    // Names are joined by single spaces. A nested container is searched even when it is hidden
    // itself, so a part left visible inside a hidden one still shows up in the result.
    std::string names;
    for (const IRenderObject* child : container.GetChildren()) {
        if (child->IsVisible())
            names += std::string(names.empty() ? "" : " ") + child->GetName();
        if (const auto* nested = dynamic_cast<const ContainerRenderObject*>(child)) {
            const std::string inner = Visible(*nested);
            if (!inner.empty())
                names += (names.empty() ? "" : " ") + inner;
        }
    }
    return names;
}

class SeatsLayout : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        // The group is loaded before the row, which is built over it.
        LoadLayout("Layout2D:SeatGroup", "SeatGroup", ReadSeatLayout("SeatGroup"));
        m_Row = LoadLayout("Layout2D:SeatRow", "SeatRow", ReadSeatLayout("SeatRow"))->GetLayout();
        TestSupport::LogCapture quiet;
        // Without a game context there is no location script to run; the plane and the reading of
        // the layout work without one.
        m_Flight.Setup(nullptr, nullptr);
    }
    void TearDown() override
    {
        Skyhaul::StateChanger::ResetStates();
        // The fixture's own Lua state is destroyed after this, so it must not stay the current
        // one.
        Orvane::LuaState::SetCurrent(nullptr);
        LayoutFiles::TearDown();
    }

    Orvane::Layout::CLayout2D* m_Row = nullptr;
    Orvane::LuaState m_Lua{true};
    // Declared after the Lua state and therefore destroyed before it.
    Skyhaul::FlightManager m_Flight;
};

TEST_F(SeatsLayout, OnlyTheRowsOwnClassAtUpgradeLevelZeroAndTheSeatsShow)
{
    Skyhaul::Plane& plane = *m_Flight.GetPlane();
    // Row 2 gets no class of its own below and so shows the default, Class3.
    plane.SetDefaultRowClass(3);
    plane.SetRowCount(3);
    plane.SetRowClass(0, 1);
    plane.SetRowClass(1, 2);
    const struct
    {
        int row;
        const char* visible;
    } cases[] = {
        {0, "Class1 Seat"},
        {1, "Class2 Seat"},
        {2, "Seat Class3"},
        // A row the plane does not have has no class: only the seats show.
        {3, "Seat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Built anew for each row, since ParseSeatsLayout changes the visibility of its objects
        // and the next row would start from what this one hid.
        ContainerRenderObject container(m_Row, Orvane::Layout::Transform2D(), Vector3{0, 0, 0, 0}, nullptr, 0,
                                        true);
        TestSupport::LogCapture log;
        m_Flight.ParseSeatsLayout(&container, c.row);
        EXPECT_EQ(Visible(container), c.visible);
        // The warning belongs to row 3 alone: the plane has the rows 0 to 2.
        EXPECT_EQ(log.Contains("row 3 is outside"), c.row == 3) << log.Text();
    }
}
}
}
