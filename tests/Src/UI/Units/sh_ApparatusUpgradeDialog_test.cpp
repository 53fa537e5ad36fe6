// The apparatus upgrade dialog in the gameplay manager's rig (location 7), made by the game's factory
// row over a fixture layout of the base's objects and the auto-cooker panel, with a recording
// "ApparatusManager" script behind the game's apparatus manager: Coffee is linked to the auto-cooker
// AutoCoffee (upgrade id 7), Oven has no auto-cooker. Auto-cooker offers come through the game
// services' offer list and the game's auto-cooker manager, which also records the switches.
#include "Src/UI/Units/sh_ApparatusUpgradeDialog.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/GameplayManagerRig.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferData.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_UpgradeInfo.h"
#include "Src/UI/Units/UpgradeDialogFixture.h"
#include "Src/UI/Units/UpgradeDialogPictureRig.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Upgrades/sh_ApparatusManager.h"
#include "Src/Upgrades/sh_AutoCookerManager.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "Src/sh_ServerManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ApparatusUpgradeDialogTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using Skyhaul::ApparatusUpgradeDialog;
using Skyhaul::AutoCookerManager;
using UpgradeDialogFixture::ButtonObject;
using UpgradeDialogFixture::Object;
using UpgradeDialogFixture::Property;

// The rig's location number; it must agree with the "7" keys written to m_Config, the "loc" of the
// offers and the Location_07 in kScene.
constexpr int32_t kLocation = 7;
// AutoCoffee's upgrade id in kApparatusScript and in the priced config entry. That it equals
// kLocation means nothing; the two can change independently.
constexpr int32_t kCookerId = 7;
constexpr const char* kLayout = "Layout2D:GUI.Units.ApparatusUpgradeFixture";
// A second layout with the same panel but without the object "ApparatusFrame", for the refusal
// test.
constexpr const char* kFramelessLayout = "Layout2D:GUI.Units.ApparatusUpgradeFixtureFrameless";
// The scene name the dialog looks for in location 7. The refusal message quotes it, and the
// picture rig later binds the same name to another location's file.
constexpr const char* kScene = "Scene:Environments.Location_07.ApparatusUpgrades";

// Levels, maxima (3 unless set) and coin prices by name; the script's calls go to "dialogCalls".
constexpr const char* kScripts = R"(
dialogCalls = {}
local function Record(...)
    local words = {}
    for i = 1, select('#', ...) do words[#words + 1] = tostring((select(i, ...))) end
    dialogCalls[#dialogCalls + 1] = table.concat(words, ' ')
end
UpgradeHelper = { levels = {}, max = {}, coins = {} }
function UpgradeHelper:GetApparatusId(name) return 0 end
function UpgradeHelper:GetApparatusUpgradeLevel(name) return self.levels[name] or -1 end
function UpgradeHelper:GetApparatusUpgradeLevelMax(name) return self.max[name] or 3 end
function UpgradeHelper:GetApparatusUpgradeCostCoins(name, level)
    if level > self:GetApparatusUpgradeLevelMax(name) then return -1 end
    return self.coins[name] or 10
end
function UpgradeHelper:GetApparatusUpgradeCostGems(name, level)
    return level > self:GetApparatusUpgradeLevelMax(name) and -1 or 0
end
function UpgradeHelper:Unlock(name, unlocked, forVideo, offer) Record('Unlock', name, offer) self.levels[name] = 0 end
function UpgradeHelper:Upgrade(name, level) self.levels[name] = level end
function UpgradeHelper:ChechApparatusRecommendation(name) return false end
function UpgradeHelper:IsUpgradeParamExcludedFromWindow(base, stat) return false end
function UpgradeHelper:GetLocationUpgradeProgress() return 0 end
ApparatusUpgradesParameterList = { [0] = 'Speed', [1] = 'Capacity' }
)";

// Written as a file, for the apparatus manager takes a script.
constexpr const char* kApparatusScript = R"(
ApparatusManager = { ids = { AutoCoffee = 7 }, links = { Coffee = 'AutoCoffee' } }
function ApparatusManager:GetApparatusNameId(name) return 'NAME_' .. name end
function ApparatusManager:GetUpgradeTable(name, level) return { Speed = level + 2, Capacity = 1 } end
function ApparatusManager:IsAutoCooker(name) return name:sub(1, 4) == 'Auto' end
function ApparatusManager:GetApparatusUpgradeID(name) return self.ids[name] or 0 end
function ApparatusManager:GetApparatusNameByID(id)
    for name, known in pairs(self.ids) do if known == id then return name end end
end
function ApparatusManager:SetAutoCookerEnabled(name, on, restoring)
    dialogCalls[#dialogCalls + 1] = 'SetAutoCookerEnabled ' .. tostring(name) .. ' ' .. tostring(on) .. ' ' .. tostring(restoring)
end
function ApparatusManager:GetLinkedAutoCooker(name) return self.links[name] or '' end
function ApparatusManager:GetLinkedRegularApparatus(name)
    for regular, cooker in pairs(self.links) do if cooker == name then return regular end end
    return ''
end
)";

// The panel: the two dialog buttons, the switch's frame and its two controls, each control running the
// action that leaves its state.
std::string PanelObjects()
{
    // The On and Off controls share one position because the dialog shows one or the other. The
    // frame is a plain Dummy object and not a button, so Panel() has to judge it by its object.
    return ButtonObject("AutoCookerDialogShow", "AutoCookerDialogShow", "0.3;0.3") +
           ButtonObject("AutoCookerDialogHide", "AutoCookerDialogHide", "-0.3;0.3") +
           Object("Dummy", "AutoCookerOnOffButton", Property("Size", "Vector2", "0.2;0.1")) +
           ButtonObject("AutoCookerOn", "AutoCookerSwitchOff", "0.3;-0.1") +
           ButtonObject("AutoCookerOff", "AutoCookerSwitchOn", "0.3;-0.1");
}

std::string PicturesLayout()
{
    // The last number is the level a picture belongs to, and -1 keeps it for any level. With
    // Coffee at level 0 the next level is 1, so Coffee1 and CoffeeAll show, while AutoCoffeeAll
    // waits for its own item.
    const UpgradeDialogFixture::Picture pictures[] = {
        {"Coffee1", "Coffee", 1}, {"CoffeeAll", "Coffee", -1}, {"AutoCoffeeAll", "AutoCoffee", -1}};
    return UpgradeDialogFixture::PicturesLayout(pictures);
}

// Sets up scripts, managers and fixture layouts for one dialog. A test sets levels in
// UpgradeHelper and makes offers first, then calls Open(), presses buttons through Button(), lets
// Settle() run the change of item, and reads the outcome from Panel() and TakeDialogCalls().
class ApparatusDialogTest : public GameplayManagerTest
{
protected:
    // Without the scene, the test declares a picture scene of its own or none.
    explicit ApparatusDialogTest(bool withScene = true)
    {
        // Filled in the constructor so that the declarations exist before the base's SetUp runs.
        // The names declared here are what CreateUnit and the dialog ask for; the FileName parts
        // match the files from WriteFiles().
        m_ExtraResources =
            std::string("<Resources><Directory Path=\"GUI\\Units\\\" ExplicitDir=\"True\">"
                        "<Layout2D Name=\"") +
            kLayout + "\" FileName=\"ApparatusUpgradeFixture\"/><Layout2D Name=\"" + kFramelessLayout +
            "\" FileName=\"ApparatusUpgradeFixtureFrameless\"/></Directory>" +
            (withScene ? std::string("<Directory Path=\"Environments\\Location_07\\\" ExplicitDir=\"True\">"
                                     "<Layout2D Name=\"") +
                             kScene + "\" FileName=\"ApparatusUpgrades\"/></Directory>"
                       : std::string()) +
            "</Resources>";
    }

    void WriteFiles() override
    {
        m_Dir.WriteFile("GUI/Units/ApparatusUpgradeFixture.2dl",
                        UpgradeDialogFixture::FixtureLayout("", PanelObjects()));
        // The first argument names the object to leave out; the empty one above leaves the layout
        // whole.
        m_Dir.WriteFile("GUI/Units/ApparatusUpgradeFixtureFrameless.2dl",
                        UpgradeDialogFixture::FixtureLayout("ApparatusFrame", PanelObjects()));
        // Written even when the constructor got withScene = false. What is missing then is the
        // resource declaration, so the dialog cannot find the scene by its name.
        m_Dir.WriteFile("Environments/Location_07/ApparatusUpgrades.2dl", PicturesLayout());
        m_Dir.WriteFile("Scripts/ApparatusDialogFixture.lua", kApparatusScript);
    }

    void SetUp() override
    {
        // Offers and states are kept statically by the class and outlive a test, so they are
        // emptied here and again in TearDown; otherwise one test's offer 41 could show up in the
        // next.
        AutoCookerManager::ClearAutoCookerOffers();
        AutoCookerManager::ClearAutoCookerStates();
        // Level 0 of upgrade 7 is priced, which an offer needs to be valid.
        m_Config["locations"]["7"]["upgrades"]["7"]["0"]["coins"] = 100;
        // The price above has to be in m_Config before this call. A fatal failure inside the
        // base's SetUp returns from that function alone, hence the check that follows.
        GameplayManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        // Defines UpgradeHelper and dialogCalls. The apparatus script appends to dialogCalls when
        // its functions are called, and BindFlightScripts() below needs UpgradeHelper to be there.
        Run(kScripts);
        m_Script.reset(
            m_GameContext->GetScriptManager()->RunScriptFile("Scripts/ApparatusDialogFixture.lua"));
        ASSERT_NE(m_Script, nullptr);
        m_Apparatus = std::make_unique<Skyhaul::ApparatusManager>();
        // The manager works on the script through a raw pointer, so m_Script has to outlive
        // m_Apparatus; TearDown releases them in that order.
        m_Apparatus->Setup(nullptr, nullptr, nullptr, nullptr, m_Script.get(), "ApparatusManager");
        m_Gameplay->SetApparatusManager(m_Apparatus.get());
        // The game context's managers listened on the bus the rig has since replaced.
        m_Cookers = Skyhaul::Manager::Find<AutoCookerManager>();
        ASSERT_NE(m_Cookers, nullptr);
        m_Cookers->Init();
        m_Upgrades = Skyhaul::Manager::Get<Skyhaul::UpgradeManager>();
        ASSERT_NE(m_Upgrades, nullptr);
        m_Upgrades->BindFlightScripts();
        // The fixture's stat rows name this factory as their class, so it has to be registered
        // before Make() creates a unit from a layout. It builds real UpgradeInfo rows, which
        // GetInfoRow() hands back to the tests.
        m_GameContext->GetUIManager()->GetRegistry()->RegisterControlFactory(
            UpgradeDialogFixture::kRowFactory,
            new Orvane::GenericTypedFactory<Orvane::UI::Control, Skyhaul::UpgradeInfo>());
        // Aggregate order: held, pressed, released. Make() passes the address of m_Ids to
        // CreateUnit, so it must be filled before then.
        const Skyhaul::GameContext::TouchActionIds& touch = m_GameContext->GetTouchActionIds();
        m_Ids = {touch.held, touch.pressed, touch.released};
        // Far more than the script's default price of 10, so no purchase here fails for lack of
        // coins, and an unchanged 1000 proves that nothing was sold.
        Data().SetCoins(1000, true);
    }

    void TearDown() override
    {
        // Released while the game context it was used with still exists.
        m_OfferScripts.reset();
        // SetUp may have stopped early, so the context and the gameplay manager are tested before
        // use.
        if (m_GameContext) {
            HideUnits();
            // The units go before the managers they were given. m_Units lists what Make() created
            // and nothing else.
            for (const std::string& unit : m_Units)
                m_GameContext->GetUIManager()->DestroyUnit(unit.c_str());
        }
        // The gameplay manager holds a plain pointer, which would dangle once m_Apparatus is reset
        // below.
        if (m_Gameplay)
            m_Gameplay->SetApparatusManager(nullptr);
        m_Apparatus.reset();
        m_Script.reset();
        GameplayManagerTest::TearDown();
        AutoCookerManager::ClearAutoCookerOffers();
        AutoCookerManager::ClearAutoCookerStates();
    }

    // The unit "ApparatusUpgrade" over the fixture layout, through the game's factory row.
    ApparatusUpgradeDialog& Make(const char* unit = ApparatusUpgradeDialog::kUnitName,
                                 const char* layout = kLayout)
    {
        // A unit is created once and then found again by name, so the layout argument counts on
        // the first call alone. The picture test relies on this: it calls Make() with the game's
        // layout, and the Make() inside Open() then returns that same unit instead of building one
        // over kLayout.
        if (!Dialogs().FindUnit(unit)) {
            m_GameContext->GetUIManager()->CreateUnit(unit, layout, "ApparatusUpgradeDialog", m_Resources,
                                                      &m_Ids);
            m_Units.push_back(unit);
        }
        auto* dialog = dynamic_cast<ApparatusUpgradeDialog*>(Dialogs().FindUnit(unit));
        EXPECT_NE(dialog, nullptr) << unit;
        if (dialog)
            dialog->SetUpgradeManager(m_Upgrades);
        return *dialog;
    }
    ApparatusUpgradeDialog& Open(const std::string& item)
    {
        ApparatusUpgradeDialog& dialog = Make();
        // The item travels with the show action, so one unit serves Coffee, Oven and AutoCoffee in
        // turn. Opening by name also works for a locked item, whose level is -1.
        Orvane::UI::ActionParameters show("", ApparatusUpgradeDialog::kUnitName, false, false, false, nullptr,
                                          item.c_str(), 0);
        Dialogs().ShowUnit(&show);
        DialogFrames();
        EXPECT_TRUE(dialog.IsActive()) << item;
        return dialog;
    }
    // Frames until the dialog has closed and, when it asked for it, come back for another item.
    void Settle(const ApparatusUpgradeDialog& dialog)
    {
        // Taken before any frame runs, because the loop recognises the reopened dialog by a name
        // that differs from this one.
        const std::string item = dialog.GetItemName();
        // Stops early when the dialog is active with another item; a dialog that merely closes
        // uses up the 30 rounds. Settle() reports nothing itself, so callers assert IsActive() and
        // the item name afterwards.
        for (int frame = 0; frame < 30 && !(dialog.IsActive() && dialog.GetItemName() != item); ++frame)
            DialogFrames(1, 0.1f);
    }

    // The open auto-cooker offer for that upgrade of the location, from that minimum level.
    void OfferAutoCooker(int32_t offerId, int32_t minLevel, int32_t cookerId = kCookerId)
    {
        // Made on the first offer and kept for later ones in the same test; tests without offers
        // never create it.
        if (!m_OfferScripts)
            m_OfferScripts =
                std::make_unique<TestSupport::OfferScriptsRig>(Skyhaul::OfferManager::GetInstance());
        // The location and upgrade id together pick the auto-cooker. That upgrade needs a level 0
        // price in m_Config, or the offer is not valid.
        const nlohmann::json data = {{"typeName", "offer_autocooker"},
                                     {"loc", kLocation},
                                     {"upgr_id", cookerId},
                                     {"minLevel", minLevel}};
        TestSupport::OfferScriptsRig::Run(*m_GameContext->GetServerManager(),
                                          *Skyhaul::OfferManager::GetInstance(),
                                          TestSupport::OfferScriptsRig::Offer(offerId, data));
        // The lookup yields an optional, so a rejected offer compares unequal and fails here. A
        // fatal failure leaves this helper alone, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(AutoCookerManager::GetAutoCookerOfferId(kLocation, cookerId), offerId);
    }

    static std::string TakeDialogCalls()
    {
        // Words within a call are joined by spaces and calls by commas, as in "Unlock AutoCoffee
        // 41,SetAutoCookerEnabled AutoCoffee true false".
        const std::string calls = Eval("table.concat(dialogCalls, ',')");
        // Emptied after reading, so the next result holds new calls only. Tests also call this and
        // drop the result, to discard what opening the dialog recorded.
        Run("dialogCalls = {}");
        return calls;
    }
    // The shown parts of the panel and "Tick", in layout order: the controls by their own visibility,
    // the switch's frame and the tick by their objects'.
    static std::string Panel(const ApparatusUpgradeDialog& dialog)
    {
        std::string shown;
        // The fixed order of this list makes the result comparable as one string, whatever order
        // the parts were shown in.
        for (const char* id : {"AutoCookerDialogShow", "AutoCookerDialogHide", "AutoCookerOnOffButton",
                               "AutoCookerOn", "AutoCookerOff", "Tick"}) {
            const Orvane::UI::Control* control = dialog.GetControl(id);
            const Orvane::Layout::IObject* object = Skyhaul::FindLayoutChildById(dialog.GetLayout(), id);
            // A control has to be both visible and enabled to count; its object is not consulted
            // then. An id without a control falls back to the layout object, and one with neither
            // counts as not shown.
            if (control ? control->IsVisible() && control->IsEnabled() : object && object->IsVisible())
                shown += (shown.empty() ? "" : " ") + std::string(id);
        }
        return shown;
    }
    static Skyhaul::SmartButton* Button(const ApparatusUpgradeDialog& dialog, const char* id)
    {
        // Null when the id has no control or the control is of another class.
        return dynamic_cast<Skyhaul::SmartButton*>(dialog.GetControl(id));
    }

    Orvane::UI::InputIds m_Ids;
    std::unique_ptr<Orvane::CScript> m_Script;
    // Declared after m_Script, so it is also destroyed before it when members are torn down in
    // reverse order.
    std::unique_ptr<Skyhaul::ApparatusManager> m_Apparatus;
    std::unique_ptr<TestSupport::OfferScriptsRig> m_OfferScripts;
    // Not owned, like m_Cookers: both managers are looked up through Skyhaul::Manager and are
    // never deleted here.
    Skyhaul::UpgradeManager* m_Upgrades = nullptr;
    AutoCookerManager* m_Cookers = nullptr;
    std::vector<std::string> m_Units;
};

TEST_F(ApparatusDialogTest, TheDialogShowsTheApparatusThroughItsScriptsAndPictures)
{
    // Level 0 means bought but not yet upgraded. A name missing from the table gives -1, which is
    // locked.
    Run("UpgradeHelper.levels.Coffee = 0");
    ApparatusUpgradeDialog& dialog = Open("Coffee");
    ASSERT_TRUE(dialog.IsLayoutAccepted());
    EXPECT_EQ(dialog.GetLevel(), 0);
    std::string rows;
    // Walks the rows by index, so the string also checks their order. The list puts Speed at 0 and
    // Capacity at 1, while the table from GetUpgradeTable has no order of its own.
    for (unsigned r = 0; r < Skyhaul::UpgradeDialog::kInfoRowCount; ++r)
        if (const Skyhaul::UpgradeInfo* row = dialog.GetInfoRow(r); row && row->IsVisible())
            rows += (rows.empty() ? "" : " ") + row->GetStatName();
    EXPECT_EQ(rows, "Speed Capacity") << "in the order of the parameter list";
    std::string pictures;
    const Orvane::Layout::CLayout2D* display = dialog.GetDisplayLayout();
    for (size_t i = 0; display && i < display->GetObjectCount(); ++i)
        if (const Orvane::Layout::IObject* picture = display->GetObject(static_cast<int>(i));
            picture->IsVisible())
            pictures += (pictures.empty() ? "" : " ") + std::string(picture->GetName());
    EXPECT_EQ(pictures, "Coffee1 CoffeeAll") << "those of the next level";
}

TEST_F(ApparatusDialogTest, AValidOfferLeadsToTheLockedAutoCookerBoughtWithItByAHeldPress)
{
    // Minimum level 0 makes the offer valid although nothing has been played.
    ASSERT_NO_FATAL_FAILURE(OfferAutoCooker(41, 0));
    Run("UpgradeHelper.levels.Coffee = 1");
    ApparatusUpgradeDialog& dialog = Open("Coffee");
    EXPECT_EQ(Panel(dialog), "AutoCookerDialogShow");
    // Coffee is upgraded by a plain press; the hold is asked for when a locked auto-cooker is
    // bought, as checked below.
    EXPECT_FALSE(Button(dialog, "UpgradeButton")->IsHoldButton());

    // The change of item has two steps: the action hides the dialog at once, and later frames
    // bring it back with the linked name, here AutoCoffee from the script's links table.
    Button(dialog, "AutoCookerDialogShow")->ExecuteAction();
    EXPECT_FALSE(dialog.IsActive()) << "hidden at once";
    Settle(dialog);
    ASSERT_TRUE(dialog.IsActive());
    EXPECT_EQ(dialog.GetItemName(), "AutoCoffee");
    EXPECT_EQ(dialog.GetAutoCookerOfferId(), 41);
    EXPECT_EQ(Panel(dialog), "AutoCookerDialogHide") << "a locked auto-cooker has no switch";
    EXPECT_TRUE(Button(dialog, "UpgradeButton")->IsHoldButton());

    TakeDialogCalls();
    Button(dialog, "UpgradeButton")->ExecuteAction();
    // The 41 shows that the purchase went through the offer. The new auto-cooker is then switched
    // on, with "restoring" false because this is a fresh switch and not a recorded state being
    // applied.
    EXPECT_EQ(TakeDialogCalls(), "Unlock AutoCoffee 41,SetAutoCookerEnabled AutoCoffee true false");
    // Unlock set AutoCoffee's level to 0, so it now counts as owned and gets its switch without
    // being reopened.
    EXPECT_EQ(Panel(dialog), "AutoCookerDialogHide AutoCookerOnOffButton AutoCookerOn")
        << "bought, it shows its switch, which the purchase turned on";

    Button(dialog, "AutoCookerDialogHide")->ExecuteAction();
    Settle(dialog);
    ASSERT_TRUE(dialog.IsActive());
    EXPECT_EQ(dialog.GetItemName(), "Coffee");
    EXPECT_EQ(dialog.GetAutoCookerOfferId(), 0);
    EXPECT_FALSE(Button(dialog, "UpgradeButton")->IsHoldButton());
    EXPECT_EQ(Panel(dialog), "AutoCookerDialogShow") << "an owned auto-cooker is reached without an offer";
}

TEST_F(ApparatusDialogTest, TheWayToTheAutoCookerShowsOnlyForAValidOffer)
{
    // A minLevel of -1 means that no offer is made, and played 0 that no score is set. The order
    // of the cases matters: best scores stay from one case to the next, so level 4 has to come
    // before level 5.
    const struct
    {
        const char* name;
        int32_t minLevel;
        int32_t played;
        const char* panel;
    } cases[] = {
        {"no offer", -1, 0, ""},
        {"minimum level not reached", 5, 4, ""},
        {"minimum level reached", 5, 5, "AutoCookerDialogShow"},
    };
    // Raised for each offer, giving 51 and 52, so a later case cannot match an offer left by an
    // earlier one.
    int32_t offerId = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutoCookerManager::ClearAutoCookerOffers();
        if (c.minLevel >= 0)
            ASSERT_NO_FATAL_FAILURE(OfferAutoCooker(++offerId, c.minLevel));
        if (c.played > 0)
            Data().SetBestScore(kLocation, c.played, 1);
        ApparatusUpgradeDialog& dialog = Open("Coffee");
        EXPECT_EQ(Panel(dialog), c.panel);
        // The unit itself stays; hiding it lets the next Open() show it afresh and read the offers
        // again.
        HideUnits();
    }
}

TEST_F(ApparatusDialogTest, AnOwnedAutoCookerShowsItsRecordedStateAndTheSwitchSwapsIt)
{
    // Level 0 of a maximum of 0 is fully upgraded: the price of level 1 comes back as -1. For a
    // regular apparatus that would show the tick.
    Run("UpgradeHelper.levels.AutoCoffee = 0; UpgradeHelper.max.AutoCoffee = 0");
    // Recorded before opening, because the dialog takes the switch's position from this state.
    AutoCookerManager::SetAutoCookerState(kLocation, kCookerId, 1);
    ApparatusUpgradeDialog& dialog = Open("AutoCoffee");
    EXPECT_EQ(Panel(dialog), "AutoCookerDialogHide AutoCookerOnOffButton AutoCookerOn")
        << "fully upgraded, yet no tick";

    TakeDialogCalls();
    // The control is named after the state it shows and runs the opposite action, so pressing
    // AutoCookerOn switches off. The change must reach the script, the recorded state and the
    // panel alike.
    Button(dialog, "AutoCookerOn")->ExecuteAction();
    EXPECT_EQ(TakeDialogCalls(), "SetAutoCookerEnabled AutoCoffee false false");
    EXPECT_FALSE(AutoCookerManager::IsAutoCookerSwitchedOn(kLocation, kCookerId));
    EXPECT_EQ(Panel(dialog), "AutoCookerDialogHide AutoCookerOnOffButton AutoCookerOff");

    Button(dialog, "AutoCookerOff")->ExecuteAction();
    EXPECT_EQ(TakeDialogCalls(), "SetAutoCookerEnabled AutoCoffee true false");
    EXPECT_EQ(Panel(dialog), "AutoCookerDialogHide AutoCookerOnOffButton AutoCookerOn");
    EXPECT_TRUE(dialog.IsActive());
}

TEST_F(ApparatusDialogTest, TheOfferGoneWhileTheLockedAutoCookerIsShownLeadsBackToItsApparatus)
{
    // Without this offer a locked auto-cooker would have nothing to be bought with; here the
    // dialog opens on it directly and not by way of Coffee.
    ASSERT_NO_FATAL_FAILURE(OfferAutoCooker(41, 0));
    ApparatusUpgradeDialog& dialog = Open("AutoCoffee");
    ASSERT_EQ(dialog.GetAutoCookerOfferId(), 41);

    // The event reaches both listeners: the auto-cooker manager forgets the offer, and the dialog
    // leaves the item that can no longer be bought.
    Skyhaul::EventHelper::SendEvent("OFFER_REMOVED", "ID", 41);
    ASSERT_FALSE(AutoCookerManager::GetAutoCookerOfferId(kLocation, kCookerId).has_value());
    EXPECT_FALSE(dialog.IsActive()) << "hidden at once";
    Settle(dialog);
    ASSERT_TRUE(dialog.IsActive());
    EXPECT_EQ(dialog.GetItemName(), "Coffee");
    // Empty because Coffee was never given a level, so it is locked and has no tick, and its
    // auto-cooker is neither owned nor on offer.
    EXPECT_EQ(Panel(dialog), "");
}

TEST_F(ApparatusDialogTest, AnApparatusWithoutAnAutoCookerShowsOnlyTheBase)
{
    // An offer and a switched-on state exist for upgrade 7, to show that neither leaks into Oven,
    // which has no entry in the script's links.
    ASSERT_NO_FATAL_FAILURE(OfferAutoCooker(41, 0));
    AutoCookerManager::SetAutoCookerState(kLocation, kCookerId, 1);
    // 3 is the default maximum, so Oven is fully upgraded and shows the tick.
    Run("UpgradeHelper.levels.Oven = 3");
    ApparatusUpgradeDialog& dialog = Open("Oven");
    EXPECT_EQ(Panel(dialog), "Tick");
    EXPECT_FALSE(Button(dialog, "UpgradeButton")->IsHoldButton());
    Skyhaul::EventHelper::SendEvent(ApparatusUpgradeDialog::kOfferRemovedEvent);
    EXPECT_TRUE(dialog.IsActive()) << "no auto-cooker to leave";
    EXPECT_EQ(Panel(dialog), "Tick");
}

TEST_F(ApparatusDialogTest, ALayoutWithoutTheApparatusFrameIsRefusedWithOneLine)
{
    // Capturing starts before the unit is made, since the refusal is logged while Make() runs. The
    // whole text is compared, so a second line would fail the test too.
    TestSupport::LogCapture log;
    ApparatusUpgradeDialog& dialog = Make("ApparatusUpgradeFrameless", kFramelessLayout);
    EXPECT_FALSE(dialog.IsLayoutAccepted());
    EXPECT_EQ(
        log.Text(),
        "ApparatusUpgradeDialog ApparatusUpgradeFrameless: refused: the layout has no \"ApparatusFrame\"\n");
}

class ApparatusDialogWithoutPictures : public ApparatusDialogTest
{
protected:
    // Leaves out the declaration of kScene, while the fixture layouts stay available.
    ApparatusDialogWithoutPictures() : ApparatusDialogTest(false) {}
};

TEST_F(ApparatusDialogWithoutPictures, ALocationWithoutItsPictureSceneIsRefusedWithOneLineAndSellsNothing)
{
    Run("UpgradeHelper.levels.Coffee = 1");
    TestSupport::LogCapture log;
    ApparatusUpgradeDialog& dialog = Make();
    EXPECT_FALSE(dialog.IsLayoutAccepted());
    EXPECT_EQ(log.Text(), "ApparatusUpgradeDialog ApparatusUpgrade: refused: location 7 has no picture scene "
                          "Scene:Environments.Location_07.ApparatusUpgrades\n");
    // A refused dialog can still be shown, and Open() expects it to be active. The log was
    // compared before this, so lines written from here on do not matter.
    Open("Coffee");
    Button(dialog, "UpgradeButton")->ExecuteAction();
    // Had the press sold anything, Coffee would be at level 2 and coins would be missing.
    EXPECT_EQ(Eval("UpgradeHelper.levels.Coffee"), "1");
    EXPECT_EQ(Data().GetCoins(), 1000);
}

// Location 1's oven in the game's dialog layout and location 1's scripts: the common apparatus
// manager, the flight script's apparatus and stat order, the upgrade scripts and prices, the pictures
// and the phrases, drawn on a small headless screen; then, through the panel, the oven's auto-cooker on
// its offer.
class ApparatusDialogPicture : protected UpgradeDialogFixture::PictureScreen, public ApparatusDialogTest
{
protected:
    static constexpr const char* kGameLayout = "Layout2D:GUI.Units.ApparatusUpgradeUnderTest";
    // The upgrade id that belongs to AutoOven in the scripts loaded below; the price in SetUp and
    // the offer in the test both use it.
    static constexpr int32_t kAutoOven = 8;

    // The base must not declare kScene, because SetUp binds that name to location 1's pictures.
    ApparatusDialogPicture() : ApparatusDialogTest(false) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_Screen->IsValid());
        // Set before the base's SetUp for the same reason as the price of upgrade 7: without it
        // the offer for AutoOven would not be valid.
        m_Config["locations"]["7"]["upgrades"][std::to_string(kAutoOven)]["0"]["coins"] = 500;
        ApparatusDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
        // The script objects are dropped right after the check; the globals they defined stay in
        // the Lua state and replace the fixture's UpgradeHelper.
        for (const char* path : {"Scripts/CommonScripts/UpgradeHelper.lua",
                                 "Environments/Location_01/Config/LocationUpgrades.lua"})
            ASSERT_NE(std::unique_ptr<Orvane::CScript>(scripts->RunScriptFile(path)), nullptr) << path;
        // Bound a second time, as the first binding in the base's SetUp was to the fixture's
        // scripts.
        m_Upgrades->BindFlightScripts();

        // Detached first, so the gameplay manager holds no pointer to the old apparatus manager
        // when that is destroyed below.
        m_Gameplay->SetApparatusManager(nullptr);
        m_Script.reset(scripts->RunScriptFile("Scripts/CommonScripts/ApparatusManager.lua"));
        ASSERT_NE(m_Script, nullptr);
        // Has to come after the script that defines ApparatusManager, whose DefineApparatus it
        // calls, and before Setup() reads the result.
        ASSERT_NO_FATAL_FAILURE(DefineSampleApparatus());
        m_Apparatus = std::make_unique<Skyhaul::ApparatusManager>();
        m_Apparatus->Setup(nullptr, nullptr, nullptr, nullptr, m_Script.get(), "ApparatusManager");
        m_Gameplay->SetApparatusManager(m_Apparatus.get());

        // The game's layout is read from the mounted volumes and written to the test's directory
        // under another name, so the resource entry below picks the copy with the swapped row
        // class.
        m_Dir.WriteFile("GUI/Units/ApparatusUpgradeUnderTest.2dl",
                        UpgradeDialogFixture::WithRowFactory(
                            UpgradeDialogFixture::ReadGameFile("GUI/Units/ApparatusUpgrade.2dl")));
        // The rig stays in location 7, so the scene and the dictionary keep their Location_07
        // names while their directories point at location 1's files.
        m_Dir.WriteFile("Config/ApparatusDialogPicture.res",
                        std::string("<Resources><Directory Path=\"GUI\\Units\\\" ExplicitDir=\"True\">"
                                    "<Layout2D Name=\"") +
                            kGameLayout +
                            "\" FileName=\"ApparatusUpgradeUnderTest\"/></Directory>"
                            "<Directory Path=\"Environments\\Location_01\\\" ExplicitDir=\"True\">"
                            "<Layout2D Name=\"" +
                            kScene +
                            "\" FileName=\"ApparatusUpgrades\"/></Directory>"
                            "<Directory Path=\"Environments\\Location_01\\Config\\\" ExplicitDir=\"True\">"
                            "<Dictionary Name=\"Dictionary:Environments.Location_07.Config.Dictionary\" "
                            "FileName=\"Dictionary\"/></Directory></Resources>");
        // Loaded as a group of its own, since the base's SetUp has already dealt with
        // m_ExtraResources.
        LoadGroups({{"Config/ApparatusDialogPicture.res", "ApparatusDialogPicture"}});
    }

    // The flight script run in a table of its own, for its apparatus and stat order alone.
    static void DefineSampleApparatus()
    {
        const std::string flight =
            UpgradeDialogFixture::ReadGameFile("Environments/Location_01/Config/Flight.lua");
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        // On success the compiled chunk is left on top of the stack; on failure it is the error
        // message, which the assertion prints.
        ASSERT_EQ(luaL_loadbuffer(l, flight.data(), flight.size(), "Flight.lua"), LUA_OK)
            << lua_tostring(l, -1);
        // Reads of unknown names fall through to the real globals, while the script's assignments
        // land in this table. Its own "system" table keeps writes to that one away from the global
        // of the same name.
        Run("sampleFlight = setmetatable({ system = {} }, { __index = _G })");
        lua_getglobal(l, "sampleFlight");
        // A loaded chunk's first upvalue is its environment. The call pops the table and leaves
        // the chunk on top, ready for lua_pcall; a null result would mean there was no such
        // upvalue.
        ASSERT_NE(lua_setupvalue(l, -2, 1), nullptr) << "the chunk's environment";
        ASSERT_EQ(lua_pcall(l, 0, 0, 0), LUA_OK) << lua_tostring(l, -1);
        // Copies out the apparatus and the stat order, then drops the table so that nothing else
        // from the flight script remains as a global.
        Run("ApparatusManager:DefineApparatus(sampleFlight.Flight.Apparatus)\n"
            "ApparatusUpgradesParameterList = sampleFlight.ApparatusUpgradesParameterList\n"
            "sampleFlight = nil");
    }
};

TEST_F(ApparatusDialogPicture, TheOvenAndItsAutoCookerOnItsOfferDrawLikeTheirGoldenImages)
{
    constexpr const char* kOven = SKYHAUL_TEST_DATA "ui/apparatus_dialog.png";
    constexpr const char* kAutoCooker = SKYHAUL_TEST_DATA "ui/apparatus_dialog_autocooker.png";
    // Buys level 0, so the dialog opens on an owned oven and the first image shows its next
    // upgrade.
    ASSERT_EQ(m_Upgrades->UpgradeApparatus("Oven", 0), Skyhaul::UpgradeManager::kUpgraded);
    ASSERT_NO_FATAL_FAILURE(OfferAutoCooker(41, 0, kAutoOven));
    // Must come before Open(), which would otherwise create the unit over the fixture layout.
    Make(ApparatusUpgradeDialog::kUnitName, kGameLayout);
    ApparatusUpgradeDialog& dialog = Open("Oven");
    ASSERT_TRUE(dialog.IsLayoutAccepted());
    EXPECT_EQ(Panel(dialog), "AutoCookerDialogShow");
    // 60 frames of 0.02 come to 1.2 seconds without input, which gives buttons and animations time
    // to settle before the comparison.
    DrawAfterFrames(dialog, 60, kOven);

    Button(dialog, "AutoCookerDialogShow")->ExecuteAction();
    Settle(dialog);
    ASSERT_TRUE(dialog.IsActive());
    ASSERT_EQ(dialog.GetItemName(), "AutoOven");
    EXPECT_EQ(dialog.GetAutoCookerOfferId(), 41);
    EXPECT_EQ(Panel(dialog), "AutoCookerDialogHide");
    DrawAfterFrames(dialog, 60, kAutoCooker);
    // When the images are being rewritten the comparison proves nothing, so the test reports
    // itself as skipped and not as passed.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kOven << " and " << kAutoCooker;
}
}
}
