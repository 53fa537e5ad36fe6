// The list sample over the game's data: filled on showing, its list flicked with scripted touches at a
// fixed step flies on, runs into its end and springs back; the score board counts towards the score
// the sample script raises; the changer and the currency segments show what the sample sets.
#include "Src/Utilities/sh_ListSample.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/ScreenMetrics.h"
#include "Src/UI/Controllers/sh_ChangerParts.h"
#include "Src/UI/Controllers/sh_HorizontalScroller.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/Controllers/sh_SliderObject.h"
#include "Src/UI/Controllers/sh_TextControl.h"
#include "Src/UI/Controllers/sh_ValueChanger.h"
#include "Src/UI/Controllers/sh_VerticalScroller.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_Factories.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
using Skyhaul::ListSample;

// SetUp puts these ids into m_Ids and Frame tags its pointers with them. The two must agree, or
// the unit would not recognise the touches.
constexpr int32_t kListHeld = 49;
constexpr int32_t kListPressed = 43;
constexpr int32_t kListReleased = 44;
constexpr float kListStep = 0.016f;

class ListSampleData : public TestSupport::DialogDataRig
{
protected:
    // Order matters here. The factories are registered before the units are loaded and created,
    // the input ids are filled in before CreateUnit gets their address, and the sample script has
    // run before Fill. A failed assertion in this body ends the setup, and the test itself is then
    // skipped while TearDown still runs.
    void SetUp() override
    {
        DialogDataRig::SetUp();
        Plinth::ScreenMetrics::ResetAspectLimits();
        Plinth::ScreenMetrics::SetScreenSize(1280, 720);
        Orvane::UI::Registry& registry = *m_Manager.GetRegistry();
        Skyhaul::RegisterUnitFactories(registry);
        Skyhaul::RegisterControlFactories(registry);
        tinyxml2::XMLDocument document;
        ASSERT_EQ(Orvane::LoadXmlDocument("Config/UI_Config.xml", document), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(document, m_Resources);
        m_Ids.Pointer = kListHeld;
        m_Ids.Press = kListPressed;
        m_Ids.Release = kListReleased;
        const Orvane::UI::UnitDescription* description = m_Manager.GetUnitDescription(ListSample::kUnitId);
        ASSERT_NE(description, nullptr);
        m_Unit = dynamic_cast<Skyhaul::BaseUnit*>(
            m_Manager.CreateUnit(ListSample::kUnitId, description->ResourceID.c_str(),
                                 description->Class.c_str(), m_Resources, &m_Ids));
        ASSERT_NE(m_Unit, nullptr);
        RunScript(ListSample::kScript);
        ASSERT_TRUE(ListSample::Fill(*m_Unit));
        m_Unit->Activate(false);
        m_List = dynamic_cast<Skyhaul::VerticalScroller*>(m_Unit->GetControl("List"));
        ASSERT_NE(m_List, nullptr);
    }
    // The units go first, while the resources they were created from are still there, and the base
    // fixture goes last. The screen size is static and is put back to zero for the next test.
    void TearDown() override
    {
        m_Manager.DestroyAllUnits();
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        DialogDataRig::TearDown();
    }

    void RunScript(const char* name)
    {
        // The cast also turns a resource of another kind into null, so a wrong name and a wrong
        // kind both stop here with the name in the message. Execute returns 0 when the script ran
        // without error.
        auto* script = dynamic_cast<Orvane::IScriptResource*>(m_Resources->GetResource(name));
        ASSERT_NE(script, nullptr) << name;
        ASSERT_EQ(script->GetScript()->Execute(true), 0) << name;
    }
    // One frame at the fixed step, as the game runs the sample: its own update, then the unit's input
    // and update. The pointer is held at y unless only a release is given.
    void Frame(float y = 0.0f, int32_t with = 0, bool pointer = true)
    {
        ListSample::Update(*m_Unit);
        Orvane::CMappedInput input;
        // A press frame carries two pointers at the same spot, held and pressed. A release frame
        // carries the release alone, and a frame with no pointer at all lets the list move by
        // itself.
        if (pointer && with != kListReleased)
            input.AddPointer(kListHeld, {kListX, y});
        if (with)
            input.AddPointer(with, {kListX, y});
        m_Unit->ProcessInput(input);
        m_Unit->Update(kListStep);
    }
    // The offset grows as the list moves towards its end, so the difference from its value at the
    // start is the distance scrolled.
    float FirstEntryY() const { return m_List->GetItems().front()->GetHostObject()->GetOffset().y; }
    std::string Text(const char* control) const
    {
        const auto* board = dynamic_cast<Skyhaul::ScoreBoard*>(m_Unit->GetControl(control));
        // A missing board, text object or text gives a readable placeholder, because building a
        // std::string from a null pointer is undefined.
        const char* text = board && board->GetTextObject() ? board->GetTextObject()->GetText() : nullptr;
        return text ? text : "(none)";
    }

    // The object of that name in the control's own layout.
    static Orvane::Layout::IObject* SegmentPart(const Orvane::UI::Control& control, const char* name)
    {
        const auto* host = dynamic_cast<const Orvane::Layout::CSceneObject*>(control.GetHostObject());
        const Orvane::Layout::CLayout2D* layout = host ? host->GetLayout() : nullptr;
        // The layout is tested in the loop condition, so a control without one falls through to
        // the null result. Unnamed objects are skipped before strcmp could see a null name.
        for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i) {
            Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
            if (object->GetName() && std::strcmp(object->GetName(), name) == 0)
                return object;
        }
        return nullptr;
    }

    // The middle of the list's content field.
    static constexpr float kListX = -0.95f;
    Orvane::UI::Manager m_Manager;
    Orvane::UI::InputIds m_Ids;
    Skyhaul::BaseUnit* m_Unit = nullptr;
    Skyhaul::VerticalScroller* m_List = nullptr;
};

TEST_F(ListSampleData, FillingLabelsTheEntriesAndLaysThemOutFromTheTop)
{
    ASSERT_EQ(m_List->GetItemCount(), static_cast<size_t>(ListSample::kEntryCount));
    auto* strip = dynamic_cast<Skyhaul::HorizontalScroller*>(m_Unit->GetControl("Strip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetItemCount(), static_cast<size_t>(ListSample::kChipCount));
    const auto* last = static_cast<const Skyhaul::SliderObject*>(m_List->GetItems().back());
    const auto* label = dynamic_cast<const Skyhaul::TextControl*>(last->FindChild("Label"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->GetTextPart(), nullptr);
    EXPECT_STREQ(label->GetTextPart()->GetText(), "Flight 20");
    EXPECT_FLOAT_EQ(m_List->GetContentExtent(), ListSample::kEntryCount * 0.18f);
    // The thumb runs opposite to the content: its maximum is the top of the list and its minimum
    // the end.
    EXPECT_FLOAT_EQ(m_List->GetThumbCoordinate(), m_List->GetThumbMaximum());
    // The unit hands its input to its last scroller only.
    EXPECT_EQ(m_Unit->GetScroller(), m_List);

    // A second showing starts again at the top with the same entries.
    m_List->ScrollBy(true, 0.5f);
    ASSERT_TRUE(ListSample::Fill(*m_Unit));
    EXPECT_EQ(m_List->GetItemCount(), static_cast<size_t>(ListSample::kEntryCount));
    EXPECT_FLOAT_EQ(m_List->GetThumbCoordinate(), m_List->GetThumbMaximum());
}

// The flick of the scripted run: 0.167 a frame for six frames, then let go.
TEST_F(ListSampleData, AFlickFliesOnRunsIntoTheEndAndSpringsBackToIt)
{
    const float top = FirstEntryY();
    // The finger goes down at -0.6 and the six moves end at 0.4, so a list that follows it one to
    // one has moved by 1.0.
    Frame(-0.6f, kListPressed);
    for (int i = 1; i <= 6; ++i)
        Frame(-0.6f + 1.0f * static_cast<float>(i) / 6.0f);
    EXPECT_NEAR(FirstEntryY() - top, 1.0f, 1e-3f);
    // Let go, the list flies on at the cap within the same frame.
    Frame(0.4f, kListReleased);
    const float released = FirstEntryY();
    // The finger's speed, 0.167 / 0.016 or about 10.4 a second, is above the cap of 7. Braking
    // takes 5 * 0.016 = 0.08 off before the step, which leaves 6.92 * 0.016, about 0.111, on top
    // of the 1.0 dragged.
    EXPECT_NEAR(released - top, 1.0f + (7.0f - 5.0f * kListStep) * kListStep, 1e-3f);
    EXPECT_TRUE(m_List->IsScrolling());

    // Part-way: still flying, short of the end.
    for (int i = 0; i < 10; ++i)
        Frame(0.0f, 0, false);
    EXPECT_TRUE(m_List->IsScrolling());
    EXPECT_GT(FirstEntryY(), released);
    // The furthest the list can rest from the top is its content less the 1.2 that stay in view;
    // twenty entries of 0.18 would give 3.6 - 1.2 = 2.4.
    const float range = m_List->GetContentExtent() - 1.2f;
    EXPECT_LT(FirstEntryY() - top, range);

    bool stretched = false;
    // Both conditions are needed, as a list past its end still has to come back after the flight
    // is over. The 300 frames, 4.8 seconds, keep a list that does not settle from hanging the
    // test.
    for (int i = 0; i < 300 && (m_List->IsScrolling() || m_List->IsOverscrolled()); ++i) {
        Frame(0.0f, 0, false);
        // The overrun has to be noted while it happens, because the list at rest shows no trace of
        // it.
        stretched = stretched || m_List->IsOverscrolled();
    }
    EXPECT_TRUE(stretched);
    EXPECT_FALSE(m_List->IsScrolling());
    EXPECT_NEAR(FirstEntryY() - top, range, 1e-3f);
    EXPECT_FLOAT_EQ(m_List->GetThumbCoordinate(), m_List->GetThumbMinimum());
}

TEST_F(ListSampleData, TheScoreBoardCountsUpToTheScoreTheScriptRaises)
{
    Frame(0.0f, 0, false);
    EXPECT_EQ(ListSample::GetScriptScore(), 120);
    EXPECT_EQ(Text("Score"), "120");
    RunScript("Script:CommonScripts.ListSampleRaise");
    // The script's score jumps at once, before any frame has run; only the board takes time to
    // follow.
    EXPECT_EQ(ListSample::GetScriptScore(), 370);
    // 250 at least 500 a second: half a second.
    for (int i = 0; i < 16; ++i)
        Frame(0.0f, 0, false);
    const std::string midway = Text("Score");
    EXPECT_NE(midway, "120");
    EXPECT_NE(midway, "370");
    for (int i = 0; i < 20; ++i)
        Frame(0.0f, 0, false);
    EXPECT_EQ(Text("Score"), "370");
}

TEST_F(ListSampleData, TheChangerStepsThroughTheCrewSizesAndTheSegmentsShowTheirAmounts)
{
    auto* crew = dynamic_cast<Skyhaul::ValueChanger*>(m_Unit->GetControl("Crew"));
    ASSERT_NE(crew, nullptr);
    // Nothing is chosen after filling, so the first step lands on the first choice and does not
    // skip it.
    EXPECT_EQ(crew->GetCurrentText(), nullptr);
    Orvane::UI::Action* next = crew->FindAction("NextValue");
    ASSERT_NE(next, nullptr);
    // The repeated 8 shows that the changer stops at its last choice and does not wrap round to 2.
    for (const char* expected : {"2", "4", "6", "8", "8"}) {
        next->Execute();
        ASSERT_NE(crew->GetCurrentText(), nullptr);
        EXPECT_STREQ(crew->GetCurrentText(), expected);
    }
    // A second showing adds no choice twice.
    ASSERT_TRUE(ListSample::Fill(*m_Unit));
    // Had Fill appended the choices again, a second 2 would follow the 8 and this step would move
    // to it.
    next->Execute();
    EXPECT_STREQ(crew->GetCurrentText(), "8");

    Frame(0.0f, 0, false);
    const struct
    {
        const char* id;
        const char* shown;
        const char* icon;
    } segments[] = {
        {"Segment0", "12,500", "Coins"}, {"Segment1", "1,234,567", "Gems"}, {"Segment2", "25", "Fuel"}};
    for (const auto& row : segments) {
        SCOPED_TRACE(row.id);
        Orvane::UI::Control* segment = m_Unit->GetControl(row.id);
        ASSERT_NE(segment, nullptr);
        // The static cast passes a null on to the assertion below but does not check the kind, so
        // TextValue has to be a text object in the segment's layout.
        const auto* value =
            static_cast<const Orvane::Layout::CTextObject*>(SegmentPart(*segment, "TextValue"));
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value->GetText(), row.shown);
        // Each segment's layout holds all five icons and shows one of them, so the hidden ones are
        // checked as well. A missing icon fails by name.
        for (const char* icon : {"Coins", "Gems", "Fuel", "Stars", "Smiles"}) {
            const Orvane::Layout::IObject* object = SegmentPart(*segment, icon);
            ASSERT_NE(object, nullptr) << icon;
            EXPECT_EQ(object->IsVisible(), std::string(icon) == row.icon) << icon;
        }
    }
}
}
