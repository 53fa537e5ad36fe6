// The game configuration over tiny documents registered as XML file resources of the running asset
// module: which languages, buttons, tags, price tags and location requirements it keeps, what the
// "Configs" file hands to the player data and the cart's row offsets, which oil rigs it keeps and which
// it refuses, and what a file it cannot use or an attribute that does not parse leaves behind.
#include "Src/sh_GameConfigs.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Buffer/ovResourceBuffer.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Src/sh_GameData.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TempDirAssets.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace GameConfigsTests
{
using Skyhaul::GameConfigs;
namespace VFS = Plinth::VirtualFileSystem;

// The same names are used to register documents and to recognise reports, because an expected log
// line quotes the resource name straight after "GameConfigs: ".
const char* const kEnvironment = GameConfigs::kEnvironmentConfigsResource;
const char* const kFuelExchange = GameConfigs::kFuelExchangeResource;
const char* const kOilRigs = GameConfigs::kOilRigsResource;
const char* const kTagsValues = GameConfigs::kTagsValuesResource;
const char* const kConfigs = GameConfigs::kConfigsResource;

// Turns captured log text into one entry per report, so that tests can compare order and count
// exactly. A final newline adds no empty entry: "a\nb\n" gives two lines, and empty text gives
// none.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Both checks are non-fatal, so a wrong value does not hide a wrong tier. A failure is reported at
// these lines, not at the caller's, which is why callers that loop over cases set a SCOPED_TRACE
// first.
void ExpectPriceTag(const GameConfigs::PriceTag& actual, float value, int32_t tier)
{
    EXPECT_FLOAT_EQ(actual.value, value);
    EXPECT_EQ(actual.tier, tier);
}

// The tables live in m_Configs, so each test starts with a fresh object. The cart's row offsets
// are read through static functions and outlive that object, so TearDown has to put them back.
class GameConfigsTest : public testing::Test, protected TestSupport::TempDirAssets
{
protected:
    void SetUp() override
    {
        StartAssets();
        m_Resources = m_Assets.GetResourceManager();
    }
    void TearDown() override
    {
        // Stopping comes first because the reset relies on the load failing. With the assets still
        // running, a "Configs" document registered by the test would be read again and its
        // offsets, such as 6, 7 and 8, would stay for the next test.
        StopAssets();
        // Without a resource manager the file cannot be read, which puts the row offsets back to their
        // built-in values for the tests that come after.
        TestSupport::LogCapture quiet;
        m_Configs.LoadConfigs();
    }

    // For the tests of one file: the others are not registered, which is reported.
    void LoadQuietly()
    {
        TestSupport::LogCapture quiet;
        m_Configs.Load(nullptr);
    }
    // Load reads the environment, fuel, rig and tag files, and LoadConfigs reads "Configs" alone.
    // Tests that compare the whole log depend on the "Configs" reports coming last.
    void LoadAll()
    {
        m_Configs.Load(nullptr);
        m_Configs.LoadConfigs();
    }

    Orvane::CResourceManager* m_Resources = nullptr;
    GameConfigs m_Configs;
};

TEST_F(GameConfigsTest, LanguagesKeepOnlyExactKnownIdsUnderTheirIndex)
{
    // Each entry that must be dropped fails for its own reason: XX is not a known id, "us" differs
    // from US by case, one has no ID, and DE sits in an element that is not <Language>. IT is
    // valid in itself but belongs to a second outer <Language> block, and only the first block is
    // read.
    RegisterXmlFile(kEnvironment, R"(<Configs><Language><Available>
        <Language ID="FR" Phrase="LANG_FR"/>
        <Language ID="XX" Phrase="LANG_XX"/>
        <Language ID="us" Phrase="LANG_us"/>
        <Language ID="US" Phrase="LANG_US"/>
        <Language Phrase="LANG_NONE"/>
        <Language ID="LT" Phrase="LANG_LT"/>
        <Other ID="DE" Phrase="LANG_DE"/>
        </Available></Language>
        <Language><Available><Language ID="IT" Phrase="LANG_IT"/></Available></Language></Configs>)");
    LoadQuietly();
    // Copying into an ordered map of plain strings lets one comparison cover everything, so a
    // language that should have been dropped fails the test as surely as one that is absent.
    std::map<int32_t, std::pair<std::string, std::string>> languages;
    for (const auto& [index, language] : m_Configs.GetAvailableLanguages())
        languages[index] = {language.id, language.phrase};
    // The key is fixed per language and does not depend on the position in the document: FR is
    // listed first but is kept under 3, and LT, the third one kept, is under 22.
    const std::map<int32_t, std::pair<std::string, std::string>> expected = {
        {0, {"US", "LANG_US"}}, {3, {"FR", "LANG_FR"}}, {22, {"LT", "LANG_LT"}}};
    EXPECT_EQ(languages, expected);
}

TEST_F(GameConfigsTest, FuelExchangeSkipsNumbersBelowOneAndARepeatedNumberOverwrites)
{
    // The attribute is spelled FuelAmmount, and the reader looks for exactly that: the 20 and 50
    // expected below arrive only under this spelling. The numbers 0 and -3 are below one, and the
    // button without Nr must not turn up under 0 either.
    RegisterXmlFile(kFuelExchange, R"(<FuelExchange>
        <Button Nr="0" FuelAmmount="1" CoinsPrice="1" GemsPrice="1"/>
        <Button Nr="-3" FuelAmmount="2" CoinsPrice="2" GemsPrice="2"/>
        <Button FuelAmmount="3" CoinsPrice="3" GemsPrice="3"/>
        <Button Nr="2" FuelAmmount="10" CoinsPrice="100" GemsPrice="1"/>
        <Button Nr="2" FuelAmmount="20" CoinsPrice="200" GemsPrice="2"/>
        <Button Nr="5" FuelAmmount="50" CoinsPrice="500"/></FuelExchange>)");
    LoadQuietly();
    // Number 2 appears twice and has to show the later values, 20, 200 and 2, with nothing left of
    // 10, 100 and 1. Number 5 has no GemsPrice and reads 0 for it. Numbers 1 and 7 are not in the
    // document, so their lookup must give null.
    const struct
    {
        int32_t number;
        bool present;
        GameConfigs::FuelExchangeButton button;
    } cases[] = {{0, false, {}},          {-3, false, {}},         {7, false, {}},
                 {2, true, {20, 200, 2}}, {5, true, {50, 500, 0}}, {1, false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const GameConfigs::FuelExchangeButton* button = m_Configs.GetFuelExchangeButton(c.number);
        // Fatal on purpose: if presence is wrong, the field checks below would have nothing
        // meaningful to compare. When both sides agree that the button is absent, the block below
        // is skipped.
        ASSERT_EQ(button != nullptr, c.present);
        if (button) {
            EXPECT_EQ(button->fuelAmount, c.button.fuelAmount);
            EXPECT_EQ(button->coinsPrice, c.button.coinsPrice);
            EXPECT_EQ(button->gemsPrice, c.button.gemsPrice);
        }
    }
}

TEST_F(GameConfigsTest, OilRigsKeepEachKindsLevelsUnderTheKindsNumber)
{
    // Rig 2 lists its kinds and its rate levels out of order, leaves a gap between capacity levels
    // 0 and 4, and has a capacity of 0; all of these are valid. The <Other> entry among the rates
    // is passed over without a report.
    RegisterXmlFile(kOilRigs, R"(<OilRigs>
        <OilRig Nr="2">
            <WearLimit><Level Nr="0" Value="50"/></WearLimit>
            <Rate><Level Nr="1" Value="15"/><Level Nr="0" Value="10"/><Other Nr="2" Value="9"/></Rate>
            <Capacity><Level Nr="0" Value="0"/><Level Nr="4" Value="80"/></Capacity>
        </OilRig>
        <OilRig Nr="1"><Rate><Level Nr="0" Value="1"/></Rate><Capacity><Level Nr="0" Value="2"/></Capacity>
            <WearLimit><Level Nr="0" Value="3"/></WearLimit></OilRig>
        </OilRigs>)");
    // The other files are not registered and do log their own lines, so the test cannot ask for an
    // empty log. It asks only that no line names the oil rig file.
    TestSupport::LogCapture log;
    m_Configs.Load(nullptr);
    EXPECT_FALSE(log.Contains(kOilRigs)) << log.Text();
    // The outer key is the kind's number as text: "0" for Rate, "1" for Capacity, "2" for
    // WearLimit. It follows the element name and not the position, so rig 2's WearLimit, written
    // first, still ends up under "2" as {0, 50}.
    const GameConfigs::OilRig two = {{"0", {{0, 10}, {1, 15}}}, {"1", {{0, 0}, {4, 80}}}, {"2", {{0, 50}}}};
    const GameConfigs::OilRig one = {{"0", {{0, 1}}}, {"1", {{0, 2}}}, {"2", {{0, 3}}}};
    ASSERT_NE(m_Configs.GetOilRigConfig(2), nullptr);
    EXPECT_EQ(*m_Configs.GetOilRigConfig(2), two);
    ASSERT_NE(m_Configs.GetOilRigConfig(1), nullptr);
    EXPECT_EQ(*m_Configs.GetOilRigConfig(1), one);
    EXPECT_EQ(m_Configs.GetOilRigConfig(3), nullptr);
}

// Rig 1 is good; the entry on line 3 is not, and is left out whole with one line saying why, while rig
// 1 keeps what it read.
TEST_F(GameConfigsTest, ABadOilRigIsRefusedWholeWithOneLine)
{
    // A complete set of tables, valid for any rig. Entries that test the rig number use it
    // unchanged, so the number is the only thing that can be refused.
    const std::string tables = R"(<Rate><Level Nr="0" Value="10"/></Rate>)"
                               R"(<Capacity><Level Nr="0" Value="20"/></Capacity>)"
                               R"(<WearLimit><Level Nr="0" Value="3"/></WearLimit>)";
    // The same set without Rate, so that a case can supply its own faulty Rate while Capacity and
    // WearLimit stay good and cause no second reason for refusal.
    const std::string capacityAndWear = R"(<Capacity><Level Nr="0" Value="20"/></Capacity>)"
                                        R"(<WearLimit><Level Nr="0" Value="3"/></WearLimit>)";
    // A report says only "rig refused" while the number itself is unusable, and "rig 1" or "rig 2"
    // once it has been read. The entry that repeats Nr 1 carries the value 99, so if it replaced
    // the first rig, the comparison with the original tables would show it. This is the opposite
    // of the fuel buttons, where the later entry wins.
    const struct
    {
        std::string entry;
        const char* report;
    } cases[] = {
        {"<OilRig>" + tables + "</OilRig>", "rig refused: <OilRig> has no Nr"},
        {R"(<OilRig Nr="0">)" + tables + "</OilRig>", "rig refused: rig numbers start at 1"},
        {R"(<OilRig Nr="two">)" + tables + "</OilRig>",
         R"(rig refused: <OilRig Nr="two"> is not an integer)"},
        {R"(<OilRig Nr="-2">)" + tables + "</OilRig>", R"(rig refused: <OilRig Nr="-2"> is negative)"},
        {R"(<OilRig Nr="1"><Rate><Level Nr="0" Value="99"/></Rate>)" + capacityAndWear + "</OilRig>",
         "rig 1 refused: the number is taken"},
        {R"(<OilRig Nr="2"><Rate><Level Nr="0" Value="10"/></Rate><WearLimit><Level Nr="0" Value="3"/>)"
         "</WearLimit></OilRig>",
         "rig 2 refused: no <Capacity>"},
        {R"(<OilRig Nr="2"><Rate/>)" + capacityAndWear + "</OilRig>", "rig 2 refused: <Rate> has no level"},
        {R"(<OilRig Nr="2"><Rate><Level Nr="0"/></Rate>)" + capacityAndWear + "</OilRig>",
         "rig 2 refused: <Level> has no Value"},
        {R"(<OilRig Nr="2"><Rate><Level Nr="0" Value="2.5"/></Rate>)" + capacityAndWear + "</OilRig>",
         R"(rig 2 refused: <Level Value="2.5"> is not an integer)"},
        {R"(<OilRig Nr="2"><Rate><Level Nr="0" Value="-5"/></Rate>)" + capacityAndWear + "</OilRig>",
         R"(rig 2 refused: <Level Value="-5"> is negative)"},
        {R"(<OilRig Nr="2"><Rate><Level Nr="first" Value="5"/></Rate>)" + capacityAndWear + "</OilRig>",
         R"(rig 2 refused: <Level Nr="first"> is not an integer)"},
        {R"(<OilRig Nr="2"><Rate><Level Nr="0" Value="5"/><Level Nr="0" Value="6"/></Rate>)" +
             capacityAndWear + "</OilRig>",
         "rig 2 refused: <Rate> repeats level 0"},
    };
    const GameConfigs::OilRig one = {{"0", {{0, 10}}}, {"1", {{0, 20}}}, {"2", {{0, 3}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        RegisterXmlFile(kOilRigs,
                        "<OilRigs>\n<OilRig Nr=\"1\">" + tables + "</OilRig>\n" + c.entry + "\n</OilRigs>");
        TestSupport::LogCapture log;
        m_Configs.Load(nullptr);
        // Lines about the unregistered files are filtered out, and the rest is compared as a whole
        // list. A second complaint about the same entry fails just as a wrong text does.
        std::vector<std::string> refusals;
        for (const std::string& line : Lines(log.Take()))
            if (line.find(kOilRigs) != std::string::npos)
                refusals.push_back(line);
        EXPECT_EQ(refusals, std::vector<std::string>{std::string("GameConfigs: \"") + kOilRigs +
                                                     "\" line 3: " + c.report});
        ASSERT_NE(m_Configs.GetOilRigConfig(1), nullptr);
        EXPECT_EQ(*m_Configs.GetOilRigConfig(1), one);
        // Checks that nothing is kept of a partly read rig. In the case that repeats level 0, for
        // instance, one rate level was already valid when the fault was met.
        EXPECT_EQ(m_Configs.GetOilRigConfig(2), nullptr);
    }
}

TEST_F(GameConfigsTest, PriceTagsComeFromTheSiblingsOfTheRootAndDefaultWhenSessionOrLabelIsAbsent)
{
    // The second S1 block adds its new label and keeps the first one's R0; a second child of X1 and an
    // X1 inside the root are not price tables.
    RegisterXmlFile(kTagsValues, R"(<TagsValues><X1><Sessions><Session name="S1">
        <RevenueLabel name="R0" value="8.5" tier="8"/></Session></Sessions></X1></TagsValues>
        <X1><Sessions>
            <Session name="S1"><RevenueLabel name="R0" value="1.99" tier="1"/></Session>
            <Session name="S2"><RevenueLabel name="R0" value="2.99" tier="2"/></Session>
            <Session name="S1"><RevenueLabel name="R0" value="7.5" tier="7"/>
                <RevenueLabel name="R1" value="3.99" tier="3"/></Session>
        </Sessions><More><Session name="S3"><RevenueLabel name="R0" value="6.5" tier="6"/></Session>
        </More></X1>
        <X2><Sessions><Session name="S1"><RevenueLabel name="R0" value="9.99" tier="9"/></Session>
        </Sessions></X2>)");
    LoadQuietly();
    // Each source has its own value, so a wrong lookup shows where it came from. S1 with R0 must
    // give 1.99, not 8.5 from inside the root or 7.5 from the later block. S3 stands only under
    // the second child of X1 and gets the default of 4.99 and tier 5. The tables do not back each
    // other up: S2 is known to X1, yet X2 answers with the default.
    const struct
    {
        bool x2;
        const char* session;
        const char* label;
        float value;
        int32_t tier;
    } cases[] = {
        {false, "S1", "R0", 1.99f, 1}, {false, "S1", "R1", 3.99f, 3}, {false, "S2", "R0", 2.99f, 2},
        {false, "S2", "R1", 4.99f, 5}, {false, "S9", "R0", 4.99f, 5}, {false, "S3", "R0", 4.99f, 5},
        {true, "S1", "R0", 9.99f, 9},  {true, "S2", "R0", 4.99f, 5},  {true, "S1", "R1", 4.99f, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x2 ? "X2 " : "X1 ") + c.session + " " + c.label);
        ExpectPriceTag(c.x2 ? m_Configs.GetPriceTagX2(c.session, c.label)
                            : m_Configs.GetPriceTagX1(c.session, c.label),
                       c.value, c.tier);
    }
}

TEST_F(GameConfigsTest, TagValuesTruncateTheirTiersAndKeepTheFirstOfARepeatedName)
{
    // Tiers are written with fractions to show the rounding towards zero: 3.9 becomes 3 and -2.7
    // becomes -2, where rounding down would give -3. The second A has the value 9 and a tier of 9,
    // either of which would show if it replaced the first. The tag without a name is dropped.
    RegisterXmlFile(kTagsValues, R"(<TagsValues>
        <TAG name="A" value="1.5" MinX1="2.5" MaxX1="3.5" MinTierX1="9" MaxTierX1="3.9" MinX2="4.5"
             MaxX2="5.5" MinTierX2="-2.7" MaxTierX2="7"/>
        <TAG value="2"/>
        <TAG name="A" value="9" MaxTierX1="9"/>
        <TAG name="B"/></TagsValues>)");
    LoadQuietly();
    const std::map<std::string, GameConfigs::TagValue>& tags = m_Configs.GetTagValues();
    // Two tags remain of the four elements, A and B. The count is fatal because the lookups with
    // at() below throw when a name is absent.
    ASSERT_EQ(tags.size(), 2u);
    const GameConfigs::TagValue& a = tags.at("A");
    EXPECT_EQ(a.name, "A");
    EXPECT_FLOAT_EQ(a.value, 1.5f);
    EXPECT_FLOAT_EQ(a.minX1, 2.5f);
    EXPECT_FLOAT_EQ(a.maxX1, 3.5f);
    EXPECT_FLOAT_EQ(a.minX2, 4.5f);
    EXPECT_FLOAT_EQ(a.maxX2, 5.5f);
    EXPECT_EQ(a.maxTierX1, 3);
    EXPECT_EQ(a.minTierX2, -2);
    EXPECT_EQ(a.maxTierX2, 7);
    // B has no attribute except its name, so it is still kept and its numbers read as zero.
    EXPECT_EQ(tags.at("B").maxTierX2, 0);
}

TEST_F(GameConfigsTest, LocationRequirementsKeepDocumentOrderAndEveryAttribute)
{
    // Location 3 comes before location 1, so sorting by number would be noticed. The two flags are
    // written "True" and "true", and both spellings must read as true.
    RegisterXmlFile(kEnvironment, R"(<Configs><LocationRequirements>
        <Location Nr="3" Name="Summit" CostCoins="300" CostGems="30" Stars="90" UnlockCostGems="60"
                  CompleteRewardPoor="20" CompleteRewardExpert="50" ComingSoon="True" HideOnMap="true"/>
        <Location Nr="1" Name="Meadow" CostCoins="100"/>
        </LocationRequirements></Configs>)");
    LoadQuietly();
    // The list is indexed by position in the document and not by location number: index 0 is
    // location 3 here. Code that wants a certain location has to compare the number field.
    const std::vector<GameConfigs::LocationRequirement>& locations = m_Configs.GetLocationRequirements();
    ASSERT_EQ(locations.size(), 2u);
    const GameConfigs::LocationRequirement& summit = locations[0];
    EXPECT_EQ(summit.number, 3);
    EXPECT_EQ(summit.name, "Summit");
    EXPECT_EQ(summit.costCoins, 300);
    EXPECT_EQ(summit.costGems, 30);
    EXPECT_EQ(summit.stars, 90);
    EXPECT_EQ(summit.unlockCostGems, 60);
    EXPECT_EQ(summit.completeRewardPoor, 20);
    EXPECT_EQ(summit.completeRewardExpert, 50);
    EXPECT_TRUE(summit.comingSoon);
    EXPECT_TRUE(summit.hideOnMap);
    // Meadow gives only a number, a name and a price in coins; whatever it leaves out reads as 0
    // or false.
    const GameConfigs::LocationRequirement& meadow = locations[1];
    EXPECT_EQ(meadow.number, 1);
    EXPECT_EQ(meadow.costCoins, 100);
    EXPECT_EQ(meadow.stars, 0);
    EXPECT_FALSE(meadow.comingSoon);
    EXPECT_FALSE(meadow.hideOnMap);
}

TEST_F(GameConfigsTest, ConfigsGoToThePlayerDataAndTheRowOffsetsWithMissingOffsetsZero)
{
    // In the second case the elements are there but two have no RowOffset. They must read 0, which
    // is neither the built-in 1 for the kitchen nor the 3 and 2 that the first case left in the
    // static offsets.
    const struct
    {
        const char* label;
        const char* document;
        int32_t afterKitchen, beforePantry, afterPantry;
    } cases[] = {
        {"every offset", R"(<Configs><Smiles SmileCount="10" BonusGems="5"/><LocationUnlockGift Fuel="20"/>
            <Sounds><FadeInOut><AfterKitchen RowOffset="3"/><BeforePantry RowOffset="4"/>
            <AfterPantry RowOffset="2"/></FadeInOut></Sounds></Configs>)",
         3, 4, 2},
        {"offsets missing", R"(<Configs><Smiles SmileCount="10" BonusGems="5"/><LocationUnlockGift Fuel="20"/>
            <Sounds><FadeInOut><AfterKitchen/><BeforePantry RowOffset="4"/><AfterPantry/></FadeInOut></Sounds>
            </Configs>)",
         0, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RegisterXmlFile(kConfigs, c.document);
        // LoadConfigs takes no argument and finds the player data through its global instance, so
        // the object has to exist before the call. A new one for each case keeps the first pass's
        // values from satisfying the second.
        Skyhaul::GameData data;
        m_Configs.LoadConfigs();
        EXPECT_EQ(data.GetSmilesPerGemsClaim(), 10);
        EXPECT_EQ(data.GetGemsPerClaim(), 5);
        EXPECT_EQ(data.GetLocationUnlockGiftFuel(), 20u);
        EXPECT_EQ(GameConfigs::GetAfterKitchenRowOffset(), c.afterKitchen);
        EXPECT_EQ(GameConfigs::GetBeforePantryRowOffset(), c.beforePantry);
        EXPECT_EQ(GameConfigs::GetAfterPantryRowOffset(), c.afterPantry);
    }
}

TEST_F(GameConfigsTest, WithoutPlayerDataTheConfigsStillSetTheRowOffsets)
{
    RegisterXmlFile(kConfigs, R"(<Configs><Smiles SmileCount="10" BonusGems="5"/><Sounds><FadeInOut>
        <AfterKitchen RowOffset="6"/><BeforePantry RowOffset="7"/><AfterPantry RowOffset="8"/>
        </FadeInOut></Sounds></Configs>)");
    // Guards the premise of the test: with a player data object still alive from elsewhere, the
    // path without one would not be exercised. The offsets 6, 7 and 8 all differ from the built-in
    // values, so only a real read can produce them.
    ASSERT_EQ(Skyhaul::GameData::GetInstance(), nullptr);
    m_Configs.LoadConfigs();
    EXPECT_EQ(GameConfigs::GetAfterKitchenRowOffset(), 6);
    EXPECT_EQ(GameConfigs::GetBeforePantryRowOffset(), 7);
    EXPECT_EQ(GameConfigs::GetAfterPantryRowOffset(), 8);
}

// Each way a file can be unusable, applied to all five files after good ones were read: every table
// is empty again, the row offsets are back to 1, 1 and 0, the player data keeps its values, and each
// file says why in one line.
TEST_F(GameConfigsTest, AFileThatCannotBeUsedLeavesTheDefaultsAndLogsOneLine)
{
    enum class Fault
    {
        Unregistered,
        NotLoaded,
        NoRoot,
        DoesNotParse,
        NotAnXmlFile
    };
    const struct
    {
        Fault fault;
        const char* message;
    } cases[] = {
        {Fault::Unregistered, "is not registered"},
        {Fault::NotLoaded, "is not loaded"},
        {Fault::NoRoot, "has no root element"},
        {Fault::DoesNotParse, "does not parse"},
        {Fault::NotAnXmlFile, "is not an XML file resource"},
    };
    // The order matters, because log line i is compared with name i. It is the order in which the
    // unusable files are expected to be reported, with "Configs" last.
    const char* const names[] = {kEnvironment, kFuelExchange, kOilRigs, kTagsValues, kConfigs};
    // Lives through all the cases, so the values from a good load must survive the failed load
    // after it.
    Skyhaul::GameData data;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Good files are registered again for each fault because the previous pass replaced all
        // five. Every table gets at least one entry, so that being empty later means it was
        // cleared.
        RegisterXmlFile(kEnvironment,
                        R"(<Configs><Language><Available><Language ID="DE" Phrase="D"/></Available>
            </Language><LocationRequirements><Location Nr="1"/></LocationRequirements></Configs>)");
        RegisterXmlFile(kFuelExchange, R"(<FuelExchange><Button Nr="1" FuelAmmount="5"/></FuelExchange>)");
        RegisterXmlFile(kOilRigs, R"(<OilRigs><OilRig Nr="1"><Rate><Level Nr="0" Value="1"/></Rate>
            <Capacity><Level Nr="0" Value="2"/></Capacity><WearLimit><Level Nr="0" Value="3"/></WearLimit>
            </OilRig></OilRigs>)");
        RegisterXmlFile(kTagsValues, R"(<TagsValues><TAG name="A"/></TagsValues>
            <X1><Sessions><Session name="S"><RevenueLabel name="R" value="1" tier="1"/></Session>
            </Sessions></X1>
            <X2><Sessions><Session name="S"><RevenueLabel name="R" value="2" tier="2"/></Session>
            </Sessions></X2>)");
        RegisterXmlFile(kConfigs,
                        R"(<Configs><Smiles SmileCount="10" BonusGems="5"/><LocationUnlockGift Fuel="20"/>
            <Sounds><FadeInOut><AfterKitchen RowOffset="3"/><BeforePantry RowOffset="4"/>
            <AfterPantry RowOffset="5"/></FadeInOut></Sounds></Configs>)");
        LoadAll();
        // Proves that the good load took effect; otherwise the checks for empty tables at the end
        // would pass without showing anything. The offset of 5 differs from the built-in 0 for the
        // same reason.
        ASSERT_EQ(m_Configs.GetAvailableLanguages().size(), 1u);
        ASSERT_NE(m_Configs.GetFuelExchangeButton(1), nullptr);
        ASSERT_NE(m_Configs.GetOilRigConfig(1), nullptr);
        ASSERT_EQ(GameConfigs::GetAfterPantryRowOffset(), 5);

        for (const char* name : names) {
            switch (c.fault) {
            case Fault::Unregistered:
                ForgetResource(name);
                break;
            case Fault::NotLoaded:
                RegisterXmlFile(name, "<Configs/>", false);
                break;
            case Fault::NoRoot:
                // A lone comment is readable XML but holds no element, which separates this fault
                // from the next one, where <Smiles> is never closed and parsing itself fails.
                RegisterXmlFile(name, "<!-- nothing here -->");
                break;
            case Fault::DoesNotParse:
                RegisterXmlFile(name, "<Configs><Smiles></Configs>");
                break;
            case Fault::NotAnXmlFile:
                // The XML resource registered above still holds this name, so it is removed before
                // a resource of another type is added under it.
                ForgetResource(name);
                m_Resources->AddResource(
                    name,
                    new Orvane::CResourceBuffer("blob.bin", Orvane::CResourceBuffer::CParams(), m_Resources));
                break;
            }
        }
        // Capturing starts after the good load, so the log holds only what the failing load says.
        TestSupport::LogCapture log;
        LoadAll();
        const std::vector<std::string> lines = Lines(log.Take());
        // Exactly five lines, one per file, even though the environment file feeds both the
        // languages and the locations. The check is fatal because the loop below indexes the
        // lines.
        ASSERT_EQ(lines.size(), std::size(names)) << log.Text();
        for (size_t i = 0; i < std::size(names); ++i)
            EXPECT_EQ(lines[i], std::string("GameConfigs: \"") + names[i] + "\" " + c.message);

        EXPECT_TRUE(m_Configs.GetAvailableLanguages().empty());
        EXPECT_TRUE(m_Configs.GetLocationRequirements().empty());
        EXPECT_EQ(m_Configs.GetFuelExchangeButton(1), nullptr);
        EXPECT_EQ(m_Configs.GetOilRigConfig(1), nullptr);
        EXPECT_TRUE(m_Configs.GetTagValues().empty());
        // The good load had stored 1 with tier 1 and 2 with tier 2 here, so the default shows that
        // both price tables were emptied.
        ExpectPriceTag(m_Configs.GetPriceTagX1("S", "R"), 4.99f, 5);
        ExpectPriceTag(m_Configs.GetPriceTagX2("S", "R"), 4.99f, 5);
        EXPECT_EQ(GameConfigs::GetAfterKitchenRowOffset(), 1);
        EXPECT_EQ(GameConfigs::GetBeforePantryRowOffset(), 1);
        EXPECT_EQ(GameConfigs::GetAfterPantryRowOffset(), 0);
        // Unlike the tables and the row offsets, the player data is not reset when "Configs"
        // cannot be used.
        EXPECT_EQ(data.GetSmilesPerGemsClaim(), 10);
        EXPECT_EQ(data.GetLocationUnlockGiftFuel(), 20u);
    }
}

TEST_F(GameConfigsTest, AnAttributeThatDoesNotParseReadsAsItsDefaultAndIsReported)
{
    RegisterXmlFile(kEnvironment, R"(<Configs><LocationRequirements>
<Location Nr="1" Stars="many" ComingSoon="maybe" CostCoins="70"/>
</LocationRequirements></Configs>)");
    RegisterXmlFile(kFuelExchange, R"(<FuelExchange>
<Button Nr="two" FuelAmmount="5"/>
<Button Nr="3" FuelAmmount="lots" GemsPrice="4"/>
</FuelExchange>)");
    // Registered without rigs so that it adds nothing to the log, which is compared in full below.
    RegisterXmlFile(kOilRigs, "<OilRigs/>");
    RegisterXmlFile(kTagsValues, R"(<TagsValues>
<TAG name="A" value="x" MaxTierX1="1e20" MaxTierX2="2"/>
</TagsValues>
<X1><Sessions><Session name="S">
<RevenueLabel name="R" value="cheap" tier="3"/>
</Session></Sessions></X1>)");
    RegisterXmlFile(kConfigs, R"(<Configs>
<Smiles SmileCount="ten" BonusGems="5"/>
<LocationUnlockGift Fuel="-5"/>
</Configs>)");
    Skyhaul::GameData data;
    TestSupport::LogCapture log;
    LoadAll();
    // The order is checked too. The location reports come after those for fuel and tags, although
    // the environment file is the first one reported when it is unusable. Moving a reading step
    // inside Load changes this list.
    const std::pair<const char*, const char*> reports[] = {
        {kFuelExchange, R"(line 2: <Button Nr="two"> is not an integer)"},
        {kFuelExchange, R"(line 3: <Button FuelAmmount="lots"> is not an integer)"},
        {kTagsValues, R"(line 2: <TAG value="x"> is not a number)"},
        {kTagsValues, R"(line 2: <TAG MaxTierX1="1e20"> is out of the integer range)"},
        {kTagsValues, R"(line 5: <RevenueLabel value="cheap"> is not a number)"},
        {kEnvironment, R"(line 2: <Location Stars="many"> is not an integer)"},
        {kEnvironment, R"(line 2: <Location ComingSoon="maybe"> is not a boolean)"},
        {kConfigs, R"(line 2: <Smiles SmileCount="ten"> is not an integer)"},
        {kConfigs, R"(line 3: <LocationUnlockGift Fuel="-5"> is negative)"},
    };
    std::vector<std::string> expected;
    for (const auto& [name, report] : reports)
        expected.push_back(std::string("GameConfigs: \"") + name + "\" " + report);
    EXPECT_EQ(Lines(log.Take()), expected);

    // A number that does not parse counts as 0, which is below one, so the button "two" is not
    // kept at all. Button 3 stays, and only its bad amount becomes 0.
    EXPECT_EQ(m_Configs.GetFuelExchangeButton(2), nullptr);
    const GameConfigs::FuelExchangeButton* button = m_Configs.GetFuelExchangeButton(3);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->fuelAmount, 0);
    EXPECT_EQ(button->gemsPrice, 4);
    const GameConfigs::TagValue& tag = m_Configs.GetTagValues().at("A");
    EXPECT_FLOAT_EQ(tag.value, 0.0f);
    // 1e20 is a proper number, but it does not fit the integer tier, so it is reported and read as
    // 0 instead of being truncated like 3.9.
    EXPECT_EQ(tag.maxTierX1, 0);
    EXPECT_EQ(tag.maxTierX2, 2);
    ExpectPriceTag(m_Configs.GetPriceTagX1("S", "R"), 0.0f, 3);
    ASSERT_EQ(m_Configs.GetLocationRequirements().size(), 1u);
    EXPECT_EQ(m_Configs.GetLocationRequirements()[0].stars, 0);
    EXPECT_FALSE(m_Configs.GetLocationRequirements()[0].comingSoon);
    EXPECT_EQ(m_Configs.GetLocationRequirements()[0].costCoins, 70);
    // Only the bad attribute falls back: SmileCount becomes 0 while BonusGems from the same
    // element is still 5. The gift of -5 fuel is refused as negative and becomes 0.
    EXPECT_EQ(data.GetSmilesPerGemsClaim(), 0);
    EXPECT_EQ(data.GetGemsPerClaim(), 5);
    EXPECT_EQ(data.GetLocationUnlockGiftFuel(), 0u);
}
}
