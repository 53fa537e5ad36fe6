// The piggy bank over bank offers of our own in the server manager's active offers, the player's
// counters, the game services' cached strings, the recording bridge, the store stand-in's journal and the
// dialog manager showing a small popup layout of our own (a bank skeleton with "PopIn" 0.4 s, "Idle"
// 1 s and the three tier skins, a fill bar whose "Fill" lasts 1 s, the texts, tier objects, counters,
// purchase button and timer): availability, the stars taken, the view, the rules that open the popup
// by itself, the purchase and its answers, and the events. Then the game's own popup: its data, and its
// picture rendered headless.
#include "Src/Map/sh_PopupPiggyBankMain.h"

#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Layout/ovTextSource.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Nimbrel/Utils/Utils.h"
#include "Sdk/Store/Store.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/GameDataRig.h"
#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Shop/sh_SaleTimer.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"
#include "support/GoldenImage.h"
#include "support/JsonLines.h"
#include "support/LogCapture.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace PiggyBankMainTests
{
namespace
{
using Skyhaul::PopupPiggyBankMain;
using Skyhaul::StandInLog;

// The id is also spelled out as a literal in the expected texts below, "offer 7 has no capacity"
// and "offer-id":7, so a new number has to be changed there too.
constexpr int32_t kBankOffer = 7;
constexpr const char* kPiggyGolden = SKYHAUL_TEST_DATA "ui/piggy_bank_main.png";
constexpr TestSupport::SGoldenTolerance kPiggyTolerance{24, 0.003};

// The skins are empty because the tests read only the name of the current skin. "Idle" turns the
// root from 0 to 0, so its keys give it a length of 1 s without moving anything.
constexpr const char* kPiggyJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}],
"skins": {"default": {}, "Piggy_T1": {}, "Piggy_T2": {}, "Piggy_T3": {}},
"animations": {
  "PopIn": {"bones": {"root": {"scale": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 1, "y": 1}]}}},
  "Idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}}
}
})";

// The root's x scale runs from 0 to 1 in 1 s, so the animation's time in seconds equals the filled
// share: at 0.6 s the bar is 0.6 wide.
constexpr const char* kFillJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}],
"animations": {
  "Fill": {"bones": {"root": {"scale": [{"time": 0, "x": 0, "y": 1}, {"time": 1, "x": 1, "y": 1}]}}}
}
})";

// The popup's ID has to equal PopupPiggyBankMain::kUnitId, by which the tests show and find it,
// and its Class has to create that type, because Popup() casts to it.
constexpr const char* kPiggyUnits = R"(<UI><Units>
  <Unit ID="Popup_PiggyBankMain" ResourceID="Layout2D:Piggy" Class="PopupPiggyBankMain" Popup="true"/>
  <Unit ID="Map" ResourceID="Layout2D:Plain1"/>
</Units></UI>)";

// The id goes in twice, as the object's Name and as the UI_ObjectID property. The properties and
// the body are pasted in as finished XML with no escaping, and the body lands beside the
// Properties element, where a TextSource belongs.
std::string PiggyObject(const char* type, const char* id, const std::string& properties = "",
                        const std::string& body = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + id + "\"><Properties>" +
           UITest::StringProperty("UI_ObjectID", id) + properties + "</Properties>" + body + "</Object>";
}

std::string PiggyText(const char* id)
{
    // The "-" marks a text that the popup has not written yet, so it can be told from one that was
    // set to an empty string.
    return PiggyObject(
        "Text", id, "",
        "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties></TextSource>");
}

std::string PiggySpine(const char* id, const char* asset)
{
    // With Autoplay off, the animation a test finds running is one the popup started itself, not
    // one the layout set going.
    return PiggyObject("SpineAnim", id,
                       std::string("<Asset Type=\"Asset\">") + asset + "</Asset>" +
                           UITest::BoolProperty("Autoplay", false));
}

std::string PiggyLayout()
{
    // The object ids are the contract with the popup, which looks its parts up by them. The two
    // assets have to carry the names under which SetUp adds the skeletons.
    std::string objects = PiggySpine("PiggyMain", "SpineAnim:PiggyTest") +
                          PiggySpine("PiggyBankFill", "SpineAnim:FillTest") + PiggyText("TextStars") +
                          PiggyText("StarReqMin") + PiggyText("PriceText") + PiggyText("PiggyValue") +
                          PiggyObject("Dummy", "TextFull");
    for (const char* tier : {"Piggy_T1", "Piggy_T2", "Piggy_T3"})
        objects += PiggyObject("Dummy", tier);
    // Of the three idle sounds only tier 1's is here, so the tests that open tiers 2 and 3 run
    // without one. The game's own layout is checked for all three further down.
    for (const char* sound : {"SoundPopIn", "SoundBar", "SoundResCount", "SoundIdleT1"})
        objects += PiggyObject("Sound", sound);
    // Repeating the id as UI_ObjectID lets a control be found as a layout child as well as through
    // GetControl.
    const auto control = [](const char* id, const char* skin, const char* type,
                            const std::string& extra = "") {
        return UITest::ControlObject(id, skin, type, "0;0",
                                     UITest::StringProperty("UI_ObjectID", id) + extra);
    };
    objects += control("TextLevelCoins", "Layout2D:Board", "ScoreBoardWithCounter") +
               control("TextLevelGems", "Layout2D:Board", "ScoreBoardWithCounter") +
               control("PurchaseButton", "Layout2D:Buy", "SmartButton",
                       UITest::StringProperty("UI_Action", "Submit")) +
               control("Timer", "Layout2D:Skin", "SaleTimer");
    return LayoutTest::LayoutXml("1.8", objects);
}

// Capacity 5 and three tiers; tier 1 pays 1000 coins and 100 gems for product "piggy_t1" and opens by
// itself under no rule.
nlohmann::json BankData()
{
    // All three tiers start from this one object, so a test that has to tell them apart changes
    // the entry of a single tier. With the triggers at 0 the popup opens by itself only where a
    // test writes a rule.
    const nlohmann::json tier = {{"coins", 1000},         {"gems", 100},           {"value_display", 12},
                                 {"sku", "piggy_t1"},     {"popupFullTrigger", 0}, {"popupHalfTrigger", 0},
                                 {"popupEmptyTrigger", 0}};
    // The tiers and the level types are keyed by numbers written as text, which is why the tests
    // index them with std::to_string or with "1".
    return {{"typeName", PopupPiggyBankMain::kOfferType},
            {"contentAvailable", "false"},
            {"maxTier", 3},
            {"stars", 5},
            {"supportedLevelTypes", {{"0", true}, {"1", false}}},
            {"tiers", {{"1", tier}, {"2", tier}, {"3", tier}}}};
}

// Most tests call SetBank, then Open, and then read the popup's layout or send an event. Calls
// that need no visible popup, such as TryAutoOpen and InitBuy, go to the unit that Popup()
// returns. The server, the data and the bridge are shared with the popup, so a value left by one
// table row is still there for the next.
class PiggyBankTest : public DialogTest::DialogManagerTest
{
protected:
    // The globals and data come first, then the resources, then the units that use them. The skins
    // "Layout2D:Buy" and "Layout2D:Board" are loaded ahead of the popup layout that names them.
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure())
            return;
        m_Cache = std::make_unique<Nimbrel::Utils::Utils>(nullptr, m_Platform);
        Store::Reset();
        Store::SetJournalPath(m_StoreJournal);
        Skyhaul::OfferManager::SetInstance(&m_Offers);
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        m_OfferScripts = std::make_unique<TestSupport::OfferScriptsRig>(&m_Offers);
        m_Data = std::make_unique<Skyhaul::GameData>();
        // The record of offers already reported as having no capacity is static and outlives a
        // test. Left in place, it would keep the message from being logged again for the same
        // offer id.
        PopupPiggyBankMain::ForgetCapacityReports();

        ASSERT_NO_FATAL_FAILURE(AddSkeleton("PiggyTest", kPiggyJson));
        ASSERT_NO_FATAL_FAILURE(AddSkeleton("FillTest", kFillJson));
        // The button's skin has a part for the disabled state, which the purchase button enters
        // while the bank holds too few stars.
        const std::string disabled = "<Object Type=\"Container\" Name=\"Off\"><Properties>" +
                                     UITest::StringProperty("UI_ControlState", "Disabled") +
                                     "</Properties></Object>";
        // The score board writes its number into the part marked "Text", so the skin has to offer
        // one.
        const std::string text = "<Object Type=\"Text\" Name=\"Value\"><Properties>" +
                                 UITest::StringProperty("UI_ControlPart", "Text") +
                                 "</Properties><TextSource Type=\"Plain\"><Properties><Text "
                                 "Type=\"string\">0</Text></Properties></TextSource></Object>";
        manager.RequestResource(LoadLayout("Layout2D:Buy", "Buy", UITest::SkinXml("0.4;0.2", disabled)),
                                false, false);
        manager.RequestResource(LoadLayout("Layout2D:Board", "Board", LayoutTest::LayoutXml("1.8", text)),
                                false, false);
        manager.RequestResource(LoadLayout("Layout2D:Piggy", "Piggy", PiggyLayout()), false, false);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kPiggyUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        // The map lies under the popup in every test of this fixture, which is why the expected
        // stacks start with "Map".
        Show("Map");
        PastFade();
        // Last, so that calls recorded during the set-up are not taken for calls made by a test.
        StandInLog::Clear();
    }
    void TearDown() override
    {
        // The dialogs and units go first, while the data, the offers and the server they work with
        // still exist.
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        m_Data.reset();
        m_OfferScripts.reset();
        m_Server.reset();
        // The global pointer has to be cleared here, since m_Offers itself is destroyed only after
        // TearDown, with the fixture.
        Skyhaul::OfferManager::SetInstance(nullptr);
        // The purchase flag, the state ids, the store and the recorded calls belong to the
        // process, not to the fixture, and would otherwise carry over into the next test.
        Skyhaul::SetPurchaseInProgress(false);
        Skyhaul::StateChanger::ResetStates();
        Store::Reset();
        StandInLog::Clear();
        m_Cache.reset();
        DialogManagerTest::TearDown();
    }

    void AddSkeleton(const char* name, const char* json)
    {
        // The skeleton goes through the real loader: two files are written, the resource is
        // created from them, registered under "SpineAnim:" plus the name, and loaded. Its ASSERTs
        // leave only this function, so the callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        auto* loader = static_cast<Orvane::CResourceSpineAnim::CLoader*>(
            manager.FindLoader(Orvane::CResourceSpineAnim::kKindName));
        ASSERT_NE(loader, nullptr);
        Write(std::string(name) + ".json", json);
        // Without an atlas the skeleton needs no texture files, and the JSON above is all there is
        // to load.
        Write(std::string(name) + ".xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        const std::string id = std::string("SpineAnim:") + name;
        auto* skeleton = loader->Create(id.c_str(), name, params);
        manager.AddResource(id.c_str(), skeleton);
        Load(skeleton);
        ASSERT_TRUE(skeleton->IsLoaded());
        manager.RequestResource(skeleton, false, false);
    }

    // The bank's offer made active with the data, and the player's counters (-1 leaves one absent).
    void SetBank(const nlohmann::json& data, int32_t tier, int32_t progress, uint32_t endTime = 0)
    {
        // Passing -1 does not remove a counter that an earlier call has set. A case that needs an
        // absent counter therefore has to run before any case that writes it.
        Skyhaul::Offers::OfferData offer = TestSupport::OfferScriptsRig::Offer(kBankOffer, data);
        offer.endTime = endTime;
        TestSupport::OfferScriptsRig::Run(*m_Server, m_Offers, offer);
        if (tier != -1)
            m_Data->SetCounter(PopupPiggyBankMain::kTierCounter, tier);
        if (progress != -1)
            m_Data->SetCounter(PopupPiggyBankMain::kProgressCounter, progress);
    }
    void AddProduct(const char* sku, int32_t purchaseId)
    {
        // The purchase id is set separately on the stored product. It is the number the purchase
        // request carries as "sku-id", while the store is asked by the sku.
        m_Server->AddProduct(sku, "$4.99", nlohmann::json::object(), 499.0f);
        m_Server->FindProduct(sku)->purchaseId = purchaseId;
    }
    PopupPiggyBankMain* Popup()
    {
        // The result is null when there is no such unit or when the unit is of another class.
        return dynamic_cast<PopupPiggyBankMain*>(Unit(PopupPiggyBankMain::kUnitId));
    }
    // Shown over the map and faded in.
    PopupPiggyBankMain& Open()
    {
        Show(PopupPiggyBankMain::kUnitId);
        PastFade();
        PopupPiggyBankMain* popup = Popup();
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsActive());
        return *popup;
    }
    static std::string TextOf(const PopupPiggyBankMain& popup, const char* id)
    {
        // The cast is unchecked, so the id has to belong to a text object. "(none)" keeps an
        // absent object apart from an empty text.
        const auto* text = static_cast<const Orvane::Layout::CTextObject*>(
            Skyhaul::FindLayoutChildById(popup.GetLayout(), id));
        return text ? text->GetText() : "(none)";
    }
    static bool Visible(const PopupPiggyBankMain& popup, const char* id)
    {
        // An object that is not in the layout counts as not visible.
        const Orvane::Layout::IObject* object = Skyhaul::FindLayoutChildById(popup.GetLayout(), id);
        return object && object->IsVisible();
    }
    int32_t ProgressCounter() const
    {
        // If the counter is absent, -100 is left over, a value that none of the tests expects.
        int32_t progress = -100;
        m_Data->GetCounter(PopupPiggyBankMain::kProgressCounter, progress);
        return progress;
    }
    bool PopupQueued() const
    {
        // The whole queue is compared, so the popup queued twice or next to another one does not
        // pass.
        const std::vector<std::string> queued = m_Dialogs->GetQueuedPopups();
        return queued == std::vector<std::string>{PopupPiggyBankMain::kUnitId};
    }

    // The members are destroyed in reverse order, so the platform and the offer manager outlive
    // the objects that were built with them.
    TestSupport::MemoryPlatform m_Platform;
    std::unique_ptr<Nimbrel::Utils::Utils> m_Cache;
    Skyhaul::OfferManager m_Offers;
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    std::unique_ptr<TestSupport::OfferScriptsRig> m_OfferScripts;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    // The base class is constructed first, so its m_Dir already has a path when this initializer
    // runs.
    std::string m_StoreJournal = m_Dir.Path() + "store.jsonl";
};

// Three entry points have to agree in each case: the availability itself, AddStars and
// TryAutoOpen. Each one is checked against the same expected answer.
TEST_F(PiggyBankTest, TheBankIsAvailableOnlyForAnActiveUnfinishedOfferWithinItsTiersAndACapacity)
{
    const struct
    {
        const char* name;
        const char* key;
        // A null value stands for "take the key out of the data", not for a JSON null stored under
        // it.
        nlohmann::json value;
        int32_t tier, step;
        bool available;
        // A null pointer here means that the case makes no claim about the log.
        const char* logged;
    } cases[] = {
        // First, while the player has no tier counter.
        {"no tier counter counts as tier 1", "maxTier", 1, -1, 0, true, nullptr},
        {"tier 3 of 3", "maxTier", 3, 3, 0, true, nullptr},
        {"tier above maxTier", "maxTier", 2, 3, 0, false, nullptr},
        {"maxTier missing", "maxTier", nullptr, 1, 0, false, nullptr},
        {"finished offer", "maxTier", 3, 1, -1, false, nullptr},
        {"capacity 0", "stars", 0, 1, 0, false, "offer 7 has no capacity"},
        {"capacity -1", "stars", -1, 1, 0, false, "offer 7 has no capacity"},
        {"capacity missing", "stars", nullptr, 1, 0, false, "offer 7 has no capacity"},
        {"capacity as text", "stars", "5", 1, 0, false, "offer 7 has no capacity"},
        {"capacity as fraction", "stars", 5.0, 1, 0, false, "offer 7 has no capacity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one offer id, so without this only the first one with a bad capacity
        // would log its message.
        PopupPiggyBankMain::ForgetCapacityReports();
        nlohmann::json data = BankData();
        if (c.value.is_null())
            data.erase(c.key);
        else
            data[c.key] = c.value;
        // A rule outside 0 to 3 opens the popup every time, so TryAutoOpen's answer depends on the
        // availability alone. With 3 of 5 stars the bank is half full, hence this key.
        data["tiers"][std::to_string(c.tier == -1 ? 1 : c.tier)]["popupHalfTrigger"] = 9;
        // A step of -1 marks the offer as finished. The step is written for each case because it
        // stays in the game data after the offer is deleted.
        m_Data->SetOfferStep(kBankOffer, c.step);
        m_Server->DeleteOffer(kBankOffer);
        ASSERT_NO_FATAL_FAILURE(SetBank(data, c.tier, 3));
        TestSupport::LogCapture log;
        EXPECT_EQ(PopupPiggyBankMain::IsPiggyBankAvailable(), c.available);
        // Asked a second time on purpose: together with AddStars and TryAutoOpen the capacity is
        // checked repeatedly, yet the message may appear once.
        EXPECT_EQ(PopupPiggyBankMain::IsPiggyBankAvailable(), c.available);
        int32_t progress = 3;
        int32_t earned = 1;
        EXPECT_EQ(PopupPiggyBankMain::AddStars(progress, earned), c.available);
        // An available bank goes from 3 to 4 with one star, and a refused one leaves the caller's
        // number as it was.
        EXPECT_EQ(progress, c.available ? 4 : 3);
        EXPECT_EQ(Popup()->TryAutoOpen(), c.available);
        EXPECT_EQ(PopupQueued(), c.available);
        // Takes the popup out of the queue, otherwise the next case would find it there and
        // PopupQueued would answer for the wrong case.
        m_Dialogs->FlushPendingUnits();
        const std::string text = log.Take();
        if (c.logged) {
            const size_t first = text.find(c.logged);
            ASSERT_NE(first, std::string::npos) << text;
            // Searching on from one character past the first hit finds a second message if there
            // is one.
            EXPECT_EQ(text.find(c.logged, first + 1), std::string::npos) << "once per offer: " << text;
        }
    }
    m_Server->DeleteOffer(kBankOffer);
    EXPECT_FALSE(PopupPiggyBankMain::IsPiggyBankAvailable()) << "no offer";
    // With no active offer the id is -1, so callers can tell that from a real offer.
    EXPECT_EQ(PopupPiggyBankMain::GetPiggyBankOfferId(), -1);
}

// AddStars changes both arguments: the progress becomes the new fill and the earned stars become
// the number the bank took. At 4 of 5 with 3 earned it returns true with 5 and 1. When it refuses,
// both keep their values, as with 5 and 2 for a full bank.
TEST_F(PiggyBankTest, StarsFillTheBankUpToItsCapacityForSupportedLevelTypesOnly)
{
    const struct
    {
        const char* name;
        // Only a JSON true under "0" counts as support. The text "true", the number 1, false and
        // an absent key all refuse the stars.
        nlohmann::json supported;
        int32_t progress, earned;
        bool added;
        int32_t newProgress, taken;
    } cases[] = {
        {"full already", {{"0", true}}, 5, 2, false, 5, 2},
        {"one below the capacity", {{"0", true}}, 4, 3, true, 5, 1},
        {"from empty", {{"0", true}}, 0, 2, true, 2, 2},
        {"no stars earned still makes 1", {{"0", true}}, 0, 0, true, 1, 1},
        {"type 0 false", {{"0", false}}, 1, 2, false, 1, 2},
        {"type 0 missing", {{"1", true}}, 1, 2, false, 1, 2},
        {"type 0 as text", {{"0", "true"}}, 1, 2, false, 1, 2},
        {"type 0 as number", {{"0", 1}}, 1, 2, false, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json data = BankData();
        data["supportedLevelTypes"] = c.supported;
        ASSERT_NO_FATAL_FAILURE(SetBank(data, 1, c.progress));
        int32_t progress = c.progress;
        int32_t earned = c.earned;
        EXPECT_EQ(PopupPiggyBankMain::AddStars(progress, earned), c.added);
        EXPECT_EQ(progress, c.newProgress);
        EXPECT_EQ(earned, c.taken);
        // AddStars works on the caller's variables only, so the stored counter still has the old
        // value afterwards.
        EXPECT_EQ(ProgressCounter(), c.progress) << "the caller keeps the progress";
    }
}

// With capacity 5 the bank can be bought from 2 stars.
TEST_F(PiggyBankTest, ThePopupShowsTheFillTheStarsNeededAndEnablesThePurchaseFromHalfCapacity)
{
    // The price text comes from the product list, so the product has to be known before the popup
    // opens. All three tiers name the same sku and therefore show the same price.
    AddProduct("piggy_t1", 12);
    const struct
    {
        int32_t tier, progress;
        const char* stars;
        bool buyable, full;
    } cases[] = {
        {1, 1, "1/5", false, false},
        {2, 2, "2/5", true, false},
        {3, 5, "5/5", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        ASSERT_NO_FATAL_FAILURE(SetBank(BankData(), c.tier, c.progress));
        PopupPiggyBankMain& popup = Open();
        EXPECT_EQ(TextOf(popup, "TextStars"), c.stars);
        // Half of 5 rounded down, the same number whatever the progress.
        EXPECT_EQ(TextOf(popup, "StarReqMin"), "2");
        EXPECT_EQ(TextOf(popup, "PriceText"), "$4.99");
        EXPECT_EQ(TextOf(popup, "PiggyValue"), "12");
        EXPECT_EQ(Visible(popup, "TextFull"), c.full);
        // Exactly one of the three tier objects may be visible, the one of the player's tier.
        for (int32_t tier = 1; tier <= 3; ++tier)
            EXPECT_EQ(Visible(popup, ("Piggy_T" + std::to_string(tier)).c_str()), tier == c.tier) << tier;
        const Orvane::UI::Control* button = popup.GetControl("PurchaseButton");
        EXPECT_EQ(button->IsEnabled(), c.buyable);
        if (!c.buyable)
            EXPECT_EQ(button->GetState(), Orvane::UI::Control::StateDisabled);
        const auto* piggy = static_cast<const Orvane::Layout::CSpineAnimObject*>(
            Skyhaul::FindLayoutChildById(popup.GetLayout(), "PiggyMain"));
        EXPECT_STREQ(piggy->GetAnimation()->GetSkinNameCurrent(),
                     ("Piggy_T" + std::to_string(c.tier)).c_str());
        // This relies on the fade in Open() lasting longer than the 0.4 s of "PopIn". A longer
        // pop-in in the test skeleton would still be playing here.
        EXPECT_STREQ(piggy->GetAnimation()->GetCurrentAnimationName(0), "Idle") << "past the pop-in";
        EXPECT_TRUE(m_Dialogs->GetHudHelper()->IsInputLocked()) << "the HUD under the popup takes no touches";
        // The popup has to be gone before the next case, because it takes the tier and the stars
        // over when it is shown.
        Hide(PopupPiggyBankMain::kUnitId);
        PastFade();
        EXPECT_FALSE(m_Dialogs->GetHudHelper()->IsInputLocked());
    }
}

TEST_F(PiggyBankTest, TheCountersShowTheShareOfTheTiersContentsRoundedHalfAwayFromZero)
{
    // The amount shown is contents * progress / capacity. 5 coins at 1 of 10 are 0.5 and show 1,
    // while 3 gems are 0.3 and show 0. At 1 of 2, 5 coins give 2.5 and show 3, and 7 gems give 3.5
    // and show 4. The last row has more stars than the capacity: 100 gems at 4 of 2 show 200, and
    // the coins stop at the largest int32_t instead of overflowing.
    const struct
    {
        int32_t coins, gems, capacity, progress, shownCoins, shownGems;
    } cases[] = {
        {1000, 100, 10, 3, 300, 30},
        {1000, 100, 3, 1, 333, 33},
        {5, 3, 10, 1, 1, 0},
        {5, 7, 2, 1, 3, 4},
        {2147483647, 100, 2, 4, 2147483647, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        nlohmann::json data = BankData();
        data["stars"] = c.capacity;
        data["tiers"]["1"]["coins"] = c.coins;
        data["tiers"]["1"]["gems"] = c.gems;
        ASSERT_NO_FATAL_FAILURE(SetBank(data, 1, c.progress));
        PopupPiggyBankMain& popup = Open();
        EXPECT_EQ(popup.GetShownCoins(), c.shownCoins);
        EXPECT_EQ(popup.GetShownGems(), c.shownGems);
        // GetShownCoins and GetShownGems give the final amounts at once, whereas the boards count
        // up to them. These 2 s of updates let them arrive before their values are read.
        for (int i = 0; i < 4; ++i)
            m_Dialogs->Update(0.5f);
        const auto* coins = dynamic_cast<Skyhaul::ScoreBoardWithCounter*>(popup.GetControl("TextLevelCoins"));
        const auto* gems = dynamic_cast<Skyhaul::ScoreBoardWithCounter*>(popup.GetControl("TextLevelGems"));
        ASSERT_NE(coins, nullptr);
        ASSERT_NE(gems, nullptr);
        EXPECT_EQ(coins->GetValue(), c.shownCoins) << "counted up";
        EXPECT_EQ(gems->GetValue(), c.shownGems);
        Hide(PopupPiggyBankMain::kUnitId);
        PastFade();
    }
}

// Each step runs on what the steps before it cached. The rule sits under the key of the bank's state
// (3 of 5 is half full); the other two keys say never, so a wrong key opens nothing.
TEST_F(PiggyBankTest, TheTiersRuleDecidesWhetherThePopupOpensByItself)
{
    // The order of the rows matters, since each opening rewrites a cached string that later rows
    // compare with. Adding or moving a row can change the answers after it.
    const struct
    {
        const char* step;
        // Rule 1 caches per tier and not per state of the bank. The row with 1 star reads the
        // "empty" trigger, yet it stays shut because tier 1 was already marked done while half
        // full.
        int32_t tier, progress, rule;
        // Rule 2 needs 86400 s since the cached time: after 100000 the popup stays shut at 186399
        // and opens at 186400. A missing server time is cached as 0, so the first real time is
        // more than a day later and opens it. Each tier has its own cached time.
        int64_t serverSeconds;
        // Rule 3 opens only for a session number above the cached one. After 6, session 4 neither
        // opens the popup nor overwrites the cache, and 7 opens it. This key is shared by the
        // tiers, unlike those of rules 1 and 2.
        uint32_t session;
        bool opens;
        // Null for rows where no cached string is checked.
        const char* key;
        const char* cached;
    } steps[] = {
        {"1: first time for tier 1", 1, 3, 1, 0, 1, true, "PiggyMainOnce1", "done"},
        {"1: again for tier 1", 1, 3, 1, 0, 1, false, "PiggyMainOnce1", "done"},
        {"1: a new tier", 2, 3, 1, 0, 1, true, "PiggyMainOnce2", "done"},
        {"1: full bank", 3, 5, 1, 0, 1, true, "PiggyMainOnce3", "done"},
        {"1: empty bank", 1, 1, 1, 0, 1, false, "PiggyMainOnce1", "done"},
        {"2: no server time yet", 1, 3, 2, 0, 1, true, "PiggyMainTimestamp1", "0"},
        {"2: a real time after none", 1, 3, 2, 100000, 1, true, "PiggyMainTimestamp1", "100000"},
        {"2: a second short of a day", 1, 3, 2, 186399, 1, false, "PiggyMainTimestamp1", "100000"},
        {"2: a day later", 1, 3, 2, 186400, 1, true, "PiggyMainTimestamp1", "186400"},
        {"2: another tier has its own time", 2, 3, 2, 186401, 1, true, "PiggyMainTimestamp2", "186401"},
        {"3: first session", 1, 3, 3, 0, 5, true, "PiggyMainSID", "5"},
        {"3: same session", 1, 3, 3, 0, 5, false, "PiggyMainSID", "5"},
        {"3: next session", 2, 3, 3, 0, 6, true, "PiggyMainSID", "6"},
        {"3: the store was reset to an older session", 1, 3, 3, 0, 4, false, "PiggyMainSID", "6"},
        {"3: past the stored session again", 1, 3, 3, 0, 7, true, "PiggyMainSID", "7"},
        {"any other value opens", 1, 3, 4, 0, 7, true, nullptr, nullptr},
        {"any other value opens every time", 1, 3, 4, 0, 7, true, nullptr, nullptr},
        {"0 never opens", 1, 3, 0, 0, 7, false, nullptr, nullptr},
        {"missing never opens", 1, 3, -1, 0, 7, false, nullptr, nullptr},
        {"an empty bank never opens", 1, 0, 4, 0, 7, false, nullptr, nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        nlohmann::json data = BankData();
        // With capacity 5, 5 stars are full, 2 to 4 are half full and fewer are empty. One star
        // therefore uses the "empty" trigger and can still open the popup, while a bank with 0
        // stars stays shut even under rule 4.
        const char* key = s.progress >= 5   ? "popupFullTrigger"
                          : s.progress >= 2 ? "popupHalfTrigger"
                                            : "popupEmptyTrigger";
        // A rule of -1 removes the key, which has to act like 0.
        if (s.rule == -1)
            data["tiers"][std::to_string(s.tier)].erase(key);
        else
            data["tiers"][std::to_string(s.tier)][key] = s.rule;
        ASSERT_NO_FATAL_FAILURE(SetBank(data, s.tier, s.progress));
        // The table counts in seconds and the clock in milliseconds.
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(s.serverSeconds * 1000);
        // The session number is read from the saved blob, so this write stands in for starting a
        // new session.
        Skyhaul::DataIniter::SetBlobValue(Skyhaul::SavesHelper::kSessionKey,
                                          Skyhaul::SavesHelper::kSessionBlob, s.session);
        EXPECT_EQ(Popup()->TryAutoOpen(), s.opens);
        EXPECT_EQ(PopupQueued(), s.opens);
        if (s.key)
            EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString(s.key), s.cached);
        // Empties the queue, so that PopupQueued in the next step speaks of that step alone.
        m_Dialogs->FlushPendingUnits();
    }
}

// Read as 0, "soon" keeps session 0 shut, because 0 is not above 0, and lets session 1 open.
// "yesterday" read as 0 lies more than a day before second 100000, so that case opens too.
TEST_F(PiggyBankTest, CachedTextsThatAreNoNumbersCountAsZero)
{
    const struct
    {
        int32_t rule;
        const char* key;
        const char* stored;
        uint32_t session;
        int64_t serverSeconds;
        bool opens;
    } cases[] = {
        {3, "PiggyMainSID", "soon", 0, 0, false},
        {3, "PiggyMainSID", "soon", 1, 0, true},
        {2, "PiggyMainTimestamp1", "yesterday", 0, 100000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored + std::to_string(c.rule));
        nlohmann::json data = BankData();
        data["tiers"]["1"]["popupHalfTrigger"] = c.rule;
        ASSERT_NO_FATAL_FAILURE(SetBank(data, 1, 3));
        // Written anew for each case, because a case that opens the popup replaces the text with a
        // real number.
        Skyhaul::SavesHelper::SaveCacheString(c.key, c.stored);
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(c.serverSeconds * 1000);
        Skyhaul::DataIniter::SetBlobValue(Skyhaul::SavesHelper::kSessionKey,
                                          Skyhaul::SavesHelper::kSessionBlob, c.session);
        TestSupport::LogCapture log;
        EXPECT_EQ(Popup()->TryAutoOpen(), c.opens);
        // The text is reported whether or not the popup opens.
        EXPECT_TRUE(log.Contains("is no number")) << log.Text();
        m_Dialogs->FlushPendingUnits();
    }
}

TEST_F(PiggyBankTest, TheRulesKeyIsWrittenEvenWhenTheDialogManagerRefusesThePopup)
{
    nlohmann::json data = BankData();
    data["tiers"]["1"]["popupHalfTrigger"] = 1;
    ASSERT_NO_FATAL_FAILURE(SetBank(data, 1, 3));
    // TryAutoOpen answers whether the rule allowed the popup, not whether it was queued. It
    // returns true here although the queue stays empty, and the one chance of rule 1 is used up.
    m_Dialogs->SetUnitsBlocked(true);
    EXPECT_TRUE(Popup()->TryAutoOpen());
    EXPECT_EQ(m_Dialogs->GetQueuedPopupCount(), 0);
    EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString("PiggyMainOnce1"), "done");
    m_Dialogs->SetUnitsBlocked(false);
    EXPECT_FALSE(Popup()->TryAutoOpen()) << "once per tier";
}

TEST_F(PiggyBankTest, TheStartScreenClosingInTheMapStateOpensThePopupAndElsewhereOnlyReadsTheBank)
{
    nlohmann::json data = BankData();
    // Rule 4 caches nothing, so an earlier event cannot use up the opening expected later. Tier 2
    // is chosen because an absent counter counts as tier 1, so reading 2 proves that the counter
    // was read.
    data["tiers"]["2"]["popupHalfTrigger"] = 4;
    ASSERT_NO_FATAL_FAILURE(SetBank(data, 2, 3));
    PopupPiggyBankMain* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // The closing of any other unit has to leave the queue alone.
    Skyhaul::EventHelper::SendEvent("DeactivatedUnit", "Name", "Menu", "IsPopup", false);
    EXPECT_EQ(m_Dialogs->GetQueuedPopupCount(), 0);
    // The map's state is 2 and the current state is 1, so the first closing of the start screen
    // happens outside the map.
    Skyhaul::StateChanger::SetMapStateId(2);
    Skyhaul::StateChanger::SetCurrentStateId(1);
    Skyhaul::EventHelper::SendEvent("DeactivatedUnit", "Name", "StartScreen", "IsPopup", false);
    EXPECT_EQ(m_Dialogs->GetQueuedPopupCount(), 0);
    EXPECT_EQ(popup->GetTier(), 2) << "read all the same";
    Skyhaul::StateChanger::SetCurrentStateId(2);
    Skyhaul::EventHelper::SendEvent("DeactivatedUnit", "Name", "StartScreen", "IsPopup", false);
    EXPECT_TRUE(PopupQueued());
    // The event only queues the popup. An update, even one of no length, lets the dialog manager
    // show it.
    m_Dialogs->Update(0.0f);
    PastFade();
    EXPECT_EQ(Stack(), "Map Popup_PiggyBankMain");
}

// Each trigger is sent twice, first with the popup open and then with it hidden. The second time
// the stack has to stay "Map".
TEST_F(PiggyBankTest, TheBanksOfferRemovedChangedCountersAndTheBackButtonCloseThePopup)
{
    const struct
    {
        const char* name;
        const char* event;
        int32_t id;
        bool closes;
    } cases[] = {
        {"another offer removed", "OFFER_REMOVED", kBankOffer + 1, false},
        {"the bank's offer removed", "OFFER_REMOVED", kBankOffer, true},
        {"counters updated", "CountersUpdated", 0, true},
        {"the back button", nullptr, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto send = [this, &c] {
            // The back button is no event but a call, which has to report that it was handled. It
            // is left out while the popup is inactive, so that round only checks the stack.
            if (!c.event)
                EXPECT_TRUE(!Popup()->IsActive() || Popup()->CallBackCallback());
            else if (std::string(c.event) == "OFFER_REMOVED")
                Skyhaul::EventHelper::SendEvent(c.event, "ID", c.id);
            else
                Skyhaul::EventHelper::SendEvent(c.event);
        };
        ASSERT_NO_FATAL_FAILURE(SetBank(BankData(), 1, 3));
        Open();
        send();
        PastFade();
        EXPECT_EQ(Stack(), c.closes ? "Map" : "Map Popup_PiggyBankMain");
        // Needed for the row that leaves the popup open, so that the second send meets an inactive
        // popup in every row.
        Hide(PopupPiggyBankMain::kUnitId);
        PastFade();
        send();
        PastFade();
        EXPECT_EQ(Stack(), "Map") << "nothing while inactive";
    }
}

TEST_F(PiggyBankTest, ThePriceFollowsTheStoresPricesWhileShown)
{
    AddProduct("piggy_t1", 12);
    ASSERT_NO_FATAL_FAILURE(SetBank(BankData(), 1, 3));
    PopupPiggyBankMain& popup = Open();
    EXPECT_EQ(TextOf(popup, "PriceText"), "$4.99");
    // Changing the product alone is not enough for the shown text: the popup takes the new price
    // over on the event that follows.
    m_Server->UpdateProductInfo("piggy_t1", "", "4,49 EUR", 449.0f);
    Skyhaul::EventHelper::SendEvent("INNAPP_DATA_UPDATED");
    EXPECT_EQ(TextOf(popup, "PriceText"), "4,49 EUR");
    EXPECT_STREQ(PopupPiggyBankMain::GetTierPriceText(2), "4,49 EUR") << "the same product";
    nlohmann::json data = BankData();
    data["tiers"]["2"]["sku"] = "piggy_unknown";
    data["tiers"]["3"].erase("sku");
    // The offer is replaced while the popup is open, and GetTierPriceText then answers from the
    // new data.
    ASSERT_NO_FATAL_FAILURE(SetBank(data, 1, 3));
    // An unknown product and a tier without a sku both have to give an empty string. EXPECT_STREQ
    // would fail on a null pointer, so this also holds for callers that use the text directly.
    EXPECT_STREQ(PopupPiggyBankMain::GetTierPriceText(2), "");
    EXPECT_STREQ(PopupPiggyBankMain::GetTierPriceText(3), "");
}

// The purchase has two stages: the button sends the request to the services and shows the
// indicator, and only their success passes the sku to the store and hides it again. The popup
// stays open after that.
TEST_F(PiggyBankTest, ThePurchaseAsksTheServicesAndOnTheirSuccessTheStore)
{
    AddProduct("piggy_t1", 12);
    ASSERT_NO_FATAL_FAILURE(SetBank(BankData(), 1, 3));
    PopupPiggyBankMain& popup = Open();
    StandInLog::Clear();
    popup.GetControl("PurchaseButton")->GetAction()->Execute();
    // The "sku-id" is the purchase id 12 sent as text, not the sku "piggy_t1", which first appears
    // in the payment below.
    EXPECT_TRUE(StandInLog::Contains(
        R"(Nimbrel_Helper::PurchaseOffer(purchase-offer, {"offer-id":7,"sku-id":"12"}, true))"));
    EXPECT_TRUE(Skyhaul::IsPurchaseIndicatorShown());
    EXPECT_TRUE(TestSupport::ReadJsonLines(m_StoreJournal).empty()) << "the store waits for the services";

    // The tests play the services' part by calling the pending listener of the bridge themselves.
    Skyhaul::GetOfferPurchaseListiner& answers = m_Bridge.GetKeyedListeners().offerPurchase;
    ASSERT_TRUE(answers.HasPending());
    answers.OnSuccess(nlohmann::json::object());
    const std::vector<nlohmann::json> payments = {
        nlohmann::json{{"call", "AddPayment"}, {"product", "piggy_t1"}}};
    // The whole journal is compared, so a second payment would fail here as well.
    EXPECT_EQ(TestSupport::ReadJsonLines(m_StoreJournal), payments);
    EXPECT_FALSE(Skyhaul::IsPurchaseIndicatorShown());
    EXPECT_FALSE(answers.HasPending()) << "answered once";
    EXPECT_TRUE(popup.IsActive());
}

TEST_F(PiggyBankTest, NoPurchaseStartsWithoutAKnownProductWhileAnotherRunsOrForAnUnavailableBank)
{
    AddProduct("piggy_t1", 12);
    const struct
    {
        const char* name;
        const char* sku;
        int32_t capacity;
        bool otherPurchase;
    } cases[] = {
        {"no sku", nullptr, 5, false},
        {"an empty sku", "", 5, false},
        {"an unknown product", "piggy_unknown", 5, false},
        {"another purchase", "piggy_t1", 5, true},
        {"no capacity", "piggy_t1", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json data = BankData();
        data["stars"] = c.capacity;
        if (c.sku)
            data["tiers"]["1"]["sku"] = c.sku;
        else
            data["tiers"]["1"].erase("sku");
        ASSERT_NO_FATAL_FAILURE(SetBank(data, 1, 3));
        // Set in every case, to an empty list where no other purchase runs, so that the
        // transaction of one row does not block the next for the wrong reason.
        m_Server->SetPendingTransactions(c.otherPurchase ? std::vector<std::string>{"t1"}
                                                         : std::vector<std::string>{});
        StandInLog::Clear();
        // InitBuy is called directly on a popup that was not opened, so its own checks have to
        // refuse, not a disabled button.
        Popup()->InitBuy();
        // A refusal must leave no trace in any of three places: no request, no indicator and no
        // listener waiting for an answer.
        EXPECT_FALSE(StandInLog::Contains("Nimbrel_Helper::PurchaseOffer("));
        EXPECT_FALSE(Skyhaul::IsPurchaseIndicatorShown());
        EXPECT_FALSE(m_Bridge.GetKeyedListeners().offerPurchase.HasPending());
    }
}

// The progress in the reply is taken when it is a whole number within int32_t, so 4 and 4.0 both
// store 4. A text, 4.5 or 3e10 leaves the counter at 1 and is logged. A reply that is no object or
// has no "Progress" also leaves it at 1, but without a message.
TEST_F(PiggyBankTest, AFailedPurchaseTakesTheServicesProgressWhenItIsAWholeNumberAndClosesThePopup)
{
    AddProduct("piggy_t1", 12);
    const struct
    {
        const char* name;
        nlohmann::json reply;
        int32_t progress;
        const char* logged;
    } cases[] = {
        {"an integer", {{"Progress", 4}}, 4, nullptr},
        {"an integral fraction", {{"Progress", 4.0}}, 4, nullptr},
        {"none", nlohmann::json::object(), 1, nullptr},
        {"no object", "failed", 1, nullptr},
        {"a text", {{"Progress", "4"}}, 1, "no whole number"},
        {"a fraction", {{"Progress", 4.5}}, 1, "no whole number"},
        {"beyond the int range", {{"Progress", 3e10}}, 1, "no whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the counter back to 1, since the accepted replies have stored 4.
        ASSERT_NO_FATAL_FAILURE(SetBank(BankData(), 1, 1));
        PopupPiggyBankMain& popup = Open();
        ASSERT_FALSE(popup.GetControl("PurchaseButton")->IsEnabled());
        // With 1 star the button is disabled, so the purchase is started without it. The disabled
        // button also lets the change to 4 stars show as an enabled one below.
        popup.InitBuy();
        TestSupport::LogCapture log;
        Skyhaul::GetOfferPurchaseListiner& answers = m_Bridge.GetKeyedListeners().offerPurchase;
        ASSERT_TRUE(answers.HasPending());
        answers.OnFail(c.reply, nullptr);
        EXPECT_EQ(ProgressCounter(), c.progress);
        EXPECT_EQ(popup.GetProgress(), c.progress);
        EXPECT_EQ(popup.GetControl("PurchaseButton")->IsEnabled(), c.progress >= 2) << "the view follows";
        EXPECT_EQ(log.Contains("no whole number"), c.logged != nullptr) << log.Text();
        EXPECT_FALSE(Skyhaul::IsPurchaseIndicatorShown());
        EXPECT_TRUE(TestSupport::ReadJsonLines(m_StoreJournal).empty());
        // Nothing hides the popup here: the failure itself has to close it, and the fade is only
        // waited for.
        PastFade();
        EXPECT_EQ(Stack(), "Map");
    }
}

// The countdown runs to the end time, or to the step when that comes first or there is no end.
TEST_F(PiggyBankTest, TheTimerCountsDownToTheEarlierOfTheEndTimeAndTheStep)
{
    // A 0 means "no such time", so it never wins the comparison. With both set the smaller one
    // counts: end 1900000000 and step 1800000000 give 1800000000. With neither, the timer is
    // hidden and stopped.
    const struct
    {
        uint32_t endTime;
        int32_t step;
        int64_t target;
    } cases[] = {
        {0, 0, 0},
        {1900000000, 0, 1900000000},
        {0, 1800000000, 1800000000},
        {1900000000, 1800000000, 1800000000},
        {1800000000, 1900000000, 1800000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.endTime) + " " + std::to_string(c.step));
        // The step has to be in the game data before Open(), as the popup picks the timer's target
        // when it is shown.
        m_Data->SetOfferStep(kBankOffer, c.step);
        ASSERT_NO_FATAL_FAILURE(SetBank(BankData(), 1, 3, c.endTime));
        PopupPiggyBankMain& popup = Open();
        const auto* timer = dynamic_cast<const Skyhaul::SaleTimer*>(popup.GetControl("Timer"));
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->IsVisible(), c.target != 0);
        EXPECT_EQ(timer->IsRunning(), c.target != 0);
        if (c.target != 0)
            EXPECT_EQ(timer->GetEndTime(), c.target);
        Hide(PopupPiggyBankMain::kUnitId);
        PastFade();
    }
}

// The game's own popup, as the dialogs' group loads it.
class PiggyBankData : public TestSupport::DialogDataRig
{
};

// The layout built in the tests above can only prove the code against itself. This checks that the
// game's layout has the same ids, animations, skins and controls, so a renamed object in the data
// is noticed here.
TEST_F(PiggyBankData, TheGamesPopupHasTheBankItsTiersTheTextsTheControlsAndTheSounds)
{
    // In this rig Unit() returns the loaded layout and not a running popup, so the objects are
    // examined as the data describes them.
    const Orvane::Layout::CLayout2D* layout = Unit(PopupPiggyBankMain::kUnitId);
    ASSERT_NE(layout, nullptr);
    const auto find = [layout](const char* id) { return Skyhaul::FindLayoutChildById(layout, id); };
    const struct
    {
        const char* id;
        std::vector<const char*> animations;
        std::vector<const char*> skins;
    } skeletons[] = {
        {"PiggyMain", {"PopIn", "Idle"}, {"Piggy_T1", "Piggy_T2", "Piggy_T3"}},
        {"PiggyBankFill", {"Fill"}, {}},
    };
    for (const auto& s : skeletons) {
        SCOPED_TRACE(s.id);
        const auto* spine = dynamic_cast<const Orvane::Layout::CSpineAnimObject*>(find(s.id));
        ASSERT_NE(spine, nullptr);
        ASSERT_NE(spine->GetAnimation(), nullptr);
        for (const char* animation : s.animations)
            EXPECT_TRUE(spine->GetAnimation()->DoesAnimationExist(animation)) << animation;
        for (const char* skin : s.skins)
            EXPECT_NE(spine->GetAnimation()->FindSkin(skin), nullptr) << skin;
    }
    for (const char* id : {"TextStars", "StarReqMin", "PriceText", "PiggyValue", "TextFull"}) {
        ASSERT_NE(find(id), nullptr) << id;
        EXPECT_EQ(find(id)->GetTypeID(), Orvane::Layout::IObject::TypeText) << id;
    }
    // Only their presence is checked, since the popup does no more with them than show or hide
    // them.
    for (const char* id : {"Piggy_T1", "Piggy_T2", "Piggy_T3"})
        EXPECT_NE(find(id), nullptr) << id;
    const struct
    {
        const char* id;
        const char* control;
    } controls[] = {
        {"TextLevelCoins", "ScoreBoardWithCounter"},
        {"TextLevelGems", "ScoreBoardWithCounter"},
        {"PurchaseButton", "SmartButton"},
        {"Timer", "SaleTimer"},
    };
    for (const auto& c : controls) {
        Orvane::Layout::IObject* object = find(c.id);
        ASSERT_NE(object, nullptr) << c.id;
        // The default "" makes an object without the property fail with a readable difference.
        EXPECT_STREQ(Skyhaul::GetObjectStringProperty(object, "UI_Control", ""), c.control) << c.id;
    }
    EXPECT_STREQ(Skyhaul::GetObjectStringProperty(find("PurchaseButton"), "UI_Action", ""), "Submit");
    for (const char* id :
         {"SoundPopIn", "SoundBar", "SoundResCount", "SoundIdleT1", "SoundIdleT2", "SoundIdleT3"}) {
        const Orvane::Layout::IObject* sound = find(id);
        ASSERT_NE(sound, nullptr) << id;
        EXPECT_EQ(sound->GetTypeID(), Orvane::Layout::IObject::TypeSound) << id;
        // The object alone is not enough: the sound it refers to has to be there as well.
        EXPECT_TRUE(sound->ResourcesAvailable()) << id;
    }
}

class PiggyBankPicture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(320, 180));
        // The factories have to be registered before a unit is built, as they create the controls
        // that the popup's layout asks for.
        Skyhaul::RegisterControlFactories(m_Picture.GetRegistry());
        Skyhaul::OfferManager::SetInstance(&m_Offers);
        m_Server = std::make_unique<Skyhaul::ServerManager>();
    }
    void TearDown() override
    {
        // The picture rig and its unit go first, while the server and the offers still exist.
        m_Picture.TearDownPicture();
        m_Server.reset();
        Skyhaul::OfferManager::SetInstance(nullptr);
    }

    TestSupport::ControlPictureRig m_Picture;
    Skyhaul::OfferManager m_Offers;
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
};

// An offer with an end time shows the game's timer plate without the captions of event countdowns.
TEST_F(PiggyBankPicture, TheGamesTimerShowsItsPlateWithoutTheEventCountdownParts)
{
    TestSupport::GameDataRig rig;
    TestSupport::OfferScriptsRig scripts(&m_Offers);
    Skyhaul::Offers::OfferData offer = TestSupport::OfferScriptsRig::Offer(kBankOffer, BankData());
    // Without an end time or a step the popup would hide the timer and there would be nothing to
    // look at.
    offer.endTime = 1900000000;
    TestSupport::OfferScriptsRig::Run(*m_Server, m_Offers, offer);
    // The countdown's phrase is the game's.
    m_Picture.LoadResources(
        R"(<Directory Path="" ExplicitDir="True"><Dictionary Name="Dictionary:Dictionary" FileName="Dictionary"/></Directory>)");
    auto* unit = m_Picture.BuildUnit<PopupPiggyBankMain>("Layout2D:GUI.Units.Popup_PiggyBankMain",
                                                         PopupPiggyBankMain::kUnitId);
    ASSERT_NE(unit, nullptr);
    unit->Activate(false);
    m_Picture.Frames(2, 0.05f);
    const Orvane::UI::Control* timer = unit->GetControl("Timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->IsVisible());
    const auto* host = dynamic_cast<const Orvane::Layout::CSceneObject*>(timer->GetHostObject());
    ASSERT_NE(host, nullptr);
    const struct
    {
        const char* id;
        bool shown;
    } parts[] = {
        {"Time_string", true}, {"StartsIn", false}, {"ParticipateEnds", false}, {"TimerFrameLarge", false}};
    // Each part has to exist before its visibility counts, so a renamed part is not taken for a
    // hidden one.
    for (const auto& part : parts) {
        const Orvane::Layout::IObject* object = Skyhaul::FindLayoutChildById(host->GetLayout(), part.id);
        ASSERT_NE(object, nullptr) << part.id;
        EXPECT_EQ(object->IsVisible(), part.shown) << part.id;
    }

    // Days, hours and whole minutes left on the server's clock, then 0, 0, 0 from the end on.
    auto* text = static_cast<Orvane::Layout::CTextObject*>(
        Skyhaul::FindLayoutChildById(host->GetLayout(), "Time_string"));
    const auto* sale = dynamic_cast<const Skyhaul::SaleTimer*>(timer);
    ASSERT_NE(sale, nullptr);
    // The first row is 93839 s: 1 day, 2 hours, 3 minutes and 59 seconds that are dropped. With 59
    // s left the text already reads 0 everywhere but the timer still runs, and at 0 it stops.
    const struct
    {
        int64_t left;
        const char* shown;
        bool running;
    } times[] = {
        {86400 + 2 * 3600 + 3 * 60 + 59, "1d 2h 3m", true},
        {59, "0d 0h 0m", true},
        {0, "0d 0h 0m", false},
    };
    for (const auto& t : times) {
        SCOPED_TRACE(t.left);
        // The clock is moved instead of the offer: end time minus the seconds left. The int64_t in
        // t.left makes the whole product 64 bits wide, which it needs once multiplied by 1000.
        Skyhaul::Nimbrel_Helper::SetServerTimeMs((offer.endTime - t.left) * 1000);
        // The timer writes its text while being updated, so a frame has to pass after the clock
        // was moved.
        m_Picture.Frames(1, 0.05f);
        EXPECT_STREQ(text->GetTextSource()->GetText(), t.shown);
        EXPECT_EQ(sale->IsRunning(), t.running);
    }
    // The server clock outlives the test. At 0 it counts as unknown again for the tests that
    // follow.
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(0);
}

// The silver tier with 3 of its 5 stars: 600 of its 1000 coins, 60 of its 100 gems, its worth on the
// bank, the purchase open at its price.
TEST_F(PiggyBankPicture, TheSecondTierWithThreeStarsDrawsLikeItsGoldenImage)
{
    TestSupport::GameDataRig rig;
    TestSupport::OfferScriptsRig scripts(&m_Offers);
    rig.Data().SetCounter(PopupPiggyBankMain::kTierCounter, 2);
    rig.Data().SetCounter(PopupPiggyBankMain::kProgressCounter, 3);
    nlohmann::json data = BankData();
    // The other tiers keep 12, so a popup that read the wrong tier would draw a different number.
    data["tiers"]["2"]["value_display"] = 25;
    Skyhaul::Offers::OfferData offer = TestSupport::OfferScriptsRig::Offer(kBankOffer, data);
    TestSupport::OfferScriptsRig::Run(*m_Server, m_Offers, offer);
    m_Server->AddProduct("piggy_t1", "$4.99", nlohmann::json::object(), 499.0f);
    auto* unit = m_Picture.BuildUnit<PopupPiggyBankMain>("Layout2D:GUI.Units.Popup_PiggyBankMain",
                                                         PopupPiggyBankMain::kUnitId);
    ASSERT_NE(unit, nullptr);
    unit->Activate(false);
    // 20 frames of 0.05 s make 1 s. The golden image belongs to that moment, so another number of
    // frames could catch the animations in a different pose.
    m_Picture.Frames(20, 0.05f);
    // 1000 * 3 / 5, checked before the picture so that wrong data shows up as a number and not
    // only as differing pixels.
    EXPECT_EQ(unit->GetShownCoins(), 600);
    m_Picture.ExpectLikeGolden(kPiggyGolden, kPiggyTolerance);
    // A run that has just written the image compared nothing of worth, so it is reported as
    // skipped and not as passed.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kPiggyGolden;
}
}
}
