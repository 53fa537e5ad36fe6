// Fuel buttons of a game unit over a small skin with a skeleton of our own (slot "BG" for the press
// bounce, a gloss animation), the dialog fixture's units and popups, the fuel exchange read by the game
// configuration, the player data, the recording bridge, the store and notification stand-ins' journals,
// and a game-services client whose telemetry waits in its request sender: what each package shows and
// what buying it spends, reports and opens; a store product's purchase; the notification-permission
// offer; the press bounce and the clicks it swallows; the gloss pauses; unknown packages and skins that
// lack parts.
#include "Src/Map/sh_FuelButton.h"

#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Sdk/Notifications/Notifications.h"
#include "Sdk/Store/Store.h"
#include "Src/GameDataRig.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/ReportsRig.h"
#include "Src/Shop/sh_ShopProduct.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameData.h"
#include "support/JsonLines.h"
#include "support/LogCapture.h"
#include "support/TempDirAssets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace FuelButtonTests
{
namespace
{
using namespace UITest;
using Orvane::Layout::IObject;
using Skyhaul::FuelButton;
using Skyhaul::StandInLog;
using Strings = std::vector<std::string>;

// Builds a shop unit with fuel buttons, clicks them through their own actions and compares
// balances, popups, telemetry, posted events and journals with what is expected. SetUp loads the
// fuel exchange, the skeleton and the control factory before the unit that needs them, and keeps
// the log of that build for the tests. A purchase starts a press bounce that swallows further
// clicks, so tests call PastPress before clicking the same button again. Balances are set before
// ClearJournals, so that the events of the setup are not counted.
constexpr uint32_t kNow = 200000;
// Stored in the player data by SetBalances and expected back as the stars parameter of the
// purchase events.
constexpr int32_t kStars = 12;
constexpr float kFuelPi = 3.14159265f;

// "Press" grows the bone of "BG" by a fifth and turns it 10 degrees over 0.2 s; "Gloss" turns the root.
constexpr const char* kFuelFxJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "bg", "parent": "root"}],
"slots": [{"name": "BG", "bone": "bg"}],
"animations": {
  "Press": {"bones": {"bg": {
    "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.2, "x": 1.2, "y": 1.2}],
    "rotate": [{"time": 0, "angle": 0}, {"time": 0.2, "angle": 10}]}}},
  "Gloss": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 30}]}}}
}
})";

// Gems only, free, and both currencies.
constexpr const char* kFuelExchangeXml = R"(<FuelExchange>
<Button Nr="1" FuelAmmount="10" CoinsPrice="0" GemsPrice="5"/>
<Button Nr="2" FuelAmmount="20"/>
<Button Nr="3" FuelAmmount="50" CoinsPrice="300" GemsPrice="4"/>
</FuelExchange>)";

std::string FuelObject(const char* type, const char* name, const std::string& properties,
                       const std::string& body = "")
{
    // Properties go inside the Properties element and the body after it. Nothing is escaped, so
    // both must be valid XML.
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + body + "</Object>";
}

std::string FuelId(const char* id)
{
    return StringProperty("UI_ObjectID", id);
}

// Used in two places that have to match: on a button it is the size, on an icon the size it
// belongs to. Small has 1 and shows Icon1; Medium has 2, for which the skin has no icon.
std::string FuelNumber(int number)
{
    return "<AdditionalIntProperty Type=\"int\">" + std::to_string(number) + "</AdditionalIntProperty>";
}

std::string FuelText(const char* id)
{
    // The dash would appear in the result of Shows if the button made a text visible without
    // filling it.
    return FuelObject("Text", id, FuelId(id),
                      "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties>"
                      "</TextSource>");
}

// The name and the id differ on purpose: the tests find the part by name, as in "Gloss", and the
// button by id, as in "GlossAnim".
std::string FuelSpine(const char* name, const char* id, const char* animation)
{
    return FuelObject("SpineAnim", name,
                      FuelId(id) + "<Asset Type=\"Asset\">SpineAnim:FuelFx</Asset>" +
                          StringProperty("AnimationName", animation) + BoolProperty("Autoplay", false));
}

// The skin's parts whose visibility the button sets, in skin order.
constexpr const char* kFuelParts[] = {"Plate",      "Icon1",     "Icon3", "Coin",      "Gem",
                                      "PriceCoins", "PriceGems", "Price", "FuelCount", "Gloss"};

// Loads the fuel exchange into the configuration through an asset module of its own, only for as long
// as the configuration reads it.
class FuelExchangeFiles : public TestSupport::TempDirAssets
{
public:
    void LoadInto(Skyhaul::GameConfigs& configs, const char* xml)
    {
        // The asset module has to run before its resource manager can be asked for.
        StartAssets();
        m_Dir.WriteFile("FuelExchange.xml", xml);
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        auto* file =
            new Orvane::CResourceXmlFile("FuelExchange.xml", Orvane::CResourceXmlFile::CParams(), resources);
        // Registered under the name the configuration looks up, so that configs.Load finds this
        // file.
        resources->AddResource(Skyhaul::GameConfigs::kFuelExchangeResource, file);
        {
            // Keeps what is logged during the load out of the test's own log; the capture ends
            // with this block.
            TestSupport::LogCapture quiet;
            file->Load();
            // Both load steps run here in turn, so the file is fully read by the time the
            // configuration asks for it.
            file->FinishLoad();
            configs.Load(nullptr);
        }
        // From here on the configuration has to live on what it read, since the file's asset
        // module is gone.
        StopAssets();
    }
};

class FuelButtonTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        ASSERT_TRUE(m_Reports.Start());
        m_Data = std::make_unique<Skyhaul::GameData>();
        m_Posted = std::make_unique<TestSupport::PostedEvents>();
        m_Configs = std::make_unique<Skyhaul::GameConfigs>();
        FuelExchangeFiles().LoadInto(*m_Configs, kFuelExchangeXml);
        // Package 3 stands last in the XML, so finding it shows that the file was read to its end
        // and outlasted its asset module.
        ASSERT_NE(m_Configs->GetFuelExchangeButton(3), nullptr);
        // A fixed server time lets the tests compare stored times exactly.
        Skyhaul::Nimbrel_Helper::SetServerTime(kNow);

        // The store and the notifications keep static state, so they are reset here and again in
        // TearDown to keep tests apart.
        Store::Reset();
        Store::SetJournalPath(m_StoreJournal);
        Notifications::Reset();
        Notifications::SetJournalPath(m_NotificationJournal);
        Skyhaul::ResetNotificationGlue();

        ASSERT_NE(AddHeldSpine("SpineAnim:FuelFx", "FuelFx", kFuelFxJson), nullptr);
        // Must precede the unit's Init, which creates the buttons by this class name.
        m_Registry.RegisterControlFactory(FuelButton::kClassName,
                                          new Orvane::GenericTypedFactory<Orvane::UI::Control, FuelButton>());
        // Held, as the dialogs' layouts are: hiding a dialog flushes what nothing holds.
        Hold(LoadLayout("Layout2D:FuelSkin", "FuelSkin", LayoutTest::LayoutXml("1.8", Skin())));
        Hold(LoadLayout(
            "Layout2D:BareFuelSkin", "BareFuelSkin",
            LayoutTest::LayoutXml("1.8", FuelObject("Dummy", "Plate", "") + FuelText("FuelCount"))));
        std::string buttons;
        // The number is the button's size, not its package, which each test sets by itself. With 0
        // the property is left out, and a purchase on that button then sends no buy_fuel event.
        const std::pair<const char*, int> sizes[] = {{"Small", 1}, {"Medium", 2}, {"Large", 3}, {"Plain", 0}};
        for (const auto& [name, size] : sizes)
            buttons += ControlObject(name, "Layout2D:FuelSkin", FuelButton::kClassName, "0;0",
                                     FuelId(name) + (size ? FuelNumber(size) : ""));
        buttons +=
            ControlObject("Bare", "Layout2D:BareFuelSkin", FuelButton::kClassName, "0;0", FuelId("Bare"));
        Hold(LoadLayout("Layout2D:FuelShop", "FuelShop", LayoutTest::LayoutXml("1.8", buttons)));
        // Only the building of the unit is captured, so m_BuildLog holds the complaints about
        // skins and nothing from the steps before.
        CaptureLog();
        m_Unit = std::make_unique<Skyhaul::BaseUnit>();
        m_Unit->Init("FuelShop", "Layout2D:FuelShop", &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
        m_BuildLog = TakeLog();
    }
    void TearDown() override
    {
        // The unit goes first, while the player data, the configuration and the reports its
        // buttons use still exist.
        m_Unit.reset();
        m_Posted.reset();
        m_Data.reset();
        m_Configs.reset();
        m_Reports.Stop();
        Store::Reset();
        Notifications::Reset();
        Skyhaul::ResetNotificationGlue();
        StandInLog::Clear();
        DialogManagerTest::TearDown();
    }

    static std::string Skin()
    {
        // Icon1 and Icon3 share the id "FuelIcon" and are told apart only by their number. Plate
        // has no id at all, so the button cannot find it and it stays visible.
        return FuelObject("Container", "Idle", StringProperty("UI_ControlState", "Idle")) +
               FuelObject("Container", "Pressed", StringProperty("UI_ControlState", "Active")) +
               FuelObject("Dummy", "Area",
                          "<Size Type=\"Vector2\">0.4;0.4</Size>" +
                              StringProperty("UI_ControlPart", "ActiveArea")) +
               FuelObject("Dummy", "Plate", "") +
               FuelObject("Dummy", "Icon1", FuelId("FuelIcon") + FuelNumber(1)) +
               FuelObject("Dummy", "Icon3", FuelId("FuelIcon") + FuelNumber(3)) +
               FuelObject("Dummy", "Coin", FuelId("CoinIcon")) +
               FuelObject("Dummy", "Gem", FuelId("GemIcon")) + FuelText("PriceCoins") +
               FuelText("PriceGems") + FuelText("Price") + FuelText("FuelCount") +
               FuelSpine("Gloss", "GlossAnim", "Gloss") + FuelSpine("Press", "PressAnimation", "Press") +
               FuelObject("Sound", "Click", FuelId("PressSound"));
    }

    void Hold(Orvane::CResourceBase* resource) { manager.RequestResource(resource, false, false); }
    FuelButton* Button(const char* name) const
    {
        auto* button = dynamic_cast<FuelButton*>(m_Unit->GetControl(name));
        // Does not stop the test, because a function that returns a value cannot use a fatal
        // assertion; callers assert on the pointer themselves.
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    static IObject* Part(const FuelButton* button, const char* name)
    {
        // The skin is a layout of its own inside the host object, so the part is looked up there
        // and not in the unit's layout.
        const auto* host = static_cast<const Orvane::Layout::CSceneObject*>(button->GetHostObject());
        return LayoutTest::ChildNamed(host->GetLayout(), name);
    }
    // The parts shown, a text with what it says.
    static std::string Shows(const FuelButton* button)
    {
        // Follows the order of kFuelParts, for example "Plate FuelCount=20 Gloss". Each listed
        // part must exist in the skin, so the button "Bare" cannot be passed here.
        std::string shows;
        for (const char* name : kFuelParts) {
            IObject* part = Part(button, name);
            if (!part->IsVisible())
                continue;
            shows += (shows.empty() ? "" : " ") + std::string(name);
            if (part->GetTypeID() == IObject::TypeText)
                shows += std::string("=") + static_cast<Orvane::Layout::CTextObject*>(part)->GetText();
        }
        return shows;
    }
    // Runs the action directly, so neither the pointer nor the active area of the skin takes part.
    static void Click(FuelButton* button) { button->GetAction()->Execute(); }
    // Past the press bounce, so that the next click counts: a track ends in the update after the one
    // that reaches its end.
    static void PastPress(FuelButton* button)
    {
        // One second is well past the 0.2 s of the press animation.
        button->Update(1.0f);
        button->Update(0.0f);
    }

    void SetBalances(int32_t coins, int32_t gems)
    {
        // Changing balances can post events of its own, which is why ClearJournals follows a call
        // to this and does not precede it.
        m_Data->SetCoins(coins, true);
        m_Data->SetGems(gems, true);
        m_Data->SetFuel(0);
        m_Data->SetStars(kStars);
        // A shortage stored by an earlier case would otherwise still be there when the next one is
        // checked.
        m_Data->SetMissingCoins(0);
        m_Data->SetMissingGems(0);
    }
    void ClearJournals()
    {
        m_Reports.Clear();
        m_Posted->lines.clear();
        StandInLog::Clear();
        // Empties the popup queue, so that what is queued afterwards comes from the click.
        m_Dialogs->FlushPendingUnits();
    }
    size_t QueuedBanners() const { return m_Dialogs->GetNotificationManager()->GetQueue().size(); }

    TestSupport::ReportsRig m_Reports;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<TestSupport::PostedEvents> m_Posted;
    std::unique_ptr<Skyhaul::GameConfigs> m_Configs;
    // Uses the base class's directory, which is already constructed when this initializer runs.
    std::string m_StoreJournal = m_Dir.Path() + "store.jsonl";
    std::string m_NotificationJournal = m_Dir.Path() + "notifications.jsonl";
    Orvane::UI::Registry m_Registry;
    // Declared after the registry it is given by address, so it is destroyed before it.
    std::unique_ptr<Orvane::UI::Unit> m_Unit;
    std::string m_BuildLog;
};

TEST_F(FuelButtonTest, EachPackageShowsItsPricesAndItsPurchaseSpendsReportsOrOpensItsPopup)
{
    // change("GEMS", -5) gives ["SHOP","REGULAR","","GEMS","CHANGE",-5]; spending is negative and
    // the fuel gained is positive.
    const auto change = [](const char* modifier, int value) {
        return std::string(R"(["SHOP","REGULAR","",")") + modifier + R"(","CHANGE",)" +
               std::to_string(value) + "]";
    };
    // The value is the amount lacking, not the price: 300 coins asked and 100 owned give 200.
    const auto shortage = [](const char* modifier, int value) {
        return std::string(R"(["PLAYER","","",")") + modifier + R"(","INSUFICIENT",)" +
               std::to_string(value) + "]";
    };
    const struct
    {
        const char* name;
        const char* button;
        int package;
        int32_t coins;
        int32_t gems;
        const char* shows;
        // An empty list also marks the case as paid; the checks on the server request and on the
        // shortage report are derived from it.
        Strings popups;
        // Both shortages are stored even when one is reported. With 100 coins and 1 gem against
        // prices of 300 and 4, this is 200 and the gems lack 3, yet popup and telemetry name only
        // the gems.
        int32_t missingCoins;
        int32_t missingGems;
        int32_t coinsAfter;
        int32_t gemsAfter;
        // SetBalances puts the fuel at 0, so this is exactly the amount bought.
        int32_t fuelAfter;
        // The order counts: gems are charged before coins, and the fuel is added last.
        Strings shop;
        Strings player;
        Strings posted;
        // Null where no event is expected: the purchase is refused, or the button has no size to
        // name.
        const char* purchaseEvent;
    } cases[] = {
        {"gems only",
         "Small",
         1,
         100,
         10,
         "Plate Icon1 Gem PriceGems=5 FuelCount=10 Gloss",
         {},
         0,
         0,
         100,
         5,
         10,
         {change("GEMS", -5), change("FUEL", 10)},
         {},
         {"GemsDecreased 5", "SpendXGems 5"},
         "buy_fuel_small"},
        {"free",
         "Medium",
         2,
         100,
         10,
         "Plate FuelCount=20 Gloss",
         {},
         0,
         0,
         100,
         10,
         20,
         {change("FUEL", 20)},
         {},
         {},
         "buy_fuel_medium"},
        {"free on a button of no size",
         "Plain",
         2,
         0,
         0,
         "Plate FuelCount=20 Gloss",
         {},
         0,
         0,
         0,
         0,
         20,
         {change("FUEL", 20)},
         {},
         {},
         nullptr},
        {"both prices, too few coins",
         "Large",
         3,
         100,
         10,
         "Plate Icon3 Coin Gem PriceCoins=300 PriceGems=4 FuelCount=50 Gloss",
         {"Popup_CoinsNotEnough"},
         200,
         0,
         100,
         10,
         0,
         {},
         {shortage("COINS", 200)},
         {},
         nullptr},
        {"too few gems, reported before the coins",
         "Large",
         3,
         100,
         1,
         "Plate Icon3 Coin Gem PriceCoins=300 PriceGems=4 FuelCount=50 Gloss",
         {"Popup_NotEnoughGemsForFuel"},
         200,
         3,
         100,
         1,
         0,
         {},
         {shortage("GEMS", 3)},
         {},
         nullptr},
        {"both prices paid",
         "Large",
         3,
         500,
         10,
         "Plate Icon3 Coin Gem PriceCoins=300 PriceGems=4 FuelCount=50 Gloss",
         {},
         0,
         0,
         200,
         6,
         50,
         {change("GEMS", -4), change("COINS", -300), change("FUEL", 50)},
         {},
         {"GemsDecreased 4", "SpendXGems 4", "CoinsDecreased 300"},
         "buy_fuel_large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FuelButton* button = Button(c.button);
        ASSERT_NE(button, nullptr);
        button->SetPackageId(c.package);
        // Applies the package just set to the visible parts; the same button serves several cases
        // with different results.
        button->Reset();
        EXPECT_EQ(Shows(button), c.shows);
        SetBalances(c.coins, c.gems);
        ClearJournals();

        Click(button);
        // Large is clicked in three cases, and without this the bounce of one would swallow the
        // click of the next.
        PastPress(button);
        EXPECT_EQ(m_Dialogs->GetQueuedPopups(), c.popups);
        EXPECT_EQ(m_Data->GetMissingCoins(), c.missingCoins);
        EXPECT_EQ(m_Data->GetMissingGems(), c.missingGems);
        EXPECT_EQ(m_Data->GetCoins(), c.coinsAfter);
        EXPECT_EQ(m_Data->GetGems(), c.gemsAfter);
        EXPECT_EQ(m_Data->GetFuel(), c.fuelAfter);
        EXPECT_EQ(m_Reports.Telemetry("SHOP"), c.shop);
        EXPECT_EQ(m_Reports.Telemetry("PLAYER"), c.player);
        Strings posted;
        // The listener also hears events such as GameConfigLoaded; only those about gems, coins
        // and spending are compared.
        for (const std::string& line : m_Posted->lines)
            if (line.rfind("Gems", 0) == 0 || line.rfind("Coins", 0) == 0 || line.rfind("Spend", 0) == 0)
                posted.push_back(line);
        EXPECT_EQ(posted, c.posted);
        const bool paid = c.popups.empty();
        // The request to the server carries the package id and goes out only for a purchase that
        // went through.
        EXPECT_EQ(StandInLog::Contains(
                      "Nimbrel_Helper::ExtractOil(ex-oil, {\"pid\":" + std::to_string(c.package) + "})"),
                  paid);
        // A refused purchase is reported once, even when both currencies are short.
        EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("resources_insufficient").size(), paid ? 0u : 1u);
        // Searching for the common beginning finds the event of any size, so an empty list also
        // rules out a wrong size.
        EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("buy_fuel_"),
                  c.purchaseEvent ? Strings{std::string("Events::SendEvent(1, ") + c.purchaseEvent +
                                            ", {stars=" + std::to_string(kStars) + "}, {})"}
                                  : Strings{});
    }
}

TEST_F(FuelButtonTest, AStoreProductIsSoldThroughTheStoreWithItsReportsAndItsStartTime)
{
    Skyhaul::ShopProduct product;
    product.storeProductId = "fuel_pack_2";
    product.priceText = "$1.99";
    product.fuel = 120;
    FuelButton* button = Button("Medium");
    ASSERT_NE(button, nullptr);
    // Package 2 is free and gives 20 fuel. It stays set below, so the price of $1.99 and the 120
    // fuel show that a product takes precedence over it.
    button->SetPackageId(2);
    button->SetProduct(&product);
    button->Reset();
    EXPECT_EQ(Shows(button), "Plate Price=$1.99 FuelCount=120 Gloss");
    SetBalances(100, 10);
    ClearJournals();

    Click(button);
    const std::vector<nlohmann::json> payments = {
        nlohmann::json{{"call", "AddPayment"}, {"product", "fuel_pack_2"}}};
    EXPECT_EQ(TestSupport::ReadJsonLines(m_StoreJournal), payments);
    // Telemetry carries the product id without its underscores, while the ad event below keeps it
    // unchanged.
    EXPECT_EQ(m_Reports.Telemetry("IAP"), Strings{R"(["IAP","REGULAR","","fuelpack2","OPEN",0])"});
    EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("view_inapp"),
              Strings{"Events::SendEvent(1, view_inapp, {offer=regular, sku=fuel_pack_2}, {})"});
    // The start time is the server time at the click, set before the store has answered.
    EXPECT_EQ(m_Data->GetPurchaseStartTime(), kNow);
    EXPECT_EQ(m_Data->GetFuel(), 0) << "the store's answer brings the fuel";
    EXPECT_EQ(m_Data->GetGems(), 10);
    // No package request goes out, although the button still has package 2.
    EXPECT_FALSE(StandInLog::Contains("Nimbrel_Helper::ExtractOil(ex-oil, {\"pid\":2})"));
}

TEST_F(FuelButtonTest, APackagePurchaseOffersTheNotificationPermissionOnlyWhenBothSidesAllowAsking)
{
    // Both conditions have to hold. "denied" blocks the offer even though the player was never
    // asked, and an open answer blocks it if the last ask was 1000 s ago. The limit is a day of
    // 86400 s, so 86401 s ago is allowed again.
    const struct
    {
        const char* name;
        const char* authorization;
        int32_t askedAt;
        bool offered;
    } cases[] = {
        {"never asked", "notDetermined", 0, true},
        {"the platform has its answer", "denied", 0, false},
        {"asked within a day", "notDetermined", static_cast<int32_t>(kNow) - 1000, false},
        {"asked a day and more ago", "provisional", static_cast<int32_t>(kNow) - 86401, true},
    };
    FuelButton* button = Button("Medium");
    ASSERT_NE(button, nullptr);
    button->SetPackageId(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Notifications::SetAnswersPath(
            m_Dir.WriteFile("answers.json", std::string(R"({"authorization": ")") + c.authorization + "\"}"));
        // Takes up the answers file just written; without it the click would be judged by the
        // previous case's authorization.
        Skyhaul::RefreshNotificationSettings();
        m_Data->SetPermissionAskTime(c.askedAt);
        // Counted relative to this, so banners queued by an earlier case do not matter.
        const size_t before = QueuedBanners();
        ClearJournals();

        Click(button);
        PastPress(button);
        ASSERT_EQ(QueuedBanners(), before + (c.offered ? 1 : 0));
        // The time of asking is also sent to the server, and only when the offer was made.
        EXPECT_EQ(StandInLog::Contains(
                      R"(Nimbrel_Helper::UpdateCounter(upd-con, {"cn":"last_time_asked_permission","val":)" +
                      std::to_string(kNow) + "})"),
                  c.offered);
        if (!c.offered)
            continue;
        EXPECT_FALSE(Skyhaul::GameData::CanAskNotificationPermission()) << "the ask is stored";
        // The newest banner is at the back of the queue.
        Skyhaul::NotificationData banner = m_Dialogs->GetNotificationManager()->GetQueue().back();
        EXPECT_EQ(banner.type, 7);
        EXPECT_FLOAT_EQ(banner.duration, 4.0f);
        EXPECT_STREQ(banner.text.CStr(), "");
        banner.action.Execute();
        const std::vector<nlohmann::json> journal = TestSupport::ReadJsonLines(m_NotificationJournal);
        ASSERT_FALSE(journal.empty());
        // Only the last line is compared, because the journal file is kept across the cases and an
        // earlier offer has already written to it.
        EXPECT_EQ(journal.back(),
                  (nlohmann::json{{"call", "RequestAuthorization"},
                                  {"options", nlohmann::json::array({"alert", "sound", "badge"})}}));
    }
}

TEST_F(FuelButtonTest, ThePressBouncesTheButtonAndSwallowsTheClicksWhileItPlays)
{
    FuelButton* button = Button("Medium");
    ASSERT_NE(button, nullptr);
    button->SetPackageId(2);
    button->Reset();
    SetBalances(0, 0);
    IObject* host = button->GetHostObject();

    Click(button);
    // The purchase takes effect with the click itself and does not wait for the bounce to end.
    ASSERT_EQ(m_Data->GetFuel(), 20);
    // Half of the 0.2 s animation: the scale is halfway from 1 to 1.2, so 1.1, and the turn
    // halfway to 10 degrees, so 5.
    button->Update(0.1f);
    EXPECT_NEAR(host->GetEffectiveScale().x, 1.1f, 1e-4f);
    EXPECT_NEAR(host->GetEffectiveScale().y, 1.1f, 1e-4f);
    EXPECT_NEAR(host->GetEffectiveAngle(), -5.0f * kFuelPi / 180.0f, 1e-4f)
        << "the skeleton's counter-clockwise turn reversed";
    // The bounce still has 0.1 s to go. The package is free, so the price cannot be what stops
    // this click.
    Click(button);
    EXPECT_EQ(m_Data->GetFuel(), 20) << "ignored while the bounce plays";

    PastPress(button);
    ASSERT_FALSE(button->GetPressAnimation()->AnimationIsPlaying());
    Click(button);
    EXPECT_EQ(m_Data->GetFuel(), 40);
}

TEST_F(FuelButtonTest, TheActionFlagsHideTheTopUnitWithOrWithoutItsFade)
{
    const struct
    {
        bool deactivateParent;
        bool fade;
        const char* stackAfterClick;
        const char* stackAfterFade;
    } cases[] = {
        {false, false, "Menu", "Menu"},
        {true, false, "", ""},
        {true, true, "Menu", ""},
    };
    // This button's unit is not on the dialogs' stack, so the unit its flags hide is "Menu".
    FuelButton* button = Button("Medium");
    ASSERT_NE(button, nullptr);
    button->SetPackageId(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.deactivateParent) + " " + std::to_string(c.fade));
        Show("Menu");
        PastFade();
        ASSERT_EQ(Stack(), "Menu");
        button->SetActionFlags(c.deactivateParent, c.fade);
        EXPECT_EQ(button->GetAction()->GetParameters()->GetDeactivateParent(), c.deactivateParent);

        Click(button);
        // A step of no time carries out the request without advancing the fade, so a unit that
        // fades is still on the stack here.
        m_Dialogs->Update(0.0f);
        EXPECT_EQ(Stack(), c.stackAfterClick);
        PastFade();
        EXPECT_EQ(Stack(), c.stackAfterFade);
        PastPress(button);
        // Needed for the case without flags, where the click leaves the unit shown; each case has
        // to start from an empty stack.
        Hide("Menu");
        PastFade();
    }
}

// The C library's generator, seeded here, is drawn only by the button.
TEST_F(FuelButtonTest, TheGlossComesFirstWithinSevenSecondsThenEveryThreeToSevenSeconds)
{
    std::srand(17);
    const int first = std::rand() & 0x7FFF;
    // Seeding again makes the button's constructor draw the same number as the line above. The
    // mask keeps it within 0 to 32767, which maps to a pause of 0 to 7 s.
    std::srand(17);
    const FuelButton fresh;
    EXPECT_FLOAT_EQ(fresh.GetGlossTimer(), 7.0f * static_cast<float>(first) / 32767.0f);

    FuelButton* button = Button("Small");
    ASSERT_NE(button, nullptr);
    Orvane::CSpineAnimation* gloss =
        static_cast<Orvane::Layout::CSpineAnimObject*>(Part(button, "Gloss"))->GetAnimation();
    ASSERT_NE(gloss, nullptr);
    // Nothing has updated the button since it was built, so its timer still holds the first pause
    // in full.
    const float firstPause = button->GetGlossTimer();
    ASSERT_GE(firstPause, 0.0f);
    ASSERT_LE(firstPause, 7.0f);
    std::srand(5);
    // Computes the later pauses ahead of time: a draw of 0 gives 3 s and one of 32767 gives 7 s.
    // The seed is then set again, so that the button draws the same four.
    std::vector<float> pauses;
    for (int i = 0; i < 4; ++i)
        pauses.push_back(3.0f + 4.0f * static_cast<float>(std::rand() & 0x7FFF) / 32767.0f);
    std::srand(5);

    constexpr float kStep = 0.25f;
    std::vector<float> glossTimes;
    std::vector<float> pausesDrawn;
    // Four glosses need at most 7 s four times plus a step each, about 29 s; 200 steps of 0.25 s
    // allow 50 s and only keep a failing run from going on forever.
    for (int frame = 1; frame <= 200 && glossTimes.size() < pauses.size(); ++frame) {
        // Cleared before each update, so a name found afterwards means that this very update
        // started the gloss.
        gloss->ClearAnimation();
        button->Update(kStep);
        if (!gloss->GetCurrentAnimationName(0))
            continue;
        EXPECT_STREQ(gloss->GetCurrentAnimationName(0), "Gloss");
        EXPECT_FALSE(gloss->IsLooped(0));
        glossTimes.push_back(static_cast<float>(frame) * kStep);
        // Read right after the gloss started, so the timer holds the newly drawn pause with no
        // time taken off yet.
        pausesDrawn.push_back(button->GetGlossTimer());
    }
    ASSERT_EQ(glossTimes.size(), pauses.size());
    EXPECT_GE(glossTimes[0], firstPause);
    // The gloss starts in the first step that reaches the pause: a pause of 2.1 s would end at
    // 2.25 s.
    EXPECT_LT(glossTimes[0], firstPause + kStep);
    for (size_t i = 0; i < pauses.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(pausesDrawn[i], pauses[i]);
        if (i == 0)
            continue;
        // The gap before gloss i is governed by the pause drawn at gloss i - 1, rounded up to a
        // whole step; the small tolerance covers the summed float steps.
        const float interval = glossTimes[i] - glossTimes[i - 1];
        EXPECT_GE(interval, pauses[i - 1] - 1e-4f);
        EXPECT_LE(interval, pauses[i - 1] + kStep + 1e-4f);
    }

    button->SetEnabled(false);
    const float held = button->GetGlossTimer();
    // Ten seconds exceed the longest pause of 7 s, so an enabled button would have started a gloss
    // and drawn a new pause.
    button->Update(10.0f);
    EXPECT_FLOAT_EQ(button->GetGlossTimer(), held) << "a disabled button does nothing";
}

TEST_F(FuelButtonTest, AnUnknownPackageShowsNothingNewAndBuysNothing)
{
    FuelButton* button = Button("Large");
    ASSERT_NE(button, nullptr);
    // The fuel exchange has no button 9, so the package has no fuel and no prices.
    button->SetPackageId(9);
    EXPECT_EQ(button->GetPackageFuel(), 0);
    button->Reset();
    // Reset hides the parts it finds by id; Plate has none and remains.
    EXPECT_EQ(Shows(button), "Plate");
    button->SetPackageId(3);
    EXPECT_EQ(button->GetPackageFuel(), 50);
    button->Reset();
    const std::string shown = Shows(button);
    button->SetPackageId(9);
    // Refresh without Reset leaves the parts of package 3 as they were, because the unknown
    // package gives it nothing to show.
    button->Refresh();
    EXPECT_EQ(Shows(button), shown);

    // More than any package costs, so a purchase that fails here cannot be due to a shortage.
    SetBalances(1000, 100);
    ClearJournals();
    // Reports an unknown package by -1 and changes nothing, as the balances below show.
    EXPECT_EQ(button->BuyPackage(), -1);
    Click(button);
    EXPECT_EQ(m_Data->GetCoins(), 1000);
    EXPECT_EQ(m_Data->GetGems(), 100);
    EXPECT_EQ(m_Data->GetFuel(), 0);
    EXPECT_EQ(m_Dialogs->GetQueuedPopups(), Strings{});
    EXPECT_EQ(m_Reports.Telemetry("SHOP"), Strings{});
}

TEST_F(FuelButtonTest, ASkinWithoutItsAnimationsAndSoundIsLoggedAndItsClicksDoNothing)
{
    // The missing ids are gathered into one message that names the control's path and its unit.
    EXPECT_NE(m_BuildLog.find("FuelButton root/Bare in unit FuelShop: the layout lacks GlossAnim, "
                              "PressAnimation, PressSound"),
              std::string::npos)
        << m_BuildLog;
    // A button with the full skin must not be reported, which shows that the message depends on
    // the layout.
    EXPECT_EQ(m_BuildLog.find("root/Small"), std::string::npos) << m_BuildLog;
    FuelButton* button = Button("Bare");
    ASSERT_NE(button, nullptr);
    // A free package, so with balances of 0 only the missing parts can be what stops the purchase.
    button->SetPackageId(2);
    button->Reset();
    SetBalances(0, 0);
    Click(button);
    // Gives a delayed purchase the time to happen before the fuel is checked.
    button->Update(1.0f);
    EXPECT_EQ(m_Data->GetFuel(), 0);
}
}
}
