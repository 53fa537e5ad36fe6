// The item upgrade dialog in the gameplay manager's rig (location 7), made by the game's factory row over
// a fixture layout of the base's objects, five additional-item positions (0 to 4 from the left) and
// "AdditionalItem-0" on a small additional-item layout of its own, with the item scripts in tables each
// test fills: "ItemManager.children" lists an item's additional items, whose spawners are "<name>Spawner"
// in "UpgradeHelper". Then location 1's bar in the game's dialog layout and scripts, for a golden image.
#include "Src/UI/Units/sh_ItemUpgradeDialog.h"

#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/Flight/GameplayManagerRig.h"
#include "Src/UI/Controllers/sh_AdditionalItem.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_UpgradeInfo.h"
#include "Src/UI/Units/UpgradeDialogFixture.h"
#include "Src/UI/Units/UpgradeDialogPictureRig.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Upgrades/sh_SouvenirHelper.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ItemUpgradeDialogTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using Skyhaul::AdditionalItem;
using Skyhaul::ItemUpgradeDialog;
using UpgradeDialogFixture::ButtonObject;
using UpgradeDialogFixture::Object;
using UpgradeDialogFixture::Property;

// The fixture layouts go by these names twice: the ItemDialogTest constructor declares each under
// GUI\Units\, and Make passes one to CreateUnit. A name changed here stays in step, but the
// FileName beside it in the constructor must still match the file that WriteFiles writes.
constexpr const char* kLayout = "Layout2D:GUI.Units.ItemUpgradeFixture";
constexpr const char* kBareLayout = "Layout2D:GUI.Units.ItemUpgradeFixtureBare";
constexpr const char* kItemLayout = "Layout2D:GUI.Units.AdditionalItemFixture";
// DialogObjects makes Pos0 to Pos4 from this count, and the placement test expects as many
// additional-item controls in a full layout, one for each position.
constexpr int kPositions = 5;

// Levels, maxima (3 unless set), prices (10 coins unless set, none above the maximum), ids and the
// levels that a video may give; the item tables by base name.
constexpr const char* kScripts = R"(
UpgradeHelper = { levels = {}, max = {}, coins = {}, gems = {}, ids = {}, video = {} }
function UpgradeHelper:GetApparatusId(name) return self.ids[name] or 0 end
function UpgradeHelper:GetApparatusUpgradeLevel(name) return self.levels[name] or -1 end
function UpgradeHelper:GetApparatusUpgradeLevelMax(name) return self.max[name] or 3 end
function UpgradeHelper:GetApparatusUpgradeCostCoins(name, level)
    if level > self:GetApparatusUpgradeLevelMax(name) then return -1 end
    return self.coins[name] or 10
end
function UpgradeHelper:GetApparatusUpgradeCostGems(name, level)
    if level > self:GetApparatusUpgradeLevelMax(name) then return -1 end
    return self.gems[name] or 0
end
function UpgradeHelper:GetApparatusUpgradeWithAd(name, level) return self.video[name] == true end
function UpgradeHelper:Unlock(name) self.levels[name] = 0 end
function UpgradeHelper:Upgrade(name, level) self.levels[name] = level end
function UpgradeHelper:ChechApparatusRecommendation(name) return false end
function UpgradeHelper:IsUpgradeParamExcludedFromWindow(base, stat) return false end
function UpgradeHelper:GetLocationUpgradeProgress() return 0 end
ItemManager = { children = {}, income = {}, souvenirs = {}, stats = {} }
function ItemManager:GetItemNameId(name) return 'ITEM_' .. name end
function ItemManager:GetUpgradeTable(name, level) local stats = self.stats[name] return stats and stats[level] end
function ItemManager:IsSouvenir(name) return self.souvenirs[name] == true end
function ItemManager:GetAdditionalItems(name) return self.children[name] or {} end
function ItemManager:GetAdditionalItemsSize(name) return #(self.children[name] or {}) end
function ItemManager:GetAdditionalItem(name, item) return { [0] = { IncomeCoins = self.income[item] or 0 } } end
function ItemManager:IsAdditionalItem(name) return false end
ItemUpgradesParameterList = { [0] = 'IncomeCoins' }
SouvenirManager = { refills = {}, coins = {}, added = {} }
function SouvenirManager:GetApparatus() return { 'PostcardSpawner' } end
function SouvenirManager:GetRefillCount(name) return self.refills[name] or 0 end
function SouvenirManager:GetRefillCostCoins(name) return self.coins[name] or 0 end
function SouvenirManager:GetRefillCostGems(name) return 0 end
function SouvenirManager:AddSouvenirCount(name, id, count) self.added[#self.added + 1] = name .. ' ' .. id .. ' ' .. count end
ApparatusParameters = {}
)";

// The objects the additional item binds, its buttons on the game's skin.
std::string AdditionalItemLayout()
{
    // A state, where one is given, becomes the UI_ControlState property, as with "Coins" on
    // CoinsGemsText; texts without it, such as NameText, leave the property out altogether. The
    // plain "-" only stands in until something else is written to the text.
    const auto text = [](const char* id, const char* state = nullptr) {
        return Object("Text", id,
                      Property("Asset", "Asset", "Font:System.Fonts.Main") +
                          (state ? Property("UI_ControlState", "string", state) : ""),
                      "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties>"
                      "</TextSource>");
    };
    const auto dummy = [](const char* id) {
        return Object("Dummy", id, Property("Size", "Vector2", "0.1;0.1"));
    };
    // The layout declares the button skin in its own Resources block, so that the ButtonObject
    // entries further down can refer to it. The three expand and collapse buttons and
    // UpgradeButton get different offsets, so no two of them share a place.
    return "<Layout><Version>1.8</Version><Resources><Directory Path=\"GUI\\Skins\\\" ExplicitDir=\"True\">"
           "<Layout2D Name=\"Layout2D:GUI.Skins.Button\" FileName=\"Button\"/></Directory></Resources>"
           "<Objects>" +
           dummy("InfoFrame") + dummy("AdditionalItemFrame") + text("NameText") + text("IncomeCoins") +
           dummy("Coins") + text("CoinsText", "CoinsGems") + text("GemsText", "CoinsGems") +
           text("CoinsGemsText", "Coins") + text("GemsCoinsText", "Gems") + text("GetText") + dummy("Tick") +
           dummy("WatchAdButton") + ButtonObject("UpgradeButton", "", "0;-0.1") +
           ButtonObject("ButtonExpand", "", "0.1;0") + ButtonObject("InfoButtonCollapse", "", "-0.1;0") +
           ButtonObject("InfoButtonExpand", "", "-0.1;0.1") + "</Objects></Layout>";
}

// Position i at x = i / 10, the odd ones opening to the left; "YouHave" with its phrase; the additional
// item, unless left out.
std::string DialogObjects(bool withItem)
{
    // The x offset is built as text, "0." followed by the index, so position 3 lands at 0.3. This
    // holds for single digits only: an index of 10 would read as 0.10 and fall on position 1.
    std::string objects;
    for (int i = 0; i < kPositions; ++i)
        objects += Object("Dummy", "Pos" + std::to_string(i),
                          Property("Offset", "Vector2", "0." + std::to_string(i) + ";-0.5") +
                              Property("AdditionalItemPos", "int", std::to_string(i)) +
                              Property("ExpandDirection", "int", i % 2 ? "-1" : "1"));
    // The text source is a phrase, not plain text, because the refill test expects the phrase
    // filled in with a count, as in "You have: 2".
    objects +=
        Object("Text", "YouHave", Property("Asset", "Asset", "Font:System.Fonts.Main"),
               "<TextSource Type=\"Phrase\"><Properties><Asset Type=\"Asset\">Dictionary:Dictionary</Asset>"
               "<PhraseID Type=\"string\">UPGRADE_YOU_HAVE</PhraseID></Properties></TextSource>");
    // Without this object the dialog has nothing to show additional items with, although the five
    // positions are still there. The bare layout uses that to test the item sold alone.
    if (withItem)
        objects += Object("Layout2D", ItemUpgradeDialog::kFirstAdditionalItem,
                          Property("Asset", "Asset", kItemLayout) +
                              Property("UI_Control", "string", "AdditionalItem"));
    return objects;
}

// Pictures of the item Tea: its own of every level and of level 1, and one of each of its additional
// items A and B on it; and the pictures the additional items' panels show.
constexpr const char* kItemPictures = R"(<Layout><Version>1.8</Version><Objects>
<Object Type="Dummy" Name="TeaAll"><Properties><Apparatus Type="string">TeaSpawner</Apparatus></Properties></Object>
<Object Type="Dummy" Name="Tea1"><Properties><Apparatus Type="string">TeaSpawner</Apparatus><UpgradeLevel Type="int">1</UpgradeLevel></Properties></Object>
<Object Type="Dummy" Name="TeaWithA"><Properties><ItemName Type="string">A</ItemName></Properties></Object>
<Object Type="Dummy" Name="TeaWithB"><Properties><ItemName Type="string">B</ItemName></Properties></Object>
<Object Type="Dummy" Name="Oven"><Properties><Apparatus Type="string">Oven</Apparatus></Properties></Object>
</Objects></Layout>)";
// These pictures are keyed by the property Name, unlike the item's own pictures above, which use
// Apparatus, UpgradeLevel and ItemName. Panel A is expected to end up with only PanelA out of the
// two.
constexpr const char* kAdditionalPictures = R"(<Layout><Version>1.8</Version><Objects>
<Object Type="Dummy" Name="PanelA"><Properties><Name Type="string">A</Name></Properties></Object>
<Object Type="Dummy" Name="PanelB"><Properties><Name Type="string">B</Name></Properties></Object>
</Objects></Layout>)";

// Fixture for the dialog tests. The constructor declares the resources, WriteFiles supplies the
// files behind them, and SetUp fills the script tables and registers the row factory. A test then
// changes the Lua tables with Run or GiveTea, shows the dialog with Open and reads its state
// through the static helpers. Units are created on demand by Make and destroyed in TearDown.
class ItemDialogTest : public GameplayManagerTest
{
protected:
    // Without the scenes, the test declares picture scenes of its own.
    explicit ItemDialogTest(bool withScenes = true)
    {
        // Only the declaration of the two picture scenes depends on withScenes; WriteFiles writes
        // their files either way. With false, the scene names of location 7 are unknown to the
        // resources, which lets one subclass test the refusal and another bind the same names to
        // different files.
        m_ExtraResources =
            std::string("<Resources><Directory Path=\"GUI\\Units\\\" ExplicitDir=\"True\">"
                        "<Layout2D Name=\"") +
            kLayout + "\" FileName=\"ItemUpgradeFixture\"/><Layout2D Name=\"" + kBareLayout +
            "\" FileName=\"ItemUpgradeFixtureBare\"/><Layout2D Name=\"" + kItemLayout +
            "\" FileName=\"AdditionalItemFixture\"/></Directory>" +
            (withScenes
                 ? std::string("<Directory Path=\"Environments\\Location_07\\\" ExplicitDir=\"True\">"
                               "<Layout2D Name=\"Scene:Environments.Location_07.ItemUpgrades\" "
                               "FileName=\"ItemUpgrades\"/>"
                               "<Layout2D Name=\"Scene:Environments.Location_07.AdditionalItemsUpgrades\" "
                               "FileName=\"AdditionalItemsUpgrades\"/></Directory>")
                 : std::string()) +
            "</Resources>";
    }

    // Each path is a declared directory plus FileName with the .2dl ending. The two dialog layouts
    // differ only in whether they hold the additional item. Subclasses may call this first and
    // then overwrite single files.
    void WriteFiles() override
    {
        m_Dir.WriteFile("GUI/Units/ItemUpgradeFixture.2dl",
                        UpgradeDialogFixture::FixtureLayout("", DialogObjects(true)));
        m_Dir.WriteFile("GUI/Units/ItemUpgradeFixtureBare.2dl",
                        UpgradeDialogFixture::FixtureLayout("", DialogObjects(false)));
        m_Dir.WriteFile("GUI/Units/AdditionalItemFixture.2dl", AdditionalItemLayout());
        m_Dir.WriteFile("Environments/Location_07/ItemUpgrades.2dl", kItemPictures);
        m_Dir.WriteFile("Environments/Location_07/AdditionalItemsUpgrades.2dl", kAdditionalPictures);
    }

    void SetUp() override
    {
        // A failed ASSERT in the parent's SetUp only returns from that function, so the failure
        // has to be checked here before the rig is used.
        GameplayManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        // The tables are filled afresh for every test, before the upgrade manager binds to them.
        // Unless a test says otherwise, an item is at level -1, not bought, with a maximum of 3
        // and a price of 10 coins. Level 0 means bought: zero counts as true in Lua, so "or -1"
        // does not replace it.
        Run(kScripts);
        m_Upgrades = Skyhaul::Manager::Get<Skyhaul::UpgradeManager>();
        ASSERT_NE(m_Upgrades, nullptr);
        m_Upgrades->BindFlightScripts();
        // The fixture layouts name this factory for their stat rows, so it has to be registered
        // before the first unit is created. GetInfoRow then returns Skyhaul::UpgradeInfo objects,
        // whose values the income test reads.
        m_GameContext->GetUIManager()->GetRegistry()->RegisterControlFactory(
            UpgradeDialogFixture::kRowFactory,
            new Orvane::GenericTypedFactory<Orvane::UI::Control, Skyhaul::UpgradeInfo>());
        const Skyhaul::GameContext::TouchActionIds& touch = m_GameContext->GetTouchActionIds();
        // The ids are kept in a member because CreateUnit receives their address, and the units
        // live until TearDown. The order is held, pressed, released.
        m_Ids = {touch.held, touch.pressed, touch.released};
        // The purchase tests count down from these 1000 coins: 990 after one additional item at
        // 10, 960 after a refill at 40.
        Data().SetCoins(1000, true);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp has failed, so there may be no game context
        // yet. When there is one, units are hidden first and then destroyed, and both must happen
        // before the parent's TearDown, as the UI manager is reached through the context.
        if (m_GameContext) {
            HideUnits();
            for (const std::string& unit : m_Units)
                m_GameContext->GetUIManager()->DestroyUnit(unit.c_str());
        }
        GameplayManagerTest::TearDown();
    }

    // Creates the unit on the first call for a name and returns that same dialog on later calls,
    // where the layout argument has no effect. A test that wants another layout therefore needs
    // another unit name. Calling Make before Open lets a test configure the dialog, for example
    // with a souvenir helper, before it is first shown.
    ItemUpgradeDialog& Make(const char* unit = ItemUpgradeDialog::kUnitName, const char* layout = kLayout)
    {
        if (!Dialogs().FindUnit(unit)) {
            m_GameContext->GetUIManager()->CreateUnit(unit, layout, "ItemUpgradeDialog", m_Resources, &m_Ids);
            m_Units.push_back(unit);
        }
        auto* dialog = dynamic_cast<ItemUpgradeDialog*>(Dialogs().FindUnit(unit));
        EXPECT_NE(dialog, nullptr) << unit;
        if (dialog)
            dialog->SetUpgradeManager(m_Upgrades);
        return *dialog;
    }
    // Shows the dialog for an item, given by its spawner's name, such as "TeaSpawner" for the item
    // Tea, and runs the dialog frames before checking that it is active. A test that opens the
    // dialog in a loop calls HideUnits between cases, so that each Open shows the unit anew with
    // the tables as they are by then.
    ItemUpgradeDialog& Open(const std::string& item, const char* unit = ItemUpgradeDialog::kUnitName,
                            const char* layout = kLayout)
    {
        ItemUpgradeDialog& dialog = Make(unit, layout);
        Orvane::UI::ActionParameters show("", unit, false, false, false, nullptr, item.c_str(), 0);
        Dialogs().ShowUnit(&show);
        DialogFrames();
        EXPECT_TRUE(dialog.IsActive()) << item;
        return dialog;
    }
    // Tea with the additional items given (a Lua list), each with id 10 + its place in the list.
    static void GiveTea(const std::string& children)
    {
        // ipairs counts from 1, so "{ 'B', 'A' }" gives BSpawner the id 11 and ASpawner 12.
        // Subtracting 10 from a control's id thus gives the index back into this list, which the
        // placement test relies on. A new list replaces the old one, and names that appear again
        // get new ids.
        Run("ItemManager.children.Tea = " + children +
            "\nfor i, name in ipairs(ItemManager.children.Tea) do UpgradeHelper.ids[name .. 'Spawner'] = 10 "
            "+ i end");
    }

    // An absent object, one of another type and a null text all give "(no text)", so a failed
    // comparison prints what went wrong without the helper dereferencing null.
    static std::string Text(const ItemUpgradeDialog& dialog, const char* id)
    {
        const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(
            Skyhaul::FindLayoutChildById(dialog.GetLayout(), id));
        return text && text->GetText() ? text->GetText() : "(no text)";
    }
    // Returns the id of the phrase on the button, not the words it resolves to; Text gives those.
    // For the souvenir refill the pair is BUY_MORE_ITEMS and "Buy 3 more".
    static std::string Label(const ItemUpgradeDialog& dialog)
    {
        const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(
            Skyhaul::FindLayoutChildById(dialog.GetLayout(), "ButtonName"));
        const auto* phrase =
            text ? dynamic_cast<const KettleCore::Utilities::PhraseText*>(text->GetTextSource()) : nullptr;
        return phrase && phrase->GetPhraseID() ? phrase->GetPhraseID() : "(no phrase)";
    }
    // Only the object's own visibility is asked for. An object the layout does not have also
    // counts as not shown, so an EXPECT_FALSE on this cannot tell hidden from absent.
    static bool Shown(const ItemUpgradeDialog& dialog, const char* id)
    {
        const Orvane::Layout::IObject* object = Skyhaul::FindLayoutChildById(dialog.GetLayout(), id);
        return object && object->IsVisible();
    }
    // The dialog's own lines of the log.
    static std::string DialogLines(const TestSupport::LogCapture& log)
    {
        // Tests compare the result with ==, so it checks both that a line was written and that the
        // dialog wrote no other.
        const std::string text = log.Text();
        std::string lines;
        for (size_t at = 0; at < text.size();) {
            // end is one past the newline. For a last line without one, find gives npos and min
            // falls back to the last character: in the text "ab" that is index 1, so end is 2 and
            // the loop stops. The subtraction cannot wrap, as the loop does not run on empty text.
            const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
            // 18 is the length of "ItemUpgradeDialog " with its trailing space, so a line from a
            // type whose name merely starts the same way does not match.
            if (text.compare(at, 18, "ItemUpgradeDialog ") == 0)
                lines += text.substr(at, end - at);
            at = end;
        }
        return lines;
    }
    // The names of the display layout's shown pictures, in order.
    static std::string Pictures(const ItemUpgradeDialog& dialog)
    {
        // The result is empty both when there is no display layout and when no picture is visible.
        // Names are joined by single spaces in layout order, so the expected strings depend on the
        // order of objects in the picture scene.
        std::string shown;
        const Orvane::Layout::CLayout2D* display = dialog.GetDisplayLayout();
        for (size_t i = 0; display && i < display->GetObjectCount(); ++i)
            if (const Orvane::Layout::IObject* picture = display->GetObject(static_cast<int>(i));
                picture->IsVisible())
                shown += (shown.empty() ? "" : " ") + std::string(picture->GetName());
        return shown;
    }

    Orvane::UI::InputIds m_Ids;
    Skyhaul::UpgradeManager* m_Upgrades = nullptr;
    std::vector<std::string> m_Units;
};

TEST_F(ItemDialogTest, AdditionalItemsAreNumberedByNameAndPlacedByTheArrangementOfTheirCount)
{
    // slots[i] is the position expected for the i-th name in alphabetical order, whatever the
    // order in the script's list. For "{ 'C', 'A', 'B' }" the slots {3, 0, 4} mean A at position
    // 3, B at 0 and C at 4.
    const struct
    {
        const char* children;
        std::vector<int> slots;
    } cases[] = {
        {"{ 'A' }", {0}},
        {"{ 'B', 'A' }", {1, 2}},
        {"{ 'C', 'A', 'B' }", {3, 0, 4}},
        {"{ 'D', 'B', 'C', 'A' }", {3, 1, 2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        GiveTea(c.children);
        ItemUpgradeDialog& dialog = Open("TeaSpawner");
        ASSERT_TRUE(dialog.IsLayoutAccepted());
        ASSERT_EQ(dialog.GetAdditionalItems().size(), static_cast<size_t>(kPositions));
        const std::string names = "ABCD";
        std::map<std::string, int> expected;
        // The index is the rank by name and not the slot: with three items it is A 0, B 1, C 2,
        // though the slots are 3, 0 and 4.
        for (size_t i = 0; i < c.slots.size(); ++i)
            expected[names.substr(i, 1)] = static_cast<int>(i);
        EXPECT_EQ(dialog.GetAdditionalItemIndex(), expected);

        // Starting from -1 makes a name that no visible control shows differ from its expected
        // slot. A control left visible from the case before is caught as well, since every
        // position is checked.
        std::vector<int> shownSlots(c.slots.size(), -1);
        for (int slot = 0; slot < kPositions; ++slot) {
            const AdditionalItem* item = dialog.GetAdditionalItems()[slot];
            if (!item->IsVisible())
                continue;
            // The script lists the names out of order: the id tells which one the control shows.
            const std::string name =
                Eval("ItemManager.children.Tea[" + std::to_string(item->GetApparatusId() - 10) + "]");
            // The name is used as an index on the next line, so it must be one letter. An id
            // outside the list evaluates to "nil", three characters long, and stops the test here.
            // In the third case slot 3 has id 12, which is entry 2, "A", so shownSlots[0] becomes
            // 3.
            ASSERT_EQ(name.size(), 1u) << "slot " << slot;
            shownSlots[name[0] - 'A'] = slot;
            // DialogObjects put position i at x = i / 10 and gave the odd ones direction -1, so a
            // control in slot 3 has to sit at 0.3 and open to the left.
            EXPECT_FLOAT_EQ(item->GetHostObject()->GetOffset().x, slot / 10.0f) << "at its position";
            EXPECT_EQ(item->GetExpandDirection(), slot % 2 ? -1 : 1);
        }
        EXPECT_EQ(shownSlots, c.slots);
        HideUnits();
    }
}

TEST_F(ItemDialogTest, CompleteAdditionalItemsCountInTheBarAndShowInTheItemsPicture)
{
    GiveTea("{ 'B', 'A' }");
    // A has a maximum of 0 and is at level 0, so it is complete after a single purchase. B has no
    // level and is not bought.
    Run("UpgradeHelper.levels.TeaSpawner = 2; UpgradeHelper.max.TeaSpawner = 5\n"
        "UpgradeHelper.levels.ASpawner = 0; UpgradeHelper.max.ASpawner = 0");
    ItemUpgradeDialog& dialog = Open("TeaSpawner");
    EXPECT_EQ(dialog.GetCompletedAdditionalCount(), 1);
    // Additional items count as levels of the bar: Tea's level 2 plus one complete item gives 3,
    // and Tea's maximum of 5 plus two items gives 7.
    EXPECT_FLOAT_EQ(dialog.GetBarFill(), 3.0f / 7.0f);
    EXPECT_EQ(Pictures(dialog), "TeaAll TeaWithA") << "B is not bought yet; level 3 has no picture";
    EXPECT_TRUE(dialog.FindAdditionalItem("A")->IsComplete());
    EXPECT_FALSE(dialog.FindAdditionalItem("B")->IsComplete());
    EXPECT_EQ(dialog.FindAdditionalItem("A")->GetPicturesLayout()->GetObjectCount(), 1u);

    // B bought through its own button: its spawner's level, then a full bar for 4 of 7.
    Run("UpgradeHelper.max.BSpawner = 0");
    // With its maximum now 0, B is complete as soon as it is bought. Level 0 is not above that
    // maximum, so the script asks the default 10 coins and the 1000 drop to 990. Tea's own level
    // must stay at 2, because the button belongs to the additional item.
    Orvane::UI::Control* buy = dialog.FindAdditionalItem("B")->GetUpgradeButton();
    ASSERT_NE(buy, nullptr);
    buy->ExecuteAction();
    EXPECT_EQ(Eval("UpgradeHelper.levels.BSpawner"), "0");
    EXPECT_EQ(Eval("UpgradeHelper.levels.TeaSpawner"), "2") << "not the item's";
    EXPECT_EQ(Data().GetCoins(), 990);
    EXPECT_EQ(dialog.GetCompletedAdditionalCount(), 2);
    // The picture for B appears right after the purchase, without the dialog being opened again.
    EXPECT_EQ(Pictures(dialog), "TeaAll TeaWithA TeaWithB");
}

TEST_F(ItemDialogTest, ACompleteAdditionalItemAddsItsIncomeToTheIncomeRow)
{
    // With A complete and worth 5, level 0 gives 10 + 5 = 15 now and 12 + 5 = 17 next. When Tea is
    // not bought there is no current value: from stays at -1, with no income added to it, and the
    // next value is level 0's 10 + 5 = 15.
    const struct
    {
        const char* name;
        int teaLevel;
        float from;
        float to;
    } cases[] = {
        {"both values", 0, 15.0f, 17.0f},
        {"no current value", -1, -1.0f, 15.0f},
    };
    GiveTea("{ 'A', 'B' }");
    Run("ItemManager.stats.Tea = { [0] = { IncomeCoins = 10 }, [1] = { IncomeCoins = 12 } }\n"
        "ItemManager.income = { A = 5, B = 7 }\n"
        "UpgradeHelper.levels.ASpawner = 0; UpgradeHelper.max.ASpawner = 0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is replaced and not restored, so this case has to come after the one that
        // needs the stats of level 1.
        if (c.teaLevel < 0)
            Run("ItemManager.stats.Tea = { [0] = { IncomeCoins = 10 } }");
        Run("UpgradeHelper.levels.TeaSpawner = " + std::to_string(c.teaLevel));
        ItemUpgradeDialog& dialog = Open("TeaSpawner");
        const Skyhaul::UpgradeInfo* row = dialog.GetInfoRow(0);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetStatName(), "IncomeCoins");
        EXPECT_FLOAT_EQ(row->GetFromValue(), c.from);
        EXPECT_FLOAT_EQ(row->GetToValue(), c.to);
        // B is not bought, so its 7 appears on its own control but stays out of the row; otherwise
        // the first case would give 22 and 24.
        EXPECT_EQ(dialog.FindAdditionalItem("B")->GetIncomeCoins(), 7) << "shown, though not added";
        HideUnits();
    }
}

TEST_F(ItemDialogTest, TheVideoOptionNeedsBothTheScriptAndTheOffer)
{
    // All four combinations are tried, so that neither the script's answer nor the player's offer
    // is enough by itself.
    const struct
    {
        bool script;
        bool offer;
        bool video;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    GiveTea("{ 'A' }");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("script ") + (c.script ? "allows" : "refuses") + ", offer " +
                     (c.offer ? "active" : "inactive"));
        Run(std::string("UpgradeHelper.video.ASpawner = ") + (c.script ? "true" : "false"));
        Data().SetVideoUpgradesOffer(c.offer);
        ItemUpgradeDialog& dialog = Open("TeaSpawner");
        EXPECT_EQ(dialog.FindAdditionalItem("A")->CanUpgradeWithAd(), c.video);
        HideUnits();
    }
    Data().SetVideoUpgradesOffer(false);
}

TEST_F(ItemDialogTest, FiveAdditionalItemsShowTheFirstFourAndLogTheFifth)
{
    // The names are listed in reverse so that "the first four" can only mean by name. Taken by
    // list order, A would be the one dropped instead of E.
    GiveTea("{ 'E', 'D', 'C', 'B', 'A' }");
    TestSupport::LogCapture log;
    ItemUpgradeDialog& dialog = Open("TeaSpawner");
    EXPECT_EQ(dialog.GetAdditionalCount(), 4);
    EXPECT_EQ(dialog.GetAdditionalItemIndex().count("E"), 0u);
    // Four items use the slots 3, 1, 2 and 4 for A to D, so D is at position 4, just as when there
    // is no fifth item.
    EXPECT_EQ(dialog.FindAdditionalItem("D"), dialog.GetAdditionalItems()[4]);
    EXPECT_TRUE(log.Contains(
        "ItemUpgradeDialog ItemUpgrade: \"Tea\" has more than 4 additional items; E not shown\n"))
        << log.Text();
}

class ItemDialogFewerPositions : public ItemDialogTest
{
protected:
    void WriteFiles() override
    {
        ItemDialogTest::WriteFiles();
        std::string objects = DialogObjects(true);
        // Position 4 left out.
        const size_t at = objects.find("<Object Type=\"Dummy\" Name=\"Pos4\"");
        // 9 is the length of "</Object>", so the whole element goes, from its opening tag to the
        // end of its closing one. The first closing tag after the start is the right one because a
        // position holds no nested object.
        objects.erase(at, objects.find("</Object>", at) + 9 - at);
        // This overwrites the file that the parent's WriteFiles has just written under the same
        // name, so it has to come after that call.
        m_Dir.WriteFile("GUI/Units/ItemUpgradeFixture.2dl", UpgradeDialogFixture::FixtureLayout("", objects));
    }
};

TEST_F(ItemDialogFewerPositions, AnItemWhosePositionTheLayoutLacksIsLeftOutWithOneLine)
{
    // Three items go to slots 3, 0 and 4 for A, B and C. C is therefore the one that needs the
    // absent position, while A keeps slot 3 and does not move up.
    GiveTea("{ 'C', 'B', 'A' }");
    TestSupport::LogCapture log;
    ItemUpgradeDialog& dialog = Open("TeaSpawner");
    ASSERT_EQ(dialog.GetAdditionalItems().size(), 4u);
    EXPECT_EQ(dialog.FindAdditionalItem("C"), nullptr);
    EXPECT_EQ(dialog.FindAdditionalItem("A"), dialog.GetAdditionalItems()[3]);
    EXPECT_EQ(DialogLines(log),
              "ItemUpgradeDialog ItemUpgrade: the layout has no position 4 for the additional "
              "item \"C\"; it is not shown\n");
}

TEST_F(ItemDialogTest, ALayoutWithoutTheAdditionalItemSellsTheItemAloneAfterOneLine)
{
    GiveTea("{ 'A' }");
    TestSupport::LogCapture log;
    // The bare layout gets a unit name of its own, as Make picks the dialog by name. The log line
    // carries that name too.
    ItemUpgradeDialog& dialog = Open("TeaSpawner", "ItemUpgradeBare", kBareLayout);
    EXPECT_TRUE(dialog.IsLayoutAccepted());
    EXPECT_TRUE(dialog.GetAdditionalItems().empty());
    EXPECT_EQ(DialogLines(log), "ItemUpgradeDialog ItemUpgradeBare: the layout has no additional item "
                                "\"AdditionalItem-0\"; the dialog shows no additional items\n");
    // Tea starts with no level, so one press takes it to level 0. The item can be bought even
    // though the dialog has no controls for its additional items.
    dynamic_cast<Skyhaul::SmartButton*>(dialog.GetControl("UpgradeButton"))->ExecuteAction();
    EXPECT_EQ(Eval("UpgradeHelper.levels.TeaSpawner"), "0");
}

class ItemDialogWithoutPictures : public ItemDialogTest
{
protected:
    // No scenes are declared here and nothing declares them later, so location 7 has no picture
    // scene as far as the resources know.
    ItemDialogWithoutPictures() : ItemDialogTest(false) {}
};

TEST_F(ItemDialogWithoutPictures, ALocationWithoutItsPictureSceneIsRefusedWithOneLineAndSellsNothing)
{
    GiveTea("{ 'A' }");
    TestSupport::LogCapture log;
    ItemUpgradeDialog& dialog = Open("TeaSpawner");
    EXPECT_FALSE(dialog.IsLayoutAccepted());
    EXPECT_EQ(DialogLines(log), "ItemUpgradeDialog ItemUpgrade: refused: location 7 has no picture scene "
                                "Scene:Environments.Location_07.ItemUpgrades\n");
    // The press goes to the button directly, so this checks that a refused dialog does not sell
    // even if its button is activated. The level is read from the table itself and not through the
    // script's getter, hence "nil" and not -1.
    dynamic_cast<Skyhaul::SmartButton*>(dialog.GetControl("UpgradeButton"))->ExecuteAction();
    EXPECT_EQ(Eval("UpgradeHelper.levels.TeaSpawner"), "nil");
    EXPECT_EQ(Data().GetCoins(), 1000);
}

class ItemDialogSouvenirTest : public ItemDialogTest
{
protected:
    void SetUp() override
    {
        ItemDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        // Postcard and Oven are both at their maximum, level 1 of 1. Only Postcard has a refill, 3
        // pieces for 40 coins. Neither is marked as a souvenir here; the refill test does that
        // itself.
        Run("UpgradeHelper.ids.PostcardSpawner = 7; UpgradeHelper.levels.PostcardSpawner = 1\n"
            "UpgradeHelper.max.PostcardSpawner = 1; SouvenirManager.refills.PostcardSpawner = 3\n"
            "SouvenirManager.coins.PostcardSpawner = 40\n"
            "UpgradeHelper.ids.OvenSpawner = 8; UpgradeHelper.levels.OvenSpawner = 1; "
            "UpgradeHelper.max.OvenSpawner = 1");
        // The stock of 2 is what "You have: 2" shows, and a refill of 3 raises it to 5.
        Data().SetSouvenirCount(7, 7, 2);
        m_Souvenirs.Bind();
    }
    void TearDown() override
    {
        // Cleared while the scripts and the game context still exist, as the parent's TearDown
        // comes after it.
        m_Souvenirs.Clear();
        ItemDialogTest::TearDown();
    }

    // Dialogs get a pointer to this helper. As a member of the fixture it outlives the units,
    // which the parent's TearDown destroys.
    Skyhaul::SouvenirHelper m_Souvenirs;
};

TEST_F(ItemDialogSouvenirTest, AFullyUpgradedSouvenirSellsRefillsWithSubmit)
{
    // Souvenirs are marked by the base name, while levels, refills and prices use the spawner's
    // name.
    Run("ItemManager.souvenirs.Postcard = true");
    ItemUpgradeDialog& dialog = Make();
    // The helper is set before the dialog is first shown; Open then finds the unit that Make has
    // already created.
    dialog.SetSouvenirHelper(&m_Souvenirs);
    Open("PostcardSpawner");
    EXPECT_TRUE(dialog.IsSouvenirRefillMode());
    EXPECT_EQ(Label(dialog), "BUY_MORE_ITEMS");
    EXPECT_EQ(Text(dialog, "ButtonName"), "Buy 3 more");
    EXPECT_EQ(Text(dialog, "YouHave"), "You have: 2");
    EXPECT_TRUE(Shown(dialog, "YouHave"));
    EXPECT_EQ(Text(dialog, "CoinsText"), "40");
    EXPECT_TRUE(Shown(dialog, "CoinsText"));
    EXPECT_FALSE(Shown(dialog, "Tick"));
    EXPECT_FALSE(Shown(dialog, "BarAnimation")) << "a souvenir has no level bar";

    dynamic_cast<Skyhaul::SmartButton*>(dialog.GetControl("UpgradeButton"))->ExecuteAction();
    // One refill: 1000 - 40 = 960 coins, and 2 + 3 = 5 souvenirs. The script is told the spawner,
    // its id 7 and the 3 added, not the new total.
    EXPECT_EQ(Data().GetCoins(), 960);
    EXPECT_EQ(Data().GetSouvenirCount(7, 7), 5);
    EXPECT_EQ(Eval("SouvenirManager.added[1]"), "PostcardSpawner 7 3");
    EXPECT_EQ(Eval("UpgradeHelper.levels.PostcardSpawner"), "1") << "a refill, not a level";
    // The count on screen follows the purchase without another Open.
    EXPECT_EQ(Text(dialog, "YouHave"), "You have: 5");
}

TEST_F(ItemDialogSouvenirTest, AFullyUpgradedItemThatIsNoSouvenirKeepsTheBasesLook)
{
    ItemUpgradeDialog& dialog = Make();
    dialog.SetSouvenirHelper(&m_Souvenirs);
    // Oven has the same level and maximum as Postcard and the helper is set as well, so what
    // differs is that the scripts give it no souvenir mark and no refill. The tick then replaces
    // the button, and the level bar stays.
    Open("OvenSpawner");
    EXPECT_FALSE(dialog.IsSouvenirRefillMode());
    EXPECT_TRUE(Shown(dialog, "Tick"));
    EXPECT_FALSE(dialog.GetControl("UpgradeButton")->IsVisible());
    EXPECT_FALSE(Shown(dialog, "ButtonName"));
    EXPECT_FALSE(Shown(dialog, "YouHave"));
    EXPECT_TRUE(Shown(dialog, "BarAnimation"));
}

// Location 1's bar in the game's dialog layout and location 1's scripts, its juicer bought and its ice
// bucket not, drawn on a small headless screen.
class ItemDialogPicture : protected UpgradeDialogFixture::PictureScreen, public ItemDialogTest
{
protected:
    static constexpr const char* kGameLayout = "Layout2D:GUI.Units.ItemUpgradeUnderTest";

    // The scenes of location 7 are left undeclared because SetUp declares the same names itself,
    // for location 1's files.
    ItemDialogPicture() : ItemDialogTest(false) {}

    void SetUp() override
    {
        // The screen's base class is listed before ItemDialogTest, so it is already constructed
        // here. If it is not valid, the rig is not set up at all, which is why TearDown must cope
        // without a game context.
        ASSERT_TRUE(m_Screen->IsValid());
        ItemDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
        // These scripts run after the parent's SetUp and so over the fixture's own tables. The
        // script object that RunScriptFile returns is owned by the temporary pointer and deleted
        // at once; null means that the file could not be run.
        for (const char* path : {"Scripts/CommonScripts/UpgradeHelper.lua",
                                 "Environments/Location_01/Config/LocationUpgrades.lua",
                                 "Environments/Location_01/Config/ItemManager.lua"})
            ASSERT_NE(std::unique_ptr<Orvane::CScript>(scripts->RunScriptFile(path)), nullptr) << path;
        // The parent has already bound the manager to the fixture's tables, so it is bound again
        // now that the game's scripts have run.
        m_Upgrades->BindFlightScripts();

        // The game's layout is written under a different name, with its rows switched to the
        // factory registered in the parent's SetUp.
        m_Dir.WriteFile("GUI/Units/ItemUpgradeUnderTest.2dl",
                        UpgradeDialogFixture::WithRowFactory(
                            UpgradeDialogFixture::ReadGameFile("GUI/Units/ItemUpgrade.2dl")));
        // The rig plays location 7, and the dialog asks for scenes by that number. Location 1's
        // scenes and dictionary are therefore declared under Location_07 names, with directories
        // that point to Location_01.
        m_Dir.WriteFile(
            "Config/ItemDialogPicture.res",
            std::string(
                "<Resources><Directory Path=\"GUI\\Units\\\" ExplicitDir=\"True\"><Layout2D Name=\"") +
                kGameLayout +
                "\" FileName=\"ItemUpgradeUnderTest\"/></Directory>"
                "<Directory Path=\"Environments\\Location_01\\\" ExplicitDir=\"True\">"
                "<Layout2D Name=\"Scene:Environments.Location_07.ItemUpgrades\" FileName=\"ItemUpgrades\"/>"
                "<Layout2D Name=\"Scene:Environments.Location_07.AdditionalItemsUpgrades\" "
                "FileName=\"AdditionalItemsUpgrades\"/></Directory>"
                "<Directory Path=\"Environments\\Location_01\\Config\\\" ExplicitDir=\"True\">"
                "<Dictionary Name=\"Dictionary:Environments.Location_07.Config.Dictionary\" "
                "FileName=\"Dictionary\"/></Directory></Resources>");
        // The group is loaded last, once the layout and the resource list it needs have been
        // written.
        LoadGroups({{"Config/ItemDialogPicture.res", "ItemDialogPicture"}});
    }
};

TEST_F(ItemDialogPicture, TheSampleBarWithItsAdditionalItemsDrawsLikeItsGoldenImage)
{
    constexpr const char* kGolden = SKYHAUL_TEST_DATA "ui/item_upgrade_dialog.png";
    // Bought at level 0 before the dialog opens, so the bar and its juicer count as owned from the
    // first frame. The ice bucket is left out on purpose: the picture then shows one complete
    // additional item and one still for sale.
    for (const char* bought : {"BarSpawner", "JuicerSpawner"})
        ASSERT_EQ(m_Upgrades->UpgradeApparatus(bought, 0), Skyhaul::UpgradeManager::kUpgraded) << bought;
    ItemUpgradeDialog& dialog = Open("BarSpawner", ItemUpgradeDialog::kUnitName, kGameLayout);
    ASSERT_TRUE(dialog.IsLayoutAccepted());
    ASSERT_EQ(dialog.GetAdditionalCount(), 2);
    EXPECT_TRUE(dialog.FindAdditionalItem("Juicer")->IsComplete());
    EXPECT_FALSE(dialog.FindAdditionalItem("IceBucket")->IsComplete());
    // The juicer has its picture on the bar and the ice bucket has none. Checking this by name
    // first makes a wrong selection easier to read than a difference between images.
    EXPECT_EQ(Pictures(dialog), "Bar BarCounter BarTaps1 BarJuicer");
    DrawAfterFrames(dialog, 60, kGolden);
    // When the golden images are being updated the test reports itself as skipped and names the
    // file, so that such a run does not pass for a comparison.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kGolden;
}
}
}
