// The map's offer button in a game unit over a small skin ("TimeString" a phrase of days, hours and
// minutes, a "Sale" badge), ticking on the recording bridge's server clock: what it shows second by second
// for a few sets of offers, and its lift.
#include "Src/Shop/sh_OfferTimeButton.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "support/MainDictionaryRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace OfferTimeButtonTests
{
namespace
{
using namespace UITest;
using Orvane::Layout::IObject;
using Skyhaul::OfferTimeButton;

// Base second of the server clock. Steps are offsets from it, so step 31 of a row puts the clock
// at 400031.
constexpr uint32_t kNow = 400000;

// Builds one part of the skin. The id goes in both as Name and as UI_ObjectID, so a lookup by
// either finds the part; body lands after the properties, where the text object takes its phrase
// source.
std::string OfferObject(const char* type, const char* id, const std::string& body = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + id + "\"><Properties>" +
           StringProperty("UI_ObjectID", id) + "</Properties>" + body + "</Object>";
}

class OfferTimeButtonTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so this check
        // keeps the rest from building on a half-made fixture.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(m_Phrases.Start("OfferTexts", {{"OFFER_TIME", "%dd %dh %dm"}}));
        Skyhaul::Nimbrel_Helper::SetServerTime(kNow);
        // The control type has to be registered before the unit is built from the map, or
        // GetControl could not yield an OfferTimeButton below.
        m_Registry.RegisterControlFactory(
            "OfferTimeButton", new Orvane::GenericTypedFactory<Orvane::UI::Control, OfferTimeButton>());
        const std::string skin =
            OfferObject("Text", "TimeString",
                        "<TextSource Type=\"Phrase\"><Properties><Asset Type=\"Asset\">Dictionary:Dictionary"
                        "</Asset><PhraseID Type=\"string\">OFFER_TIME</PhraseID></Properties></TextSource>") +
            OfferObject("Dummy", "Sale");
        Hold(LoadLayout("Layout2D:OfferSkin", "OfferSkin", LayoutTest::LayoutXml("1.8", skin)));
        // The size gives the host a height above zero, which the lift test needs: half of 0.4 is
        // 0.2.
        Hold(LoadLayout("Layout2D:OfferMap", "OfferMap",
                        LayoutTest::LayoutXml(
                            "1.8", ControlObject("Offer", "Layout2D:OfferSkin", "OfferTimeButton", "0.5;0.25",
                                                 StringProperty("UI_ObjectID", "Offer") +
                                                     "<Size Type=\"Vector2\">0.6;0.4</Size>"))));
        m_Unit = std::make_unique<Skyhaul::BaseUnit>();
        m_Unit->Init("OfferMap", "Layout2D:OfferMap", &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
        m_Button = dynamic_cast<OfferTimeButton*>(m_Unit->GetControl("Offer"));
        ASSERT_NE(m_Button, nullptr);
        // The layout's phrase is looked up where the game's texts are, which this fixture does not load.
        ASSERT_NE(
            KettleCore::Utilities::TextHelper::SetPhrase(
                static_cast<Orvane::Layout::CTextObject*>(Part("TimeString")), 0, "OFFER_TIME", 0, 0, 0),
            nullptr);
    }
    void TearDown() override
    {
        // The unit was initialised with the base fixture's manager, so it goes before the base
        // TearDown. m_Button points to a control of this unit and must not be used from here on.
        m_Unit.reset();
        m_Phrases.Stop();
        DialogManagerTest::TearDown();
    }

    void Hold(Orvane::CResourceBase* resource) { manager.RequestResource(resource, false, false); }
    // Looks in the skin inside the button's host, not in the map. The cast is unchecked, so the
    // host must be a scene object.
    IObject* Part(const char* name) const
    {
        const auto* host = static_cast<const Orvane::Layout::CSceneObject*>(m_Button->GetHostObject());
        return LayoutTest::ChildNamed(host->GetLayout(), name);
    }
    // "hidden", the time text, or "Sale"; then the number of offers kept.
    std::string Shows() const
    {
        std::string shows = "hidden";
        // Both flags have to be on for the button to count as shown. A hidden or null time text
        // reads as empty, and a badge shown beside a time would read "0d 0h 1m Sale", which no row
        // expects.
        if (m_Button->IsVisible() && m_Button->IsEnabled()) {
            auto* time = static_cast<Orvane::Layout::CTextObject*>(Part("TimeString"));
            shows = time->IsVisible() && time->GetText() ? time->GetText() : "";
            if (Part("Sale")->IsVisible())
                shows += shows.empty() ? "Sale" : " Sale";
        }
        return shows + " (" + std::to_string(m_Button->GetOfferCount()) + ")";
    }

    TestSupport::MainDictionaryRig m_Phrases;
    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Orvane::UI::Unit> m_Unit;
    OfferTimeButton* m_Button = nullptr;
};

// Each row's offers are added at the start; each step moves the server clock to that second after it
// and lets the button tick once.
TEST_F(OfferTimeButtonTest, TheButtonCountsDownToItsEarliestOfferAndDropsEndedOnesOnTheirTick)
{
    const struct
    {
        const char* what;
        // Id and duration in seconds. 0 and -1 both give an offer without an end, which shows the
        // badge instead of a time. Adding a kept id again changes nothing: 120 and then 7200 for
        // id 1 still reads 2 minutes.
        std::vector<std::pair<int, int>> offers;
        // Second after kNow and what shows then. In the 30 s row, 2 s left still read 1m and 1 s
        // left reads 0m. At 30 the offer is still kept, at 31 it is dropped while its text stays,
        // and at 32 the text moves on to the other offer, whose 7168 s left are 1 h 59 min.
        std::vector<std::pair<int, const char*>> steps;
    } cases[] = {
        {"no end", {{1, 0}}, {{0, "Sale (1)"}, {100000, "Sale (1)"}}},
        {"30 s and 2 h",
         {{1, 30}, {2, 7200}},
         {{1, "0d 0h 1m (2)"},
          {28, "0d 0h 1m (2)"},
          {29, "0d 0h 0m (2)"},
          {30, "0d 0h 0m (2)"},
          {31, "0d 0h 0m (1)"},
          {32, "0d 1h 59m (1)"}}},
        {"two in one second", {{1, 10}, {2, 10}}, {{10, "0d 0h 0m (2)"}, {11, "hidden (0)"}}},
        {"timed and untimed", {{1, 5}, {2, -1}}, {{6, "0d 0h 0m (1)"}, {7, "Sale (1)"}}},
        {"added twice", {{1, 120}, {1, 7200}}, {{0, "0d 0h 2m (1)"}, {61, "0d 0h 1m (1)"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The row before left the clock ahead; setting it back makes this row's durations count
        // from kNow again.
        Skyhaul::Nimbrel_Helper::SetServerTime(kNow);
        for (const auto& [id, duration] : c.offers)
            m_Button->AddOffer(id, duration);
        for (const auto& [second, shows] : c.steps) {
            SCOPED_TRACE(second);
            Skyhaul::Nimbrel_Helper::SetServerTime(kNow + second);
            m_Button->Update(1.0f);
            EXPECT_EQ(Shows(), shows);
        }
        // The rows share one button, so leftovers are cleared here. Some ids were already dropped
        // or never added, so RemoveOffer has to accept ids it does not hold. The button must be
        // hidden without another tick.
        for (int id : {1, 2})
            m_Button->RemoveOffer(id);
        EXPECT_EQ(Shows(), "hidden (0)");
    }
}

TEST_F(OfferTimeButtonTest, TheButtonTicksOncePerSecondOfUpdates)
{
    m_Button->AddOffer(1, 120);
    Skyhaul::Nimbrel_Helper::SetServerTime(kNow + 61);
    // Half a second makes no tick, so the text is still the one from AddOffer, with 120 s left.
    // The next half completes the second, and the 59 s left then read as 1m.
    m_Button->Update(0.5f);
    EXPECT_EQ(Shows(), "0d 0h 2m (1)");
    m_Button->Update(0.5f);
    EXPECT_EQ(Shows(), "0d 0h 1m (1)");
}

TEST_F(OfferTimeButtonTest, RaisingTwiceLiftsByHalfTheHeightOnce)
{
    IObject* host = m_Button->GetHostObject();
    const Vector2 start = host->GetOffset();
    const float half = 0.5f * host->GetSize()->y;
    ASSERT_GT(half, 0.0f);
    m_Button->SetRaised(true);
    // The repeated call must change nothing: counted twice, the lift would be a whole height, and
    // the repeated lowering would end half a height below the start.
    m_Button->SetRaised(true);
    EXPECT_FLOAT_EQ(host->GetOffset().x, start.x);
    EXPECT_FLOAT_EQ(host->GetOffset().y, start.y + half);
    m_Button->SetRaised(false);
    m_Button->SetRaised(false);
    EXPECT_FLOAT_EQ(host->GetOffset().y, start.y);
}
}
}
