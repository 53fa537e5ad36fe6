// The galley overlay in the gameplay manager's rig (location 7), made by the game's factory row over a
// fixture layout of apparatus selectors on the game's selector skin with the two recommendation badges,
// driven by fixture scripts whose answers the tests set: the upgrades they open, unlock levels, looks,
// badges and auto-cooker marks, the cart fade, the count of new upgrades, the refused layout and the
// upgrade reminder of location 1. Then location 1's sample overlay drawn for a golden image.
#include "Src/UI/Units/sh_KitchenUpgradeDialog.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/GameplayManagerRig.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Notifications/sh_LocalNotificationManager.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferData.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_UpgradeSelectorApparatus.h"
#include "Src/UI/Units/UpgradeDialogFixture.h"
#include "Src/UI/Units/UpgradeDialogPictureRig.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Upgrades/sh_ApparatusManager.h"
#include "Src/Upgrades/sh_AutoCookerManager.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "Src/sh_ServerManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KitchenUpgradeDialogTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using Skyhaul::AutoCookerManager;
using Skyhaul::KitchenUpgradeDialog;
using Skyhaul::StandInLog;
using Skyhaul::UpgradeSelector;
using Skyhaul::UpgradeSelectorApparatus;
using UpgradeDialogFixture::Object;
using UpgradeDialogFixture::Property;

// The number also stands as text in the config key that SetUp prices and in the expected
// notification body, so a change here has to reach both.
constexpr int32_t kLocation = 7;
// Must equal ids.AutoCoffee in the apparatus script and the upgrade key priced in SetUp. The offer
// names this id, and the script's link from Coffee to AutoCoffee leads back to it. That the
// location has the same number means nothing.
constexpr int32_t kCookerId = 7;
constexpr const char* kLayout = "Layout2D:GUI.Units.KitchenUpgradeFixture";
constexpr const char* kSkin = "Layout2D:GUI.Skins.KitchenSelectorFixture";
constexpr const char* kUnit = "KitchenUpgrade";

// Each answer comes from a field the tests set; the looks' questions are recorded in "kitchenCalls".
constexpr const char* kScripts = R"(
kitchenCalls = {}
UpgradeHelper = { full = {}, afford = {}, recommended = {},
                  inUpgrades = { Coffee = true, Toaster = true, Grill = true, Kettle = true } }
function UpgradeHelper:IsInUpgrades(name) return self.inUpgrades[name] == true end
function UpgradeHelper:CheckIfFullyUpgraded(name)
    kitchenCalls[#kitchenCalls + 1] = name
    return self.full[name] == true
end
function UpgradeHelper:EnoughResourcesToUpgrade(name, coins, gems) return self.afford[name] == true end
function UpgradeHelper:RefreshRecommendedUpgradeList() end
function UpgradeHelper:ChechApparatusRecommendation(name) return self.recommended[name] == true end
SouvenirManager = { refill = {} }
function SouvenirManager:EnoughResourcesToRefill(name, coins, gems) return self.refill[name] == true end
ItemManager = { souvenirs = { Tea = true } }
function ItemManager:IsSouvenir(name) return self.souvenirs[name] == true end
ApparatusParameters = { UnlockOnLevel = { [5] = { 'Toaster' } } }
)";

// Written as a file, for the apparatus manager takes a script.
constexpr const char* kApparatusScript = R"(
ApparatusManager = { ids = { AutoCoffee = 7 }, links = { Coffee = 'AutoCoffee' },
                     spawners = { Coffee = 'CoffeeSpawner' }, disabled = {} }
function ApparatusManager:GetShowUpgradeName(name) return '' end
function ApparatusManager:GetSpawnerName(name) return self.spawners[name] end
function ApparatusManager:IsAutoCooker(name) return name:sub(1, 4) == 'Auto' end
function ApparatusManager:GetApparatusUpgradeID(name) return self.ids[name] or 0 end
function ApparatusManager:GetLinkedAutoCooker(name) return self.links[name] or '' end
function ApparatusManager:GetLinkedRegularApparatus(name) return '' end
function ApparatusManager:IsApparatusDisabled(name) return self.disabled[name] == true end
)";

// The game's selector skin with the two recommendation badges.
std::string SelectorSkin()
{
    // The badges go in front of the last closing Objects tag, which ends the outermost list, so
    // tags of nested lists earlier in the file do not matter. Without such a tag the case fails
    // and the skin comes back unchanged.
    std::string skin = UpgradeDialogFixture::ReadGameFile("GUI/Skins/UpgradeSelector.2dl");
    const size_t end = skin.rfind("</Objects>");
    EXPECT_NE(end, std::string::npos) << "the game's selector skin";
    if (end != std::string::npos)
        skin.insert(end, Object("Dummy", Skyhaul::UpgradeSelector::kRecommendedBadgeId,
                                Property("Size", "Vector2", "0.1;0.1")) +
                             Object("Dummy", Skyhaul::UpgradeSelector::kRecommendedBadgeNotEnoughId,
                                    Property("Size", "Vector2", "0.1;0.1")));
    return skin;
}

// Selector("Coffee", "0;0.5") yields an object named UpgradeSelector_Coffee with the action Show
// and the argument Coffee. SelectorOf finds controls by that same prefix, so the two have to
// change together.
std::string Selector(const std::string& item, const char* offset, const std::string& more = "",
                     const char* control = "UpgradeSelectorApparatus")
{
    return Object("Layout2D", "UpgradeSelector_" + item,
                  Property("Asset", "Asset", kSkin) + Property("Offset", "Vector2", offset) +
                      Property("UI_Control", "string", control) + Property("UI_Action", "string", "Show") +
                      Property("UI_Action_Arguments", "string", item) + more);
}

// The selectors of the cases, a selector of the plain class, a guide left out of the game and the
// back button's background.
std::string FixtureLayout()
{
    // The layout declares the skin as its own resource, and each selector names it as its asset.
    // Oven alone carries a Spawner property, which is why its upgrade target differs from its item
    // name.
    return std::string("<Layout><Version>1.8</Version><Resources>"
                       "<Directory Path=\"GUI\\Skins\\\" ExplicitDir=\"True\"><Layout2D Name=\"") +
           kSkin + "\" FileName=\"KitchenSelectorFixture\"/></Directory></Resources><Objects>" +
           Object("Dummy", "Guide", Property("Exclude", "bool", "True")) +
           Object("Dummy", KitchenUpgradeDialog::kBackButtonBackground,
                  Property("Size", "Vector2", "0.2;0.2")) +
           Selector("JuiceSpawner", "-1;0.5") +
           Selector("Oven", "-0.5;0.5", Property("Spawner", "string", "BunSpawner")) +
           Selector("Coffee", "0;0.5") + Selector("TeaSpawner", "0.5;0.5") + Selector("Toaster", "1;0.5") +
           Selector("Grill", "-1;-0.5") + Selector("Kettle", "-0.5;-0.5") +
           Selector("Plain", "0;-0.5", "", "UpgradeSelector") + "</Objects></Layout>";
}

// The fixture owns the script and the apparatus manager, while the gameplay manager holds a plain
// pointer to the latter. The order in TearDown follows from that: units go first, then the
// pointer, then the manager, then its script.
class KitchenDialogTest : public GameplayManagerTest
{
protected:
    // SetUp runs this file by the same path, so both spellings must agree.
    void WriteFiles() override { m_Dir.WriteFile("Scripts/KitchenDialogFixture.lua", kApparatusScript); }

    void SetUp() override
    {
        // Offers and states are cleared through static functions, so they are not tied to a
        // fixture object. Clearing them here and again after the base TearDown keeps the offer of
        // one case out of the next.
        AutoCookerManager::ClearAutoCookerOffers();
        AutoCookerManager::ClearAutoCookerStates();
        // Level 0 of upgrade 7 is priced, which an offer needs to be valid.
        m_Config["locations"]["7"]["upgrades"]["7"]["0"]["coins"] = 100;
        // An ASSERT that fails inside the base SetUp returns from that function only, so the check
        // after this call is what stops the rest from running on a half-built rig.
        GameplayManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        // The skin copies the game's, which the volumes give only now.
        m_Dir.WriteFile("GUI/Skins/KitchenSelectorFixture.2dl", SelectorSkin());
        // Skin, layout and resource list must be on disk before LoadGroups, for the list names the
        // layout and the layout names the skin.
        m_Dir.WriteFile("GUI/Units/KitchenUpgradeFixture.2dl", FixtureLayout());
        m_Dir.WriteFile("Config/KitchenDialogFixture.res",
                        std::string("<Resources><Directory Path=\"GUI\\Units\\\" ExplicitDir=\"True\">"
                                    "<Layout2D Name=\"") +
                            kLayout + "\" FileName=\"KitchenUpgradeFixture\"/></Directory></Resources>");
        LoadGroups({{"Config/KitchenDialogFixture.res", "KitchenDialogFixture"}});
        // The global tables have to exist before BindFlightScripts below. Cases change single
        // answers in them later, mostly before they build or open the dialog.
        Run(kScripts);
        // The fixture takes ownership of the returned script and has to keep it alive as long as
        // the apparatus manager, which gets it as a plain pointer.
        m_Script.reset(m_GameContext->GetScriptManager()->RunScriptFile("Scripts/KitchenDialogFixture.lua"));
        ASSERT_NE(m_Script, nullptr);
        m_Apparatus = std::make_unique<Skyhaul::ApparatusManager>();
        // The last argument is the name of the global table that the script file defines; renaming
        // one without the other would leave the manager without its answers.
        m_Apparatus->Setup(nullptr, nullptr, nullptr, nullptr, m_Script.get(), "ApparatusManager");
        m_Gameplay->SetApparatusManager(m_Apparatus.get());
        m_Cookers = Skyhaul::Manager::Find<AutoCookerManager>();
        ASSERT_NE(m_Cookers, nullptr);
        m_Cookers->Init();
        m_Upgrades = Skyhaul::Manager::Get<Skyhaul::UpgradeManager>();
        ASSERT_NE(m_Upgrades, nullptr);
        m_Upgrades->BindFlightScripts();
        const Skyhaul::GameContext::TouchActionIds& touch = m_GameContext->GetTouchActionIds();
        // The order is held, pressed, released. CreateUnit is given the address of this member, so
        // it is a field of the fixture and not a local of SetUp.
        m_Ids = {touch.held, touch.pressed, touch.released};
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp stopped at a fatal failure, hence the checks
        // for a null context and gameplay manager further down.
        m_OfferScripts.reset();
        if (m_GameContext) {
            // Units are hidden and destroyed while the apparatus manager and its script still
            // live, since a dialog may ask them until it is gone.
            HideUnits();
            for (const std::string& unit : m_Units)
                m_GameContext->GetUIManager()->DestroyUnit(unit.c_str());
        }
        // The gameplay manager must let go of the pointer before the object behind it is deleted
        // two lines below.
        if (m_Gameplay)
            m_Gameplay->SetApparatusManager(nullptr);
        m_Apparatus.reset();
        m_Script.reset();
        GameplayManagerTest::TearDown();
        AutoCookerManager::ClearAutoCookerOffers();
        AutoCookerManager::ClearAutoCookerStates();
    }

    // The unit over the layout through the game's factory row, with the upgrade manager.
    KitchenUpgradeDialog& Make(const char* unit = kUnit, const char* layout = kLayout)
    {
        // A unit that exists is returned as it is, and then the layout argument has no effect. A
        // case that needs selectors built under changed script answers therefore passes a unit
        // name of its own.
        if (!Dialogs().FindUnit(unit)) {
            m_GameContext->GetUIManager()->CreateUnit(unit, layout, "KitchenUpgradeDialog", m_Resources,
                                                      &m_Ids);
            // Only units created here are noted, so TearDown destroys each name once even when a
            // case calls Make or Open repeatedly.
            m_Units.push_back(unit);
        }
        auto* dialog = dynamic_cast<KitchenUpgradeDialog*>(Dialogs().FindUnit(unit));
        EXPECT_NE(dialog, nullptr) << unit;
        // Set on each call, also for a unit that existed before, so a dialog whose manager a case
        // had taken away gets it back with the next Make or Open.
        if (dialog)
            dialog->SetUpgradeManager(m_Upgrades);
        return *dialog;
    }
    // Make builds or finds the unit, then the dialog manager shows it and frames pass until it is
    // active. A loop that opens the same unit again hides it first with HideUnits.
    KitchenUpgradeDialog& Open(const char* unit = kUnit, const char* layout = kLayout)
    {
        KitchenUpgradeDialog& dialog = Make(unit, layout);
        Orvane::UI::ActionParameters show("", unit, false, false, false, nullptr, "", 0);
        Dialogs().ShowUnit(&show);
        DialogFrames();
        EXPECT_TRUE(dialog.IsActive()) << unit;
        return dialog;
    }

    // The lookup goes by the object's name in the layout and not by the upgrade it opens: the
    // selector whose target is BunSpawner is asked for as "Oven".
    static UpgradeSelectorApparatus& SelectorOf(const KitchenUpgradeDialog& dialog, const std::string& item)
    {
        auto* selector =
            dynamic_cast<UpgradeSelectorApparatus*>(dialog.GetControl(("UpgradeSelector_" + item).c_str()));
        EXPECT_NE(selector, nullptr) << item;
        return *selector;
    }
    // The idle state of the selector's look.
    static int Look(const KitchenUpgradeDialog& dialog, const std::string& item)
    {
        // The answer is the state whose look stands in for idle, for example StateIdleNotEnough
        // for an upgrade that cannot be paid. It is not the state the control is in at the moment.
        return SelectorOf(dialog, item).GetLookState(UpgradeSelector::StateIdle);
    }
    // The selector's recommendation badges that show, by id.
    static std::string Badges(const KitchenUpgradeDialog& dialog, const std::string& item)
    {
        // The cast is unchecked and relies on Selector placing these controls on Layout2D objects,
        // which have a layout of their own to search for the badges.
        const auto* host =
            static_cast<const Orvane::Layout::CSceneObject*>(SelectorOf(dialog, item).GetHostObject());
        std::string shown;
        // The ids are joined with a space in this fixed order, so comparing the result with one id
        // also proves that the other badge is hidden. An empty string means that neither shows.
        for (const char* id : {Skyhaul::UpgradeSelector::kRecommendedBadgeId,
                               Skyhaul::UpgradeSelector::kRecommendedBadgeNotEnoughId})
            if (const Orvane::Layout::IObject* badge = Skyhaul::FindLayoutChildById(host->GetLayout(), id);
                badge && badge->IsVisible())
                shown += (shown.empty() ? "" : " ") + std::string(id);
        return shown;
    }
    static bool MarkShown(const UpgradeSelector& selector)
    {
        const Skyhaul::Badge* badge = selector.GetAutoCookerBadge();
        const auto* host =
            badge ? static_cast<const Orvane::Layout::CSceneObject*>(badge->GetHostObject()) : nullptr;
        EXPECT_NE(host, nullptr) << "the skin's auto-cooker badge";
        bool shown = false;
        // Either circle counts as the mark. Without a badge or host the expectation above fails
        // and the answer stays false, with no access through the null pointer.
        for (const char* part : {"CircleSmall", "CircleBig"})
            if (const Orvane::Layout::IObject* object =
                    host ? Skyhaul::FindLayoutChildById(host->GetLayout(), part) : nullptr)
                shown = shown || object->IsVisible();
        return shown;
    }
    static bool Shown(const UpgradeSelector& selector)
    {
        // Both conditions must hold, so a selector that is drawn but disabled counts as not shown.
        return selector.IsVisible() && selector.IsEnabled();
    }

    // The open auto-cooker offer for that upgrade of the location.
    void OfferAutoCooker(int32_t offerId)
    {
        // The rig is made at the first offer and kept until TearDown, so cases without offers do
        // not pay for it and the offer stays in place while the dialog asks for it.
        if (!m_OfferScripts)
            m_OfferScripts =
                std::make_unique<TestSupport::OfferScriptsRig>(Skyhaul::OfferManager::GetInstance());
        // The offer is tied to the upgrade by loc and upgr_id; these must be the pair that SetUp
        // gave a price.
        const nlohmann::json data = {
            {"typeName", "offer_autocooker"}, {"loc", kLocation}, {"upgr_id", kCookerId}, {"minLevel", 0}};
        TestSupport::OfferScriptsRig::Run(*m_GameContext->GetServerManager(),
                                          *Skyhaul::OfferManager::GetInstance(),
                                          TestSupport::OfferScriptsRig::Offer(offerId, data));
        // This ASSERT leaves the helper alone and not the test, so the caller wraps the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(AutoCookerManager::GetAutoCookerOfferId(kLocation, kCookerId), offerId);
    }

    // Declared before the apparatus manager, so that it is destroyed after it even if TearDown did
    // not reset the two.
    std::unique_ptr<Orvane::CScript> m_Script;
    std::unique_ptr<Skyhaul::ApparatusManager> m_Apparatus;
    std::unique_ptr<TestSupport::OfferScriptsRig> m_OfferScripts;
    // This pointer and the next are borrowed from the managers' registry; the fixture never
    // deletes them.
    AutoCookerManager* m_Cookers = nullptr;
    Skyhaul::UpgradeManager* m_Upgrades = nullptr;
    Orvane::UI::InputIds m_Ids;
    std::vector<std::string> m_Units;
};

TEST_F(KitchenDialogTest, EachApparatusSelectorOpensTheUpgradeItsNameHostAndScriptsGive)
{
    struct Case
    {
        const char* unit;
        const char* script;
        const char* item;
        const char* targetUnit;
        const char* target;
    };
    // JuiceSpawner opens an item upgrade under its own name, and Oven does so under its host's
    // Spawner property. Coffee is in the upgrade list and opens an apparatus upgrade. With that
    // answer switched off, Coffee falls back to the spawner the apparatus script gives,
    // CoffeeSpawner.
    const Case cases[] = {
        {kUnit, "", "JuiceSpawner", "ItemUpgrade", "JuiceSpawner"},
        {kUnit, "", "Oven", "ItemUpgrade", "BunSpawner"},
        {kUnit, "", "Coffee", "ApparatusUpgrade", "Coffee"},
        {"KitchenUpgradeOther", "UpgradeHelper.inUpgrades.Coffee = false", "Coffee", "ItemUpgrade",
         "CoffeeSpawner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.item);
        if (*c.script)
            Run(c.script);
        // The first three cases share one dialog. The fourth has its own unit name, because Make
        // would otherwise return the dialog whose selectors were set up before the script changed.
        KitchenUpgradeDialog& dialog = Make(c.unit);
        ASSERT_TRUE(dialog.IsLayoutAccepted());
        UpgradeSelectorApparatus& selector = SelectorOf(dialog, c.item);
        EXPECT_STREQ(selector.GetItemName(), c.item);
        const Orvane::UI::ActionParameters* parameters = selector.GetAction()->GetParameters();
        EXPECT_STREQ(parameters->GetTargetUnit(), c.targetUnit);
        EXPECT_STREQ(parameters->GetArguments(), c.target);
        EXPECT_STREQ(parameters->GetActiveUnit(), "");
        // The map is keyed by target, so Oven is found under BunSpawner. A distance of one also
        // rules out a second selector filed under the same upgrade.
        const auto range = dialog.GetSelectorsByName().equal_range(c.target);
        ASSERT_EQ(std::distance(range.first, range.second), 1);
        EXPECT_EQ(range.first->second, &selector);
        EXPECT_EQ(dialog.GetBadgesByName().count(c.target), 2u) << "both badges of its skin";
    }
}

TEST_F(KitchenDialogTest, OnlyApparatusSelectorsTakePartAndExcludedObjectsGo)
{
    KitchenUpgradeDialog& dialog = Make();
    // The layout holds eight selectors, and the one of the plain class is not counted.
    EXPECT_EQ(dialog.GetSelectorsByName().size(), 7u);
    EXPECT_EQ(dialog.GetSelectorsByName().count("Plain"), 0u);
    const Orvane::UI::Control* plain = dialog.GetControl("UpgradeSelector_Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->GetAction()->GetParameters()->GetArguments(), "Plain")
        << "left as the layout gave it";
    // The guide carries the Exclude property and must be gone from the built layout, not merely
    // hidden.
    EXPECT_EQ(Skyhaul::FindLayoutChildById(dialog.GetLayout(), "Guide"), nullptr);
    const Orvane::Layout::IObject* back =
        Skyhaul::FindLayoutChildById(dialog.GetLayout(), KitchenUpgradeDialog::kBackButtonBackground);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->GetFlags() & Orvane::Layout::IObject::kFlagParentTransformSet, 0u);
}

TEST_F(KitchenDialogTest, ASelectorOfAnUnlockLevelShowsFromThatLevelOn)
{
    // Level 4 is one short of the level 5 that the scripts' UnlockOnLevel table gives for Toaster.
    Data().SetBestScore(kLocation, 4, 1);
    KitchenUpgradeDialog& dialog = Open();
    ASSERT_EQ(dialog.GetSelectorsByUnlockLevel().count(5), 1u);
    EXPECT_FALSE(Shown(SelectorOf(dialog, "Toaster"))) << "the highest played level is 4";
    EXPECT_TRUE(Shown(SelectorOf(dialog, "Coffee"))) << "no unlock level";

    Data().SetBestScore(kLocation, 5, 1);
    // The new score alone changes nothing on the selectors; Refresh is what makes the dialog work
    // out again which ones show.
    dialog.Refresh();
    EXPECT_TRUE(Shown(SelectorOf(dialog, "Toaster")));

    // The level is still reached here, so this shows that a disabled apparatus stays hidden
    // whatever its unlock level.
    Run("ApparatusManager.disabled.Toaster = true");
    dialog.Refresh();
    EXPECT_FALSE(Shown(SelectorOf(dialog, "Toaster"))) << "disabled";
}

TEST_F(KitchenDialogTest, RecommendedSelectorsShowTheBadgeOfTheirAffordability)
{
    // Both are recommended but only Grill can be paid for, so one opening covers the two badges
    // and the two looks.
    Run("UpgradeHelper.recommended = { Grill = true, Kettle = true }; UpgradeHelper.afford = { Grill = true "
        "}");
    KitchenUpgradeDialog& dialog = Open();
    EXPECT_EQ(Look(dialog, "Grill"), UpgradeSelector::StateIdle);
    EXPECT_EQ(Badges(dialog, "Grill"), Skyhaul::UpgradeSelector::kRecommendedBadgeId);
    EXPECT_EQ(Look(dialog, "Kettle"), UpgradeSelector::StateIdleNotEnough);
    EXPECT_EQ(Badges(dialog, "Kettle"), Skyhaul::UpgradeSelector::kRecommendedBadgeNotEnoughId);
    EXPECT_EQ(Badges(dialog, "Coffee"), "") << "not recommended";

    // The table is replaced as a whole, so Grill loses its affordability as Kettle gains it. No
    // Refresh is called: the coin event alone has to swap the badges.
    Run("UpgradeHelper.afford = { Kettle = true }");
    Skyhaul::EventHelper::SendEvent("CoinsIncreased");
    EXPECT_EQ(Badges(dialog, "Grill"), Skyhaul::UpgradeSelector::kRecommendedBadgeNotEnoughId);
    EXPECT_EQ(Badges(dialog, "Kettle"), Skyhaul::UpgradeSelector::kRecommendedBadgeId);

    // The scripts still recommend both, so the missing badges can only come from the missing
    // manager.
    dialog.SetUpgradeManager(nullptr);
    dialog.Refresh();
    EXPECT_EQ(Badges(dialog, "Grill") + Badges(dialog, "Kettle"), "") << "no recommendations to ask";
}

TEST_F(KitchenDialogTest, AFullyUpgradedSouvenirSpawnerShowsWhetherItCanBeRefilled)
{
    // The keys are upgrade targets, so BunSpawner makes the Oven selector fully upgraded.
    // TeaSpawner belongs to Tea, which the item script lists as a souvenir, and is therefore asked
    // about a refill.
    Run("UpgradeHelper.full = { TeaSpawner = true, BunSpawner = true }");
    struct Case
    {
        const char* refill;
        int tea;
    };
    for (const Case& c : {Case{"true", UpgradeSelector::StateIdleRefillAvailable},
                          Case{"false", UpgradeSelector::StateIdleNotEnoughToRefill}}) {
        SCOPED_TRACE(c.refill);
        Run(std::string("SouvenirManager.refill.TeaSpawner = ") + c.refill);
        KitchenUpgradeDialog& dialog = Open();
        EXPECT_EQ(Look(dialog, "TeaSpawner"), c.tea);
        EXPECT_EQ(Look(dialog, "Oven"), UpgradeSelector::StateIdleFullyUpgraded) << "Bun is no souvenir";
        // Make hands back the same dialog in the second round, so it must be hidden for Open to
        // show it again with the other answer.
        HideUnits();
    }
}

TEST_F(KitchenDialogTest, SelectorsFadeWithTheCartsDistanceAndComeBackWhenItStops)
{
    Skyhaul::Plane* plane = m_Flight->GetPlane();
    // The waypoints must be on the plane before the cart takes them over. The cabin point lies
    // 0.35 from the kitchen point, the distance at which the selectors are expected at half alpha.
    plane->AddWaypoint_Kitchen(Vector3{0.0f, 0.0f, 0.0f, 0.0f});
    plane->AddWaypoint_Cabin(Vector3{0.0f, 0.0f, -0.35f, 0.0f}, 0, 0.35f);
    Skyhaul::Cart* cart = plane->GetCart();
    cart->SetupWaypoints(plane->GetWaypoints());
    cart->Reset();
    KitchenUpgradeDialog& dialog = Open();

    ASSERT_TRUE(cart->MoveToWaypoint(plane->FindWaypointByRowNr(0), false));
    // No time passes in this update, so the 0.5 has to follow from the distance and not from a
    // fade that runs over time.
    dialog.Update(0.0f);
    Skyhaul::EventHelper::SendEvent("CartMoved");
    for (const auto& [target, selector] : dialog.GetSelectorsByName())
        EXPECT_NEAR(selector->GetAlpha(), 0.5f, 1e-5f) << target << ", also after the refresh of a move";
    Orvane::CMappedInput input;
    EXPECT_FALSE(dialog.ProcessInput(input)) << "no input while the cart moves";

    // The destination is row 0 again, as in the first move, so the full alpha does not depend on
    // the cart being sent back to the kitchen waypoint.
    ASSERT_TRUE(cart->MoveToWaypoint(plane->FindWaypointByRowNr(0), true));
    Skyhaul::EventHelper::SendEvent("CartStopped");
    for (const auto& [target, selector] : dialog.GetSelectorsByName())
        EXPECT_FLOAT_EQ(selector->GetAlpha(), 1.0f) << target;
}

TEST_F(KitchenDialogTest, SubmitPressesTheShownSelectorOfTheNameUntilItsDialogCloses)
{
    KitchenUpgradeDialog& dialog = Open();
    Orvane::UI::Action* submit = dialog.FindAction("Submit");
    ASSERT_NE(submit, nullptr);
    // Calls the action as a button would, with the upgrade's name in the argument slot of the
    // parameters.
    const auto run = [submit](const char* target) {
        Orvane::UI::ActionParameters parameters("", "", false, false, false, nullptr, target, 0);
        submit->GetCallable()->Call(&parameters);
    };
    // No score was set in this case, so Toaster is below its level 5 and the press must be
    // ignored.
    run("Toaster");
    EXPECT_EQ(dialog.GetPressedSelector(), nullptr) << "hidden below its unlock level";
    run("Grill");
    EXPECT_EQ(dialog.GetPressedSelector(), &SelectorOf(dialog, "Grill"));

    // One event object serves both calls with another name set. Closing Pause must keep the
    // pressed selector; closing the apparatus upgrade unit, which Grill opens, releases it.
    Skyhaul::Event& closed = BusEvent("DeactivatedUnit");
    closed.SetArg<const char*>("Name", "Pause");
    dialog.HandleEvent(closed);
    EXPECT_NE(dialog.GetPressedSelector(), nullptr) << "another unit";
    closed.SetArg<const char*>("Name", KitchenUpgradeDialog::kApparatusUnit);
    dialog.HandleEvent(closed);
    EXPECT_EQ(dialog.GetPressedSelector(), nullptr);
}

TEST_F(KitchenDialogTest, OpeningTheOverlaySendsTheNewUpgradeCountReset)
{
    Data().AddKitchenNotifications(kLocation, 3);
    // Cleared after the notifications are added, so that the call found below was made by opening
    // the dialog.
    StandInLog::Clear();
    Open();
    EXPECT_EQ(Data().GetKitchenNotifications(kLocation), 0);
    EXPECT_TRUE(StandInLog::Contains(R"(Nimbrel_Helper::SendNewUpgradeCount(new-upgrd, {"cnt":0,"loc":7}))"))
        << testing::PrintToString(StandInLog::GetCalls());
}

TEST_F(KitchenDialogTest, TheAutoCookerMarkShowsForAValidOfferOfALinkedAutoCookerNotYetOwned)
{
    // The offer must be open before the dialog is shown. The mark follows a chain: Coffee links to
    // AutoCoffee, whose upgrade id 7 is the one the offer names.
    ASSERT_NO_FATAL_FAILURE(OfferAutoCooker(41));
    struct Case
    {
        const char* name;
        bool owned;
        bool mark;
    };
    for (const Case& c : {Case{"offered", false, true}, Case{"owned", true, false}}) {
        SCOPED_TRACE(c.name);
        // Level 0 already counts as owned, so the mark goes although the offer is still open.
        if (c.owned)
            Data().SetApparatusLevel(kLocation, kCookerId, 0);
        KitchenUpgradeDialog& dialog = Open();
        EXPECT_EQ(MarkShown(SelectorOf(dialog, "Coffee")), c.mark);
        EXPECT_FALSE(MarkShown(SelectorOf(dialog, "Oven"))) << "no auto-cooker";
        HideUnits();
    }
}

TEST_F(KitchenDialogTest, WithoutARunningGameplayTheLayoutIsRefusedWithOneLineAndDoesNothing)
{
    // The gameplay manager is missing only while the dialog is built. It is put back before the
    // dialog is opened, which shows that the refusal is decided at build time and lasts.
    m_GameContext->SetGameplayManager(nullptr);
    TestSupport::LogCapture log;
    KitchenUpgradeDialog& dialog = Make();
    // Read at once, so that the comparison covers the building of the dialog and none of the later
    // steps.
    const std::string logged = log.Text();
    m_GameContext->SetGameplayManager(m_Gameplay.get());
    EXPECT_FALSE(dialog.IsLayoutAccepted());
    EXPECT_EQ(logged, "KitchenUpgradeDialog KitchenUpgrade: refused: no running gameplay\n");
    EXPECT_TRUE(dialog.GetSelectorsByName().empty());

    // Emptied so that the count at the end covers just the opening, refresh and update of the
    // refused dialog.
    Run("kitchenCalls = {}");
    Open();
    dialog.Refresh();
    dialog.Update(0.0f);
    Orvane::CMappedInput input;
    EXPECT_FALSE(dialog.ProcessInput(input)) << "active, yet without input";
    EXPECT_EQ(Eval("#kitchenCalls"), "0") << "no look was asked for";
}

TEST_F(KitchenDialogTest, AScriptFunctionMissingIsNamedInOneLineAndAnswersFalse)
{
    Run("UpgradeHelper.IsInUpgrades = nil");
    TestSupport::LogCapture log;
    KitchenUpgradeDialog& dialog = Make();
    // Several selectors need this function, but comparing the whole text allows a single line for
    // it.
    EXPECT_EQ(log.Text(),
              "KitchenUpgradeDialog KitchenUpgrade: the scripts lack UpgradeHelper.IsInUpgrades; their "
              "answers read as false or empty\n");
    // The missing answer reads as false, so Coffee ends at its spawner, as it does when the script
    // itself says no.
    EXPECT_STREQ(SelectorOf(dialog, "Coffee").GetAction()->GetParameters()->GetArguments(), "CoffeeSpawner");
}

// Location 1's reminder of the upgrade that the next listed level brings, with the game's phrases.
class KitchenReminderTest : public KitchenDialogTest
{
protected:
    void Finish(KitchenUpgradeDialog& dialog, int32_t level)
    {
        // The event goes straight to the dialog, which does not have to be shown to handle it. The
        // win flag is set; the best score is left to the caller.
        Skyhaul::Event& finish = BusEvent("OnLevelFinish");
        finish.SetArg<int32_t>("Level", level);
        finish.SetArg<bool>("Win", true);
        dialog.HandleEvent(finish);
    }
    // The reminders by title, in list order.
    static std::vector<std::string> Titles()
    {
        // The titles are the resolved phrases and not their keys, so the expectations compare text
        // such as "New upgrade for level 5".
        std::vector<std::string> titles;
        for (const Skyhaul::LocalNotification& reminder :
             Skyhaul::LocalNotificationManager::GetInstance()->GetNotifications())
            titles.push_back(reminder.title);
        return titles;
    }
};

TEST_F(KitchenReminderTest, WinningTheFurthestLevelBeforeAListedOneReplacesTheUpgradeReminder)
{
    using Strings = std::vector<std::string>;
    // The flight has to be at location 1 before the dialog is made, since the reminder phrases
    // used here belong to that location.
    MoveFlightTo(1);
    Skyhaul::LocalNotificationManager* reminders = Skyhaul::LocalNotificationManager::GetInstance();
    ASSERT_NE(reminders, nullptr);
    // Checks that the game's phrases are loaded; otherwise the title comparisons below would fail
    // for a reason that has nothing to do with the dialog.
    ASSERT_STREQ(
        KettleCore::Utilities::TextHelper::GetPhraseText("LOCAL_PUSH_NOTIFICATION_6_TITLE_LEVEL_5", 0).CStr(),
        "New upgrade for level 5");
    KitchenUpgradeDialog& dialog = Make();
    ASSERT_TRUE(dialog.IsLayoutAccepted());
    // Another reminder to the same place, and an upgrade reminder scheduled earlier.
    reminders->GetBuilder()
        .Create()
        .SetDelay(60)
        .SetAction(KitchenUpgradeDialog::kReminderAction)
        .SetTitle("LOCAL_PUSH_NOTIFICATION_6_TITLE_LEVEL_6")
        .SetKind("daily_reward")
        .Commit();
    // It shares its action with the reminder above and differs in kind. Only this one may be
    // replaced, so the dialog cannot pick its own reminders by action.
    reminders->GetBuilder()
        .Create()
        .SetDelay(KitchenUpgradeDialog::kReminderDelay)
        .SetAction(KitchenUpgradeDialog::kReminderAction)
        .SetTitle("LOCAL_PUSH_NOTIFICATION_6_TITLE_LEVEL_2")
        .SetBody(KitchenUpgradeDialog::kReminderBody)
        .SetKind(KitchenUpgradeDialog::kReminderKind)
        .Commit();

    // The next level is 4, for which UnlockOnLevel has no entry. The old reminder is removed even
    // though no new one takes its place.
    Data().SetBestScore(1, 3, 1);
    Finish(dialog, 3);
    EXPECT_EQ(Titles(), (Strings{"New upgrade for level 6"})) << "4 is not listed; the earlier one goes";

    // Level 4 is now the furthest and 5 is listed for Toaster, so a reminder is added behind the
    // one that stayed.
    Data().SetBestScore(1, 4, 1);
    Finish(dialog, 4);
    ASSERT_EQ(Titles(), (Strings{"New upgrade for level 6", "New upgrade for level 5"}));
    const Skyhaul::LocalNotification& added = reminders->GetNotifications().back();
    EXPECT_EQ(added.delay, KitchenUpgradeDialog::kReminderDelay);
    EXPECT_EQ(added.action, KitchenUpgradeDialog::kReminderAction);
    EXPECT_EQ(added.body, "A new galley upgrade is ready. Come and buy it!");
    EXPECT_EQ(added.kind, KitchenUpgradeDialog::kReminderKind);

    // Finishing level 4 again with 6 as the best score adds nothing, and the reminder for level 5
    // is taken away as well.
    Data().SetBestScore(1, 6, 1);
    Finish(dialog, 4);
    EXPECT_EQ(Titles(), (Strings{"New upgrade for level 6"})) << "not the furthest level any more";
}

// Location 1's sample overlay over the fixture scripts, drawn on a small headless screen: the oven
// affordable, the coffee machine not, the bar fully upgraded.
class KitchenOverlayPicture : protected UpgradeDialogFixture::PictureScreen, public KitchenDialogTest
{
protected:
    static constexpr const char* kScene = "Scene:Environments.Location_01.KitchenUpgrade";

    void SetUp() override
    {
        // The screen belongs to the first base class, which C++ constructs before the dialog
        // fixture, so it can be checked before any other set-up runs.
        ASSERT_TRUE(m_Screen->IsValid());
        // The shared world matrix the overlay fits to is the small screen's, whatever ran before.
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        KettleCore::Render::MatrixUpdater::RecomputeMatrices();
        KitchenDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Dir.WriteFile(
            "Config/KitchenOverlayPicture.res",
            std::string("<Resources><Directory Path=\"Environments\\Location_01\\\" ExplicitDir=\"True\">"
                        "<Layout2D Name=\"") +
                kScene + "\" FileName=\"KitchenUpgrade\"/></Directory></Resources>");
        LoadGroups({{"Config/KitchenOverlayPicture.res", "KitchenOverlayPicture"}});
        // The tables are replaced before the overlay is opened, so its first look already has
        // these answers: Oven affordable, CoffeeMachine not, BarSpawner fully upgraded.
        Run("UpgradeHelper.inUpgrades = { Oven = true, CoffeeMachine = true }\n"
            "UpgradeHelper.afford = { Oven = true }\nUpgradeHelper.full = { BarSpawner = true }");
    }
};

TEST_F(KitchenOverlayPicture, TheSampleGalleyOverlayDrawsLikeItsGoldenImage)
{
    constexpr const char* kGolden = SKYHAUL_TEST_DATA "ui/kitchen_upgrade_overlay.png";
    // The default unit name works with another layout because no unit of that name exists yet in
    // this case; Make would otherwise ignore the layout.
    KitchenUpgradeDialog& dialog = Open(kUnit, kScene);
    ASSERT_TRUE(dialog.IsLayoutAccepted());
    ASSERT_EQ(dialog.GetSelectorsByName().size(), 3u);
    // The looks are checked before drawing, so wrong script answers show up by name and not just
    // as a picture that differs.
    EXPECT_EQ(Look(dialog, "Oven"), UpgradeSelector::StateIdle);
    EXPECT_EQ(Look(dialog, "CoffeeMachine"), UpgradeSelector::StateIdleNotEnough);
    EXPECT_EQ(Look(dialog, "BarSpawner"), UpgradeSelector::StateIdleFullyUpgraded);
    DrawAfterFrames(dialog, 10, kGolden);
    // A run that writes the golden image has compared nothing, so it is reported as skipped and
    // not as passed.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kGolden;
}
}
}
