// Offer slides in a unit: the time texts scripts set, the CJK fonts an offer's group keeps from loading,
// headers with their default, and the two-step purchase: the services' approval, then on the next frame
// the store, with the telemetry's sku stripped of underscores and replies that come too often or late.
#include "Src/Offers/sh_OfferSlider.h"

#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_BasicUnit.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/Language.h"
#include "Sdk/Store/Store.h"
#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/ReportsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/sh_ServerManager.h"
#include "support/JsonLines.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace OfferSliderTests
{
namespace
{
using namespace UITest;
using Skyhaul::OfferSlider;
using Skyhaul::StandInLog;

constexpr int32_t kOffer = 7;
constexpr const char* kSku = "gem_pack_1";

std::string Text(const char* id, const char* text)
{
    return std::string("<Object Type=\"Text\" Name=\"") + id + "\"><Properties>" +
           StringProperty("UI_ObjectID", id) +
           "</Properties><TextSource Type=\"Plain\"><Properties><Text Type=\"string\">" + text +
           "</Text></Properties></TextSource></Object>";
}

std::string Header(const char* name, const char* value)
{
    return std::string("<Object Type=\"Dummy\" Name=\"") + name + "\"><Properties>" +
           StringProperty("Header", value) + "</Properties></Object>";
}

class OfferSliderTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        Skyhaul::RegisterControlFactories(m_Registry);
        Skyhaul::ResourceHelper::SetResourceManager(&manager);
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        Store::Reset();
        Store::SetJournalPath(m_StoreJournal);
        m_Server.AddProduct(kSku, "$1.99", nlohmann::json::object(), 199.0f);
        m_Server.FindProduct(kSku)->purchaseId = 12;
        StandInLog::Clear();
    }
    void TearDown() override
    {
        m_Unit.reset();
        Store::Reset();
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        StandInLog::Clear();
        UIFixture::TearDown();
    }

    // A unit whose only control is the slide "Item" over a layout of the objects.
    OfferSlider* Build(const std::string& objects)
    {
        LoadLayout("Layout2D:Slide", "Slide", LayoutTest::LayoutXml("1.8", objects));
        LoadLayout("Layout2D:Strip", "Strip",
                   LayoutTest::LayoutXml("1.8", ControlObject("Item", "Layout2D:Slide", "OfferSlider", "0;0",
                                                              StringProperty("UI_ObjectID", "Item"))));
        m_Unit = std::make_unique<Orvane::UI::BasicUnit>();
        m_Unit->Init("Strip", "Layout2D:Strip", &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
        auto* slide = dynamic_cast<OfferSlider*>(m_Unit->GetControl("Item"));
        EXPECT_NE(slide, nullptr);
        return slide;
    }
    OfferSlider* BuildProductSlide()
    {
        OfferSlider* slide = Build(Text("Price", "%s"));
        if (slide) {
            slide->AssignOffer(kOffer);
            slide->AssignInAppProduct(kSku);
        }
        return slide;
    }
    Skyhaul::GetOfferPurchaseListiner& Replies() { return m_Bridge.GetKeyedListeners().offerPurchase; }
    static size_t CountCalls(const char* prefix)
    {
        const std::vector<std::string>& calls = StandInLog::GetCalls();
        return std::count_if(calls.begin(), calls.end(),
                             [prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }
    std::vector<nlohmann::json> StoreCalls() const { return TestSupport::ReadJsonLines(m_StoreJournal); }

    Orvane::UI::Registry m_Registry;
    Skyhaul::Nimbrel_Helper m_Bridge;
    Skyhaul::ServerManager m_Server;
    std::unique_ptr<Orvane::UI::BasicUnit> m_Unit;
    std::string m_StoreJournal = m_Dir.Path() + "store.jsonl";
};

std::string Scene(const char* id, const char* layout, const std::string& properties = "")
{
    return std::string("<Object Type=\"Layout2D\" Name=\"") + id + "\"><Properties><Asset Type=\"Asset\">" +
           layout + "</Asset>" + StringProperty("UI_ObjectID", id) + properties + "</Properties></Object>";
}

TEST_F(OfferSliderTest, TheOffersScriptFillsTheSlideAndItsButtonRunsActivated)
{
    Orvane::LuaState lua(true);
    ASSERT_EQ(lua.RunString("calls = '' Offers = {[7] = {"
                            "Appeared = function() calls = calls .. 'appeared;' end,"
                            "Activated = function() calls = calls .. 'activated;' end,"
                            "Update = function(dt) calls = calls .. 'update ' .. dt .. ';' end}}",
                            "offers", 0),
              0);
    LoadLayout("Layout2D:Skin", "Skin", SkinXml("0.4;0.4"));
    OfferSlider* slide =
        Build(ControlObject("Buy", "Layout2D:Skin", "SmartButton", "0;0",
                            StringProperty("UI_ObjectID", "Buy") + StringProperty("UI_Action", "Submit")));
    ASSERT_NE(slide, nullptr);
    auto calls = [&lua]() {
        Orvane::LuaState::GetCurrentGlobal("calls").Push();
        const std::string value = lua_tostring(lua.m_Interpreter, -1);
        lua_pop(lua.m_Interpreter, 1);
        return value;
    };
    slide->Update(0.5f);
    slide->OnAppeared();
    EXPECT_EQ(calls(), "") << "no offer, no script";

    slide->AssignOffer(kOffer);
    slide->OnAppeared();
    slide->Update(0.5f);
    slide->FindChild("Buy")->ExecuteAction();
    EXPECT_EQ(calls(), "appeared;update 0.5;activated;");

    ASSERT_EQ(lua.RunString("Offers[7] = nil", "drop", 0), 0);
    slide->RefreshData();
    slide->OnActivated();
    EXPECT_EQ(calls(), "appeared;update 0.5;activated;") << "a missing entry is skipped";
    Orvane::LuaState::SetCurrent(nullptr);
}

TEST_F(OfferSliderTest, ObjectsOfSceneObjectsAreFoundByIdAndShownUnlessTheyIgnoreAlwaysOn)
{
    LoadLayout("Layout2D:Box", "Box",
               LayoutTest::LayoutXml(
                   "1.8", Text("Inner", "0") + "<Object Type=\"Dummy\" Name=\"Quiet\"><Properties>" +
                              StringProperty("UI_ObjectID", "Quiet") +
                              BoolProperty("UI_ControlIgnoreAlwaysOn", true) + "</Properties></Object>"));
    OfferSlider* slide = Build(Scene("Box", "Layout2D:Box") + Text("Inner", "first"));
    ASSERT_NE(slide, nullptr);
    Orvane::Layout::IObject* inner = slide->GetLayoutLayoutObject("Box", "Inner");
    Orvane::Layout::IObject* quiet = slide->GetLayoutLayoutObject("Box", "Quiet");
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(slide->GetLayoutObject("Inner"), inner) << "the first object of an id is kept";
    EXPECT_TRUE(inner->IsVisible());
    EXPECT_FALSE(quiet->IsVisible());
    EXPECT_EQ(slide->GetLayoutLayoutObject("Box", "Missing"), nullptr);
    EXPECT_EQ(slide->GetLayoutLayoutObject("Inner", "Inner"), nullptr) << "a text object has no layout";

    slide->UpdateNumberForLayoutObject("Box", "Inner", 42);
    EXPECT_EQ(std::string(static_cast<Orvane::Layout::CTextObject*>(inner)->GetText()), "42");
    slide->ToggleLayoutObjects("Box", true);
    EXPECT_TRUE(quiet->IsVisible());
    slide->ToggleLayoutObjects("Box", false);
    EXPECT_FALSE(inner->IsVisible());
    EXPECT_FALSE(quiet->IsVisible());
}

TEST_F(OfferSliderTest, TimeTextsRoundUpToWholeSecondsAndShowShortTimesAsAMinute)
{
    const struct
    {
        const char* id;
        double seconds;
        const char* text;
    } cases[] = {{"A", 30.2, "0 0 1"}, {"B", 1.0, "0 0 0"}, {"C", 90061.0, "1 1 1"}, {"D", 1.5, "0 0 1"}};
    std::string objects;
    for (const auto& c : cases)
        objects += Text(c.id, "%d %d %d");
    OfferSlider* slide = Build(objects);
    ASSERT_NE(slide, nullptr);
    for (const auto& c : cases) {
        slide->UpdateTimeStringForObject(c.id, c.seconds);
        const auto* text = static_cast<const Orvane::Layout::CTextObject*>(slide->GetLayoutObject(c.id));
        ASSERT_NE(text, nullptr) << c.id;
        EXPECT_EQ(std::string(text->GetText()), c.text) << c.seconds;
    }
}

TEST_F(OfferSliderTest, TheOffersGroupLoadsOnlyTheCurrentLanguagesCjkFont)
{
    const char* fonts[] = {"Layout2D:Fonts.MeiryoBold_JP", "Layout2D:Fonts.NanumGothicBold_KO",
                           "Layout2D:Fonts.Yuanti_ZH"};
    manager.CreateGroup("Offer_7");
    for (const char* font : fonts) {
        LoadLayout(font, (std::string(font).substr(9) + ".xml").c_str(), LayoutTest::LayoutXml("1.8", ""));
        manager.AddToGroup(font, "Offer_7");
    }
    const struct
    {
        int32_t language;
        std::vector<bool> skipped;
    } cases[] = {{Plinth::Language::LANG_ZH_HANT, {true, true, true}},
                 {Plinth::Language::LANG_UK, {true, true, true}},
                 {Plinth::Language::LANG_JP, {false, true, true}},
                 {Plinth::Language::LANG_KO, {true, false, true}},
                 {Plinth::Language::LANG_ZH_HANS, {true, true, false}}};
    OfferSlider* slide = Build(Text("Price", "%s"));
    ASSERT_NE(slide, nullptr);
    slide->AssignOffer(kOffer);
    for (const auto& c : cases) {
        Plinth::Language::SetCurrent(c.language);
        slide->LoadSkin();
        EXPECT_TRUE(manager.IsGroupRequested("Offer_7"));
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(manager.IsSkipped(fonts[i]), c.skipped[i]) << c.language << " " << fonts[i];
        slide->UnloadSkin();
        EXPECT_FALSE(manager.IsGroupRequested("Offer_7"));
        for (const char* font : fonts)
            EXPECT_FALSE(manager.IsSkipped(font)) << c.language << " " << font;
    }
}

TEST_F(OfferSliderTest, AHeaderNoObjectCarriesShowsTheDefaultAndHidesTheRest)
{
    OfferSlider* slide = Build(Header("Plain", "default") + Header("Sale", "sale") + Header("Gift", "gift"));
    ASSERT_NE(slide, nullptr);
    const Orvane::Layout::CLayout2D* layout =
        static_cast<Orvane::Layout::CSceneObject*>(slide->GetHostObject())->GetLayout();
    auto shown = [layout]() {
        std::string names;
        for (const char* name : {"Plain", "Sale", "Gift"})
            if (LayoutTest::ChildNamed(layout, name)->IsVisible())
                names += std::string(names.empty() ? "" : " ") + name;
        return names;
    };
    slide->SetHeader("sale");
    EXPECT_EQ(shown(), "Sale");
    slide->SetHeader("winter");
    EXPECT_EQ(shown(), "Plain");
}

TEST_F(OfferSliderTest, AnApprovedPurchaseStartsTheStoreOnTheNextFrameWithTheSkuAsItIs)
{
    TestSupport::ReportsRig reports;
    ASSERT_TRUE(reports.Start());
    OfferSlider* slide = BuildProductSlide();
    ASSERT_NE(slide, nullptr);
    EXPECT_STREQ(slide->GetInAppPrice(), "$1.99");
    reports.Clear();

    slide->InitiateBuyInApp();
    slide->InitiateBuyInApp();
    EXPECT_EQ(
        CountCalls(R"(Nimbrel_Helper::PurchaseOffer(purchase-offer, {"offer-id":7,"sku-id":"12"}, true))"),
        2u)
        << "a second tap while waiting asks again";
    EXPECT_EQ(Replies().GetPendingCount(), 1u) << "the bridge keeps one callback";
    EXPECT_EQ(slide->GetPurchaseState(), OfferSlider::PurchaseWaiting);

    Replies().OnSuccess(nlohmann::json::object());
    EXPECT_EQ(slide->GetPurchaseState(), OfferSlider::PurchaseApproved);
    EXPECT_TRUE(StoreCalls().empty()) << "the store waits for the next frame";
    slide->Update(0.016f);
    EXPECT_EQ(slide->GetPurchaseState(), OfferSlider::PurchaseIdle);
    const std::vector<nlohmann::json> payments = {nlohmann::json{{"call", "AddPayment"}, {"product", kSku}}};
    EXPECT_EQ(StoreCalls(), payments);
    EXPECT_EQ(reports.Telemetry("IAP"), std::vector<std::string>{R"(["IAP","7","","gempack1","OPEN",0])"});

    slide->InitiateBuyInApp();
    Replies().OnFail(nlohmann::json::object(), nullptr);
    slide->Update(0.016f);
    EXPECT_EQ(slide->GetPurchaseState(), OfferSlider::PurchaseIdle);
    EXPECT_EQ(StoreCalls(), payments) << "a refusal buys nothing";
}

TEST_F(OfferSliderTest, AReplyAfterTheSlideIsGoneTouchesNothing)
{
    OfferSlider* slide = BuildProductSlide();
    ASSERT_NE(slide, nullptr);
    slide->InitiateBuyInApp();
    ASSERT_TRUE(Replies().HasPending());
    m_Unit.reset();
    Replies().OnSuccess(nlohmann::json::object());
    EXPECT_TRUE(StoreCalls().empty());
}

TEST_F(OfferSliderTest, WithoutAKnownProductNothingIsAskedOrPriced)
{
    OfferSlider* slide = Build(Text("Price", "%s"));
    ASSERT_NE(slide, nullptr);
    slide->AssignOffer(kOffer);
    slide->AssignInAppProduct("unknown_pack");
    EXPECT_EQ(slide->GetInAppPrice(), nullptr);
    slide->InitiateBuyInApp();
    slide->BuyInAppimmediately();
    EXPECT_EQ(CountCalls("Nimbrel_Helper::PurchaseOffer("), 0u);
    EXPECT_EQ(slide->GetPurchaseState(), OfferSlider::PurchaseIdle);
    EXPECT_TRUE(StoreCalls().empty());
}
}
}
