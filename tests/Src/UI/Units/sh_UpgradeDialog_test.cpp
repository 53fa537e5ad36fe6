// The upgrade dialog base in the gameplay manager's rig (location 7), through a dialog of the test's own
// that binds the item table "TestItems", the stat order Speed, Capacity, Quality and a picture layout of
// Tea and Oven pictures, over a small dialog layout of every object the base binds, on the game's button
// and stat row. The upgrade scripts keep levels, prices and recommendations in tables each test fills;
// the game's upgrade manager buys through them. Then the game's sample dialog before and after a
// purchase, drawn for golden images.
#include "Src/UI/Units/sh_UpgradeDialog.h"

#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Plinth/DrawingScreen.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/SimpleGeometry.h"
#include "Src/Flight/GameplayManagerRig.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_UpgradeInfo.h"
#include "Src/UI/Units/UpgradeDialogFixture.h"
#include "Src/UI/Units/UpgradeDialogPictureRig.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace UpgradeDialogTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using Orvane::Layout::IObject;
using Skyhaul::UpgradeDialog;

constexpr const char* kUnit = "UpgradeDialogFixture";
// The name joins two places: SetUp registers the dialog class under it and MakeUnit asks the UI
// manager for a unit of it. The layouts themselves say nothing of the class.
constexpr const char* kFactory = "UpgradeDialogUnderTest";
using UpgradeDialogFixture::FixtureLayout;
using UpgradeDialogFixture::kRowFactory;
// The constructor declares this resource over the file that WriteFiles writes. It is also the
// default picture scene, to which TearDown returns after a test that chose another.
constexpr const char* kPictures = "Layout2D:GUI.Units.UpgradePicturesFixture";

// Levels, maxima (3 unless set), prices per name and level (none above the maximum), ids,
// recommendations and excluded stats; the name and stat tables of "TestItems" by base name. The calls
// of the dialog are written to "dialogCalls".
constexpr const char* kScripts = R"(
dialogCalls = {}
local function Record(...) dialogCalls[#dialogCalls + 1] = table.concat({...}, ' ') end
UpgradeHelper = { levels = {}, max = {}, coins = {}, gems = {}, ids = {}, recommended = {}, excluded = {} }
function UpgradeHelper:GetApparatusId(name) Record('id', name) return self.ids[name] or 0 end
function UpgradeHelper:GetApparatusUpgradeLevel(name) return self.levels[name] or -1 end
function UpgradeHelper:GetApparatusUpgradeLevelMax(name) return self.max[name] or 3 end
local function Price(prices, self, name, level)
    if level > self:GetApparatusUpgradeLevelMax(name) then return -1 end
    return prices[name] or 0
end
function UpgradeHelper:GetApparatusUpgradeCostCoins(name, level) Record('coins', name, level) return Price(self.coins, self, name, level) end
function UpgradeHelper:GetApparatusUpgradeCostGems(name, level) Record('gems', name, level) return Price(self.gems, self, name, level) end
function UpgradeHelper:Unlock(name) self.levels[name] = 0 end
function UpgradeHelper:Upgrade(name, level) self.levels[name] = level end
function UpgradeHelper:ChechApparatusRecommendation(name) return self.recommended[name] == true end
function UpgradeHelper:IsUpgradeParamExcludedFromWindow(base, stat) Record('exclude', base, stat) return self.excluded[stat] == true end
function UpgradeHelper:GetLocationUpgradeProgress() return 0 end
TestItems = { names = {}, tables = {} }
function TestItems:GetNameId(base) Record('name', base) return self.names[base] end
function TestItems:GetUpgradeTable(base, level)
    Record('table', base, level)
    local tables = self.tables[base]
    return tables and tables[level]
end
)";

// Tea's pictures of levels 0, 2 and 3 and one of every level, and one of Oven's.
std::string PicturesLayout()
{
    // Each entry is an object name, the item it belongs to and its level, where -1 stands for
    // every level. There is no Tea picture of level 1, so a dialog that looked for that level
    // would show TeaAll alone. Oven1 must stay out of sight while Tea is open.
    const UpgradeDialogFixture::Picture pictures[] = {{"Tea0", "TeaSpawner", 0},
                                                      {"TeaAll", "TeaSpawner", -1},
                                                      {"Oven1", "Oven", 1},
                                                      {"Tea2", "TeaSpawner", 2},
                                                      {"Tea3", "TeaSpawner", 3}};
    return UpgradeDialogFixture::PicturesLayout(pictures);
}

// The variants of the dialog's layout: whole, and without one object each.
const char* const kVariants[] = {"", "UpgradeInfo-0", "BarAnimation", "CoinsText", "BackgroundFrame"};

// One name serves as the variant's file, resource and unit name. The part from the first hyphen on
// is dropped: "UpgradeInfo-0" gives "UpgradeDialogFixtureUpgradeInfo", and the empty string gives
// "UpgradeDialogFixture". Without a hyphen find returns npos and substr keeps the whole text. Two
// variants that differ only after the hyphen would share one name.
std::string VariantName(const std::string& without)
{
    return "UpgradeDialogFixture" + without.substr(0, without.find('-'));
}

// The dialog a derived dialog makes of the base: the test's item table, the stat order and Tea's
// pictures placed at the frame.
class UpgradeDialogUnderTest : public UpgradeDialog
{
public:
    void OnLayoutCreated() override
    {
        // The base goes first, because the frame and the insert index used further down are its
        // members, bound from the layout.
        UpgradeDialog::OnLayoutCreated();
        const Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
        // Without a current Lua state the table stays an empty object, and the two functions below
        // are looked up in that.
        m_ItemTable = state ? state->GetGlobals()->GetField("TestItems") : Orvane::LuaObject();
        m_NameIdFn = m_ItemTable.GetTableField("GetNameId");
        m_LevelTableFn = m_ItemTable.GetTableField("GetUpgradeTable");
        // The numbers give the place of each stat among the rows, whatever order the Lua tables
        // yield. A stat not named here, such as Zeta in the row test, comes after these three.
        m_ParameterOrder = {{0, "Speed"}, {1, "Capacity"}, {2, "Quality"}};
        auto* pictures =
            s_Resources ? s_Resources->GetResource<Orvane::CResourceLayout2D>(s_PictureScene) : nullptr;
        // When the pictures or the dialog's own layout are missing, the dialog keeps its item
        // table and stat order and goes without a display layout. Pictures() then reports an empty
        // string.
        if (!pictures || !pictures->GetLayout() || !GetLayout())
            return;
        // The dialog owns a clone, so the pictures it takes out and puts back never change the
        // layout held by the shared resource, and another dialog unit starts from the full set.
        m_PictureLayout.reset(pictures->GetLayout()->Clone());
        // The display layout holds the pictures on show. It is built in the context of the
        // dialog's own layout, takes the frame's offset so that the pictures appear at the frame,
        // and is then inserted among the dialog's objects at the index the base keeps.
        m_DisplayLayout = std::make_unique<Orvane::Layout::CLayout2D>(GetLayout()->GetRoot()->GetContext());
        m_DisplayLayout->GetRoot()->SetName("ApparatusObjectsContainer");
        if (m_ApparatusFrame)
            m_DisplayLayout->GetRoot()->SetOffset(m_ApparatusFrame->GetOffset());
        GetLayout()->InsertObject(m_DisplayLayout->GetRoot(), m_PictureInsertIndex, true);
    }

    // Where the picture layout is found: the rig's resources, and its name there.
    static Orvane::CResourceManager* s_Resources;
    static const char* s_PictureScene;
};

// These are static because the registered factory builds the dialog with no arguments from the
// test. They outlive a single test: SetUp must fill the resources before the first dialog is made,
// and TearDown resets both so that the next test does not inherit them.
Orvane::CResourceManager* UpgradeDialogUnderTest::s_Resources = nullptr;
const char* UpgradeDialogUnderTest::s_PictureScene = kPictures;

// Each test fills the Lua tables, opens a dialog on an item and reads the result back as short
// strings. Open makes or finds the unit of a variant and shows it, Close hides it and waits until
// it has let go of its resources, and the static helpers below turn the layout's state into text
// for comparison.
class UpgradeDialogTest : public GameplayManagerTest
{
protected:
    // The descriptors are put together in the constructor so that they are ready when SetUp runs.
    // They loop over the same kVariants as WriteFiles, so a new variant needs an entry in that
    // list alone.
    UpgradeDialogTest()
    {
        std::string layouts;
        for (const char* without : kVariants)
            layouts += "<Layout2D Name=\"Layout2D:GUI.Units." + VariantName(without) + "\" FileName=\"" +
                       VariantName(without) + "\"/>";
        m_ExtraResources = "<Resources><Directory Path=\"GUI\\Units\\\" ExplicitDir=\"True\">" + layouts +
                           "<Layout2D Name=\"" + kPictures + "\" FileName=\"UpgradePicturesFixture\"/>" +
                           "</Directory></Resources>";
    }

    // The file names must be the FileName values of the constructor's descriptors with ".2dl"
    // added, in the directory GUI/Units.
    void WriteFiles() override
    {
        for (const char* without : kVariants)
            m_Dir.WriteFile("GUI/Units/" + VariantName(without) + ".2dl", FixtureLayout(without));
        m_Dir.WriteFile("GUI/Units/UpgradePicturesFixture.2dl", PicturesLayout());
    }

    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        // A fatal assertion in the base's SetUp ends only that function. Without this check the
        // code below would go on with a rig that is only partly set up.
        if (HasFatalFailure())
            return;
        // The scripts run before BindFlightScripts, so that UpgradeHelper exists when the manager
        // binds to it. A test may change the helper's tables afterwards without binding again,
        // since its functions read them at each call.
        Run(kScripts);
        m_Manager = Skyhaul::Manager::Get<Skyhaul::UpgradeManager>();
        ASSERT_NE(m_Manager, nullptr);
        m_Manager->BindFlightScripts();
        UpgradeDialogUnderTest::s_Resources = m_Resources;
        // Both factories must be registered before the first Make: kFactory is needed to create
        // the unit, and kRowFactory is the name by which the layout's stat rows ask for their
        // control class.
        Orvane::UI::Registry* registry = m_GameContext->GetUIManager()->GetRegistry();
        registry->RegisterUnitFactory(
            kFactory, new Orvane::GenericTypedFactory<Orvane::UI::Unit, UpgradeDialogUnderTest>());
        registry->RegisterControlFactory(
            kRowFactory, new Orvane::GenericTypedFactory<Orvane::UI::Control, Skyhaul::UpgradeInfo>());
        const Skyhaul::GameContext::TouchActionIds& touch = m_GameContext->GetTouchActionIds();
        // The dialog listens for the game's own touch actions, in the order held, pressed,
        // released. Tests that feed input take the ids from here.
        m_Ids = {touch.held, touch.pressed, touch.released};
        // Enough for each purchase at the prices the tests set, such as 300 coins. A test of a
        // refusal lowers the coins itself, and the test without a manager relies on the 1000 being
        // left untouched.
        Data().SetCoins(1000, true);
        Data().SetGems(100, true);
    }

    // The dialogs are hidden and then destroyed while the rig still lives, since the UI manager
    // and the resources they use go with the base's TearDown. The context is null when SetUp
    // failed early, and then there is nothing to destroy.
    void TearDown() override
    {
        if (m_GameContext) {
            HideUnits();
            for (const std::string& unit : m_Units)
                m_GameContext->GetUIManager()->DestroyUnit(unit.c_str());
        }
        UpgradeDialogUnderTest::s_Resources = nullptr;
        UpgradeDialogUnderTest::s_PictureScene = kPictures;
        GameplayManagerTest::TearDown();
    }

    // The dialog over the variant without that object, made at its first use and bound then.
    UpgradeDialog& Make(const std::string& without = "")
    {
        const std::string name = VariantName(without);
        // The resource name is built exactly as the constructor declares it, from the same variant
        // name.
        return MakeUnit(name, "Layout2D:GUI.Units." + name);
    }
    // A unit is created once per test and found by its name afterwards, so opening a second item
    // reuses the same dialog with whatever state the first one left. The tests of reopening depend
    // on this. The name is kept in m_Units for TearDown to destroy.
    UpgradeDialog& MakeUnit(const std::string& name, const std::string& layout)
    {
        if (!Dialogs().FindUnit(name.c_str())) {
            m_GameContext->GetUIManager()->CreateUnit(name.c_str(), layout.c_str(), kFactory, m_Resources,
                                                      &m_Ids);
            m_Units.push_back(name);
        }
        auto* dialog = dynamic_cast<UpgradeDialog*>(Dialogs().FindUnit(name.c_str()));
        EXPECT_NE(dialog, nullptr) << name;
        // The manager is set at every call, also on a dialog that exists already. A test that
        // wants a dialog without one must take it away after Make and must not go through Open
        // again.
        if (dialog)
            dialog->SetUpgradeManager(m_Manager);
        return *dialog;
    }

    UpgradeDialog& Open(const std::string& item, const std::string& without = "")
    {
        return Show(Make(without), item);
    }
    UpgradeDialog& Show(UpgradeDialog& dialog, const std::string& item)
    {
        // The record is emptied before the showing, so TakeDialogCalls afterwards returns just
        // what this opening asked of the scripts.
        Run("dialogCalls = {}");
        // The first name is the unit to hide and the second the unit to show; Close passes them
        // the other way round. The item's name travels as the action's arguments, which is how the
        // dialog learns what it sells.
        Orvane::UI::ActionParameters show("", dialog.GetId(), false, false, false, nullptr, item.c_str(), 0);
        Dialogs().ShowUnit(&show);
        DialogFrames();
        EXPECT_TRUE(dialog.IsActive()) << item;
        return dialog;
    }
    void Close(const UpgradeDialog& dialog)
    {
        Orvane::UI::ActionParameters hide(dialog.GetId(), "", false, false, false, nullptr, "", 0);
        Dialogs().HideUnit(&hide);
        Settle(dialog);
    }
    // Runs at most 20 frames with a step of 0.1 and stops as soon as the dialog is gone. It does
    // not fail when the dialog stays open: the press test uses that for a press on the frame,
    // where all 20 frames pass and Shown is still true.
    void Settle(const UpgradeDialog& dialog)
    {
        for (int frame = 0; frame < 20 && Shown(dialog); ++frame)
            DialogFrames(1, 0.1f);
    }
    static bool Shown(const UpgradeDialog& dialog)
    {
        // Being inactive is not enough: the dialog counts as shown until it has also released the
        // resources of its activation.
        return !dialog.IsInactive() || dialog.HoldsActivationResources();
    }

    static std::string TakeDialogCalls()
    {
        // Calls are joined by commas and the arguments within a call by spaces, as in "table Tea
        // -1,table Tea 0". Taking them also empties the record.
        const std::string calls = Eval("table.concat(dialogCalls, ',')");
        Run("dialogCalls = {}");
        return calls;
    }

    static IObject* Find(const UpgradeDialog& dialog, const char* id)
    {
        // The search goes by the object's UI id, not by its layout name, and the callers below all
        // expect that it may find nothing.
        return Skyhaul::FindLayoutChildById(dialog.GetLayout(), id);
    }
    static std::string Text(const UpgradeDialog& dialog, const char* id)
    {
        // A dynamic_cast of a null pointer gives null, so a missing object, an object of another
        // type and a text without content all end in "(no text)" and fail a comparison with a
        // readable message.
        const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(Find(dialog, id));
        return text && text->GetText() ? text->GetText() : "(no text)";
    }
    // The phrase the button's label shows.
    static std::string Label(const UpgradeDialog& dialog)
    {
        // The label is compared by phrase id, taken from the source of the text, so the check does
        // not depend on the wording of a language.
        const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(Find(dialog, "ButtonName"));
        const auto* phrase =
            text ? dynamic_cast<const KettleCore::Utilities::PhraseText*>(text->GetTextSource()) : nullptr;
        return phrase && phrase->GetPhraseID() ? phrase->GetPhraseID() : "(no phrase)";
    }
    // The ids of the visible objects among these, in layout order.
    static std::string Visible(const UpgradeDialog& dialog, const std::vector<std::string>& ids)
    {
        // The ids come out in the order in which the caller lists them, and an object the layout
        // lacks counts as not visible.
        std::string shown;
        for (const std::string& id : ids) {
            const IObject* object = Find(dialog, id.c_str());
            if (object && object->IsVisible())
                shown += (shown.empty() ? "" : " ") + id;
        }
        return shown;
    }
    static std::string Prices(const UpgradeDialog& dialog)
    {
        // An item sold in one currency uses CoinsText or GemsText with its icon; a price in both
        // uses the other four objects. Listing all eight shows at once when objects of both
        // arrangements are visible together.
        return Visible(dialog, {"CoinsText", "GemsText", "CoinsGemText", "GemsCoinText", "CoinIcon",
                                "GemIcon", "CoinGemIcon", "GemCoinIcon"});
    }
    // The visible pictures of the display layout.
    static std::string Pictures(const UpgradeDialog& dialog)
    {
        std::string shown;
        const Orvane::Layout::CLayout2D* display = dialog.GetDisplayLayout();
        // The condition tests the pointer first, so a dialog without a display layout gives an
        // empty string.
        for (size_t i = 0; display && i < display->GetObjectCount(); ++i)
            if (const IObject* picture = display->GetObject(static_cast<int>(i)); picture->IsVisible())
                shown += (shown.empty() ? "" : " ") + std::string(picture->GetName());
        return shown;
    }
    // Each shown row as "stat from>to".
    static std::string Rows(const UpgradeDialog& dialog)
    {
        // Rows that are missing or hidden are passed over. The format %g drops trailing zeros, so
        // 3 and 4 read "Speed 3>4". A value of -1 means that the level has no such stat. Ten rows
        // are joined by nine semicolons, which the row test counts.
        std::string rows;
        for (unsigned r = 0; r < UpgradeDialog::kInfoRowCount; ++r) {
            const Skyhaul::UpgradeInfo* row = dialog.GetInfoRow(r);
            if (!row || !row->IsVisible())
                continue;
            char values[64];
            std::snprintf(values, sizeof(values), " %g>%g", row->GetFromValue(), row->GetToValue());
            rows += (rows.empty() ? "" : "; ") + row->GetStatName() + values;
        }
        return rows;
    }
    static bool EffectActive(const UpgradeDialog& dialog)
    {
        const auto* effect =
            dynamic_cast<const Orvane::Layout::CEffectObject*>(Find(dialog, "UpgradeEffect"));
        return effect && effect->GetEmitter() && effect->GetEmitter()->IsActive();
    }
    static const Orvane::CSpineAnimation* Bar(const UpgradeDialog& dialog)
    {
        const auto* bar = dynamic_cast<const Orvane::Layout::CSpineAnimObject*>(Find(dialog, "BarAnimation"));
        return bar ? bar->GetAnimation() : nullptr;
    }
    // The control is looked up in the unit, not in the layout, because the tests need its action
    // and enabled state besides the object it is drawn with.
    Skyhaul::SmartButton* Button(const UpgradeDialog& dialog) const
    {
        return dynamic_cast<Skyhaul::SmartButton*>(dialog.GetControl("UpgradeButton"));
    }

    Orvane::UI::InputIds m_Ids;
    Skyhaul::UpgradeManager* m_Manager = nullptr;
    std::vector<std::string> m_Units;
};

TEST_F(UpgradeDialogTest, TheBaseNameServesTheItemTableAndTheFullNameTheUpgradeHelper)
{
    // The ending "Spawner" is cut off whatever its case, but only at the end: "SpawnerTea" keeps
    // its whole name.
    const struct
    {
        const char* item;
        const char* base;
    } cases[] = {
        {"TeaSpawner", "Tea"},
        {"teaspawner", "tea"},
        {"SpawnerTea", "SpawnerTea"},
        {"Oven", "Oven"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        UpgradeDialog& dialog = Open(c.item);
        EXPECT_EQ(dialog.GetBaseName(), c.base);
        const std::string item = c.item;
        const std::string base = c.base;
        // No level is set, so the item is at -1 and the next level is 0. For TeaSpawner the record
        // reads "name Tea,id TeaSpawner,table Tea -1,table Tea 0,coins TeaSpawner 0,gems
        // TeaSpawner 0". The order and the number of calls are part of the check, and no stat is
        // asked about because both tables are missing.
        EXPECT_EQ(TakeDialogCalls(), "name " + base + ",id " + item + ",table " + base + " -1,table " + base +
                                         " 0,coins " + item + " 0,gems " + item + " 0");
        ASSERT_NE(Button(dialog)->GetAction(), nullptr);
        EXPECT_STREQ(Button(dialog)->GetAction()->GetParameters()->GetArguments(), c.item)
            << "the purchase names the full item";
        Close(dialog);
    }
}

TEST_F(UpgradeDialogTest, TheLevelChoosesLabelBarPicturesRowsAndTick)
{
    Run("TestItems.tables.Tea = { [-1] = nil, [0] = { Speed = 2, Capacity = 4 }, [1] = { Speed = 3 },"
        "[2] = { Speed = 4 }, [3] = { Speed = 5 } }; UpgradeHelper.coins.TeaSpawner = 100");
    // The maximum is 3. At level -1 the item is locked: no bar, and the pictures and stats of
    // level 0. At level 1 the bar is 1/3 full, the picture is that of level 2 and the row compares
    // tables 1 and 2. At level 3 there is no next level: the picture stays at 3, the row ends in
    // -1, the price is -1, and the tick takes the place of the button.
    const struct
    {
        int level;
        const char* label;
        const char* bar;
        float fill;
        const char* pictures;
        const char* rows;
        const char* tick;
        bool buyable;
    } cases[] = {
        {-1, "UNLOCK", "", 0.0f, "Tea0 TeaAll", "Speed -1>2; Capacity -1>4", "", true},
        {1, "UPGRADE", "BarAnimationBackground BarAnimation", 1.0f / 3.0f, "TeaAll Tea2", "Speed 3>4", "",
         true},
        {3, "UPGRADE", "BarAnimationBackground BarAnimation", 1.0f, "TeaAll Tea3", "Speed 5>-1", "Tick",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Run("UpgradeHelper.levels.TeaSpawner = " + std::to_string(c.level));
        UpgradeDialog& dialog = Open("TeaSpawner");
        EXPECT_EQ(Label(dialog), c.label);
        EXPECT_EQ(Visible(dialog, {"BarAnimationBackground", "BarAnimation"}), c.bar);
        EXPECT_FLOAT_EQ(dialog.GetBarFill(), c.fill);
        EXPECT_EQ(Pictures(dialog), c.pictures);
        EXPECT_EQ(Rows(dialog), c.rows);
        EXPECT_EQ(Visible(dialog, {"Tick"}), c.tick);
        EXPECT_EQ(Visible(dialog, {"ButtonName"}), c.buyable ? "ButtonName" : "");
        EXPECT_EQ(Button(dialog)->GetHostObject()->IsVisible(), c.buyable);
        EXPECT_EQ(Button(dialog)->IsEnabled(), c.buyable);
        EXPECT_EQ(Prices(dialog), c.buyable ? "CoinsText CoinIcon" : "");
        Close(dialog);
        // Five is the number of entries in PicturesLayout. The loop opens the same dialog three
        // times, so a picture not put back would be lacking at a later level.
        EXPECT_EQ(dialog.GetPictureLayout()->GetObjectCount(), 5u) << "every picture back after closing";
    }
}

TEST_F(UpgradeDialogTest, ThePriceShowsInOneOrBothCurrenciesWithGroupedDigits)
{
    Run("UpgradeHelper.levels.Oven = 0");
    // Each currency's amount is written to both of its texts, the hidden ones included, so the
    // texts are compared in every case and a currency without a price reads "0". Only the
    // visibility tells which arrangement is in use.
    const struct
    {
        int coins, gems;
        const char* shown;
        const char* coinsText;
        const char* gemsText;
    } cases[] = {
        {0, 250, "GemsText GemIcon", "0", "250"},
        {1200, 0, "CoinsText CoinIcon", "1,200", "0"},
        {1200, 30, "CoinsGemText GemsCoinText CoinGemIcon GemCoinIcon", "1,200", "30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " " + std::to_string(c.gems));
        Run("UpgradeHelper.coins.Oven = " + std::to_string(c.coins) +
            "; UpgradeHelper.gems.Oven = " + std::to_string(c.gems));
        UpgradeDialog& dialog = Open("Oven");
        EXPECT_EQ(Prices(dialog), c.shown);
        EXPECT_EQ(Text(dialog, "CoinsText"), c.coinsText);
        EXPECT_EQ(Text(dialog, "CoinsGemText"), c.coinsText);
        EXPECT_EQ(Text(dialog, "GemsText"), c.gemsText);
        EXPECT_EQ(Text(dialog, "GemsCoinText"), c.gemsText);
        Close(dialog);
    }
}

TEST_F(UpgradeDialogTest, RowsShowTheNumericStatsInTheStatOrderLessTheExcludedOnes)
{
    Run("UpgradeHelper.levels.Oven = 1");
    // The item is at level 1, so "current" becomes table 1 and "next" table 2. A stat found in one
    // table alone gets -1 on the other side. A key made of the stat's name and "Exclude" removes
    // the row when its value in either table is true by Lua's rules: 'yes' does, false does not. A
    // value that is not a number counts as absent, so Quality 2 against 'best' gives "2>-1", and
    // Speed, text on both sides, gives no row.
    const struct
    {
        const char* name;
        const char* current;
        const char* next;
        const char* scripts;
        const char* rows;
    } cases[] = {
        {"a stat the next level brings", "{ Speed = 2 }", "{ Speed = 3, Capacity = 5 }", "",
         "Speed 2>3; Capacity -1>5"},
        {"the stat order whatever the tables", "{ Zeta = 1, Quality = 3, Speed = 2 }", "{ Quality = 4 }", "",
         "Speed 2>-1; Quality 3>4; Zeta 1>-1"},
        {"excluded in the current table", "{ Speed = 2, Quality = 1, QualityExclude = true }",
         "{ Quality = 2 }", "", "Speed 2>-1"},
        {"excluded in the next table by any true value", "{ Speed = 2, Capacity = 1 }",
         "{ Capacity = 2, CapacityExclude = 'yes' }", "", "Speed 2>-1"},
        {"a false exclusion", "{ Capacity = 1, CapacityExclude = false }", "{}", "", "Capacity 1>-1"},
        {"excluded by the upgrade helper", "{ Speed = 2, Capacity = 1 }", "{ Speed = 3 }",
         "UpgradeHelper.excluded.Speed = true", "Capacity 1>-1"},
        {"values that are no numbers", "{ Speed = 'fast', Capacity = 4, Quality = 2 }",
         "{ Speed = 'faster', Capacity = 5, Quality = 'best' }", "", "Capacity 4>5; Quality 2>-1"},
        {"no tables", "nil", "nil", "", ""},
        {"a table that is text", "'Speed'", "{ Speed = 1 }", "", "Speed -1>1"},
        {"more than ten stats",
         "{ Speed = 1, Capacity = 1, Quality = 1, A = 1, B = 1, C = 1, D = 1, E = 1, F = 1, G = 1, H = 1 }",
         "{}", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The exclusions are emptied before the case's own script runs, because the Lua state
        // lives through the whole loop and an excluded Speed would otherwise spoil the cases after
        // it.
        Run(std::string("UpgradeHelper.excluded = {};") + c.scripts +
            "; TestItems.tables.Oven = { [1] = " + c.current + ", [2] = " + c.next + " }");
        UpgradeDialog& dialog = Open("Oven");
        if (c.rows) {
            EXPECT_EQ(Rows(dialog), c.rows);
        } else {
            // The tables hold eleven stats and ten rows are shown, hence nine separators. Only the
            // three stats of the fixed order are compared by name: Lua does not define the order
            // in which a table's other keys are visited, so which of the rest is left out is not
            // checked.
            const std::string rows = Rows(dialog);
            EXPECT_EQ(std::count(rows.begin(), rows.end(), ';'), 9) << rows;
            EXPECT_EQ(rows.rfind("Speed 1>-1; Capacity 1>-1; Quality 1>-1", 0), 0u) << rows;
        }
        Close(dialog);
    }
}

TEST_F(UpgradeDialogTest, AReopenedDialogHidesTheRowsOfTheItemBefore)
{
    Run("UpgradeHelper.levels.Oven = 0; UpgradeHelper.levels.Cup = 0;"
        "TestItems.tables.Oven = { [0] = { Speed = 1, Capacity = 2, Quality = 3 } };"
        "TestItems.tables.Cup = { [0] = { Capacity = 7 } }");
    // Oven fills three rows and Cup needs one, in the same dialog unit. Rows two and three must be
    // hidden again, or Oven's Capacity and Quality would still be listed.
    Close(Open("Oven"));
    EXPECT_EQ(Rows(Open("Cup")), "Capacity 7>-1");
}

TEST_F(UpgradeDialogTest, TheRecommendationShowsTheBadge)
{
    // True comes first, so the second pass also checks that a badge already shown is hidden again
    // when the dialog reopens.
    for (const bool recommended : {true, false}) {
        SCOPED_TRACE(recommended);
        Run(std::string("UpgradeHelper.recommended.Oven = ") + (recommended ? "true" : "false"));
        UpgradeDialog& dialog = Open("Oven");
        EXPECT_EQ(Visible(dialog, {"RecommendedBadge"}), recommended ? "RecommendedBadge" : "");
        Close(dialog);
    }
}

// The button's own action buys, with the item's name as its arguments.
TEST_F(UpgradeDialogTest, APurchaseRefreshesWithEffectOnlyWhenItWentThrough)
{
    Run("UpgradeHelper.max.Oven = 4; TestItems.tables.Oven = { [1] = { Speed = 1 }, [2] = { Speed = 2 }, [3] "
        "= { "
        "Speed = 3 } }; UpgradeHelper.coins.Oven = 300");
    // The price is 300 and the maximum 4. With 100 coins the purchase is refused: the level stays
    // 1, the bar 1/4, and the popup is queued. With 1000 coins 700 remain, the level is 2, the bar
    // 2/4, and the row moves on to compare tables 2 and 3.
    const struct
    {
        const char* name;
        int32_t coins;
        int level;
        int32_t coinsAfter;
        bool effect;
        const char* rows;
        float fill;
        std::vector<std::string> popups;
    } cases[] = {
        {"refused", 100, 1, 100, false, "Speed 1>2", 0.25f, {"Popup_CoinsNotEnough"}},
        {"paid", 1000, 2, 700, true, "Speed 2>3", 0.5f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run("UpgradeHelper.levels.Oven = 1");
        Data().SetCoins(c.coins, true);
        UpgradeDialog& dialog = Open("Oven");
        // The effect must be at rest before the purchase; otherwise its activity afterwards would
        // prove nothing.
        ASSERT_FALSE(EffectActive(dialog));
        Button(dialog)->ExecuteAction();
        EXPECT_EQ(Eval("UpgradeHelper.levels.Oven"), std::to_string(c.level));
        EXPECT_EQ(dialog.GetLevel(), c.level);
        EXPECT_EQ(Data().GetCoins(), c.coinsAfter);
        EXPECT_EQ(EffectActive(dialog), c.effect);
        EXPECT_EQ(Rows(dialog), c.rows);
        EXPECT_FLOAT_EQ(dialog.GetBarFill(), c.fill);
        ASSERT_NE(Bar(dialog), nullptr);
        if (c.effect)
            EXPECT_TRUE(Bar(dialog)->IsPlaying(0)) << "the bar runs to the new level";
        EXPECT_EQ(Dialogs().GetQueuedPopups(), c.popups);
        // The refused case leaves a popup in the queue. It is flushed and the units are hidden
        // here so that the paid case starts with an empty queue and a closed dialog.
        Dialogs().FlushPendingUnits();
        HideUnits();
    }
}

TEST_F(UpgradeDialogTest, AnItemOfOneLevelHasItsBarFullBeforeAndAfterItsPurchase)
{
    // A maximum of 0 means the item is only unlocked, from -1 to 0, and never upgraded. Level
    // divided by maximum would be 0/0 here, so the bar has to be full by rule and not by
    // calculation.
    Run("UpgradeHelper.max.Cup = 0; UpgradeHelper.coins.Cup = 10");
    UpgradeDialog& dialog = Open("Cup");
    EXPECT_FLOAT_EQ(dialog.GetBarFill(), 1.0f);
    Button(dialog)->ExecuteAction();
    EXPECT_EQ(dialog.GetLevel(), 0);
    EXPECT_FLOAT_EQ(dialog.GetBarFill(), 1.0f);
    EXPECT_EQ(Visible(dialog, {"Tick"}), "Tick");
    // Nothing is left to buy; a stray action still refreshes without dividing by the maximum.
    Orvane::UI::ActionParameters again("", "", false, false, false, nullptr, "Cup", 0);
    dialog.OnUpgrade(&again);
    EXPECT_FLOAT_EQ(dialog.GetBarFill(), 1.0f);
    // A NaN from 0/0 could pass into the animation's progress even when the fill reads 1, so the
    // animation is checked on its own.
    EXPECT_FALSE(std::isnan(Bar(dialog)->GetAnimationProgress(0)));
}

TEST_F(UpgradeDialogTest, WithoutAnUpgradeManagerTheDialogShowsItsItemAndBuysNothing)
{
    Run("UpgradeHelper.levels.Oven = 1; UpgradeHelper.coins.Oven = 300;"
        "TestItems.tables.Oven = { [1] = { Speed = 1 }, [2] = { Speed = 2 } }");
    UpgradeDialog& dialog = Make();
    // Make has just set the manager, so it is taken away here, before the showing. The stats and
    // prices still appear because the dialog reads them from the scripts; only the purchase needs
    // the manager.
    dialog.SetUpgradeManager(nullptr);
    Orvane::UI::ActionParameters show("", dialog.GetId(), false, false, false, nullptr, "Oven", 0);
    Dialogs().ShowUnit(&show);
    DialogFrames();
    EXPECT_EQ(Rows(dialog), "Speed 1>2");
    EXPECT_EQ(Prices(dialog), "CoinsText CoinIcon");
    TestSupport::LogCapture log;
    Button(dialog)->ExecuteAction();
    EXPECT_TRUE(
        log.Contains("UpgradeDialog UpgradeDialogFixture: no upgrade manager; \"Oven\" is not bought\n"))
        << log.Text();
    EXPECT_EQ(Eval("UpgradeHelper.levels.Oven"), "1");
    EXPECT_EQ(Data().GetCoins(), 1000);
}

TEST_F(UpgradeDialogTest, APressOutsideEveryBackgroundFrameClosesTheDialog)
{
    // A press beside or below the frame closes the dialog. In the last case the layout has no
    // frame, so the same point that kept the dialog open in the first case now counts as outside.
    const struct
    {
        const char* name;
        const char* without;
        Plinth::V2 point;
        bool closes;
    } cases[] = {
        {"on the frame", "", {0.2f, 0.1f}, false},
        {"beside the frame", "", {1.2f, 0.0f}, true},
        {"below the frame", "", {0.0f, -0.8f}, true},
        {"anywhere without a frame", "BackgroundFrame", {0.2f, 0.1f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpgradeDialog& dialog = Open("Oven", c.without);
        Orvane::CMappedInput input;
        // The pointer is held and pressed but never released: the press alone must close the
        // dialog. ProcessInput returns true in each case, so a press that misses the frame is
        // still taken by the dialog.
        input.AddPointer(m_Ids.Pointer, c.point);
        input.AddPointer(m_Ids.Press, c.point);
        EXPECT_TRUE(dialog.ProcessInput(input));
        Settle(dialog);
        EXPECT_EQ(Shown(dialog), !c.closes);
        Close(dialog);
    }
}

TEST_F(UpgradeDialogTest, ALayoutWithoutARequiredObjectIsRefusedAndSellsNothing)
{
    Run("UpgradeHelper.levels.Oven = 1; UpgradeHelper.coins.Oven = 300;"
        "TestItems.tables.Oven = { [1] = { Speed = 1 }, [2] = { Speed = 2 } }");
    // BackgroundFrame is left out of this list although it has a variant, because a layout without
    // it is accepted, as the press test shows by opening one.
    for (const char* without : {"UpgradeInfo-0", "BarAnimation", "CoinsText"}) {
        SCOPED_TRACE(without);
        // The capture has to start before Make, since the layout is bound, and refused, when the
        // unit is created. Open below finds that unit again instead of creating a second one.
        TestSupport::LogCapture log;
        UpgradeDialog& dialog = Make(without);
        const std::string line = "UpgradeDialog " + VariantName(without) + ": the layout lacks \"" + without +
                                 "\"; it is refused and sells nothing\n";
        EXPECT_TRUE(log.Contains(line)) << log.Text();
        // The first and the last "lacks" are the same one, so the refusal is logged once. The
        // check above has already made sure that there is one.
        EXPECT_EQ(log.Text().find("lacks"), log.Text().rfind("lacks")) << "one line";
        EXPECT_FALSE(dialog.IsLayoutAccepted());
        Open("Oven", without);
        EXPECT_EQ(Rows(dialog), "");
        EXPECT_EQ(Prices(dialog), "");
        EXPECT_FALSE(Button(dialog)->IsEnabled());
        // OnUpgrade is called directly because the button is disabled. The refusal must hold for
        // an action that arrives by another way too, and the level must stay 1.
        Orvane::UI::ActionParameters buy("", "", false, false, false, nullptr, "Oven", 0);
        dialog.OnUpgrade(&buy);
        EXPECT_EQ(Eval("UpgradeHelper.levels.Oven"), "1");
        Close(dialog);
    }
    EXPECT_TRUE(Make().IsLayoutAccepted());
}

// The game's sample dialog in the flight with location 1's own upgrade scripts, drawn on a small
// headless screen (the screen and the shaders come before the rig's resources, which upload their
// textures to it): its coffee machine at level 0 with the price of level 1, and after buying it at
// level 1 with the two-currency price of level 2. The game's layout is read through a copy whose stat
// row names the test's factory of the stat row class.
class UpgradeDialogPicture : protected UpgradeDialogFixture::PictureScreen, public UpgradeDialogTest
{
protected:
    static constexpr const char* kSampleUnit = "UpgradeDialogSample";
    static constexpr const char* kSampleLayout = "Layout2D:GUI.Units.UpgradeDialogSampleUnderTest";
    static constexpr const char* kSampleScene = "Scene:Environments.Location_01.ApparatusUpgrades";

    void SetUp() override
    {
        // The screen exists already: its base class is listed before the test's, so it is
        // constructed first and destroyed last, after the rig has given up its textures.
        ASSERT_TRUE(m_Screen->IsValid());
        UpgradeDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        // These run after kScripts from the base's SetUp, so whatever both define is the game's
        // from here on. RunScriptFile returns null on failure; otherwise the unique_ptr frees the
        // script object once it has been checked.
        for (const char* path : {"Scripts/CommonScripts/UpgradeHelper.lua",
                                 "Environments/Location_01/Config/LocationUpgrades.lua"})
            ASSERT_NE(
                std::unique_ptr<Orvane::CScript>(m_GameContext->GetScriptManager()->RunScriptFile(path)),
                nullptr)
                << path;
        // The item table stays the test's own, with stats for levels 0 to 2: enough for the row
        // before the purchase, 0 against 1, and the row after it, 1 against 2.
        Run("TestItems.tables.CoffeeMachine = { [0] = { Speed = 2, Capacity = 1 },"
            "[1] = { Speed = 3, Capacity = 2 }, [2] = { Speed = 4, Capacity = 888 } }");
        // The manager was bound to the test's helper in the base's SetUp and is bound again now
        // that the game's scripts have run.
        m_Manager->BindFlightScripts();

        // The base's SetUp has already loaded the rig's descriptors, so this layout and scene come
        // in a group of their own. Both files must be written before LoadGroups reads the
        // descriptor.
        m_Dir.WriteFile("GUI/Units/UpgradeDialogSampleUnderTest.2dl",
                        UpgradeDialogFixture::WithRowFactory(
                            UpgradeDialogFixture::ReadGameFile("GUI/Units/UpgradeDialogSample.2dl")));
        m_Dir.WriteFile("Config/UpgradeDialogSample.res",
                        std::string("<Resources><Directory Path=\"GUI\\Units\\\" ExplicitDir=\"True\">"
                                    "<Layout2D Name=\"") +
                            kSampleLayout +
                            "\" FileName=\"UpgradeDialogSampleUnderTest\"/></Directory>"
                            "<Directory Path=\"Environments\\Location_01\\\" ExplicitDir=\"True\">"
                            "<Layout2D Name=\"" +
                            kSampleScene + "\" FileName=\"ApparatusUpgrades\"/></Directory></Resources>");
        LoadGroups({{"Config/UpgradeDialogSample.res", "UpgradeDialogSample"}});
        // This must follow the base's SetUp and come before the dialog is made, because the
        // scene's name is read when the layout is created.
        UpgradeDialogUnderTest::s_PictureScene = kSampleScene;
    }

    void ExpectLikeGolden(const UpgradeDialog& dialog, const char* golden) const
    {
        // The qualified name is needed because this method hides the one of the screen's class.
        PictureScreen::ExpectLikeGolden(dialog.GetLayout(), golden);
    }
};

TEST_F(UpgradeDialogPicture, TheSampleDialogDrawsLikeItsGoldenImagesBeforeAndAfterAPurchase)
{
    constexpr const char* kBefore = SKYHAUL_TEST_DATA "ui/upgrade_dialog_before.png";
    constexpr const char* kAfter = SKYHAUL_TEST_DATA "ui/upgrade_dialog_after.png";
    // The manager unlocks the machine to level 0 without the dialog, so the first picture shows an
    // upgrade from 0 to 1 and not an unlocking.
    ASSERT_EQ(m_Manager->UpgradeApparatus("CoffeeMachine", 0), Skyhaul::UpgradeManager::kUpgraded);
    UpgradeDialog& dialog = Show(MakeUnit(kSampleUnit, kSampleLayout), "CoffeeMachine");
    ASSERT_TRUE(dialog.IsLayoutAccepted());
    EXPECT_EQ(Rows(dialog), "Speed 2>3; Capacity 1>2");
    EXPECT_EQ(Prices(dialog), "CoinsText CoinIcon");
    for (int frame = 0; frame < 3; ++frame)
        dialog.Update(GameplayManagerTests::kDt);
    ExpectLikeGolden(dialog, kBefore);

    Button(dialog)->ExecuteAction();
    // The purchase must have gone through before the second picture makes sense, so a failure here
    // ends the test instead of comparing the wrong state.
    ASSERT_EQ(dialog.GetLevel(), 1);
    EXPECT_EQ(Rows(dialog), "Speed 3>4; Capacity 2>888");
    EXPECT_EQ(Prices(dialog), "CoinsGemText GemsCoinText CoinGemIcon GemCoinIcon");
    // The bar's fill runs out and the sparks settle within the second.
    for (int frame = 0; frame < 60; ++frame)
        dialog.Update(GameplayManagerTests::kDt);
    ExpectLikeGolden(dialog, kAfter);
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kBefore << " and " << kAfter;
}
}
}
