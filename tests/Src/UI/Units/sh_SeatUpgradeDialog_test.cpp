// The seat upgrade dialog in the gameplay manager's rig (location 7), made by the game's factory row
// over a fixture layout of the base's objects with one name per class, and a plane of three row
// classes with default class 3. The class scripts answer from tables each test fills and record the
// dialog's calls; the game's upgrade manager buys through them. Then the game's "SeatUpgrade" layout
// with location 1's scripts and pictures, drawn for a golden image.
#include "Src/UI/Units/sh_SeatUpgradeDialog.h"

#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/GameplayManagerRig.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_UpgradeInfo.h"
#include "Src/UI/Units/UpgradeDialogFixture.h"
#include "Src/UI/Units/UpgradeDialogPictureRig.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SeatUpgradeDialogTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using Orvane::Layout::IObject;
using Skyhaul::SeatUpgradeDialog;
using Skyhaul::StandInLog;
using UpgradeDialogFixture::Property;

// The flight's location: the picture scene named below carries the same number, and the levels
// that the tests store and read go under it, except where a test moves the flight to location 8.
constexpr int32_t kLocation = 7;
constexpr const char* kLayout = "Layout2D:GUI.Units.SeatUpgradeFixture";
constexpr const char* kFramelessLayout = "Layout2D:GUI.Units.SeatUpgradeFixtureFrameless";
// The dialog looks this name up by the flight's location number, as its log line for location 8
// shows, so the string must keep the two-digit form.
constexpr const char* kScene = "Scene:Environments.Location_07.SeatsUpgrades";

// Highest levels 2, 1 and 0 for classes 3, 2 and 1; a level's coins are 100 (coinsPerClass) times its
// class plus the level, its gems 0, and there is no price above the highest level. The level tables are kept
// as "class level". The dialog's calls go to "dialogCalls".
constexpr const char* kScripts = R"(
dialogCalls = {}
local function Record(...) dialogCalls[#dialogCalls + 1] = table.concat({...}, ' ') end
UpgradeHelper = { max = { [3] = 2, [2] = 1, [1] = 0 }, tables = {}, coinsPerClass = 100 }
function UpgradeHelper:GetClassUpgradeLevelMax(class) return self.max[class] or -1 end
function UpgradeHelper:GetClassUpgradeParameterTable(class, level)
    Record('table', class, level)
    return self.tables[class .. ' ' .. level]
end
function UpgradeHelper:GetClassUpgradeCoinCost(class, level)
    Record('coins', class, level)
    if level > self:GetClassUpgradeLevelMax(class) then return -1 end
    return self.coinsPerClass * class + level
end
function UpgradeHelper:GetClassUpgradeGemCost(class, level)
    Record('gems', class, level)
    return level > self:GetClassUpgradeLevelMax(class) and -1 or 0
end
function UpgradeHelper:GetClassId(class) return 1 end
function UpgradeHelper:GetSeatUpgradeRewardFloat(class, level, kind) return 0 end
function UpgradeHelper:GetLocationUpgradeProgress() return 0 end
)";

// The class names: first, business and economy class.
std::string ClassNames()
{
    // The three objects share the id "NameText" and differ in "ClassNr", so a lookup by id alone
    // cannot tell them apart; Names() goes through the dialog's own getter for that reason.
    std::string names;
    for (int classNumber = 1; classNumber <= 3; ++classNumber)
        names += "<Object Type=\"Text\" Name=\"ClassName" + std::to_string(classNumber) + "\"><Properties>" +
                 Property("UI_ObjectID", "string", "NameText") +
                 Property("ClassNr", "int", std::to_string(classNumber)) +
                 Property("Asset", "Asset", "Font:System.Fonts.Main") +
                 "</Properties><TextSource Type=\"Plain\"><Properties><Text Type=\"string\">" +
                 std::to_string(classNumber) + "</Text></Properties></TextSource></Object>";
    return names;
}

// Each picture is (name, class, level), level -1 standing for every level.
std::string PicturesLayout()
{
    // Names are chosen so that Pictures() reads as class plus level: "Economy" belongs to class 3
    // at any level, "Economy1" to its level 1 alone.
    const struct
    {
        const char* name;
        int classNumber;
        int level;
    } pictures[] = {{"Economy", 3, -1},  {"Economy1", 3, 1},  {"Economy2", 3, 2}, {"Business", 2, -1},
                    {"Business0", 2, 0}, {"Business1", 2, 1}, {"First", 1, -1},   {"First0", 1, 0}};
    std::string objects;
    // A level of -1 writes no "UpgradeLevel" property at all, which is different from level 0:
    // "Business" has none, while "Business0" carries an explicit 0.
    for (const auto& picture : pictures)
        objects +=
            "<Object Type=\"Dummy\" Name=\"" + std::string(picture.name) + "\"><Properties>" +
            Property("ClassNr", "int", std::to_string(picture.classNumber)) +
            (picture.level >= 0 ? Property("UpgradeLevel", "int", std::to_string(picture.level)) : "") +
            "</Properties></Object>";
    return "<Layout><Version>1.8</Version><Objects>" + objects + "</Objects></Layout>";
}

// Fixture for the dialog's tests. A test stores levels and fills the Lua tables first, then calls
// Open(), and reads the result back through the static helpers, which turn the dialog's state into
// short strings.
class SeatDialogTest : public GameplayManagerTest
{
protected:
    // Without the scene, the test declares a picture scene of its own.
    explicit SeatDialogTest(bool withScene = true)
    {
        // Filled in the constructor because GoogleTest runs SetUp() after it, so the list is
        // complete before the rig starts. The two fixture layouts are declared in both variants;
        // the scene depends on the flag.
        m_ExtraResources =
            std::string(
                "<Resources><Directory Path=\"GUI\\Units\\\" ExplicitDir=\"True\"><Layout2D Name=\"") +
            kLayout + "\" FileName=\"SeatUpgradeFixture\"/><Layout2D Name=\"" + kFramelessLayout +
            "\" FileName=\"SeatUpgradeFixtureFrameless\"/></Directory>" +
            (withScene ? std::string("<Directory Path=\"Environments\\Location_07\\\" ExplicitDir=\"True\">"
                                     "<Layout2D Name=\"") +
                             kScene + "\" FileName=\"SeatsUpgrades\"/></Directory>"
                       : std::string()) +
            "</Resources>";
    }

    // The file names must match the "FileName" entries declared in the constructor. The two dialog
    // layouts differ in the first argument: the second one lacks the "ApparatusFrame" that the
    // refusal test is about.
    void WriteFiles() override
    {
        m_Dir.WriteFile("GUI/Units/SeatUpgradeFixture.2dl",
                        UpgradeDialogFixture::FixtureLayout("NameText", ClassNames()));
        m_Dir.WriteFile("GUI/Units/SeatUpgradeFixtureFrameless.2dl",
                        UpgradeDialogFixture::FixtureLayout("ApparatusFrame", ClassNames()));
        m_Dir.WriteFile("Environments/Location_07/SeatsUpgrades.2dl", PicturesLayout());
    }

    // The order matters: the rig first, then the Lua helper, then the binding of the upgrade
    // manager to it, and last the plane and the coins that the expected values count on.
    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        // A failed ASSERT in the base returns from the base's function alone, so without this
        // check the lines below would go on with a half-built rig.
        if (HasFatalFailure())
            return;
        // Must run before BindFlightScripts(), for the manager binds to the "UpgradeHelper" that
        // exists at that moment.
        Run(kScripts);
        m_Upgrades = Skyhaul::Manager::Get<Skyhaul::UpgradeManager>();
        ASSERT_NE(m_Upgrades, nullptr);
        m_Upgrades->BindFlightScripts();
        // Registered before the first Make(), since the fixture layout names this factory for its
        // info rows and Rows() needs them to be UpgradeInfo controls.
        m_GameContext->GetUIManager()->GetRegistry()->RegisterControlFactory(
            UpgradeDialogFixture::kRowFactory,
            new Orvane::GenericTypedFactory<Orvane::UI::Control, Skyhaul::UpgradeInfo>());
        const Skyhaul::GameContext::TouchActionIds& touch = m_GameContext->GetTouchActionIds();
        m_Ids = {touch.held, touch.pressed, touch.released};
        GiveThePlaneThreeClasses();
        // Enough for the purchases that should succeed, such as 301 or 302 coins; the refusal test
        // lowers the sum to 50 itself.
        Data().SetCoins(1000, true);
    }

    // Units are hidden and then destroyed while the UI manager still exists; the base's TearDown()
    // comes last for that reason.
    void TearDown() override
    {
        // The context is null when the base's SetUp() failed early, and TearDown() still runs
        // then.
        if (m_GameContext) {
            HideUnits();
            for (const std::string& unit : m_Units)
                m_GameContext->GetUIManager()->DestroyUnit(unit.c_str());
        }
        GameplayManagerTest::TearDown();
    }

    // Returns void because ASSERT_NE needs it. The assertion leaves just this function, so a
    // caller that must stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
    void GiveThePlaneThreeClasses() const
    {
        Skyhaul::Plane* plane = m_Gameplay->GetPlane();
        ASSERT_NE(plane, nullptr);
        // Class 3 is the one owned without a purchase: with nothing stored it counts as level 0,
        // while classes 2 and 1 start at -1.
        plane->SetDefaultRowClass(3);
        plane->SetRowClassesCount(3);
    }

    // The unit "SeatUpgrade" over the fixture layout, through the game's factory row.
    SeatUpgradeDialog& Make(const char* unit = SeatUpgradeDialog::kUnitName, const char* layout = kLayout)
    {
        // An existing unit is used again, so a test may open the dialog many times and m_Units
        // still holds its name once. The layout argument has no effect on a unit that exists
        // already.
        if (!Dialogs().FindUnit(unit)) {
            m_GameContext->GetUIManager()->CreateUnit(unit, layout, "SeatUpgradeDialog", m_Resources, &m_Ids);
            m_Units.push_back(unit);
        }
        auto* dialog = dynamic_cast<SeatUpgradeDialog*>(Dialogs().FindUnit(unit));
        EXPECT_NE(dialog, nullptr) << unit;
        // Handed over here and not by the factory, so this must come before a purchase through the
        // dialog.
        if (dialog)
            dialog->SetUpgradeManager(m_Upgrades);
        return *dialog;
    }
    // Shows the dialog through the dialog manager, as the game's actions do, and runs the frames
    // it needs to become active. Levels, prices and tables must be set before, for the showing
    // reads them.
    SeatUpgradeDialog& Open(SeatUpgradeDialog& dialog)
    {
        // Drops the calls recorded so far, so that TakeDialogCalls() after Open() lists what this
        // showing asked for and nothing older.
        Run("dialogCalls = {}");
        Orvane::UI::ActionParameters show("", dialog.GetId(), false, false, false, nullptr, "", 0);
        Dialogs().ShowUnit(&show);
        DialogFrames();
        EXPECT_TRUE(dialog.IsActive());
        return dialog;
    }
    SeatUpgradeDialog& Open() { return Open(Make()); }

    // Reads the record and empties it in one go. Arguments are joined by spaces and calls by
    // commas, so two calls come out as "table 3 0,table 3 1".
    static std::string TakeDialogCalls()
    {
        const std::string calls = Eval("table.concat(dialogCalls, ',')");
        Run("dialogCalls = {}");
        return calls;
    }
    // The arguments run from class 3 down to class 1, the order in which the classes are bought. A
    // level of -1 means never bought and 0 means unlocked without upgrades.
    static void StoreLevels(int level3, int level2, int level1)
    {
        Data().SetSeatClassLevel(kLocation, 3, level3);
        Data().SetSeatClassLevel(kLocation, 2, level2);
        Data().SetSeatClassLevel(kLocation, 1, level1);
    }

    // The classes whose names show.
    static std::string Names(const SeatUpgradeDialog& dialog)
    {
        // Shown names are listed by rising class number, so two names showing at once would give
        // "2 3" and fail a comparison with "3".
        std::string shown;
        for (int classNumber = 1; classNumber <= 3; ++classNumber)
            if (const IObject* name = dialog.GetClassNameText(classNumber); name && name->IsVisible())
                shown += (shown.empty() ? "" : " ") + std::to_string(classNumber);
        return shown;
    }
    static IObject* Find(const SeatUpgradeDialog& dialog, const char* id)
    {
        return Skyhaul::FindLayoutChildById(dialog.GetLayout(), id);
    }
    // An object that is absent or is no text gives "(no text)", which keeps it apart from a text
    // that exists and is empty.
    static std::string Text(const SeatUpgradeDialog& dialog, const char* id)
    {
        const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(Find(dialog, id));
        return text && text->GetText() ? text->GetText() : "(no text)";
    }
    // Compares the phrase id and not the displayed words, so the result does not depend on a
    // language or on loaded phrases.
    static std::string Label(const SeatUpgradeDialog& dialog)
    {
        const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(Find(dialog, "ButtonName"));
        const auto* phrase =
            text ? dynamic_cast<const KettleCore::Utilities::PhraseText*>(text->GetTextSource()) : nullptr;
        return phrase && phrase->GetPhraseID() ? phrase->GetPhraseID() : "(no phrase)";
    }
    // The result keeps the order of the ids passed in. An id that is not in the layout counts as
    // hidden, so an empty result does not prove that the objects exist.
    static std::string Visible(const SeatUpgradeDialog& dialog, const std::vector<std::string>& ids)
    {
        std::string shown;
        for (const std::string& id : ids)
            if (const IObject* object = Find(dialog, id.c_str()); object && object->IsVisible())
                shown += (shown.empty() ? "" : " ") + id;
        return shown;
    }
    // A price in one currency shows a text and its icon, as in "CoinsText CoinIcon"; one payable
    // in either shows the four objects whose names carry both currencies.
    static std::string Prices(const SeatUpgradeDialog& dialog)
    {
        return Visible(dialog, {"CoinsText", "GemsText", "CoinsGemText", "GemsCoinText", "CoinIcon",
                                "GemIcon", "CoinGemIcon", "GemCoinIcon"});
    }
    // Lists the names of the shown objects in layout order. A dialog without a picture scene has
    // no display layout and gives an empty string, the same as a scene with all pictures hidden.
    static std::string Pictures(const SeatUpgradeDialog& dialog)
    {
        std::string shown;
        const Orvane::Layout::CLayout2D* display = dialog.GetDisplayLayout();
        for (size_t i = 0; display && i < display->GetObjectCount(); ++i)
            if (const IObject* picture = display->GetObject(static_cast<int>(i)); picture->IsVisible())
                shown += (shown.empty() ? "" : " ") + std::string(picture->GetName());
        return shown;
    }
    // Each shown row as "stat" and the texts it shows, from and to ("from>to") or the one that stays.
    static std::string Rows(const SeatUpgradeDialog& dialog)
    {
        // The row's index comes first, so the string also proves that shown rows close up: with no
        // business orders, first class takes row 1. An example is "1 BusinessClassExtraOrders
        // 1>3".
        std::string rows;
        for (unsigned r = 0; r < SeatUpgradeDialog::kInfoRowCount; ++r) {
            const Skyhaul::UpgradeInfo* row = dialog.GetInfoRow(r);
            if (!row || !row->IsVisible())
                continue;
            // The text ids repeat in the rows, so they are looked up in the row's own layout and
            // not in the dialog's. A host of another type leads to a null layout and to no texts.
            const auto* host = dynamic_cast<const Orvane::Layout::CSceneObject*>(row->GetHostObject());
            std::string texts;
            for (const char* id : {"FromText", "ToText", "IdleText"}) {
                const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(
                    Skyhaul::FindLayoutChildById(host ? host->GetLayout() : nullptr, id));
                if (text && text->IsVisible())
                    texts += (texts.empty() ? "" : ">") + std::string(text->GetText() ? text->GetText() : "");
            }
            rows += (rows.empty() ? "" : "; ") + std::to_string(r) + " " + row->GetStatName() + " " + texts;
        }
        return rows;
    }
    Skyhaul::SmartButton* Button(const SeatUpgradeDialog& dialog) const
    {
        return dynamic_cast<Skyhaul::SmartButton*>(dialog.GetControl("UpgradeButton"));
    }
    // False also when the object or its emitter does not exist, so a false result needs a true one
    // elsewhere to mean something; the purchase test supplies it.
    static bool EffectActive(const SeatUpgradeDialog& dialog)
    {
        const auto* effect =
            dynamic_cast<const Orvane::Layout::CEffectObject*>(Find(dialog, "UpgradeEffect"));
        return effect && effect->GetEmitter() && effect->GetEmitter()->IsActive();
    }

    // A member and not a local, because Make() passes its address to CreateUnit().
    Orvane::UI::InputIds m_Ids;
    Skyhaul::UpgradeManager* m_Upgrades = nullptr;
    // Names of the units created by Make(), which TearDown() destroys.
    std::vector<std::string> m_Units;
};

// Covers the state of a new player: no level is stored, yet the dialog treats class 3 as owned and
// offers level 1, with the progress bar and without the tick.
TEST_F(SeatDialogTest, WithNothingStoredTheDefaultClassShowsItsUpgradeAtTheLevelOnePrice)
{
    SeatUpgradeDialog& dialog = Open();
    ASSERT_TRUE(dialog.IsLayoutAccepted());
    EXPECT_EQ(dialog.GetClassNumber(), 3);
    EXPECT_EQ(dialog.GetLevel(), 0) << "class 3 is owned without a stored level";
    EXPECT_EQ(dialog.GetNextLevel(), 1);
    EXPECT_EQ(Names(dialog), "3");
    EXPECT_EQ(Label(dialog), "UPGRADE");
    EXPECT_EQ(Visible(dialog, {"BarAnimationBackground", "BarAnimation", "Tick"}),
              "BarAnimationBackground BarAnimation");
    // "Economy" shows at any level and "Economy1" stands for the level on offer, not for the
    // current level 0.
    EXPECT_EQ(Pictures(dialog), "Economy Economy1");
    EXPECT_EQ(Prices(dialog), "CoinsText CoinIcon");
    // The helper's formula for class 3, level 1: 100 * 3 + 1 = 301. The gem cost is 0, so no gem
    // object shows.
    EXPECT_EQ(Text(dialog, "CoinsText"), "301");
    EXPECT_TRUE(Button(dialog)->IsEnabled());
    // Pins both the order and the number of questions: the current table, the next table, then the
    // two prices of the next level, each asked once.
    EXPECT_EQ(TakeDialogCalls(), "table 3 0,table 3 1,coins 3 1,gems 3 1");
}

TEST_F(SeatDialogTest, ANeverBoughtClassAfterACompleteOneIsUnlockedFromTheLevelOfTheClassBelow)
{
    // Class 3 stands at its highest level 2, so the dialog moves to class 2, whose first purchase
    // is level 0.
    StoreLevels(2, -1, -1);
    // Class 2 has no level of its own yet, so the values to start from are those of class 3 at
    // level 2. That is where the 1 in "1>3" comes from.
    Run("UpgradeHelper.tables['3 2'] = { BusinessClassExtraOrders = 1 };"
        "UpgradeHelper.tables['2 0'] = { BusinessClassExtraOrders = 3 }");
    SeatUpgradeDialog& dialog = Open();
    EXPECT_EQ(dialog.GetClassNumber(), 2);
    EXPECT_EQ(dialog.GetNextLevel(), 0);
    EXPECT_EQ(Names(dialog), "2");
    EXPECT_EQ(Label(dialog), "UNLOCK");
    EXPECT_EQ(Visible(dialog, {"BarAnimationBackground", "BarAnimation"}), "");
    EXPECT_EQ(Pictures(dialog), "Business Business0");
    EXPECT_EQ(Rows(dialog), "0 RequestDurationIncrease 0; 1 BusinessClassExtraOrders 1>3");
    EXPECT_EQ(Text(dialog, "CoinsText"), "200");
    EXPECT_EQ(TakeDialogCalls(), "table 3 2,table 2 0,coins 2 0,gems 2 0");
}

// All three classes stand at the top levels 2, 1 and 0 of the helper's table, so there is no next
// level, no price and no button.
TEST_F(SeatDialogTest, WithEveryClassCompleteTheBestShowsTheTickAndSubmitDoesNothing)
{
    StoreLevels(2, 1, 0);
    SeatUpgradeDialog& dialog = Open();
    EXPECT_EQ(dialog.GetClassNumber(), 1);
    EXPECT_EQ(dialog.GetNextLevel(), -1);
    EXPECT_EQ(Names(dialog), "1");
    EXPECT_EQ(Visible(dialog, {"Tick", "ButtonName"}), "Tick");
    EXPECT_EQ(Prices(dialog), "");
    EXPECT_FALSE(Button(dialog)->GetHostObject()->IsVisible());
    EXPECT_FALSE(Button(dialog)->IsEnabled());

    // Both records are emptied after the opening, so whatever they hold later was caused by
    // OnUpgrade() itself.
    TakeDialogCalls();
    StandInLog::Clear();
    // The action itself, for the disabled button would not run it.
    dialog.OnUpgrade(nullptr);
    EXPECT_EQ(TakeDialogCalls(), "") << "not even refreshed";
    EXPECT_EQ(Data().GetCoins(), 1000);
    EXPECT_EQ(Data().GetSeatClassLevel(kLocation, 1), 0);
    // rfind() with position 0 tests for a prefix: a call that merely contains the name further on
    // does not count.
    for (const std::string& call : StandInLog::GetCalls())
        EXPECT_EQ(call.rfind("Nimbrel_Helper::BuySeat", 0), std::string::npos) << call;
    EXPECT_FALSE(EffectActive(dialog));
}

// Each case gives the plane's duration total and the Lua tables for levels 0 and 1 of class 3,
// then compares the rows as one string.
TEST_F(SeatDialogTest, TheRowsShowTheTruncatedDurationAndOnlyTheExtraOrdersThereAre)
{
    // The first case shows that the parts are truncated before they are added: 2.7 gives 2, 1.5
    // gives 1, and the row reads 3. Adding first would give 4.2 and show 4.
    const struct
    {
        const char* name;
        float total;
        const char* current;
        const char* next;
        const char* rows;
    } cases[] = {
        {"a total of 2.7 and an increase of 1.5", 2.7f, "nil", "{ RequestDurationIncrease = 1.5 }",
         "0 RequestDurationIncrease 2>3"},
        {"both orders 0", 0.0f, "{ BusinessClassExtraOrders = 0, FirstClassExtraOrders = 0 }",
         "{ BusinessClassExtraOrders = 0, FirstClassExtraOrders = 0 }", "0 RequestDurationIncrease 0"},
        {"business 0 and first class 2", 0.0f, "{}",
         "{ BusinessClassExtraOrders = 0, FirstClassExtraOrders = 2 }",
         "0 RequestDurationIncrease 0; 1 FirstClassExtraOrders 0>2"},
        {"both, the next table without one", 1.0f,
         "{ BusinessClassExtraOrders = 1, FirstClassExtraOrders = 2 }", "{ FirstClassExtraOrders = 3 }",
         "0 RequestDurationIncrease 1; 1 BusinessClassExtraOrders 1>0; 2 FirstClassExtraOrders 2>3"},
        {"no next table: the current values stay", 0.0f, "{ BusinessClassExtraOrders = 2 }", "nil",
         "0 RequestDurationIncrease 0; 1 BusinessClassExtraOrders 2"},
        {"a next table that is text", 0.0f, "nil", "'RequestDurationIncrease'",
         "0 RequestDurationIncrease 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Gameplay->GetPlane()->SetSeatRewardDuration(3, c.total);
        // The table texts are pasted into Lua source. A "nil" leaves the key unset, so the helper
        // returns nil for that level.
        Run(std::string("UpgradeHelper.tables = { ['3 0'] = ") + c.current + ", ['3 1'] = " + c.next + " }");
        SeatUpgradeDialog& dialog = Open();
        ASSERT_EQ(dialog.GetClassNumber(), 3);
        EXPECT_EQ(Rows(dialog), c.rows);
        // Hiding makes the next Open() a new showing, which reads the changed tables; otherwise
        // the unit would already be active.
        HideUnits();
    }
}

// First a purchase that completes class 3 while the dialog stays open, then one that fails for
// lack of coins. Both go through the button, so its action binding is tested too.
TEST_F(SeatDialogTest, TheLastLevelOfAClassBoughtMovesOnToTheNextClassAndARefusalChangesNothing)
{
    StoreLevels(1, -1, -1);
    SeatUpgradeDialog& dialog = Open();
    ASSERT_EQ(dialog.GetClassNumber(), 3);
    ASSERT_EQ(dialog.GetNextLevel(), 2);
    ASSERT_FALSE(EffectActive(dialog));

    Button(dialog)->ExecuteAction();
    EXPECT_EQ(Data().GetSeatClassLevel(kLocation, 3), 2);
    // Level 2 of class 3 costs 100 * 3 + 2 = 302, which leaves 698.
    EXPECT_EQ(Data().GetCoins(), 1000 - 302);
    EXPECT_EQ(m_Gameplay->GetPlane()->GetUpgradeClass(), 3);
    EXPECT_TRUE(EffectActive(dialog));
    // The dialog has refreshed itself without being shown again: class 3 is complete, so class 2
    // is on offer at level 0.
    EXPECT_EQ(dialog.GetClassNumber(), 2);
    EXPECT_EQ(dialog.GetNextLevel(), 0);
    EXPECT_EQ(Names(dialog), "2");
    EXPECT_EQ(Label(dialog), "UNLOCK");
    EXPECT_EQ(Pictures(dialog), "Business Business0");
    EXPECT_EQ(Dialogs().GetQueuedPopups(), std::vector<std::string>{});
    HideUnits();

    // Less than the 200 coins that unlocking class 2 costs.
    Data().SetCoins(50, true);
    SeatUpgradeDialog& again = Open();
    // The effect of the first purchase must be off by now, or the check after the refusal could
    // not tell whether the refusal started it.
    ASSERT_FALSE(EffectActive(again));
    // A changed price shows whether the refusal refreshed the dialog.
    Run("UpgradeHelper.coinsPerClass = 3500");
    TakeDialogCalls();
    Button(again)->ExecuteAction();
    EXPECT_EQ(Data().GetSeatClassLevel(kLocation, 2), -1);
    EXPECT_EQ(Data().GetCoins(), 50);
    EXPECT_FALSE(EffectActive(again));
    EXPECT_EQ(Dialogs().GetQueuedPopups(), std::vector<std::string>{"Popup_CoinsNotEnough"});
    EXPECT_EQ(again.GetClassNumber(), 2);
    // With the new factor the price is 3500 * 2 + 0, shown with a thousands separator. The old
    // text would be 200.
    EXPECT_EQ(Text(again, "CoinsText"), "7,000");
    EXPECT_EQ(Pictures(again), "Business Business0");
    // The first two calls come from the attempted purchase, the last four from the single refresh
    // after it.
    EXPECT_EQ(TakeDialogCalls(), "coins 2 0,gems 2 0,table 3 2,table 2 0,coins 2 0,gems 2 0")
        << "the price asked, then refreshed once";
    Dialogs().FlushPendingUnits();
}

TEST_F(SeatDialogTest, ALayoutWithoutTheApparatusFrameIsRefusedWithOneLineAndSellsNothing)
{
    // Capturing starts before Make(), because the refusal is logged while the unit is being
    // created.
    TestSupport::LogCapture log;
    // Needs a unit name of its own: under the usual name Make() could return a unit with the
    // complete layout.
    SeatUpgradeDialog& dialog = Make("SeatUpgradeFrameless", kFramelessLayout);
    EXPECT_FALSE(dialog.IsLayoutAccepted());
    EXPECT_EQ(log.Text(),
              "SeatUpgradeDialog SeatUpgradeFrameless: refused: the layout has no \"ApparatusFrame\"\n");
    Open(dialog);
    EXPECT_EQ(Prices(dialog), "");
    EXPECT_FALSE(Button(dialog)->IsEnabled());
    // Called directly, since the disabled button would stop the purchase before the dialog's own
    // check is reached.
    dialog.OnUpgrade(nullptr);
    EXPECT_EQ(Data().GetSeatClassLevel(kLocation, 3), 0);
    EXPECT_EQ(Data().GetCoins(), 1000);
}

// Location 8 has no picture scene: the dialog says so once and sells without pictures.
TEST_F(SeatDialogTest, ALocationWithoutItsPictureSceneShowsNoPicturesAndStillSells)
{
    MoveFlightTo(8);
    // The plane of the moved flight needs its classes set again before the dialog is made.
    ASSERT_NO_FATAL_FAILURE(GiveThePlaneThreeClasses());
    // Placed after the move, so the captured text holds nothing but what making the dialog logs.
    TestSupport::LogCapture log;
    SeatUpgradeDialog& dialog = Make();
    EXPECT_EQ(log.Text(), "SeatUpgradeDialog SeatUpgrade: location 8 has no loaded picture scene "
                          "Scene:Environments.Location_08.SeatsUpgrades; it shows no pictures\n");
    ASSERT_TRUE(dialog.IsLayoutAccepted());
    Open(dialog);
    EXPECT_EQ(Pictures(dialog), "");
    Button(dialog)->ExecuteAction();
    // Read under location 8 and not kLocation: the purchase must be stored for the flight's
    // current location.
    EXPECT_EQ(Data().GetSeatClassLevel(8, 3), 1);
    EXPECT_EQ(dialog.GetNextLevel(), 2);
}

// The game's "SeatUpgrade" layout with location 1's upgrade scripts and class pictures, drawn on a
// small headless screen: business class at level 0, so its level 1 with its extra orders, bar and
// two-currency price.
class SeatDialogPicture : protected UpgradeDialogFixture::PictureScreen, public SeatDialogTest
{
protected:
    // A name of its own, because the file behind it is a copy of the game's layout with the row
    // factory changed for the test.
    static constexpr const char* kGameLayout = "Layout2D:GUI.Units.SeatUpgradeUnderTest";

    // Leaves the fixture's scene undeclared, since SetUp() declares the same scene name over other
    // files.
    SeatDialogPicture() : SeatDialogTest(false) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_Screen->IsValid());
        SeatDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
        // These scripts run after the fixture's helper from the base's SetUp(), so the real tables
        // take effect here. The temporary unique_ptr releases the returned script object at the
        // end of the statement.
        for (const char* path : {"Scripts/CommonScripts/UpgradeHelper.lua",
                                 "Environments/Location_01/Config/LocationUpgrades.lua"})
            ASSERT_NE(std::unique_ptr<Orvane::CScript>(scripts->RunScriptFile(path)), nullptr) << path;
        // Bound a second time, because the first binding was made to the test's small helper.
        m_Upgrades->BindFlightScripts();
        m_Dir.WriteFile("GUI/Units/SeatUpgradeUnderTest.2dl",
                        UpgradeDialogFixture::WithRowFactory(
                            UpgradeDialogFixture::ReadGameFile("GUI/Units/SeatUpgrade.2dl")));
        // The flight stays at location 7, so the scene keeps that location's name while its
        // directory points to location 1. This is how the dialog finds the other location's
        // pictures without moving the flight.
        m_Dir.WriteFile("Config/SeatDialogPicture.res",
                        std::string("<Resources><Directory Path=\"GUI\\Units\\\" ExplicitDir=\"True\">"
                                    "<Layout2D Name=\"") +
                            kGameLayout +
                            "\" FileName=\"SeatUpgradeUnderTest\"/></Directory>"
                            "<Directory Path=\"Environments\\Location_01\\\" ExplicitDir=\"True\">"
                            "<Layout2D Name=\"" +
                            kScene + "\" FileName=\"SeatsUpgrades\"/></Directory></Resources>");
        // Both files must be written before this loads them.
        LoadGroups({{"Config/SeatDialogPicture.res", "SeatDialogPicture"}});
    }
};

TEST_F(SeatDialogPicture, BusinessClassAtLevelZeroDrawsLikeItsGoldenImage)
{
    constexpr const char* kGolden = SKYHAUL_TEST_DATA "ui/seat_upgrade_dialog.png";
    StoreLevels(1, 0, -1);
    // The duration row starts from the plane's total, so the rewards of the stored levels have to
    // reach the plane before the dialog opens.
    m_Upgrades->ApplySeatUpgradeRewards();
    SeatUpgradeDialog& dialog = Open(Make(SeatUpgradeDialog::kUnitName, kGameLayout));
    ASSERT_TRUE(dialog.IsLayoutAccepted());
    EXPECT_EQ(dialog.GetClassNumber(), 2);
    // The state is checked as text before drawing, so a wrong value fails with a readable message
    // and not just as a differing image.
    EXPECT_EQ(Rows(dialog), "0 RequestDurationIncrease 5>7; 1 BusinessClassExtraOrders 1>2");
    EXPECT_EQ(Prices(dialog), "CoinsGemText GemsCoinText CoinGemIcon GemCoinIcon");
    EXPECT_EQ(Pictures(dialog), "BusinessBack BusinessSeat BusinessLamp1");
    DrawAfterFrames(dialog, 60, kGolden);
    // In update mode the image was written and not compared, so the test reports a skip instead of
    // a pass.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kGolden;
}
}
}
