// The piggy bank's info pages over layouts of our own (tiers 1 to 3 with their texts, three banks
// idling from no offset, 0.25 and an offset below 0, and one whose value objects are partly no texts):
// the swipe, the way back to the main popup, the tier values.
#include "Src/Map/sh_PopupPiggyInfo.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Src/Map/PiggyPopupFixture.h"
#include "Src/sh_TouchConditions.h"
#include "support/LogCapture.h"

#include <cmath>
#include <limits>

namespace PiggyInfoTests
{
namespace
{
using PiggyPopupTests::PiggyPopupSound;
using PiggyPopupTests::PiggyPopupSpine;
using PiggyPopupTests::PiggyPopupText;
using Skyhaul::PopupPiggyInfo;

// PiggyInfoBroken uses page 1's class over another layout, so the same popup code meets objects of
// the wrong type. Popup_PiggyBankMain has no Class here, as the tests just check that its id comes
// to the top.
constexpr const char* kInfoUnits = R"(<UI><Units>
  <Unit ID="PiggyPopUp_Page1" ResourceID="Layout2D:Info1" Class="PiggyPopUp_Page1" Popup="true"/>
  <Unit ID="PiggyPopUp_Page2" ResourceID="Layout2D:Info2" Class="PiggyPopUp_Page2" Popup="true"/>
  <Unit ID="PiggyInfoBroken" ResourceID="Layout2D:InfoBroken" Class="PiggyPopUp_Page1" Popup="true"/>
  <Unit ID="Popup_PiggyBankMain" ResourceID="Layout2D:Plain3" Popup="true"/>
  <Unit ID="Map" ResourceID="Layout2D:Plain1"/>
</Units></UI>)";

// The tier number is the suffix of each id, "GemsText_2" for tier 2. There are no objects for a
// tier 4, though InfoBank describes one.
std::string InfoLayout()
{
    std::string objects = PiggyPopupSound("SoundIdle");
    const char* offsets[] = {"", "0.25", "-0.5"};
    for (int tier = 1; tier <= 3; ++tier) {
        const std::string n = std::to_string(tier);
        // An empty entry leaves the AnimationOffset element out altogether, so a missing property
        // is covered as well as a value. Both branches are std::string because the conditional
        // needs one common type.
        objects += PiggyPopupSpine(("PiggyAnim_" + n).c_str(), "SpineAnim:PiggyBankTest",
                                   *offsets[tier - 1] ? std::string("<AnimationOffset Type=\"float\">") +
                                                            offsets[tier - 1] + "</AnimationOffset>"
                                                      : std::string());
        objects += PiggyPopupText("CoinsText_" + n) + PiggyPopupText("GemsText_" + n) +
                   PiggyPopupText("PiggyValue_" + n);
    }
    return LayoutTest::LayoutXml("1.8", objects);
}

// Tier 1's worth and tier 2's coins are no text objects.
std::string BrokenInfoLayout()
{
    using PiggyPopupTests::PiggyPopupObject;
    // Objects are missing here as well as mistyped: there is no GemsText_1, no PiggyValue_2, no
    // sound, no spine and nothing for tier 3.
    return LayoutTest::LayoutXml("1.8",
                                 PiggyPopupText("CoinsText_1") + PiggyPopupObject("Dummy", "PiggyValue_1") +
                                     PiggyPopupObject("Dummy", "CoinsText_2") + PiggyPopupText("GemsText_2"));
}

// Amounts grow with the tier so that a mix-up between tiers shows: tier 3 gives 3000 coins, 30
// gems and a value of 15. Tier 2's value is -1, which the page answers by hiding that text.
nlohmann::json InfoBank(int32_t maxTier)
{
    nlohmann::json tiers;
    for (int tier = 1; tier <= 4; ++tier)
        tiers[std::to_string(tier)] = {
            {"coins", 1000 * tier}, {"gems", 10 * tier}, {"value_display", tier == 2 ? -1 : 5 * tier}};
    return {{"typeName", Skyhaul::PopupPiggyBankMain::kOfferType},
            {"contentAvailable", "false"},
            {"maxTier", maxTier},
            {"stars", 5},
            {"tiers", tiers}};
}

class PiggyInfoTest : public PiggyPopupTests::PiggyPopupTest
{
protected:
    // An ASSERT that fails in the base SetUp leaves just that function, so the failure has to be
    // asked for before units are loaded on top of it.
    void SetUp() override
    {
        PiggyPopupTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(LoadPiggyUnits(
            kInfoUnits,
            {{"Info1", InfoLayout()}, {"Info2", InfoLayout()}, {"InfoBroken", BrokenInfoLayout()}}));
    }
    // The cast checks two things at once, that the unit exists and that the units' Class made it a
    // PopupPiggyInfo.
    PopupPiggyInfo& Open(const char* page)
    {
        Show(page);
        PastFade();
        auto* popup = dynamic_cast<PopupPiggyInfo*>(Unit(page));
        EXPECT_TRUE(popup && popup->IsActive()) << page;
        return *popup;
    }
    // A press at x, then a release at x + distance, as two frames of input.
    void Swipe(PopupPiggyInfo& page, float x, float distance, bool press = true)
    {
        // Without the press the page gets a release that has no starting point, which must not
        // count as a swipe from 0.
        if (press) {
            Orvane::CMappedInput input;
            input.AddPointer(Skyhaul::TOUCH_PRESSED, {x, 0.0f});
            page.ProcessInput(input);
        }
        Orvane::CMappedInput input;
        input.AddPointer(Skyhaul::TOUCH_RELEASED, {x + distance, 0.0f});
        page.ProcessInput(input);
        // The page change runs through a fade, so it has to pass before a test reads Top().
        PastFade();
    }
    std::string Top() const { return m_Dialogs->GetTopUnitId(); }
};

// The threshold itself does not turn the page: from 0.0 the release lands on 0.1f exactly and page
// 1 stays, while 0.11 goes on to page 2. The direction does not matter, since page 2 leads to page
// 1 both ways.
TEST_F(PiggyInfoTest, OnlyASwipeLongerThanATenthTurnsThePage)
{
    const struct
    {
        const char* name;
        const char* from;
        float x, distance;
        bool press;
        const char* top;
    } cases[] = {
        {"exactly 0.1 to the right", PopupPiggyInfo::kPage1, 0.0f, 0.1f, true, PopupPiggyInfo::kPage1},
        {"exactly 0.1 to the left", PopupPiggyInfo::kPage1, 0.5f, -0.1f, true, PopupPiggyInfo::kPage1},
        {"a release without a press", PopupPiggyInfo::kPage1, 0.0f, 0.5f, false, PopupPiggyInfo::kPage1},
        {"0.11 to the right", PopupPiggyInfo::kPage1, 0.0f, 0.11f, true, PopupPiggyInfo::kPage2},
        {"page 2 to the left", PopupPiggyInfo::kPage2, 0.5f, -0.3f, true, PopupPiggyInfo::kPage1},
        {"page 2 to the right", PopupPiggyInfo::kPage2, 0.0f, 0.3f, true, PopupPiggyInfo::kPage1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopupPiggyInfo& page = Open(c.from);
        Swipe(page, c.x, c.distance, c.press);
        EXPECT_EQ(Top(), c.top);
        // Whichever page ended on top is hidden, not the one opened, so that the next case starts
        // without a page left over from this one.
        ASSERT_NO_FATAL_FAILURE(Hide(c.top));
        PastFade();
        PastFade();
    }
}

// Page 1 is reached by a swipe from page 2 here, to show that the back key leads to the main popup
// and not back through the pages visited.
TEST_F(PiggyInfoTest, BackFromThePagesLeadsToTheMainPopup)
{
    PopupPiggyInfo& second = Open(PopupPiggyInfo::kPage2);
    Swipe(second, 0.0f, 0.2f);
    ASSERT_EQ(Top(), PopupPiggyInfo::kPage1);
    auto* first = dynamic_cast<PopupPiggyInfo*>(Unit(PopupPiggyInfo::kPage1));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->CallBackCallback()) << "the back key is taken";
    PastFade();
    EXPECT_EQ(Top(), Skyhaul::PopupPiggyBankMain::kUnitId);
    EXPECT_FALSE(first->IsActive());
}

TEST_F(PiggyInfoTest, TheTiersShowTheirContentsUpToMaxTierAndTheBanksIdleOutOfStep)
{
    // maxTier is 4 while the layout ends at tier 3, so the page also has to cope with a tier that
    // has no objects.
    ASSERT_NO_FATAL_FAILURE(SetBank(InfoBank(4)));
    PopupPiggyInfo& page = Open(PopupPiggyInfo::kPage1);
    // Coins and gems carry the "@ " prefix and the value is a bare number. Tier 2's "-" is not
    // compared, because its text is hidden and the loop skips it.
    const struct
    {
        int tier;
        const char* coins;
        const char* gems;
        const char* value;
        bool valueShown;
    } tiers[] = {{1, "@ 1000", "@ 10", "5", true},
                 {2, "@ 2000", "@ 20", "-", false},
                 {3, "@ 3000", "@ 30", "15", true}};
    for (const auto& t : tiers) {
        const std::string n = std::to_string(t.tier);
        EXPECT_EQ(TextOf(page, "CoinsText_" + n), t.coins);
        EXPECT_EQ(TextOf(page, "GemsText_" + n), t.gems);
        EXPECT_EQ(Visible(page, "PiggyValue_" + n), t.valueShown) << n;
        if (t.valueShown)
            EXPECT_EQ(TextOf(page, "PiggyValue_" + n), t.value);
    }
    EXPECT_TRUE(Playing(page, "SoundIdle"));
    float times[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::string id = "PiggyAnim_" + std::to_string(i + 1);
        const auto* spine = dynamic_cast<const Orvane::Layout::CSpineAnimObject*>(
            Skyhaul::FindLayoutChildById(page.GetLayout(), id.c_str()));
        ASSERT_TRUE(spine && spine->GetAnimation()) << id;
        EXPECT_STREQ(spine->GetAnimation()->GetCurrentAnimationName(0), "Idle") << id;
        EXPECT_TRUE(spine->GetAnimation()->IsLooped(0)) << id;
        // The times are compared modulo one second, with 1 added first to keep the difference
        // positive. Tier 1 at 0.9 and tier 2 wrapped to 0.15 give 0.15 - 0.9 + 1 = 0.25.
        times[i] = spine->GetAnimation()->GetAnimationTime(0);
    }
    // The banks have run equally long since they started, so only their offsets part them.
    EXPECT_NEAR(std::fmod(times[1] - times[0] + 1.0f, 1.0f), 0.25f, 1e-3f);
    EXPECT_NEAR(std::fmod(times[2] - times[0] + 1.0f, 1.0f), 0.0f, 1e-3f) << "a negative offset starts at 0";
}

// No bank is set before the page opens. PiggyValue_2 stays visible because it takes a bank's -1 to
// hide it, as in the test above.
TEST_F(PiggyInfoTest, WithoutTheBanksOfferThePagesShowNoValues)
{
    PopupPiggyInfo& page = Open(PopupPiggyInfo::kPage1);
    EXPECT_EQ(TextOf(page, "CoinsText_1"), "-");
    EXPECT_TRUE(Visible(page, "PiggyValue_2"));
}

// The server's tier count and the layout's objects are outside input: a huge count and values that have
// no text object to go to show what they can.
TEST_F(PiggyInfoTest, AHugeTierCountAndObjectsThatAreNoTextsShowTheRest)
{
    // No int32_t is greater than this maxTier, so a loop bounded by tier <= maxTier alone would
    // have no valid end.
    ASSERT_NO_FATAL_FAILURE(SetBank(InfoBank(std::numeric_limits<int32_t>::max())));
    // The capture has to exist before the page opens, since the messages come while it fills its
    // texts.
    TestSupport::LogCapture log;
    PopupPiggyInfo& page = Open("PiggyInfoBroken");
    // A bad object costs just its own value: tier 1's coins show although its worth has no text,
    // and tier 2's gems show although its coins have none.
    EXPECT_EQ(TextOf(page, "CoinsText_1"), "@ 1000");
    EXPECT_EQ(TextOf(page, "GemsText_2"), "@ 20");
    EXPECT_TRUE(log.Contains("PopupPiggyInfo PiggyInfoBroken: PiggyValue_1 is no text object"));
    EXPECT_TRUE(log.Contains("PopupPiggyInfo PiggyInfoBroken: CoinsText_2 is no text object"));
}
}
}
