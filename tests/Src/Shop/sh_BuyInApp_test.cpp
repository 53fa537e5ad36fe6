// Purchase buttons of a game unit over a small skin with a skeleton of our own (slot "BG" for the press
// bounce, a gloss animation), the dialog fixture's units, the player data, the recording bridge and the
// store stand-in's journal: the picture, amounts and price of each kind of pack, the stickers bound,
// the gloss and bounce held while disabled, and the press that starts the store purchase.
#include "Src/Shop/sh_BuyInApp.h"

#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Sdk/Store/Store.h"
#include "Src/ReportsRig.h"
#include "Src/Shop/sh_ShopProduct.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/sh_GameData.h"
#include "support/JsonLines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace BuyInAppTests
{
namespace
{
using namespace UITest;
using Orvane::Layout::IObject;
using Skyhaul::BuyInApp;
using Skyhaul::StandInLog;
using Strings = std::vector<std::string>;

// The server time for these tests. SetUp hands it to the bridge, and the last test expects the
// same number back as the purchase start time.
constexpr uint32_t kNow = 300000;

// "Press" grows the bone of "BG" by a fifth over 0.2 s; "Shine" turns the root.
constexpr const char* kBuyFxJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "bg", "parent": "root"}],
"slots": [{"name": "BG", "bone": "bg"}],
"animations": {
  "Press": {"bones": {"bg": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.2, "x": 1.2, "y": 1.2}]}}},
  "Shine": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 30}]}}}
}
})";

// The body is set after the Properties element, not inside it. Nothing is escaped, so names,
// properties and body must already be well-formed XML.
std::string BuyObject(const char* type, const char* name, const std::string& properties,
                      const std::string& body = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + body + "</Object>";
}

// A negative number leaves the integer property out altogether, which is not the same as 0:
// StickerNone has no such property, while StickerZero has one that says 0.
std::string BuyPart(const char* type, const char* name, const char* id, int number = -1,
                    const std::string& body = "")
{
    return BuyObject(type, name,
                     StringProperty("UI_ObjectID", id) +
                         (number >= 0 ? "<AdditionalIntProperty Type=\"int\">" + std::to_string(number) +
                                            "</AdditionalIntProperty>"
                                      : ""),
                     body);
}

// The id doubles as the object's name, so Part() finds the text by the same word. It starts as
// "-", so a text shown without being filled would read "CoinText=-" in Shows() and fail the
// comparison.
std::string BuyText(const char* id)
{
    return BuyPart(
        "Text", id, id, -1,
        "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties></TextSource>");
}

// The asset must be the one AddBuyFx adds, and the animation one of the two named in kBuyFxJson.
// Autoplay is off, so an animation found playing was started by something other than the loading
// of the skin.
std::string BuySpine(const char* name, const char* id, const char* animation)
{
    return BuyObject("SpineAnim", name,
                     StringProperty("UI_ObjectID", id) + "<Asset Type=\"Asset\">SpineAnim:BuyFx</Asset>" +
                         StringProperty("AnimationName", animation) + BoolProperty("Autoplay", false));
}

// The skin's parts whose visibility the button sets, in skin order.
constexpr const char* kBuyParts[] = {"Plate",     "Coin2",    "Coin4",   "Coin6",       "Gem6",
                                     "Both",      "CoinText", "GemText", "CoinGemText", "GemCoinText",
                                     "PriceText", "FreeText", "Shine"};

class BuyInAppTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked about here before its fixtures are used.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        ASSERT_TRUE(m_Reports.Start());
        m_Data = std::make_unique<Skyhaul::GameData>();
        Skyhaul::Nimbrel_Helper::SetServerTime(kNow);
        Store::Reset();
        Store::SetJournalPath(m_StoreJournal);
        // The effect goes in before the skin is loaded, because the skin's Shine and Press objects
        // name it as their asset.
        ASSERT_NO_FATAL_FAILURE(AddBuyFx());
        // The name must match the control type given in the BuyShop layout below, and the factory
        // must be registered before Init receives the registry.
        m_Registry.RegisterControlFactory("BuyInAppButton",
                                          new Orvane::GenericTypedFactory<Orvane::UI::Control, BuyInApp>());
        // The picture numbers have gaps on purpose for the cases: coins have 2, 4 and 6, gems just
        // 6. A gem pack with picture 1 therefore has no part to show. Of the three stickers one is
        // numbered 0, one has no number and one is 2, the video sticker.
        const std::string skin =
            BuyObject("Container", "Idle", StringProperty("UI_ControlState", "Idle")) +
            BuyObject("Dummy", "Area",
                      "<Size Type=\"Vector2\">0.4;0.4</Size>" +
                          StringProperty("UI_ControlPart", "ActiveArea")) +
            BuyObject("Dummy", "Plate", "") + BuyPart("Dummy", "Coin2", "CoinIcon", 2) +
            BuyPart("Dummy", "Coin4", "CoinIcon", 4) + BuyPart("Dummy", "Coin6", "CoinIcon", 6) +
            BuyPart("Dummy", "Gem6", "GemIcon", 6) + BuyPart("Dummy", "Both", "CoinNGemIcon") +
            BuyText("CoinText") + BuyText("GemText") + BuyText("CoinGemText") + BuyText("GemCoinText") +
            BuyText("PriceText") + BuyText("FreeText") + BuyPart("Dummy", "StickerZero", "Sticker", 0) +
            BuyPart("Dummy", "StickerNone", "Sticker") + BuyPart("Dummy", "StickerVideo", "Sticker", 2) +
            BuySpine("Shine", "GlossAnim", "Shine") + BuySpine("Press", "PressAnimation", "Press");
        // The skin comes before the shop layout, whose control refers to it by name.
        Hold(LoadLayout("Layout2D:BuySkin", "BuySkin", LayoutTest::LayoutXml("1.8", skin)));
        Hold(LoadLayout(
            "Layout2D:BuyShop", "BuyShop",
            LayoutTest::LayoutXml("1.8", ControlObject("Pack", "Layout2D:BuySkin", "BuyInAppButton", "0;0",
                                                       StringProperty("UI_ObjectID", "Pack")))));
        m_Unit = std::make_unique<Skyhaul::BaseUnit>();
        m_Unit->Init("BuyShop", "Layout2D:BuyShop", &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
        // The cast gives null if the control is missing or is of another class, so the assert
        // below covers the factory and the layout together.
        m_Button = dynamic_cast<BuyInApp*>(m_Unit->GetControl("Pack"));
        ASSERT_NE(m_Button, nullptr);
    }
    void TearDown() override
    {
        // The unit goes first, while the game data and the reports still stand; m_Button dangles
        // from here on. TearDown also runs after a fatal failure in SetUp, when these pointers may
        // still be empty, and reset then does nothing.
        m_Unit.reset();
        m_Data.reset();
        m_Reports.Stop();
        Store::Reset();
        StandInLog::Clear();
        DialogManagerTest::TearDown();
    }

    // Both files must be written before Load reads them. The skeleton has no attachments, so it
    // does without an atlas. The asserts return from this function alone, hence the
    // ASSERT_NO_FATAL_FAILURE around the call in SetUp.
    void AddBuyFx()
    {
        auto* loader = static_cast<Orvane::CResourceSpineAnim::CLoader*>(
            manager.FindLoader(Orvane::CResourceSpineAnim::kKindName));
        ASSERT_NE(loader, nullptr);
        Write("BuyFx.json", kBuyFxJson);
        Write("BuyFx.xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        auto* fx = loader->Create("SpineAnim:BuyFx", "BuyFx", params);
        manager.AddResource("SpineAnim:BuyFx", fx);
        Load(fx);
        ASSERT_TRUE(fx->IsLoaded());
        manager.RequestResource(fx, false, false);
    }
    void Hold(Orvane::CResourceBase* resource) { manager.RequestResource(resource, false, false); }
    // Looks in the layout of the button's host object, so m_Button must be set. Shows() uses the
    // result unchecked: a name added to kBuyParts needs a part in the skin.
    IObject* Part(const char* name) const
    {
        const auto* host = static_cast<const Orvane::Layout::CSceneObject*>(m_Button->GetHostObject());
        return LayoutTest::ChildNamed(host->GetLayout(), name);
    }
    // The parts shown, a text with what it says.
    std::string Shows() const
    {
        // Joins the visible parts with single spaces in the order of kBuyParts, for example "Plate
        // Coin2 CoinText=500". Stickers are not in that list, so the tests check them separately.
        std::string shows;
        for (const char* name : kBuyParts) {
            IObject* part = Part(name);
            if (!part->IsVisible())
                continue;
            shows += (shows.empty() ? "" : " ") + std::string(name);
            if (part->GetTypeID() == IObject::TypeText)
                shows += std::string("=") + static_cast<Orvane::Layout::CTextObject*>(part)->GetText();
        }
        return shows;
    }
    // The price is the same for all products, so the expected strings differ by picture and
    // amounts. The kind is no part of the product; it goes to SetProduct beside it.
    static Skyhaul::ShopProduct Product(const char* sku, int32_t key, int32_t coins, int32_t gems)
    {
        Skyhaul::ShopProduct product;
        product.storeProductId = sku;
        product.priceText = "$4.99";
        product.purchaseId = key;
        product.coins = coins;
        product.gems = gems;
        return product;
    }

    TestSupport::ReportsRig m_Reports;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::string m_StoreJournal = m_Dir.Path() + "store.jsonl";
    // Declared before m_Unit, which was given its address, so that it is destroyed after it.
    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Orvane::UI::Unit> m_Unit;
    // Not owned: it points into m_Unit.
    BuyInApp* m_Button = nullptr;
};

TEST_F(BuyInAppTest, EachPackShowsThePictureOfItsKeyItsGroupedAmountsAndItsPrice)
{
    // Keys 101 and 103 expect pictures 2 and 4, the last digit plus one. Keys 106 and 120 both
    // stop at 6, and -3 is held at 1. Key 301 carries coins and gems, so it expects index 0, the
    // joint picture and the other pair of texts. 12000 is the amount that shows the grouping.
    const struct
    {
        int kind;
        int32_t key;
        int32_t coins;
        int32_t gems;
        int picture;
        const char* shows;
    } cases[] = {
        {BuyInApp::KindCoins, 101, 500, 0, 2, "Plate Coin2 CoinText=500 PriceText=$4.99 Shine"},
        {BuyInApp::KindCoins, 103, 12000, 0, 4, "Plate Coin4 CoinText=12,000 PriceText=$4.99 Shine"},
        {BuyInApp::KindCoins, 106, 900, 0, 6, "Plate Coin6 CoinText=900 PriceText=$4.99 Shine"},
        {BuyInApp::KindGems, 120, 0, 80, 6, "Plate Gem6 GemText=80 PriceText=$4.99 Shine"},
        {BuyInApp::KindGems, -3, 0, 5, 1, "Plate GemText=5 PriceText=$4.99 Shine"},
        {BuyInApp::KindCoins, 301, 500, 20, 0,
         "Plate Both CoinGemText=500 GemCoinText=20 PriceText=$4.99 Shine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // One button serves all the rows, so a part left visible from the row before would turn up
        // in Shows().
        m_Button->SetProduct(c.kind, Product("pack", c.key, c.coins, c.gems));
        m_Button->Reset();
        EXPECT_EQ(m_Button->GetPictureIndex(), c.picture);
        EXPECT_EQ(Shows(), c.shows);
    }
    EXPECT_EQ(m_Button->GetStickers().size(), 1u) << "a sticker numbered 0 or not at all is not one";
    EXPECT_EQ(m_Button->GetStickers().count(BuyInApp::kVideoSticker), 1u);
    EXPECT_FALSE(Part("StickerVideo")->IsVisible()) << "the product asks for no video sticker";
}

TEST_F(BuyInAppTest, ADisabledButtonNeitherGlossesNorFollowsItsPress)
{
    m_Button->SetProduct(BuyInApp::KindGems, Product("gem_pack_2", 202, 0, 100));
    m_Button->Reset();
    IObject* host = m_Button->GetHostObject();
    // The press is made while the button is enabled, and the assert proves its animation runs. The
    // unmoved scale further down is then due to the disabling.
    m_Button->GetAction()->Execute();
    ASSERT_TRUE(m_Button->GetPressAnimation()->AnimationIsPlaying());

    m_Button->SetEnabled(false);
    const float gloss = m_Button->GetGlossTimeLeft();
    m_Button->Update(0.1f);
    EXPECT_FLOAT_EQ(m_Button->GetGlossTimeLeft(), gloss);
    EXPECT_NEAR(host->GetEffectiveScale().x, 1.0f, 1e-4f);

    m_Button->SetEnabled(true);
    m_Button->Update(0.1f);
    // Half of the 0.2 s press gives 1 + 0.2 * 0.1 / 0.2 = 1.1. Had the disabled update moved the
    // animation too, it would be at its end by now, with 1.2.
    EXPECT_NEAR(host->GetEffectiveScale().x, 1.1f, 1e-4f);
    EXPECT_NE(m_Button->GetGlossTimeLeft(), gloss) << "counted down, or drawn again at its end";
}

TEST_F(BuyInAppTest, APressBuysTheSkuThroughTheStoreAfterItsReports)
{
    m_Button->SetProduct(BuyInApp::KindGems, Product("gem_pack_2", 202, 0, 100));
    // Cleared after SetProduct, so that what is read below comes from the press.
    m_Reports.Clear();
    StandInLog::Clear();
    m_Button->GetAction()->Execute();

    // The whole journal is compared, so a second payment or any other store call would fail the
    // test as well.
    const std::vector<nlohmann::json> payments = {
        nlohmann::json{{"call", "AddPayment"}, {"product", "gem_pack_2"}}};
    EXPECT_EQ(TestSupport::ReadJsonLines(m_StoreJournal), payments);
    // Telemetry expects the sku without its underscores, "gempack2", while the ad event and the
    // store get "gem_pack_2" unchanged.
    EXPECT_EQ(m_Reports.Telemetry("IAP"), Strings{R"(["IAP","REGULAR","","gempack2","OPEN",0])"});
    EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("view_inapp"),
              Strings{"Events::SendEvent(1, view_inapp, {offer=regular, sku=gem_pack_2}, {})"});
    EXPECT_TRUE(StandInLog::Contains("Nimbrel_Helper::UpdatePlayerTags(true)"))
        << testing::PrintToString(StandInLog::GetCalls());
    EXPECT_EQ(m_Data->GetPurchaseStartTime(), kNow);
}
}
}
