// The three not-enough-currency popups over small layouts of our own, written per test (candidate
// buttons with their slot properties, five position markers, a close button, a reward text in the
// video button's skin) and created at each showing as the game's are; shop products, the player's
// paying status and shortfall, the video-ads stand-in, the shop and achievements units and the store
// stand-in are set per case. Then the game's own three layouts.
#include "Src/UI/Units/sh_PopupNotEnoughCoins.h"
#include "Src/UI/Units/sh_PopupNotEnoughCoinsGems.h"
#include "Src/UI/Units/sh_PopupNotEnoughGems.h"

#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Control.h"
#include "Platform/AppDelegate.h"
#include "Sdk/Store/Store.h"
#include "Src/Achievements/AchievementsConfig.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Achievements/sh_AchievementsUnit.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/GameDataRig.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Shop/ShopSaleRig.h"
#include "Src/Shop/sh_BuyInApp.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/Shop/sh_ShopProduct.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_NotEnoughCurrencySlots.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"
#include "Src/sh_GameManager.h"
#include "Src/sh_ServerManager.h"

#include "support/GoldenImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace NotEnoughTests
{
namespace
{
using Skyhaul::BuyInApp;
using Skyhaul::StandInLog;

// The unit IDs have to match those in kNotEnoughUnits, since Open, Close and ShownIn find the
// popups by them.
constexpr const char* kCoinsUnit = "CoinsPopupUnderTest";
constexpr const char* kGemsUnit = "GemsPopupUnderTest";
constexpr const char* kCoinsGemsUnit = "CoinsGemsPopupUnderTest";
// SetUp makes this the current placement, Video sets readiness and reward under it, and the
// expected log entry of a started video contains it, so the three have to agree.
constexpr const char* kPlacement = "popup_currency";
constexpr const char* kCoinsGolden = SKYHAUL_TEST_DATA "ui/not_enough_coins.png";
constexpr TestSupport::SGoldenTolerance kCoinsTolerance{24, 0.003};

// The Class names are the keys SetUp registers factories under. Achievements is declared as a
// plain unit because whether it is loaded is one of the conditions the coins popup is tested for.
constexpr const char* kNotEnoughUnits = R"(<UI><Units>
  <Unit ID="CoinsPopupUnderTest" ResourceID="Layout2D:CoinsPopup" Class="PopupNotEnoughCoinsUnderTest" Popup="true"/>
  <Unit ID="GemsPopupUnderTest" ResourceID="Layout2D:GemsPopup" Class="PopupNotEnoughGemsUnderTest" Popup="true"/>
  <Unit ID="CoinsGemsPopupUnderTest" ResourceID="Layout2D:CoinsGemsPopup" Class="PopupNotEnoughCoinsGemsUnderTest"
        Popup="true"/>
  <Unit ID="Achievements" ResourceID="Layout2D:CurrencyAchievements" Class="AchievementsUnderTest"/>
</Units></UI>)";

// A candidate button: its control class, and its slot and priority for paying and non-paying players
// (-1: none).
struct Candidate
{
    // Serves as the object's name and as its UI_ObjectID, so it is also the key in the popup's
    // control map. A "WatchAd" prefix also picks the skin with the reward text.
    const char* id;
    const char* control;
    // Initialisers list these in this order: {"EnterShopSaleButton", "SmartButton", 3, 2, 3, 1}
    // stands second in slot 3 for paying players and first in slot 3 for the others. Lower
    // priorities are tried first.
    int payingSlot, payingPriority, notPayingSlot, notPayingPriority;
};

// IntProperty("Paying_SlotID", 2) gives <Paying_SlotID Type="int">2</Paying_SlotID>. The value is
// written as it is, so -1 reaches the popup as an explicit number and not as an absent property.
std::string IntProperty(const char* name, int value)
{
    return std::string("<") + name + " Type=\"int\">" + std::to_string(value) + "</" + name + ">";
}

// Position k at (k / 10, -0.5); candidates start elsewhere.
std::string MarkersAndClose()
{
    std::string objects;
    // The string property tells a marker from other objects and the int property carries its
    // number. Each marker needs an offset of its own, because NotEnoughShown recognises a marker
    // by its offset alone.
    for (int k = 1; k <= 5; ++k)
        objects += "<Object Type=\"Dummy\" Name=\"Pos" + std::to_string(k) +
                   "\"><Properties><Offset Type=\"Vector2\">" + std::to_string(k / 10.0) + ";-0.5</Offset>" +
                   UITest::StringProperty("AdditionalStringProperty", "PosDummy") +
                   IntProperty("AdditionalIntProperty", k) + "</Properties></Object>";
    // The action name reaches DialogManager::HideUnit through the "Hide" action that SetUp
    // registers. The button has no slot properties, so it is no candidate and is checked apart, in
    // CloseShown.
    return objects + UITest::ControlObject("CloseButton", "Layout2D:Skin", "SmartButton", "0.8;0.4",
                                           UITest::StringProperty("UI_ObjectID", "CloseButton") +
                                               UITest::StringProperty("UI_Action", "Hide"));
}

// Builds a whole popup layout: markers and close button first, then one control for each candidate
// in the order given. The slot and priority numbers, not this order, are meant to decide which
// button is shown.
std::string PopupLayout(const std::vector<Candidate>& candidates)
{
    std::string objects = MarkersAndClose();
    // Every candidate starts at x -0.7 and 0.05 further along y than the one before, so nine of
    // them run from 0.2 to 0.6. No marker is there, so a button the popup shows without moving is
    // reported as "?".
    float y = 0.2f;
    for (const Candidate& c : candidates) {
        const bool purchase = std::string(c.control) == "BuyInAppButton";
        // rfind with start 0 matches only at the beginning, so this is a prefix test:
        // WatchAdButton and WatchAdCoins both get the skin that contains CoinsReward. A video
        // button under another prefix would have no reward text.
        const bool video = std::string(c.id).rfind("WatchAd", 0) == 0;
        const std::string offset = "-0.7;" + std::to_string(y);
        y += 0.05f;
        objects += UITest::ControlObject(c.id,
                                         purchase ? "Layout2D:Buy"
                                         : video  ? "Layout2D:Reward"
                                                  : "Layout2D:Skin",
                                         c.control, offset.c_str(),
                                         UITest::StringProperty("UI_ObjectID", c.id) +
                                             IntProperty("Paying_SlotID", c.payingSlot) +
                                             IntProperty("Paying_Priority", c.payingPriority) +
                                             IntProperty("NotPaying_SlotID", c.notPayingSlot) +
                                             IntProperty("NotPaying_Priority", c.notPayingPriority));
    }
    return LayoutTest::LayoutXml("1.8", objects);
}

// Paying: tier packs in slots 1 and 2, the shop after the second, and in slot 3 a plate without a
// trigger before the sale. Not paying: the claims and the video in slot 1, the covering packs in slot
// 2, the sale in slot 3.
const std::vector<Candidate> kCoinsCandidates = {
    {"ClaimAchievButton", "SmartButton", -1, -1, 1, 1}, {"ClaimTaskButton", "SmartButton", -1, -1, 1, 2},
    {"WatchAdButton", "SmartButton", -1, -1, 1, 3},     {"FlightPass", "SmartButton", -1, -1, 1, 4},
    {"BuyCoinsButton1", "BuyInAppButton", 1, 1, 2, 1},  {"BuyCoinsButton2", "BuyInAppButton", 2, 1, 2, 2},
    {"EnterShopButton", "SmartButton", 2, 2, -1, -1},   {"InfoPlate", "SmartButton", 3, 1, -1, -1},
    {"EnterShopSaleButton", "SmartButton", 3, 2, 3, 1},
};

// The shown and enabled candidates by the marker they stand on ("?" for none), in marker order.
std::string NotEnoughShown(const Skyhaul::BaseUnit& popup, const Skyhaul::NotEnoughCurrencySlots& slots)
{
    std::vector<std::pair<int, std::string>> shown;
    // Reads what a player would see and not what the slots recorded: a control counts only if its
    // host object is visible and it is enabled itself. The close button is left out so that
    // expected strings name candidates only.
    for (const auto& entry : popup.GetControlMap()) {
        const Orvane::Layout::IObject* host = entry.second->GetHostObject();
        if (entry.first == "CloseButton" || !host || !host->IsVisible() || !entry.second->IsEnabled())
            continue;
        // 99 is above every marker number, so a button off the markers sorts last and is printed
        // with "?" instead of being dropped.
        int position = 99;
        // The offsets are compared exactly, without a tolerance, so a button counts as placed only
        // if it has the marker's very coordinates. Near a marker is not enough.
        for (const auto& marker : slots.GetPositionDummies())
            if (marker.second->GetOffset().x == host->GetOffset().x &&
                marker.second->GetOffset().y == host->GetOffset().y)
                position = marker.first;
        shown.emplace_back(position, entry.first);
    }
    // Pairs sort by marker first and by name second, which makes the text independent of the
    // control map's order. Buttons on markers 5 and 4 come out as "BuyCoinsButton1@4
    // EnterShopSaleButton@5".
    std::sort(shown.begin(), shown.end());
    std::string text;
    for (const auto& entry : shown)
        text += (text.empty() ? "" : " ") + entry.second + "@" +
                (entry.first == 99 ? std::string("?") : std::to_string(entry.first));
    return text;
}
// Fixture for popups on the test's own layouts. A case sets products, player and video, then calls
// Open, reads the result as text through ShownIn and ProductOf, and calls Close. Selection happens
// at the showing, so conditions have to be set before Open, and Close has to unload the unit
// before the next row can start from a new copy.
class PopupNotEnoughTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check
        // the code below would go on with a manager that was not fully set up.
        if (HasFatalFailure())
            return;
        Store::Reset();
        Store::SetJournalPath(m_Dir.Path() + "store.jsonl");
        Skyhaul::VideoAdsManager::ResetAnswers();
        Skyhaul::VideoAdsManager::SetCurrentPlacement(kPlacement);
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        m_Data = std::make_unique<Skyhaul::GameData>();
        // A coin and a gem achievement, in progress until a case unlocks one.
        Skyhaul::AchievementManager::SetInstance(&m_Achievements);
        // The keys are the achievement numbers, so SetState(1, ...) in the tests addresses the one
        // that pays 100 coins. The config refers to m_Achievements, which therefore has to outlive
        // it.
        m_AchievementsConfig.emplace(
            m_Achievements, nlohmann::json{{"1", {{"id", "ServeXCustomers"}, {"count", 5}, {"coins", 100}}},
                                           {"2", {{"id", "ServeXCustomers"}, {"count", 5}, {"gems", 5}}}});
        m_Ads = std::make_unique<Skyhaul::VideoAdsManager>(nullptr, adsystem::Parameters(), nullptr);

        // The factories and the Hide action are registered before LoadUnits reads kNotEnoughUnits,
        // so each Class named there already has something to create it.
        Orvane::UI::Registry& registry = *m_Manager.GetRegistry();
        registry.RegisterUnitFactory(
            "PopupNotEnoughCoinsUnderTest",
            new Orvane::GenericTypedFactory<Orvane::UI::Unit, Skyhaul::PopupNotEnoughCoins>());
        registry.RegisterUnitFactory(
            "PopupNotEnoughGemsUnderTest",
            new Orvane::GenericTypedFactory<Orvane::UI::Unit, Skyhaul::PopupNotEnoughGems>());
        registry.RegisterUnitFactory(
            "PopupNotEnoughCoinsGemsUnderTest",
            new Orvane::GenericTypedFactory<Orvane::UI::Unit, Skyhaul::PopupNotEnoughCoinsGems>());
        // The close button's action, as the game context registers it.
        registry.RegisterAction(
            "Hide", Orvane::FunctionMember<void, Skyhaul::DialogManager, Orvane::UI::ActionParameters*>(
                        m_Dialogs.get(), &Skyhaul::DialogManager::HideUnit));
        registry.RegisterUnitFactory(
            "AchievementsUnderTest",
            new Orvane::GenericTypedFactory<Orvane::UI::Unit, Skyhaul::AchievementsUnit>());

        // The text starts as "-", which no reward is written as. A test can thus tell a text the
        // popup never touched from one it set to "0".
        const std::string reward = "<Object Type=\"Text\" Name=\"CoinsReward\"><Properties>" +
                                   UITest::StringProperty("UI_ObjectID", "CoinsReward") +
                                   "</Properties><TextSource Type=\"Plain\"><Properties><Text "
                                   "Type=\"string\">-</Text></Properties></TextSource></Object>";
        // The skins are requested here because the popups' layouts refer to them by resource name.
        manager.RequestResource(LoadLayout("Layout2D:Buy", "Buy", UITest::SkinXml("0.4;0.2")), false, false);
        manager.RequestResource(
            LoadLayout(
                "Layout2D:CurrencyAchievements", "CurrencyAchievements",
                LayoutTest::LayoutXml(
                    "1.8", UITest::ControlObject("Achievement", "Layout2D:Buy", "Achievement", "0;0",
                                                 UITest::StringProperty("UI_ObjectID", "Achievement")))),
            false, false);
        manager.RequestResource(LoadLayout("Layout2D:Reward", "Reward", UITest::SkinXml("0.4;0.2", reward)),
                                false, false);
        // Declared only: each showing loads the layout and makes the popup's copy again.
        Declare("Layout2D:CoinsPopup", "CoinsPopup");
        Declare("Layout2D:GemsPopup", "GemsPopup");
        Declare("Layout2D:CoinsGemsPopup", "CoinsGemsPopup");
        // Only the coins popup gets a default file. A test that opens one of the other two writes
        // its layout first, and a test may overwrite this one before it opens the popup.
        WriteLayout("CoinsPopup", kCoinsCandidates);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kNotEnoughUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        Show("Plain1");
        PastFade();
        // Drops what the setup itself logged, so that a case finds only entries of its own.
        StandInLog::Clear();
    }
    void TearDown() override
    {
        // The platform was given a bare pointer to the delegates, so it has to let go of it before
        // they are deleted. The units are then destroyed while the ads manager, game data and
        // server they work with still exist, and those go afterwards.
        Platform::SetUserDelegates(nullptr);
        m_Delegates.reset();
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        m_Ads.reset();
        m_Data.reset();
        m_Server.reset();
        Skyhaul::VideoAdsManager::ResetAnswers();
        m_AchievementsConfig.reset();
        Store::Reset();
        StandInLog::Clear();
        DialogManagerTest::TearDown();
    }

    // Takes effect at the next showing, because the popup's layout is loaded again each time.
    // Called while the popup is open, it would leave the current copy as it is.
    void WriteLayout(const char* file, const std::vector<Candidate>& candidates)
    {
        Write(std::string(file) + ".2dl", PopupLayout(candidates));
    }
    // Adds a product and then fills in the shop fields that AddProduct does not take. The function
    // returns void because ASSERT_NE needs that, and callers wrap it in ASSERT_NO_FATAL_FAILURE so
    // that a failure here also stops them.
    void AddPack(const char* sku, int purchaseId, int coins, int gems, int tier, float price)
    {
        // The price is in cents: 499 becomes 4.99, printed as "4.990000" and cut to four
        // characters for "$4.99". Two decimals survive only below 1000 cents; 1000 itself would
        // read "$10.0".
        m_Server->AddProduct(sku, "$" + std::to_string(price / 100.0f).substr(0, 4), nlohmann::json::object(),
                             price);
        Skyhaul::ShopProduct* product = m_Server->FindProduct(sku);
        ASSERT_NE(product, nullptr);
        product->purchaseId = purchaseId;
        product->coins = coins;
        product->gems = gems;
        product->tier = tier;
    }
    void Paying(bool paying) { m_Data->SetRevenueTag(paying ? "paying" : "non-paying"); }
    // Readiness and reward are set independently, so a case can have a ready video that is worth
    // less than one coin.
    void Video(bool ready, float reward)
    {
        Skyhaul::VideoAdsManager::SetReady(kPlacement, ready);
        Skyhaul::VideoAdsManager::SetVideoReward(kPlacement, "coins", reward);
    }
    // Shows the unit and runs past the fade, so that the checks see the popup settled and active
    // and not halfway through its transition.
    Skyhaul::BaseUnit& Open(const char* unit)
    {
        Show(unit);
        PastFade();
        Skyhaul::BaseUnit* popup = m_Dialogs->FindUnit(unit);
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(popup && popup->IsActive());
        return *popup;
    }
    // Closed, then unloaded as the engine does with an inactive unit.
    void Close(const char* unit)
    {
        Hide(unit);
        PastFade();
        // The step of zero time lets the manager drop the inactive unit without advancing anything
        // else. Without it the next Open could meet the old copy, and the reward text would not
        // yet be released.
        m_Manager.Update(0.0f);
    }
    // The concrete popup type is needed to reach GetSlots. An absent unit or one of another type
    // gives "(no popup)", so an empty string means a popup that is loaded but shows no candidate.
    template <typename Popup> std::string ShownIn(const char* unit)
    {
        auto* popup = dynamic_cast<Popup*>(m_Dialogs->FindUnit(unit));
        return popup ? NotEnoughShown(*popup, popup->GetSlots()) : "(no popup)";
    }
    // Returns the store ID and amount, as in "coins_big 1000", and looks at neither visibility nor
    // enabling. Tests use that to check the pack given to a button that stays hidden.
    std::string ProductOf(const char* unit, const char* id) const
    {
        Skyhaul::BaseUnit* popup = m_Dialogs->FindUnit(unit);
        const auto* button = popup ? dynamic_cast<const BuyInApp*>(popup->GetControl(id)) : nullptr;
        if (!button)
            return "(no button)";
        return button->HasProduct() ? button->GetStoreId() + " " + std::to_string(button->GetAmount())
                                    : "(none)";
    }
    bool CloseShown(const char* unit) const
    {
        Skyhaul::BaseUnit* popup = m_Dialogs->FindUnit(unit);
        const Orvane::UI::Control* close = popup ? popup->GetControl("CloseButton") : nullptr;
        return close && close->IsEnabled() && close->GetHostObject()->IsVisible();
    }

    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    Skyhaul::AchievementManager m_Achievements;
    std::optional<TestSupport::AchievementsConfig> m_AchievementsConfig;
    std::unique_ptr<Skyhaul::VideoAdsManager> m_Ads;
    std::unique_ptr<Skyhaul::MyUserDelegates> m_Delegates;
};

// The number of filled slots picks the markers: one button stands on 2, two on 4 and 5, three on
// 1, 2 and 3. A slot that declines therefore leaves no hole, as in the second row, where slots 2
// and 3 take markers 4 and 5.
TEST_F(PopupNotEnoughTest, EachSlotShowsItsFirstAcceptedCandidateCentredOnTheMarkersOfTheirCount)
{
    const struct
    {
        const char* name;
        bool paying, sale, videoReady, achievementsLoaded, achievementClaim;
        float reward;
        // Gives coins_big tier 5 when true and tier 4 when false. With tier 4 a paying player gets
        // neither pack: slot 1 stays empty and slot 2 goes to its second candidate, the shop
        // button, which is why the last row has two buttons and not three.
        bool tierPacks;
        const char* shown;
    } cases[] = {
        {"not paying, only the covering pack", false, false, false, false, false, 30.0f, true,
         "BuyCoinsButton1@2"},
        {"not paying, the sale too: slot 1 declines without a gap", false, true, false, false, false, 30.0f,
         true, "BuyCoinsButton1@4 EnterShopSaleButton@5"},
        {"not paying, the video ready", false, true, true, false, false, 30.0f, true,
         "WatchAdButton@1 BuyCoinsButton1@2 EnterShopSaleButton@3"},
        {"not paying, a video of less than one coin", false, false, true, false, false, 0.5f, true,
         "BuyCoinsButton1@2"},
        {"not paying, a claimable achievement before the video", false, false, true, true, true, 30.0f, true,
         "ClaimAchievButton@4 BuyCoinsButton1@5"},
        {"not paying, achievements not loaded", false, false, false, false, true, 30.0f, true,
         "BuyCoinsButton1@2"},
        {"paying: the tier packs, and the sale as its slot's fallback", true, false, false, false, false,
         30.0f, true, "BuyCoinsButton1@1 BuyCoinsButton2@2 EnterShopSaleButton@3"},
        {"paying without a pack of the tier", true, false, false, false, false, 30.0f, false,
         "EnterShopButton@4 EnterShopSaleButton@5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset first, so that the old server is destroyed before the new one is constructed. A
        // plain assignment would build the new one while the old one lived and run the old
        // destructor last.
        m_Server.reset();
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        ASSERT_NO_FATAL_FAILURE(AddPack("coins_small", 101, 100, 0, 3, 99.0f));
        ASSERT_NO_FATAL_FAILURE(AddPack("coins_big", 102, 1000, 0, c.tierPacks ? 5 : 4, 499.0f));
        Paying(c.paying);
        Video(c.videoReady, c.reward);
        // Written in every row, also when there is nothing to claim, so that an unlocked state
        // does not carry over. The row with an unlocked achievement and no loaded unit shows that
        // the state alone is not enough for the claim button.
        m_Achievements.SetState(1, c.achievementClaim ? Skyhaul::AchievementManager::kUnlocked : 0);
        if (c.achievementsLoaded)
            ASSERT_NE(Unit("Achievements"), nullptr);
        auto* shop = dynamic_cast<Skyhaul::ShopMenu*>(Unit("Shop"));
        ASSERT_NE(shop, nullptr);
        // Declared inside the loop so that each row has a rig of its own and only the rows with a
        // sale put one on.
        TestSupport::ShopSaleRig sale;
        if (c.sale)
            ASSERT_NO_FATAL_FAILURE(sale.Sell(*shop, "coins"));
        Open(kCoinsUnit);
        EXPECT_EQ(ShownIn<Skyhaul::PopupNotEnoughCoins>(kCoinsUnit), c.shown);
        EXPECT_TRUE(CloseShown(kCoinsUnit));
        Close(kCoinsUnit);
        // Unloaded again because later rows depend on the achievements unit being absent.
        if (c.achievementsLoaded)
            m_Dialogs->UnloadUnit("Achievements");
    }
}

// The text and the button follow different conditions. A ready video of 0 coins still writes "0"
// but keeps the button hidden, while a placement that is not ready leaves the layout's "-" in
// place.
TEST_F(PopupNotEnoughTest, TheVideoButtonShowsTheRewardOnlyWhenThePlacementIsReady)
{
    const struct
    {
        const char* name;
        bool ready;
        float reward;
        bool shown;
        const char* text;
    } cases[] = {
        {"ready, 30 coins", true, 30.0f, true, "30"},
        {"ready, 1 coin", true, 1.0f, true, "1"},
        {"ready, nothing", true, 0.0f, false, "0"},
        {"not ready", false, 30.0f, false, "-"},
    };
    Paying(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Video(c.ready, c.reward);
        Open(kCoinsUnit);
        const std::string shown = ShownIn<Skyhaul::PopupNotEnoughCoins>(kCoinsUnit);
        EXPECT_EQ(shown.find("WatchAdButton@") != std::string::npos, c.shown) << shown;
        // The accessor is static and gives the text of the copy now loaded, so it is read after
        // each Open and not kept over a Close.
        const Orvane::Layout::CTextObject* text = Skyhaul::PopupNotEnoughCoins::GetCoinsRewardText();
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->GetText(), c.text);
        Close(kCoinsUnit);
        EXPECT_EQ(Skyhaul::PopupNotEnoughCoins::GetCoinsRewardText(), nullptr) << "released with the layout";
    }
}

TEST_F(PopupNotEnoughTest, OpeningAgainReadsTheStorePricesAndSelectsAgain)
{
    Store::SetAnswersPath(m_Dir.WriteFile(
        "store.json",
        R"({"products": [{"id": "coins_small", "description": "Coins", "priceWithCurrency": "$0.99", "price": 0.99}]})"));
    m_Delegates = std::make_unique<Skyhaul::MyUserDelegates>();
    Platform::SetUserDelegates(m_Delegates.get());
    m_Delegates->InitInAppPurchase();
    m_Delegates->AddProductIdentifier("coins_small");
    m_Delegates->RequestProductData();
    Store::Pump();
    // Added at 500 cents, so as "$5.00", and only after the store has been pumped. The "$0.99"
    // found after Open can therefore only have been written by the showing itself.
    ASSERT_NO_FATAL_FAILURE(AddPack("coins_small", 101, 100, 0, 3, 500.0f));
    Paying(false);
    Video(false, 30.0f);

    Open(kCoinsUnit);
    EXPECT_EQ(ShownIn<Skyhaul::PopupNotEnoughCoins>(kCoinsUnit), "BuyCoinsButton1@2");
    EXPECT_STREQ(m_Server->FindProduct("coins_small")->priceText.CStr(), "$0.99");
    Close(kCoinsUnit);

    // Puts the wrong price back and makes the video ready, so the second showing has to do both
    // jobs again: fetch the price and choose the buttons. The pack moves from marker 2 to 5
    // because the video now fills slot 1.
    m_Server->UpdateProductInfo("coins_small", "", "$5.00", 500.0f);
    Video(true, 30.0f);
    Open(kCoinsUnit);
    EXPECT_EQ(ShownIn<Skyhaul::PopupNotEnoughCoins>(kCoinsUnit), "WatchAdButton@4 BuyCoinsButton1@5");
    EXPECT_STREQ(m_Server->FindProduct("coins_small")->priceText.CStr(), "$0.99")
        << "the store's price again";
    EXPECT_EQ(ProductOf(kCoinsUnit, "BuyCoinsButton1"), "coins_small 100");

    // Hides without the manager update that Close does, so the unit is still loaded. That is what
    // makes the expected text empty and not "(no popup)".
    Hide(kCoinsUnit);
    PastFade();
    EXPECT_EQ(ShownIn<Skyhaul::PopupNotEnoughCoins>(kCoinsUnit), "") << "closing hides the buttons";
    EXPECT_FALSE(CloseShown(kCoinsUnit));
}

TEST_F(PopupNotEnoughTest, ASlotWithAnUntriggeredCandidateFallsBackToItsLastCandidate)
{
    // The non-paying coins-gems popup: slot 1 holds the smiles exchange, which has no trigger, before
    // the coins pack, which never shows itself; slot 2 only the coins pack, so it stays empty.
    WriteLayout("CoinsGemsPopup", {
                                      {"ClaimSmiles", "SmartButton", -1, -1, 1, 1},
                                      {"BuyCoinsButton", "BuyInAppButton", 1, 1, 1, 2},
                                      {"ShopButtonCoinsGems", "SmartButton", 2, 1, 3, 1},
                                  });
    Paying(false);
    // 100 coins do not cover a shortfall of 150 and 1000 do, so the button has to carry coins_big.
    // The shown buttons come from slots 1 and 3, and being two they stand on markers 4 and 5.
    m_Data->SetMissingCoins(150);
    ASSERT_NO_FATAL_FAILURE(AddPack("coins_small", 101, 100, 0, 3, 99.0f));
    ASSERT_NO_FATAL_FAILURE(AddPack("coins_big", 102, 1000, 0, 5, 499.0f));
    Open(kCoinsGemsUnit);
    EXPECT_EQ(ShownIn<Skyhaul::PopupNotEnoughCoinsGems>(kCoinsGemsUnit),
              "BuyCoinsButton@4 ShopButtonCoinsGems@5")
        << "the last candidate, though its own trigger declined";
    EXPECT_EQ(ProductOf(kCoinsGemsUnit, "BuyCoinsButton"), "coins_big 1000") << "the smallest covering 150";
}

TEST_F(PopupNotEnoughTest, PurchaseButtonsForPlayersWhoNeverPaidGetThePackWithoutShowingThemselves)
{
    WriteLayout("GemsPopup", {
                                 {"BuyGemsButton1", "BuyInAppButton", 1, 1, 1, 1},
                                 {"BuyGemsButton2", "BuyInAppButton", 2, 1, 2, 1},
                             });
    WriteLayout("CoinsGemsPopup", {
                                      {"BuyCoinsButton", "BuyInAppButton", 1, 1, 1, 1},
                                      {"BuyGemsButton", "BuyInAppButton", 2, 1, 2, 1},
                                  });
    // Listed as 50, 20, 100 so that list order and order by gems differ. With a shortfall of 0 all
    // three cover it, and getting gems_20 on the second button and gems_50 on the first proves
    // that they are ranked by amount.
    ASSERT_NO_FATAL_FAILURE(AddPack("gems_50", 201, 0, 50, 2, 299.0f));
    ASSERT_NO_FATAL_FAILURE(AddPack("gems_20", 202, 0, 20, 1, 99.0f));
    ASSERT_NO_FATAL_FAILURE(AddPack("gems_100", 203, 0, 100, 5, 499.0f));
    ASSERT_NO_FATAL_FAILURE(AddPack("coins_100", 101, 100, 0, 1, 99.0f));
    Paying(false);
    m_Data->SetMissingGems(0);

    Open(kGemsUnit);
    EXPECT_EQ(ShownIn<Skyhaul::PopupNotEnoughGems>(kGemsUnit), "BuyGemsButton2@2");
    EXPECT_EQ(ProductOf(kGemsUnit, "BuyGemsButton2"), "gems_20 20") << "the fewest gems cover 0";
    EXPECT_EQ(ProductOf(kGemsUnit, "BuyGemsButton1"), "gems_50 50") << "the second covering pack, not shown";
    Close(kGemsUnit);

    // Now 20 gems fall short, so gems_50 is the smallest pack that covers. The coins button is
    // given its pack as well but stays hidden, which leaves one button, on marker 2.
    m_Data->SetMissingGems(30);
    Open(kCoinsGemsUnit);
    EXPECT_EQ(ShownIn<Skyhaul::PopupNotEnoughCoinsGems>(kCoinsGemsUnit), "BuyGemsButton@2");
    EXPECT_EQ(ProductOf(kCoinsGemsUnit, "BuyCoinsButton"), "coins_100 100");
    EXPECT_EQ(ProductOf(kCoinsGemsUnit, "BuyGemsButton"), "gems_50 50");
    Close(kCoinsGemsUnit);

    // The same gems layout for a paying player: both buttons now show themselves, and the first
    // takes its pack by tier. Shortfall and products are unchanged, so the difference comes from
    // the player's status.
    Paying(true);
    Open(kGemsUnit);
    EXPECT_EQ(ShownIn<Skyhaul::PopupNotEnoughGems>(kGemsUnit), "BuyGemsButton1@4 BuyGemsButton2@5");
    EXPECT_EQ(ProductOf(kGemsUnit, "BuyGemsButton1"), "gems_100 100") << "tier 5, the default price tag";
}

// Row one: b (tier 8, 999 cents) and c (tier 5, 499 cents) reach the tier and c is cheaper; a
// costs only 299 but has tier 3. Row two: no coin pack reaches tier 5, so a is taken as the first
// one listed.
TEST_F(PopupNotEnoughTest, TheSecondCoinPackForPlayersWhoNeverPaidIsTheX1TiersElseTheFirstCoinPack)
{
    // Only the second pack button, in the only slot.
    WriteLayout("CoinsPopup", {{"BuyCoinsButton2", "BuyInAppButton", -1, -1, 1, 1}});
    const struct
    {
        const char* name;
        int firstTier, secondTier, thirdTier;
        const char* product;
    } cases[] = {
        {"the cheapest pack of tier 5 or more", 3, 8, 5, "coins_c 300"},
        {"no pack of the tier: the first of the list", 1, 2, 3, "coins_a 100"},
    };
    Paying(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Server.reset();
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        // Listed a, b, c; priced c below b.
        ASSERT_NO_FATAL_FAILURE(AddPack("gems_a", 201, 0, 10, 9, 10.0f));
        ASSERT_NO_FATAL_FAILURE(AddPack("coins_a", 101, 100, 0, c.firstTier, 299.0f));
        ASSERT_NO_FATAL_FAILURE(AddPack("coins_b", 102, 200, 0, c.secondTier, 999.0f));
        ASSERT_NO_FATAL_FAILURE(AddPack("coins_c", 103, 300, 0, c.thirdTier, 499.0f));
        Open(kCoinsUnit);
        EXPECT_EQ(ShownIn<Skyhaul::PopupNotEnoughCoins>(kCoinsUnit), "BuyCoinsButton2@2");
        EXPECT_EQ(ProductOf(kCoinsUnit, "BuyCoinsButton2"), c.product);
        Close(kCoinsUnit);
    }
}

TEST_F(PopupNotEnoughTest, WatchingTheVideoHidesThePopupAndStartsItOnlyWhenReadyWithAnOffer)
{
    WriteLayout("CoinsGemsPopup", {{"WatchAdCoins", "SmartButton", -1, -1, 1, 1}});
    const struct
    {
        const char* name;
        bool ready;
        int32_t offerId;
        bool started;
    } cases[] = {
        {"ready with an offer", true, 7, true},
        {"not ready", false, 7, false},
        {"without an offer", true, -1, false},
    };
    Paying(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The video has to be ready at the showing, or there would be no button to press. The
        // row's own readiness is set only after Open, so the test reaches the check made at the
        // press.
        Video(true, 25.0f);
        Open(kCoinsGemsUnit);
        ASSERT_EQ(ShownIn<Skyhaul::PopupNotEnoughCoinsGems>(kCoinsGemsUnit), "WatchAdCoins@2");
        ASSERT_NE(Skyhaul::PopupNotEnoughCoinsGems::GetCoinsRewardText(), nullptr);
        EXPECT_STREQ(Skyhaul::PopupNotEnoughCoinsGems::GetCoinsRewardText()->GetText(), "25");
        Video(c.ready, 25.0f);
        Skyhaul::VideoAdsManager::SetVideoOfferId("offer_video_coins", c.offerId);
        StandInLog::Clear();
        m_Dialogs->FindUnit(kCoinsGemsUnit)->GetControl("WatchAdCoins")->ExecuteAction();
        // The 7 is the offer ID of the rows that have one. The row with -1 looks for the same
        // entry and expects not to find it.
        const std::string show = std::string("VideoAdsManager::Show(") + kPlacement + ", 7)";
        EXPECT_EQ(StandInLog::Contains(show), c.started);
        // Hiding and starting go together: the popup has left the stack exactly when the video was
        // started. Otherwise it is still open and the row closes it itself, so that the next one
        // can open it again.
        EXPECT_EQ(Stack().find(kCoinsGemsUnit) == std::string::npos, c.started) << Stack();
        if (!c.started)
            Close(kCoinsGemsUnit);
        PastFade();
        m_Manager.Update(0.0f);
    }
}

// 250 smiles at 100 a claim make two whole claims: 2 x 5 = 10 gems, and 250 - 200 = 50 smiles
// stay. 99 smiles make no claim, and with 0 smiles a claim the button stays hidden.
TEST_F(PopupNotEnoughTest, ClaimingSmilesTurnsThemIntoGemsAndClosesThePopup)
{
    WriteLayout("GemsPopup", {{"ClaimSmilesButton", "SmartButton", -1, -1, 1, 1}});
    const struct
    {
        const char* name;
        int smiles, perClaim;
        bool shown;
    } cases[] = {
        {"two claims' worth", 250, 100, true},
        {"short of one claim", 99, 100, false},
        {"no claim configured", 250, 0, false},
    };
    Paying(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Data->SetSmilesClaimConfig(c.perClaim, 5);
        m_Data->SetSmiles(c.smiles, true);
        // Back to zero for each row, so that the 10 gems counted after the press come from this
        // claim alone.
        m_Data->SetGems(0, true);
        Open(kGemsUnit);
        const std::string shown = ShownIn<Skyhaul::PopupNotEnoughGems>(kGemsUnit);
        EXPECT_EQ(shown, c.shown ? "ClaimSmilesButton@2" : "");
        if (!c.shown) {
            Close(kGemsUnit);
            continue;
        }
        m_Dialogs->FindUnit(kGemsUnit)->GetControl("ClaimSmilesButton")->ExecuteAction();
        EXPECT_EQ(m_Data->GetGems(), 10);
        EXPECT_EQ(m_Data->GetSmiles(), 50);
        PastFade();
        EXPECT_EQ(Stack().find(kGemsUnit), std::string::npos) << Stack();
        m_Manager.Update(0.0f);
    }
}

// The game's layouts, as the game's data declares them.
class PopupNotEnoughData : public TestSupport::DialogDataRig
{
protected:
    // The popups' layouts load on demand, as their units ask at each showing.
    Orvane::Layout::CLayout2D* Requested(const std::string& unit)
    {
        auto* resource =
            m_Resources->GetResource<Orvane::CResourceLayout2D>(("Layout2D:GUI.Units." + unit).c_str());
        if (!resource)
            return nullptr;
        EXPECT_FALSE(resource->IsLoaded()) << "loaded before it is asked for";
        // The request is held while Unit builds from the layout and is given back only afterwards.
        // Released earlier, the resource would have no request of ours on it when the unit needs
        // it.
        m_Resources->RequestResource(resource, true, false);
        m_Resources->LoadSyncRequested();
        Orvane::Layout::CLayout2D* layout = Unit(unit);
        m_Resources->ReleaseResource(resource, true, false);
        return layout;
    }
};

TEST_F(PopupNotEnoughData, TheGamesPopupsHaveTheirCandidatesMarkersAndCloseButton)
{
    const struct
    {
        const char* unit;
        std::vector<const char*> candidates;
        const char* rewardHost;
    } popups[] = {
        {"Popup_CoinsNotEnough",
         {"BuyCoinsButton1", "BuyCoinsButton2", "EnterShopButton", "EnterShopSaleButton", "ClaimAchievButton",
          "ClaimTaskButton", "WatchAdButton"},
         "WatchAdButton"},
        {"Popup_GemsNotEnough",
         {"BuyGemsButton1", "BuyGemsButton2", "EnterShopButton", "EnterShopSaleButton", "ClaimSmilesButton"},
         nullptr},
        {"Popup_CoinsGemsNotEnough",
         {"BuyCoinsButton", "BuyGemsButton", "ShopSaleCoinsGems", "ShopButtonCoinsGems", "WatchAdCoins",
          "ClaimCoinsTasks", "ClaimGemsTasks", "ClaimSmiles", "ClaimCoinsAchieve", "ClaimGemsAchieve"},
         "WatchAdCoins"},
    };
    for (const auto& p : popups) {
        SCOPED_TRACE(p.unit);
        const Orvane::Layout::CLayout2D* layout = Requested(p.unit);
        ASSERT_NE(layout, nullptr);
        for (const char* id : p.candidates) {
            Orvane::Layout::IObject* object = Skyhaul::FindLayoutChildById(layout, id);
            ASSERT_NE(object, nullptr) << id;
            // A candidate needs a slot for at least one kind of player. An absent property reads
            // as -1, the same as an explicit "none", and slots count from 1.
            const bool slotted = Skyhaul::GetObjectIntProperty(object, "Paying_SlotID", -1) > 0 ||
                                 Skyhaul::GetObjectIntProperty(object, "NotPaying_SlotID", -1) > 0;
            EXPECT_TRUE(slotted) << id;
            const std::string control = Skyhaul::GetObjectStringProperty(object, "UI_Control", "");
            // Compared as two truths, so it fails both ways: an ID that starts with "Buy" on a
            // plain button, and a purchase button under another ID.
            EXPECT_EQ(control == "BuyInAppButton", std::string(id).rfind("Buy", 0) == 0) << id;
        }
        std::vector<int> markers;
        // Looks at the layout's own objects only, not inside skins. Sorting makes the file's order
        // irrelevant, and comparing the whole list catches an absent, doubled or extra marker
        // number.
        for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
            Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
            if (std::string(Skyhaul::GetObjectStringProperty(object, "AdditionalStringProperty", "")) ==
                "PosDummy")
                markers.push_back(Skyhaul::GetObjectIntProperty(object, "AdditionalIntProperty", -1));
        }
        std::sort(markers.begin(), markers.end());
        EXPECT_EQ(markers, (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_NE(Skyhaul::FindLayoutChildById(layout, "CloseButton"), nullptr);
        EXPECT_NE(Skyhaul::FindLayoutChildById(layout, "Title"), nullptr);
        if (p.rewardHost) {
            // The reward text belongs to the button's skin, so the search has to go through the
            // scene object's inner layout and not the popup's.
            const auto* host = dynamic_cast<const Orvane::Layout::CSceneObject*>(
                Skyhaul::FindLayoutChildById(layout, p.rewardHost));
            ASSERT_NE(host, nullptr);
            const Orvane::Layout::IObject* text =
                Skyhaul::FindLayoutChildById(host->GetLayout(), "CoinsReward");
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetTypeID(), Orvane::Layout::IObject::TypeText);
        }
    }
}

// A player who never paid, with 250 of the 500 coins an upgrade costs: the payment is refused with the
// coins popup, which offers the video of 40 coins, the second of the two packs that cover the
// shortfall, and the shop.
TEST(PopupNotEnoughPicture, TheGamesCoinsPopupForARefusedPaymentOfAPlayerWhoNeverPaidDrawsLikeItsGoldenImage)
{
    TestSupport::ControlPictureRig picture;
    ASSERT_NO_FATAL_FAILURE(picture.SetUpPicture(320, 180));
    Skyhaul::RegisterControlFactories(picture.GetRegistry());
    TestSupport::GameDataRig rig;
    rig.Data().SetCoins(250, true);
    Skyhaul::GameManager game;
    // 250 coins against a price of 500 make the payment return the popup's number instead of
    // charging. The popup's name is then taken from that number, so refusal, name and picture are
    // tested as one chain.
    const int popup = game.PayCoinsAndGems(500, 0, "upgrade_apparatus");
    ASSERT_EQ(popup, Skyhaul::GameManager::kNotEnoughCoins);
    EXPECT_EQ(rig.Data().GetCoins(), 250) << "nothing is charged";
    // As the upgrade manager does before it asks for the popup.
    rig.Data().SetMissingCoins(500 - rig.Data().GetCoins());
    const std::string name(Skyhaul::DialogManager::GetPopupName(popup));
    auto server = std::make_unique<Skyhaul::ServerManager>();
    server->AddProduct("coins_500", "$1.99", nlohmann::json::object(), 199.0f);
    server->AddProduct("coins_1200", "$4.99", nlohmann::json::object(), 499.0f);
    // Both packs cover the shortfall of 250 coins. Only purchase ID and coins are set; the tier is
    // left as AddProduct made it, since this player's first pack is chosen by coverage.
    for (const auto& [sku, id, coins] : {std::tuple<const char*, int, int>{"coins_500", 101, 500},
                                         std::tuple<const char*, int, int>{"coins_1200", 102, 1200}}) {
        Skyhaul::ShopProduct* product = server->FindProduct(sku);
        ASSERT_NE(product, nullptr);
        product->purchaseId = id;
        product->coins = coins;
    }
    Skyhaul::VideoAdsManager ads(nullptr, adsystem::Parameters(), nullptr);
    Skyhaul::VideoAdsManager::ResetAnswers();
    Skyhaul::VideoAdsManager::SetCurrentPlacement(kPlacement);
    Skyhaul::VideoAdsManager::SetReady(kPlacement, true);
    Skyhaul::VideoAdsManager::SetVideoReward(kPlacement, "coins", 40.0f);
    auto* unit =
        picture.BuildUnit<Skyhaul::PopupNotEnoughCoins>(("Layout2D:GUI.Units." + name).c_str(), name.c_str());
    ASSERT_NE(unit, nullptr);
    unit->Activate(false);
    picture.Frames(2, 0.05f);
    // Checked before the picture, so that a wrong choice of buttons is reported by name and not
    // only as differing pixels.
    EXPECT_EQ(NotEnoughShown(*unit, unit->GetSlots()), "WatchAdButton@1 BuyCoinsButton1@2 EnterShopButton@3");
    picture.ExpectLikeGolden(kCoinsGolden, kCoinsTolerance);
    // Called by hand because picture was declared first and would be destroyed last, after the
    // server, the ads manager and the game data that its unit works with.
    picture.TearDownPicture();
    Skyhaul::VideoAdsManager::ResetAnswers();
    // A run that has just written the golden image has compared nothing, so it is reported as
    // skipped and not as passed.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kCoinsGolden;
}
}
}
