// The not-enough-fuel popup over small layouts of our own, written per test (fuel buttons and offer
// buttons with their slot properties, five position markers, a close button) and made at each
// showing as the game's is; shop products, the player's paying status, gems and missing fuel, the
// fuel exchange, the video-ads stand-in and the daily-rewards, achievements and shop units are set
// per case. Then the game's own layout, checked and drawn.
#include "Src/UI/Units/sh_PopupNotEnoughFuel.h"

#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Src/Achievements/AchievementsConfig.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Achievements/sh_AchievementsUnit.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/GameDataRig.h"
#include "Src/Map/sh_FuelButton.h"
#include "Src/Quests/RewardRig.h"
#include "Src/Quests/sh_DailyRewardUnit.h"
#include "Src/Shop/ShopSaleRig.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/Shop/sh_ShopProduct.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include "support/GoldenImage.h"
#include "support/LogCapture.h"
#include "support/TempDirAssets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace FuelPopupTests
{
namespace
{
using Skyhaul::FuelButton;
using Skyhaul::PopupNotEnoughFuel;
using Skyhaul::StandInLog;

// This must be the ID of the popup's entry in kFuelUnits, since Open, Close and Button find the
// popup by it.
constexpr const char* kFuelUnit = "FuelPopupUnderTest";
// The video's answers are kept per placement: SetUp makes this one current, the cases set its
// readiness, and the recorded start of a video names it.
constexpr const char* kFuelPlacement = "popup_fuel";
constexpr const char* kFuelGolden = SKYHAUL_TEST_DATA "ui/fuel_not_enough.png";
constexpr TestSupport::SGoldenTolerance kFuelTolerance{24, 0.003};

// The Class names are those SetUp registers factories under, not the game's own. The achievements
// and daily-reward units are there because the popup asks them for free fuel, and only if they are
// loaded.
constexpr const char* kFuelUnits = R"(<UI><Units>
  <Unit ID="FuelPopupUnderTest" ResourceID="Layout2D:FuelPopup" Class="PopupNotEnoughFuelUnderTest" Popup="true"/>
  <Unit ID="Achievements" ResourceID="Layout2D:FuelAchievements" Class="AchievementsUnderTest"/>
  <Unit ID="DailyRewardUnit" ResourceID="Layout2D:FuelCalendar" Class="DailyRewardUnderTest"/>
</Units></UI>)";

// Package 1 gives 5 fuel, 2 gives 10, 3 gives 25.
constexpr const char* kFuelPopupExchange = R"(<FuelExchange>
<Button Nr="1" FuelAmmount="5" CoinsPrice="500" GemsPrice="0"/>
<Button Nr="2" FuelAmmount="10" CoinsPrice="0" GemsPrice="10"/>
<Button Nr="3" FuelAmmount="25" CoinsPrice="0" GemsPrice="20"/>
</FuelExchange>)";

// A candidate: its control class, its package (0: none written), and its slot and priority for
// paying and non-paying players (-1: none).
struct FuelCandidate
{
    // The id also decides the control class: one that begins with "BuyFuelButton" becomes a fuel
    // button, any other a plain smart button.
    const char* id;
    int package;
    // Within a slot the lowest priority number that does not decline wins, so for paying players
    // BuyFuelButton2 (slot 1, priority 2) appears only when BuyFuelButton1 (slot 1, priority 1)
    // declines.
    int payingSlot, payingPriority, notPayingSlot, notPayingPriority;
};

std::string FuelIntProperty(const char* name, int value)
{
    return std::string("<") + name + " Type=\"int\">" + std::to_string(value) + "</" + name + ">";
}

// Position k at (k / 10, -0.5); candidates start elsewhere.
std::string FuelPopupLayout(const std::vector<FuelCandidate>& candidates)
{
    // Builds the layout's text in three parts: the five markers, the close button and the
    // candidates. The markers differ in x only, for example marker 3 at (0.3, -0.5), which is
    // enough for FuelPopupShown to tell them apart.
    std::string objects;
    for (int k = 1; k <= 5; ++k)
        objects += "<Object Type=\"Dummy\" Name=\"Pos" + std::to_string(k) +
                   "\"><Properties><Offset Type=\"Vector2\">" + std::to_string(k / 10.0) + ";-0.5</Offset>" +
                   UITest::StringProperty("AdditionalStringProperty", "PosDummy") +
                   FuelIntProperty("AdditionalIntProperty", k) + "</Properties></Object>";
    // The close button is part of each layout built here and has no slot, so it is not up for
    // picking. Its action "Hide" is the one SetUp registers.
    objects += UITest::ControlObject("CloseButton", "Layout2D:Skin", "SmartButton", "0.8;0.4",
                                     UITest::StringProperty("UI_ObjectID", "CloseButton") +
                                         UITest::StringProperty("UI_Action", "Hide"));
    // Candidates go in a column at x = -0.7 from y = 0.2 upwards, the ninth at 0.2 + 8 * 0.05 =
    // 0.6. None of these points is a marker's, so a button the popup did not move cannot be
    // mistaken for a placed one.
    float y = 0.2f;
    for (const FuelCandidate& c : candidates) {
        const bool fuel = std::string(c.id).rfind("BuyFuelButton", 0) == 0;
        const std::string offset = "-0.7;" + std::to_string(y);
        y += 0.05f;
        // A package of 0 writes no property at all, while a slot or priority of -1 is written as
        // -1.
        objects += UITest::ControlObject(
            c.id, "Layout2D:Skin", fuel ? FuelButton::kClassName : "SmartButton", offset.c_str(),
            UITest::StringProperty("UI_ObjectID", c.id) +
                (c.package > 0 ? FuelIntProperty("AdditionalIntProperty", c.package) : std::string()) +
                FuelIntProperty("Paying_SlotID", c.payingSlot) +
                FuelIntProperty("Paying_Priority", c.payingPriority) +
                FuelIntProperty("NotPaying_SlotID", c.notPayingSlot) +
                FuelIntProperty("NotPaying_Priority", c.notPayingPriority));
    }
    return LayoutTest::LayoutXml("1.8", objects);
}

// The shown and enabled candidates by the marker they stand on ("?" for none), in marker order.
std::string FuelPopupShown(const PopupNotEnoughFuel& popup)
{
    // Gives a line such as "BuyFuelButton1@1 BuyFuelButton3@2", which checks the choice, the
    // visibility and the place of the buttons in one comparison.
    std::vector<std::pair<int, std::string>> shown;
    for (const auto& entry : popup.GetControlMap()) {
        const Orvane::Layout::IObject* host = entry.second->GetHostObject();
        if (entry.first == "CloseButton" || !host || !host->IsVisible() || !entry.second->IsEnabled())
            continue;
        // 99 is larger than any marker's number, so buttons on no marker sort to the end. The
        // offsets are compared exactly: a placed button is expected to have the very offset of its
        // marker, not one near it.
        int position = 99;
        for (const auto& marker : popup.GetPositionDummies())
            if (marker.second->GetOffset().x == host->GetOffset().x &&
                marker.second->GetOffset().y == host->GetOffset().y)
                position = marker.first;
        shown.emplace_back(position, entry.first);
    }
    // The pairs sort by marker and then by id, so the order of the control map has no influence on
    // the text.
    std::sort(shown.begin(), shown.end());
    std::string text;
    for (const auto& entry : shown)
        text += (text.empty() ? "" : " ") + entry.second + "@" +
                (entry.first == 99 ? std::string("?") : std::to_string(entry.first));
    return text;
}

// Loads the fuel exchange into the configuration through an asset module of its own, only for as long
// as the configuration reads it.
class FuelPopupExchangeFiles : public TestSupport::TempDirAssets
{
public:
    // The resource has to be loaded to its end before the configuration reads it, and the
    // configuration has to be done before the assets stop. After that only the configuration's own
    // data is used.
    void LoadInto(Skyhaul::GameConfigs& configs)
    {
        StartAssets();
        m_Dir.WriteFile("FuelExchange.xml", kFuelPopupExchange);
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        auto* file =
            new Orvane::CResourceXmlFile("FuelExchange.xml", Orvane::CResourceXmlFile::CParams(), resources);
        // The resource is added under the name the configuration asks for, not under its file
        // name.
        resources->AddResource(Skyhaul::GameConfigs::kFuelExchangeResource, file);
        {
            // The capture keeps the messages of this load out of the test's output and ends with
            // the block, before the assets are stopped.
            TestSupport::LogCapture quiet;
            file->Load();
            file->FinishLoad();
            configs.Load(nullptr);
        }
        StopAssets();
    }
};

// Paying: the store packages in slot 1, the gem exchange before the shop in slot 2, the X1 package in
// slot 3. Not paying: the claim and the video in slot 1, the store package in slot 2 (the shop is no
// candidate of theirs), waiting in slot 3.
const std::vector<FuelCandidate> kFuelCandidates = {
    {"BuyFuelButton1", 0, 1, 1, 2, 1},    {"BuyFuelButton2", 0, 1, 2, -1, -1},
    {"BuyFuelButton4", 3, 2, 1, -1, -1},  {"BuyFuelButton3", 3, 2, 2, -1, -1},
    {"BuyFuelButton5", 1, 3, 1, -1, -1},  {"ClaimFuelAchieveButton", 0, -1, -1, 1, 1},
    {"WatchFuelButton", 0, -1, -1, 1, 2}, {"EnterShopButton", 0, 2, 3, -1, 1},
    {"WaitButton", 0, -1, -1, 3, 1},
};

// Each test writes a layout if it needs another, sets the player with Player, and calls Open,
// which makes the popup pick its buttons; Close unloads it again. The answers about ads, rewards
// and achievements have to be in place before Open, since the picking happens during the showing.
class PopupNotEnoughFuelTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        // The answers of the video ads are static and outlive a test, so they are cleared both
        // here and in TearDown.
        ResetScripts();
        Skyhaul::VideoAdsManager::SetCurrentPlacement(kFuelPlacement);
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        m_Data = std::make_unique<Skyhaul::GameData>();
        m_Configs = std::make_unique<Skyhaul::GameConfigs>();
        FuelPopupExchangeFiles().LoadInto(*m_Configs);
        // Most exchange buttons here use package 3. Had the file not been read, they would decline
        // for the wrong reason, so the test stops at once.
        ASSERT_NE(m_Configs->GetFuelExchangeButton(3), nullptr);
        m_Ads = std::make_unique<Skyhaul::VideoAdsManager>(nullptr, adsystem::Parameters(), nullptr);

        // All factories have to be registered before LoadUnits at the end of SetUp reads the Class
        // names.
        Orvane::UI::Registry& registry = *m_Manager.GetRegistry();
        registry.RegisterUnitFactory("PopupNotEnoughFuelUnderTest",
                                     new Orvane::GenericTypedFactory<Orvane::UI::Unit, PopupNotEnoughFuel>());
        registry.RegisterUnitFactory(
            "AchievementsUnderTest",
            new Orvane::GenericTypedFactory<Orvane::UI::Unit, Skyhaul::AchievementsUnit>());
        registry.RegisterUnitFactory(
            "DailyRewardUnderTest",
            new Orvane::GenericTypedFactory<Orvane::UI::Unit, Skyhaul::DailyRewardUnit>());
        // The close button's action, as the game context registers it.
        registry.RegisterAction(
            "Hide", Orvane::FunctionMember<void, Skyhaul::DialogManager, Orvane::UI::ActionParameters*>(
                        m_Dialogs.get(), &Skyhaul::DialogManager::HideUnit));
        // The calendar: June's day 1 is a box, the one tile with no art of its own.
        m_Rewards = std::make_unique<TestSupport::RewardRig>();
        // The helper is built on the reward rig's client, so the rig must live longer; TearDown
        // lets go of the helper first.
        m_Content = std::make_unique<Skyhaul::DLC_Helper>(m_Rewards->Client().GetDLC());
        Skyhaul::DLC_Helper::SetInstance(m_Content.get());
        // The time lies in June, and the calendar below has month "6" with day "1". The fuel
        // reward in the tests carries month 6 as well, and the player's first playing day picks
        // the tile.
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(static_cast<int64_t>(TestSupport::RewardRig::kJuneMs));
        nlohmann::json calendar = {{"dailyRewards", {{"6", {{"1", {{"count", 0}, {"type", "Present"}}}}}}}};
        Skyhaul::GameData::SetGameConfig(calendar);
        // One fuel achievement, its progress set per case.
        Skyhaul::AchievementManager::SetInstance(&m_Achievements);
        // Achievement 1 pays 3 fuel. Its state is left to the tests, which set it to unlocked when
        // there should be something to claim.
        m_AchievementsConfig.emplace(
            m_Achievements, nlohmann::json{{"1", {{"id", "ServeXCustomers"}, {"count", 5}, {"fuel", 3}}}});
        // The tile's layout is requested first because the achievements and calendar layouts below
        // both use it for their controls.
        manager.RequestResource(
            LoadLayout("Layout2D:FuelCalendarTile", "FuelCalendarTile",
                       LayoutTest::LayoutXml("1.8", "<Object Type=\"Dummy\" Name=\"Slot\"><Properties>" +
                                                        UITest::StringProperty("UI_ObjectID", "ItemSize") +
                                                        "</Properties></Object>")),
            false, false);
        manager.RequestResource(
            LoadLayout("Layout2D:FuelAchievements", "FuelAchievements",
                       LayoutTest::LayoutXml(
                           "1.8", UITest::ControlObject(
                                      "Achievement", "Layout2D:FuelCalendarTile", "Achievement", "0;0",
                                      UITest::StringProperty("UI_ObjectID", "Achievement")))),
            false, false);
        manager.RequestResource(
            LoadLayout("Layout2D:FuelCalendar", "FuelCalendar",
                       LayoutTest::LayoutXml(
                           "1.8", UITest::ControlObject(
                                      "DailyReward", "Layout2D:FuelCalendarTile", "DailyReward", "0;0",
                                      UITest::StringProperty("UI_ObjectID", "DailyReward")))),
            false, false);
        // Declared only: each showing loads the layout and makes the popup's copy again.
        Declare("Layout2D:FuelPopup", "FuelPopup");
        // Writes the default candidates to disk. A test that calls WriteLayout again before Open
        // replaces them, because the layout is read at the showing and not here.
        WriteLayout(kFuelCandidates);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kFuelUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        // A plain unit lies below the popup, as the popup needs something to be shown over.
        Show("Plain1");
        PastFade();
        // The start screen and the first unit may have left records, and the tests look only for
        // what their own steps cause.
        StandInLog::Clear();
    }
    void TearDown() override
    {
        // The order matters here: the dialogs and the units go first, while the data, the ads and
        // the server that the units use still exist. The static pointer to the content helper is
        // cleared before the helper itself is destroyed.
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        Skyhaul::DLC_Helper::SetInstance(nullptr);
        m_Content.reset();
        m_Rewards.reset();
        m_AchievementsConfig.reset();
        // The game's config is static, so it is replaced by a null value and June's calendar does
        // not reach the next test.
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
        m_Ads.reset();
        m_Configs.reset();
        m_Data.reset();
        m_Server.reset();
        ResetScripts();
        StandInLog::Clear();
        DialogManagerTest::TearDown();
    }
    static void ResetScripts() { Skyhaul::VideoAdsManager::ResetAnswers(); }

    void WriteLayout(const std::vector<FuelCandidate>& candidates)
    {
        Write("FuelPopup.2dl", FuelPopupLayout(candidates));
    }
    void AddFuelProduct(const char* sku, int purchaseId, int fuel, int coins, int gems, int tier, float price)
    {
        // The price text takes the first four characters of the number: 4.99 prints as "4.990000"
        // and becomes "$4.99". The number itself is passed separately and is the one the products
        // are ordered by.
        m_Server->AddProduct(sku, "$" + std::to_string(price).substr(0, 4), nlohmann::json::object(), price);
        // AddProduct takes only the name, the text, the details and the price, so the remaining
        // fields are set on the product the server now holds. The assertion leaves only this
        // function, which is why callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        Skyhaul::ShopProduct* product = m_Server->FindProduct(sku);
        ASSERT_NE(product, nullptr);
        product->purchaseId = purchaseId;
        product->fuel = fuel;
        product->coins = coins;
        product->gems = gems;
        product->tier = tier;
    }
    // The revenue tag decides which pair of slot and priority of a candidate counts, the paying or
    // the non-paying one. Gems and missing fuel then decide which candidates decline.
    void Player(bool paying, int gems, int missingFuel)
    {
        m_Data->SetRevenueTag(paying ? "paying" : "non-paying");
        m_Data->SetGems(gems, true);
        m_Data->SetMissingFuel(missingFuel);
    }
    // Shows the popup and lets the fade pass, so the picks are made and the buttons stand on their
    // markers when the caller gets it. The reference is good until the unit is closed.
    PopupNotEnoughFuel& Open()
    {
        Show(kFuelUnit);
        PastFade();
        auto* popup = dynamic_cast<PopupNotEnoughFuel*>(m_Dialogs->FindUnit(kFuelUnit));
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(popup && popup->IsActive());
        return *popup;
    }
    // Closed, then unloaded as the engine does with an inactive unit.
    void Close()
    {
        Hide(kFuelUnit);
        PastFade();
        // This update is what unloads the hidden unit. Without it the next Open could meet the old
        // copy of the layout and not the file as last written.
        m_Manager.Update(0.0f);
    }
    // Gives null when the popup is not there, when it has no control of that id, and when the
    // control is no fuel button, such as the waiting button.
    FuelButton* Button(const char* id) const
    {
        Skyhaul::BaseUnit* popup = m_Dialogs->FindUnit(kFuelUnit);
        return popup ? dynamic_cast<FuelButton*>(popup->GetControl(id)) : nullptr;
    }
    // The two texts in brackets keep apart a button that does not exist and one that has no
    // product.
    std::string ProductOf(const char* id) const
    {
        const FuelButton* button = Button(id);
        if (!button)
            return "(no button)";
        return button->GetProduct() ? button->GetProduct()->storeProductId.CStr() : "(none)";
    }

    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<TestSupport::RewardRig> m_Rewards;
    std::unique_ptr<Skyhaul::DLC_Helper> m_Content;
    // The config below refers to this manager, so it is declared after it and is destroyed before
    // it.
    Skyhaul::AchievementManager m_Achievements;
    std::optional<TestSupport::AchievementsConfig> m_AchievementsConfig;
    std::unique_ptr<Skyhaul::GameConfigs> m_Configs;
    std::unique_ptr<Skyhaul::VideoAdsManager> m_Ads;
};

TEST_F(PopupNotEnoughFuelTest,
       PayingPlayersSeeThePackagesTheirGemsAndMissingFuelAllowOnTheMarkersOfTheirCount)
{
    // The number of picks chooses the markers: one stands on 2, two on 4 and 5, three on 1, 2 and
    // 3. In the last case 26 missing is one more than the 25 of package 3 and far more than the 5
    // of package 1, so both kinds of button that depend on a package decline.
    const struct
    {
        const char* name;
        int gems, missing;
        const char* shown;
    } cases[] = {
        {"no gems: the second store package and the X1 one", 0, 5, "BuyFuelButton2@4 BuyFuelButton5@5"},
        {"10 gems, 5 missing: the larger exchange, and the X1 package covers 5", 10, 5,
         "BuyFuelButton1@1 BuyFuelButton4@2 BuyFuelButton5@3"},
        {"9 gems: the smaller exchange", 9, 5, "BuyFuelButton1@1 BuyFuelButton3@2 BuyFuelButton5@3"},
        {"10 gems, 26 missing: nothing covers it but the first store package", 10, 26, "BuyFuelButton1@2"},
    };
    ASSERT_NO_FATAL_FAILURE(AddFuelProduct("fuel_499", 601, 50, 0, 0, 5, 499.0f));
    // Only the first five candidates are written. The shop stands behind the gem exchanges in slot
    // 2 and would fill it whenever both of them decline.
    WriteLayout({kFuelCandidates.begin(), kFuelCandidates.begin() + 5});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player(true, c.gems, c.missing);
        PopupNotEnoughFuel& popup = Open();
        EXPECT_EQ(FuelPopupShown(popup), c.shown);
        // Counting the "@" signs gives the number of expected buttons, so the popup's list may not
        // hold a pick that is not on the screen.
        EXPECT_EQ(popup.GetSelectedControls().size(),
                  static_cast<size_t>(std::count(c.shown, c.shown + std::strlen(c.shown), '@')));
        Close();
    }
}

TEST_F(PopupNotEnoughFuelTest, AGemExchangeButtonOfAnUnknownPackageIsNeverPicked)
{
    // Package 9 is not in the exchange file, which has 1 to 3. At 10 gems it is the turn of
    // BuyFuelButton4, which declines for its package, and BuyFuelButton3 does not step in, so
    // nothing shows. At 5 gems BuyFuelButton3 with package 2 is picked alone and stands on marker
    // 2.
    WriteLayout({{"BuyFuelButton4", 9, 1, 1, -1, -1}, {"BuyFuelButton3", 2, 2, 1, -1, -1}});
    const struct
    {
        int gems;
        const char* shown;
    } cases[] = {{10, ""}, {5, "BuyFuelButton3@2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gems);
        Player(true, c.gems, 0);
        EXPECT_EQ(FuelPopupShown(Open()), c.shown);
        // The button is looked at although it was not picked: an exchange button is prepared
        // before it is known whether it declines.
        const FuelButton* exchange = Button("BuyFuelButton4");
        ASSERT_NE(exchange, nullptr);
        ASSERT_NE(exchange->GetAction(), nullptr);
        EXPECT_TRUE(exchange->GetAction()->GetParameters()->GetDeactivateParent() &&
                    exchange->GetAction()->GetParameters()->GetFade())
            << "the closing flags even when it declines";
        // A store button gets its package number overwritten with 3; an exchange button must not,
        // as its package decides the price and the fuel.
        EXPECT_EQ(exchange->GetPackageId(), 9) << "the exchange keeps its own package";
        Close();
    }
}

TEST_F(PopupNotEnoughFuelTest, OnlyFuelOnlyProductsNumberedAbove599AreSoldAsPackage3ClosingThePopup)
{
    // The cheapest of each kind is one that must be passed over.
    ASSERT_NO_FATAL_FAILURE(AddFuelProduct("fuel_599", 599, 40, 0, 0, 9, 100.0f));
    // Each of these breaks one condition: 599 is not above the limit, two products add gems or
    // coins to the fuel, and one gives no fuel. All are cheaper than fuel_600, so a filter that
    // let one through would put it ahead in the list.
    ASSERT_NO_FATAL_FAILURE(AddFuelProduct("fuel_gems", 602, 40, 0, 10, 9, 150.0f));
    ASSERT_NO_FATAL_FAILURE(AddFuelProduct("fuel_coins", 603, 40, 1, 0, 9, 160.0f));
    ASSERT_NO_FATAL_FAILURE(AddFuelProduct("gems_only", 604, 0, 0, 0, 9, 170.0f));
    ASSERT_NO_FATAL_FAILURE(AddFuelProduct("fuel_600", 600, 40, 0, 0, 9, 900.0f));
    // Without gems the picks are BuyFuelButton2 and BuyFuelButton5, the two buttons looked at
    // below.
    Player(true, 0, 5);
    Open();
    std::vector<std::string> products;
    for (const Skyhaul::ShopProduct* product : PopupNotEnoughFuel::GetFuelProducts())
        products.emplace_back(product->storeProductId.CStr());
    EXPECT_EQ(products, std::vector<std::string>{"fuel_600"});
    // Both buttons sell fuel_600 although its tier is 9 and not the default 5, as it is the one
    // product the filter leaves.
    for (const char* id : {"BuyFuelButton2", "BuyFuelButton5"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ProductOf(id), "fuel_600");
        const FuelButton* button = Button(id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetPackageId(), PopupNotEnoughFuel::kStorePackageId);
        ASSERT_NE(button->GetAction(), nullptr);
        // The two flags make the popup close with a fade once the button's action runs.
        EXPECT_TRUE(button->GetAction()->GetParameters()->GetDeactivateParent());
        EXPECT_TRUE(button->GetAction()->GetParameters()->GetFade());
    }
    EXPECT_EQ(ProductOf("BuyFuelButton1"), "(none)") << "declined, so never prepared";
}

TEST_F(PopupNotEnoughFuelTest, AStorePackageSellsTheCheapestProductOfTheWantedTierElseKeepsItsOwn)
{
    // Listed out of price order.
    ASSERT_NO_FATAL_FAILURE(AddFuelProduct("fuel_999", 603, 120, 0, 0, 7, 9.99f));
    ASSERT_NO_FATAL_FAILURE(AddFuelProduct("fuel_199", 601, 20, 0, 0, 3, 1.99f));
    ASSERT_NO_FATAL_FAILURE(AddFuelProduct("fuel_499", 602, 55, 0, 0, 5, 4.99f));
    // Tiers 5, 3 and 7 each have a product; tier 8 has none, and then the button keeps what it
    // had. The product is chosen by tier and not by its place in the list, which begins with the
    // dearest.
    const struct
    {
        int tier;
        const char* product;
    } cases[] = {{5, "fuel_499"}, {8, "kept"}, {3, "fuel_199"}, {7, "fuel_999"}};
    Player(true, 0, 5);
    Open();
    FuelButton* button = Button("BuyFuelButton1");
    ASSERT_NE(button, nullptr);
    // A product the server does not know, used to see whether the button was changed. The button
    // holds its address beyond this test's scope, so the last case has to be one that replaces it,
    // as tier 7 does.
    const Skyhaul::ShopProduct kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tier);
        button->SetProduct(&kept);
        // The package starts at 1 so that the 3 expected below is seen to be set in each case,
        // also when the product is kept.
        button->SetPackageId(1);
        PopupNotEnoughFuel::AssignFuelProduct(button, c.tier);
        // The address is compared first, since the kept product has no name of its own to tell it
        // by.
        const std::string sold =
            button->GetProduct() == &kept ? "kept" : button->GetProduct()->storeProductId.CStr();
        EXPECT_EQ(sold, c.product);
        EXPECT_EQ(button->GetPackageId(), 3);
    }
    EXPECT_EQ(ProductOf("BuyFuelButton2"), "fuel_499") << "the default tier 5 through the popup";
}

TEST_F(PopupNotEnoughFuelTest, PlayersWhoNeverPaidSeeClaimsVideosAndTheStorePackageOnlyWhenNothingIsFree)
{
    // The store package shows only at 0 gems and with no reward or achievement to collect. A daily
    // reward has no button here, yet it holds the package back and leaves the waiting button alone
    // on marker 2. A ready video does not hold it back: the last case shows video, package and
    // waiting on markers 1, 2 and 3.
    const struct
    {
        const char* name;
        int gems;
        bool dailyLoaded, dailyReady, achievementsLoaded, achievementReady, video;
        int32_t offerId;
        const char* shown;
    } cases[] = {
        {"nothing free", 0, true, false, true, false, false, 7, "BuyFuelButton1@4 WaitButton@5"},
        {"a daily fuel reward ready", 0, true, true, false, false, false, 7, "WaitButton@2"},
        {"a daily reward ready but its unit not loaded", 0, false, true, false, false, false, 7,
         "BuyFuelButton1@4 WaitButton@5"},
        {"a fuel achievement to claim", 0, false, false, true, true, false, 7,
         "ClaimFuelAchieveButton@4 WaitButton@5"},
        {"an achievement ready but its unit not loaded", 0, false, false, false, true, false, 7,
         "BuyFuelButton1@4 WaitButton@5"},
        {"gems left", 3, false, false, false, false, false, 7, "WaitButton@2"},
        {"the video ready", 3, false, false, false, false, true, 7, "WatchFuelButton@4 WaitButton@5"},
        {"the video ready without an offer", 3, false, false, false, false, true, -1, "WaitButton@2"},
        {"all three", 0, false, false, false, false, true, 7,
         "WatchFuelButton@1 BuyFuelButton1@2 WaitButton@3"},
    };
    ASSERT_NO_FATAL_FAILURE(AddFuelProduct("fuel_499", 601, 50, 0, 0, 5, 499.0f));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player(false, c.gems, 5);
        m_Data->SetPlayingDaysThisMonth(1);
        // The rewards are emptied and answered with an empty list first, so a reward of an earlier
        // case is gone before this one may add its own.
        m_Rewards->rewards->Reset();
        m_Rewards->Reply(nlohmann::json::array());
        // One reward of 2 fuel for month 6, the month that the server time and the calendar are
        // set to.
        if (c.dailyReady)
            m_Rewards->Reply(
                {{{"rid", "day-1"}, {"code", 1}, {"tot", 1}, {"data", {{{"Fuel", 2}, {"m", 6}}}}}});
        m_Achievements.SetState(1, c.achievementReady ? Skyhaul::AchievementManager::kUnlocked : 0);
        Skyhaul::VideoAdsManager::SetReady(kFuelPlacement, c.video);
        // A ready video is not enough; the popup also needs an offer number for it, and -1 stands
        // for none.
        Skyhaul::VideoAdsManager::SetVideoOfferId(PopupNotEnoughFuel::kVideoOfferType, c.offerId);
        // Asking for the unit is what loads it. A case that leaves it out has the reward ready but
        // nobody the popup could ask, so it counts as nothing free.
        if (c.dailyLoaded)
            ASSERT_NE(Unit("DailyRewardUnit"), nullptr);
        if (c.achievementsLoaded)
            ASSERT_NE(Unit("Achievements"), nullptr);
        // The shop, always shown to them, is no candidate of theirs: its slot stays empty.
        EXPECT_EQ(FuelPopupShown(Open()), c.shown);
        Close();
        // Both units are unloaded again, or the later cases that need them absent would find them
        // still there.
        m_Dialogs->UnloadUnit("DailyRewardUnit");
        m_Dialogs->UnloadUnit("Achievements");
    }
}

TEST_F(PopupNotEnoughFuelTest, TheShopSaleNeedsTheLoadedShopWithAShowableOffer)
{
    // The sale button is a candidate for both kinds of player, the shop button only for the paying
    // ones. That is why a paying player without an offer still gets one button and a non-paying
    // one without the shop gets none.
    WriteLayout({{"EnterShopSaleButton", 0, 1, 1, 1, 1}, {"EnterShopButton", 0, 2, 1, -1, -1}});
    const struct
    {
        const char* name;
        bool paying, loaded, offer;
        const char* shown;
    } cases[] = {
        {"paying, an offer", true, true, true, "EnterShopSaleButton@4 EnterShopButton@5"},
        {"paying, no offer", true, true, false, "EnterShopButton@2"},
        {"not paying, an offer", false, true, true, "EnterShopSaleButton@2"},
        {"not paying, the shop not loaded", false, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player(c.paying, 0, 5);
        // The rig lives for one case, and the shop is unloaded at the end of the same case, while
        // the rig still exists.
        TestSupport::ShopSaleRig sale;
        if (c.loaded) {
            auto* shop = dynamic_cast<Skyhaul::ShopMenu*>(Unit("Shop"));
            ASSERT_NE(shop, nullptr);
            // The offer is put into the shop unit itself, so the case without a loaded shop has
            // nothing to sell into.
            if (c.offer)
                ASSERT_NO_FATAL_FAILURE(sale.Sell(*shop, "fuel"));
        }
        PopupNotEnoughFuel& popup = Open();
        EXPECT_EQ(FuelPopupShown(popup), c.shown);
        // The last case has no pick at all, and the player must still be able to leave the popup.
        ASSERT_NE(popup.GetCloseButton(), nullptr);
        EXPECT_TRUE(popup.GetCloseButton()->IsEnabled()) << "shown with or without a pick";
        Close();
        m_Dialogs->UnloadUnit("Shop");
    }
}

TEST_F(PopupNotEnoughFuelTest, WatchingTheVideoHidesThePopupAndStartsItOnlyWhenReadyWithAnOffer)
{
    // With this single candidate the button stands alone on marker 2, which the check before each
    // press relies on.
    WriteLayout({{"WatchFuelButton", 0, -1, -1, 1, 1}});
    const struct
    {
        const char* name;
        bool ready;
        int32_t offerId;
        bool started;
    } cases[] = {
        {"ready with an offer", true, 7, true},
        {"no longer ready", false, 7, false},
        {"the offer gone", true, 0, false},
    };
    Player(false, 0, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The popup opens with a ready video and offer 7, so the button is picked; the answers
        // change only afterwards. The press therefore has to ask again and may not rely on what
        // was true at the showing.
        Skyhaul::VideoAdsManager::SetReady(kFuelPlacement, true);
        Skyhaul::VideoAdsManager::SetVideoOfferId(PopupNotEnoughFuel::kVideoOfferType, 7);
        ASSERT_EQ(FuelPopupShown(Open()), "WatchFuelButton@2");
        Skyhaul::VideoAdsManager::SetReady(kFuelPlacement, c.ready);
        Skyhaul::VideoAdsManager::SetVideoOfferId(PopupNotEnoughFuel::kVideoOfferType, c.offerId);
        // Cleared right before the press, so a record found below was caused by it.
        StandInLog::Clear();
        m_Dialogs->FindUnit(kFuelUnit)->GetControl("WatchFuelButton")->ExecuteAction();
        const std::string show = std::string("VideoAdsManager::Show(") + kFuelPlacement + ", 7)";
        EXPECT_EQ(StandInLog::Contains(show), c.started);
        // The hiding fades out first; only then has the popup left the stack.
        PastFade();
        EXPECT_EQ(Stack().find(kFuelUnit), std::string::npos) << "closed in every case: " << Stack();
        // Unloads the hidden popup as Close does, so the next case reads the layout anew.
        m_Manager.Update(0.0f);
    }
}

TEST_F(PopupNotEnoughFuelTest, ClosingHidesThePicksAndTheNextShowingPicksAnew)
{
    ASSERT_NO_FATAL_FAILURE(AddFuelProduct("fuel_499", 601, 50, 0, 0, 5, 499.0f));
    WriteLayout({kFuelCandidates.begin(), kFuelCandidates.begin() + 5});
    Player(true, 0, 5);
    EXPECT_EQ(FuelPopupShown(Open()), "BuyFuelButton2@4 BuyFuelButton5@5");
    // The deactivation the hiding runs, before the release drops the layout.
    auto* popup = dynamic_cast<PopupNotEnoughFuel*>(m_Dialogs->FindUnit(kFuelUnit));
    ASSERT_NE(popup, nullptr);
    // Called directly, because after a full Close the controls checked below would no longer be
    // there to look at.
    popup->Deactivate(false);
    EXPECT_TRUE(popup->GetSelectedControls().empty());
    // The close button is no pick but was shown with them, so it has to be hidden and disabled as
    // well.
    for (const char* id : {"BuyFuelButton2", "BuyFuelButton5", "CloseButton"}) {
        const Orvane::UI::Control* control = popup->GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_FALSE(control->IsEnabled()) << id;
        EXPECT_FALSE(control->GetHostObject()->IsVisible()) << id;
    }
    Close();
    // With 9 gems the choice is a different one and has three buttons where the first showing had
    // two. Buttons or places kept from before would show up in this comparison.
    Player(true, 9, 5);
    EXPECT_EQ(FuelPopupShown(Open()), "BuyFuelButton1@1 BuyFuelButton3@2 BuyFuelButton5@3");
}

TEST_F(PopupNotEnoughFuelTest, ALayoutWithoutAllFiveMarkersIsLoggedAndItsPicksStayWhereTheyAre)
{
    // The layout is written by hand because FuelPopupLayout puts in all five markers. Its one
    // button would be picked for a player who never paid.
    Write("FuelPopup.2dl",
          LayoutTest::LayoutXml(
              "1.8", UITest::ControlObject("WaitButton", "Layout2D:Skin", "SmartButton", "-0.7;0.2",
                                           UITest::StringProperty("UI_ObjectID", "WaitButton") +
                                               FuelIntProperty("NotPaying_SlotID", 1) +
                                               FuelIntProperty("NotPaying_Priority", 1))));
    Player(false, 0, 5);
    // The capture has to begin before the popup opens, as the markers are looked for during the
    // showing.
    TestSupport::LogCapture log;
    PopupNotEnoughFuel& popup = Open();
    EXPECT_TRUE(log.Contains("PopupNotEnoughFuel: the layout lacks the position markers 1 2 3 4 5\n"))
        << log.Text();
    // The popup still works without markers: the button is shown and enabled, and the question
    // mark says it was left at its own place.
    EXPECT_EQ(FuelPopupShown(popup), "WaitButton@?");
}

// The game's layout, as the game's data declares it, for a level refused for lack of fuel.
TEST(PopupNotEnoughFuelPicture, TheGamesFuelPopupForAPayingPlayerWithoutGemsDrawsLikeItsGoldenImage)
{
    TestSupport::ControlPictureRig picture;
    ASSERT_NO_FATAL_FAILURE(picture.SetUpPicture(320, 240));
    // The game's layout uses the game's control classes, so their factories must be registered
    // before the unit is built.
    Skyhaul::RegisterControlFactories(picture.GetRegistry());
    TestSupport::GameDataRig rig;
    Skyhaul::GameConfigs configs;
    // The fuel exchange and the dictionary, as the game loads them at start.
    picture.LoadResources(
        R"(<Directory Path="Config\FuelExchange\" ExplicitDir="True">)"
        R"(<XmlFile Name="XmlFile:Config.FuelExchange.FuelExchange" FileName="FuelExchange"/>)"
        R"(</Directory><Directory Path="" ExplicitDir="True">)"
        R"(<Dictionary Name="Dictionary:Dictionary" FileName="Dictionary"/></Directory>)");
    {
        // Messages of this load are kept out of the output; the assertion after the block checks
        // that the exchange was read.
        TestSupport::LogCapture quiet;
        configs.Load(nullptr);
    }
    ASSERT_NE(configs.GetFuelExchangeButton(3), nullptr);
    rig.Data().SetRevenueTag("paying");
    rig.Data().SetGems(0, true);
    rig.Data().SetFuel(2);
    // As the gameplay manager does when a level of 7 fuel is refused.
    rig.Data().SetMissingFuel(7 - rig.Data().GetFuel());
    // The popup takes its store products from the server, so the server has to exist, with its
    // products filled in, before the unit is activated.
    auto server = std::make_unique<Skyhaul::ServerManager>();
    server->AddProduct("fuel_small", "$1.99", nlohmann::json::object(), 199.0f);
    server->AddProduct("fuel_big", "$4.99", nlohmann::json::object(), 499.0f);
    // Both products are numbered above 599 and give fuel only, so both may be sold. The tier
    // decides between them: the popup wants tier 5, which is fuel_big, although fuel_small is
    // cheaper.
    for (const auto& [sku, id, fuel, tier] :
         {std::tuple<const char*, int, int, int>{"fuel_small", 601, 20, 3},
          std::tuple<const char*, int, int, int>{"fuel_big", 602, 60, 5}}) {
        Skyhaul::ShopProduct* product = server->FindProduct(sku);
        ASSERT_NE(product, nullptr);
        product->purchaseId = id;
        product->fuel = fuel;
        product->tier = tier;
    }
    // The name comes from the dialog manager, so the test builds the layout the game would open.
    // The assertion holds the name fixed, as the layout's resource is named after it.
    const std::string name(Skyhaul::DialogManager::GetPopupName(Skyhaul::DialogManager::kPopupFuelNotEnough));
    ASSERT_EQ(name, "Popup_FuelNotEnough");
    auto* unit = picture.BuildUnit<PopupNotEnoughFuel>(("Layout2D:GUI.Units." + name).c_str(), name.c_str());
    ASSERT_NE(unit, nullptr);
    // Activating makes the popup pick its buttons, so the player, the exchange and the products
    // all have to be set by now.
    unit->Activate(false);
    picture.Frames(2, 0.05f);
    // Without gems no exchange button is picked and the shop is, which gives three picks on
    // markers 1, 2 and 3.
    EXPECT_EQ(FuelPopupShown(*unit), "BuyFuelButton2@1 BuyFuelButton5@2 EnterShopButton@3");
    for (const char* id : {"BuyFuelButton2", "BuyFuelButton5"}) {
        const auto* button = dynamic_cast<const FuelButton*>(unit->GetControl(id));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_NE(button->GetProduct(), nullptr) << id;
        EXPECT_STREQ(button->GetProduct()->storeProductId.CStr(), "fuel_big") << id;
    }
    // The game's own layout has to have all five markers, or the popup would leave its picks where
    // they are.
    std::vector<int> markers;
    for (const auto& marker : unit->GetPositionDummies())
        markers.push_back(marker.first);
    EXPECT_EQ(markers, (std::vector<int>{1, 2, 3, 4, 5}));
    // The picture comes after the checks on buttons and products, so a wrong choice is reported by
    // name and not only as a differing image.
    picture.ExpectLikeGolden(kFuelGolden, kFuelTolerance);
    // The picture is declared first and would be destroyed last, after the server, the configs and
    // the game data. Taking it down here lets the unit go while they still exist.
    picture.TearDownPicture();
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kFuelGolden;
}
}
}
