// The drag slider over a panel that holds it at twice its size: a knob in the middle of a 1.0 x 0.6
// bound, dragged by pointer records along x or y, with a listener that writes down what it is told;
// the spring-back, the ends of the bound and a bound without extent on the slider's axis.
#include "Src/UI/Controllers/sh_SliderControl.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/UI/ovUI_Control.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace SliderControlTests
{
namespace
{
using Skyhaul::SliderControl;

constexpr int32_t kHeld = 49;
constexpr int32_t kPressed = 43;
constexpr int32_t kReleased = 44;

std::string SliderPart(const char* name, const std::string& properties)
{
    return std::string("<Object Type=\"Dummy\" Name=\"") + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}

// The bound's centre is (0.2, 0.1) in the slider's layout, where the knob rests.
std::string SliderSkin(const char* boundSize)
{
    return LayoutTest::LayoutXml(
        "1.8", SliderPart("Area", "<Size Type=\"Vector2\">2;2</Size>"
                                  "<UI_ControlPart Type=\"string\">ActiveArea</UI_ControlPart>") +
                   SliderPart("Bound", std::string("<Offset Type=\"Vector2\">0.2;0.1</Offset><Size "
                                                   "Type=\"Vector2\">") +
                                           boundSize +
                                           "</Size><UI_ObjectID Type=\"string\">SliderBound</UI_ObjectID>") +
                   SliderPart("Knob", "<Offset Type=\"Vector2\">0.2;0.1</Offset>"
                                      "<UI_ObjectID Type=\"string\">SliderButton</UI_ObjectID>"));
}

std::string SliderPanel(const char* skin)
{
    return LayoutTest::LayoutXml(
        "1.8", std::string("<Object Type=\"Layout2D\" Name=\"Slider\"><Properties>"
                           "<Asset Type=\"Asset\">") +
                   skin + "</Asset><Scale Type=\"Vector2\">2;2</Scale></Properties></Object>");
}

class SliderControlTest : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        m_Ids.Pointer = kHeld;
        m_Ids.Press = kPressed;
        m_Ids.Release = kReleased;
        LoadLayout("Layout2D:Slider", "Slider", SliderSkin("1.0;0.6"));
        LoadLayout("Layout2D:FlatSlider", "FlatSlider", SliderSkin("0;0.6"));
        LoadLayout("Layout2D:Panel", "Panel", SliderPanel("Layout2D:Slider"));
        LoadLayout("Layout2D:FlatPanel", "FlatPanel", SliderPanel("Layout2D:FlatSlider"));
    }
    void TearDown() override
    {
        m_Slider.reset();
        m_Panel.reset();
        LayoutFiles::TearDown();
    }

    // A slider with the flags over a copy of the panel, its listener writing to m_Reports.
    SliderControl& Make(uint32_t flags, const char* panel = "Layout2D:Panel")
    {
        m_Slider.reset();
        m_Reports.clear();
        m_Panel.reset(manager.GetResource<Orvane::CResourceLayout2D>(panel)->GetLayout()->Clone());
        auto* host =
            static_cast<Orvane::Layout::CSceneObject*>(LayoutTest::ChildNamed(m_Panel.get(), "Slider"));
        m_Slider = std::make_unique<SliderControl>();
        m_Slider->Init(host->GetLayout(), &m_Ids, nullptr);
        m_Slider->AddFlags(flags);
        const Orvane::FunctionMember<void, SliderControlTest, float, float> listener(
            this, &SliderControlTest::Report);
        m_Slider->SetListener(&listener);
        return *m_Slider;
    }
    void Report(float value, float heldTime)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%s%.3g@%.2g", m_Reports.empty() ? "" : " ", value, heldTime);
        m_Reports += text;
    }

    // One frame of input: the pointer record, with the press or release record when asked.
    void Frame(const Vector2& at, int32_t with = 0)
    {
        Orvane::CMappedInput input;
        input.AddPointer(kHeld, {at.x, at.y});
        if (with)
            input.AddPointer(with, {at.x, at.y});
        m_Slider->HandleInput(input);
        m_Slider->Update(0.1f);
    }
    // Pressed on the knob, moved by the world distance, then held there.
    Vector2 Drag(const Vector2& by)
    {
        const Vector2 knob = m_Slider->GetKnob()->GetWorldTransform()->position;
        Frame(knob, kPressed);
        const Vector2 to{knob.x + by.x, knob.y + by.y};
        Frame(to);
        return to;
    }

    Orvane::UI::InputIds m_Ids;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_Panel;
    std::unique_ptr<SliderControl> m_Slider;
    std::string m_Reports;
};

TEST_F(SliderControlTest, ReleaseSpringsBackReportingMinusOneOnceOnlyWithTheFlag)
{
    const struct
    {
        uint32_t flags;
        const char* reports;
        float knobX;
        float value;
    } cases[] = {
        {SliderControl::kFlagHorizontal | SliderControl::kFlagSpringBack, "0.5@0 0.6@0.1 -1@0", 0.2f, 0.5f},
        {SliderControl::kFlagHorizontal, "0.5@0 0.6@0.1", 0.3f, 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        SliderControl& slider = Make(c.flags);
        ASSERT_FLOAT_EQ(slider.GetKnob()->GetParentTransform()->scale.x, 2.0f);
        const Vector2 at = Drag({0.2f, 0.0f});
        Frame(at, kReleased);
        Frame(at);
        Frame({at.x + 0.4f, at.y}, kReleased);
        EXPECT_EQ(m_Reports, c.reports);
        EXPECT_FLOAT_EQ(slider.GetKnob()->GetOffset().x, c.knobX);
        EXPECT_FLOAT_EQ(slider.GetKnob()->GetOffset().y, 0.1f);
        EXPECT_FLOAT_EQ(slider.GetValue(), c.value);
        EXPECT_EQ(slider.GetHeldTime(), 0.0f);
    }
}

// The pointer's move counts at half in the slider, which the panel shows at twice its size; the
// knob stays within the bound's 0.5 either side on x and 0.3 on y.
TEST_F(SliderControlTest, DragMovesTheKnobAlongTheSlidersAxisWithinTheBound)
{
    const struct
    {
        const char* name;
        uint32_t flags;
        Vector2 by;
        Vector2 knob;
        float value;
    } cases[] = {
        {"right", SliderControl::kFlagHorizontal, {0.2f, 0.5f}, {0.3f, 0.1f}, 0.6f},
        {"up", 0, {0.5f, 0.12f}, {0.2f, 0.16f}, 0.6f},
        {"past the right end", SliderControl::kFlagHorizontal, {3.0f, 0.0f}, {0.7f, 0.1f}, 1.0f},
        {"past the left end", SliderControl::kFlagHorizontal, {-3.0f, 0.0f}, {-0.3f, 0.1f}, 0.0f},
        {"past the top", 0, {0.0f, 3.0f}, {0.2f, 0.4f}, 1.0f},
        {"past the bottom", 0, {0.0f, -3.0f}, {0.2f, -0.2f}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SliderControl& slider = Make(c.flags);
        Drag(c.by);
        EXPECT_FLOAT_EQ(slider.GetKnob()->GetOffset().x, c.knob.x);
        EXPECT_FLOAT_EQ(slider.GetKnob()->GetOffset().y, c.knob.y);
        if (c.value == 0.0f || c.value == 1.0f)
            EXPECT_EQ(slider.GetValue(), c.value) << "an end gives its value exactly";
        else
            EXPECT_FLOAT_EQ(slider.GetValue(), c.value);
        char reports[32];
        std::snprintf(reports, sizeof reports, "0.5@0 %.3g@0.1", c.value);
        EXPECT_EQ(m_Reports, reports);
    }
}

// The value would divide by the bound's width; the slider leaves everything as it was instead.
TEST_F(SliderControlTest, BoundWithoutWidthLeavesTheValueAndTheKnob)
{
    SliderControl& slider = Make(SliderControl::kFlagHorizontal, "Layout2D:FlatPanel");
    slider.SetValue(0.25f);
    Drag({0.3f, 0.0f});
    EXPECT_EQ(slider.GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(slider.GetKnob()->GetOffset().x, 0.2f);
    EXPECT_EQ(m_Reports, "0.25@0 0.25@0.1");
}
}
}
