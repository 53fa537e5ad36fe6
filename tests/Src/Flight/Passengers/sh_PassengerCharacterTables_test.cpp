// The passengers' character tables: the two character files read in order, the passenger list's "PB"
// rule, content the tables skip, and the seeded voice-line draw.
#include "Src/Flight/Passengers/sh_PassengerCharacterTables.h"

#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using Skyhaul::PassengerCharacter;
using Skyhaul::PassengerCharacterTables;
using Skyhaul::PassengerSoundType;
namespace VFS = Plinth::VirtualFileSystem;

namespace
{
// Resource names, not paths: AddXml stores the text in a numbered file and registers it under one
// of these.
const char* const kCommon = "XmlFile:Characters.CharactersList";
const char* const kLocation = "XmlFile:Environments.Location_01.Characters.CharactersList";
const char* const kPassengers = "XmlFile:Environments.Location_01.Characters.PassengersList";

// Each test writes its XML into a temporary directory mounted as a volume, registers skeletons and
// sounds by name, and then lets m_Tables read the files through m_Resources. The tables start
// empty in every test, so the order of the Load calls within a test is what decides which
// definition comes first.
class PassengerCharacterTablesTest : public testing::Test
{
protected:
    void SetUp() override { VFS::Mount(&m_Volume, VFS::kMountFront); }
    // The file system was given the address of m_Volume, which dies with the fixture, so it has to
    // be unmounted here.
    void TearDown() override { VFS::Unmount(&m_Volume); }

    // Passing false for parses states that Load must fail. The resource is registered either way,
    // which gives a test a name that exists but has no content.
    void AddXml(const char* fullName, const std::string& text, bool parses = true)
    {
        // The counter gives file0.xml, file1.xml and so on, so a second file in the same test does
        // not overwrite the first.
        const std::string file = "file" + std::to_string(m_Files++) + ".xml";
        m_Dir.WriteFile(file, text);
        auto* xml =
            new Orvane::CResourceXmlFile(file.c_str(), Orvane::CResourceXmlFile::CParams(), &m_Resources);
        m_Resources.AddResource(fullName, xml);
        ASSERT_EQ(xml->Load(), parses) << text;
        xml->FinishLoad();
    }
    // Registered, never loaded: the tables only keep the pointers.
    Orvane::CResourceSpineAnim* AddSkeleton(const char* fullName)
    {
        auto* skeleton =
            new Orvane::CResourceSpineAnim(fullName, 0, Orvane::CResourceSpineAnim::CParams(), &m_Resources);
        m_Resources.AddResource(fullName, skeleton);
        return skeleton;
    }
    Orvane::CResourceSound* AddSound(const char* fullName)
    {
        auto* sound = new Orvane::CResourceSound(fullName, Orvane::CResourceSound::Params(), &m_Resources);
        m_Resources.AddResource(fullName, sound);
        return sound;
    }
    // Returns all the names, so comparing the set also fails on a sound type that should not be
    // there.
    static std::set<std::string> SoundTypeNames(const PassengerCharacter* character)
    {
        std::set<std::string> names;
        for (const auto& entry : character->soundTypes)
            names.insert(entry.first);
        return names;
    }

    // Declared before m_Volume, whose initializer reads this directory's path.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    Orvane::CResourceManager m_Resources;
    PassengerCharacterTables m_Tables;
    int m_Files = 0;
};

TEST_F(PassengerCharacterTablesTest, PassengerListSplitsNamesByTheCaseSensitivePBPrefix)
{
    const struct
    {
        const char* name;
        int type;
    } cases[] = {{"PB", 1},  {"Lady", 0}, {"PBX", 1}, {"P", 0}, {"PB_Lady", 1},
                 {"Pb1", 0}, {"XPB", 0},  {"pB", 0},  {"", 0}};
    std::string list = "<Passengers>";
    std::vector<std::string> expected[2];
    for (const auto& c : cases) {
        list += std::string("<Passenger Name=\"") + c.name + "\"/>";
        // Keeps the order of the list, since the tables must too. Type 1 expects PB, PBX, PB_Lady;
        // type 0 expects Lady, P, Pb1, XPB, pB and the empty name. So "PB" alone is enough, a
        // shorter name is not, and neither other case nor a later position counts.
        expected[c.type].push_back(c.name);
    }
    AddXml(kPassengers, list + "</Passengers>");
    AddXml("XmlFile:Other", R"(<Passengers><Passenger Name="Late"/><Passenger Name="PBLate"/></Passengers>)");

    m_Tables.LoadPassengers(&m_Resources, kPassengers);
    // Both types already have a list from the first file, so neither "Late" nor "PBLate" may show
    // up.
    m_Tables.LoadPassengers(&m_Resources, "XmlFile:Other");

    EXPECT_EQ(m_Tables.GetSkinsOfType(0), expected[0]);
    EXPECT_EQ(m_Tables.GetSkinsOfType(1), expected[1]);
    // A type that no list has entered gives an empty result.
    EXPECT_TRUE(m_Tables.GetSkinsOfType(2).empty());
}

TEST_F(PassengerCharacterTablesTest, ListWithoutPBNamesStillEntersAnEmptyTypeOneList)
{
    AddXml(kPassengers, R"(<Passengers><Passenger Name="Lady"/></Passengers>)");
    AddXml("XmlFile:Other", R"(<Passengers><Passenger Name="PBLate"/></Passengers>)");
    m_Tables.LoadPassengers(&m_Resources, kPassengers);
    // Type 1 was entered empty by the first file and counts as defined. Had it been left out, this
    // call would fill it with "PBLate".
    m_Tables.LoadPassengers(&m_Resources, "XmlFile:Other");
    EXPECT_EQ(m_Tables.GetSkinsOfType(0), std::vector<std::string>{"Lady"});
    EXPECT_TRUE(m_Tables.GetSkinsOfType(1).empty());
}

TEST_F(PassengerCharacterTablesTest, CommonFileSkipsUnknownResourcesAndKeepsFirstSoundTypeDefinition)
{
    Orvane::CResourceSpineAnim* lady = AddSkeleton("SpineAnim:Lady");
    AddSkeleton("SpineAnim:Man");
    AddSkeleton("SpineAnim:Boss");
    Orvane::CResourceSound* hello1 = AddSound("Sound:Hello1");
    Orvane::CResourceSound* hello2 = AddSound("Sound:Hello2");
    // "Ghost" names no registered resource and "Sound" names one that is not a skeleton, so
    // neither becomes a character. The second "Lady" has another skeleton and requests off, which
    // makes it visible if it replaces the first. The two "Hello" blocks differ in probability and
    // lines for the same reason.
    AddXml(kCommon, R"(<Characters>
  <Type Name="Default">
    <Character Skin="Lady" ResourceName="SpineAnim:Lady"/>
    <Character Skin="Man" Parameter="RequestDisabled" ResourceName="SpineAnim:Man"/>
    <Character Skin="Ghost" ResourceName="SpineAnim:Ghost"/>
    <Character Skin="Lady" Parameter="RequestDisabled" ResourceName="SpineAnim:Man"/>
    <Character Skin="Sound" ResourceName="Sound:Hello1"/>
  </Type>
  <Type Name="Business">
    <Character Skin="PB_Boss" Parameter="requestdisabled" ResourceName="SpineAnim:Boss"/>
  </Type>
  <Character Name="Default">
    <SoundType Name="Hello" Probability="0.25">
      <VO ResourceName="Sound:Hello1"/><VO ResourceName="Sound:Missing"/><VO ResourceName="Sound:Hello2"/>
    </SoundType>
    <SoundType Name="Hello" Probability="1"><VO ResourceName="Sound:Hello2"/></SoundType>
    <SoundType Name="NoChance"/>
    <SoundType Name="Words" Probability="often"/>
  </Character>
</Characters>)");
    // Started after the resources are set up, so it holds only what LoadCharacters reports.
    TestSupport::LogCapture log;
    m_Tables.LoadCharacters(&m_Resources, kCommon);

    EXPECT_EQ(m_Tables.FindCharacter("Ghost"), nullptr);
    EXPECT_EQ(m_Tables.FindCharacter("Sound"), nullptr);
    const PassengerCharacter* first = m_Tables.FindCharacter("Lady");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->resource, lady);
    EXPECT_TRUE(first->requestsEnabled);
    EXPECT_EQ(first->typeName, "Default");
    ASSERT_NE(m_Tables.FindCharacter("Man"), nullptr);
    EXPECT_FALSE(m_Tables.FindCharacter("Man")->requestsEnabled);
    ASSERT_NE(m_Tables.FindCharacter("PB_Boss"), nullptr);
    // The file says "requestdisabled" here: the parameter is compared with its case, and only the
    // exact spelling used for "Man" turns requests off.
    EXPECT_TRUE(m_Tables.FindCharacter("PB_Boss")->requestsEnabled);
    // The file has no sound block named "Business", the type of this character, so it has no sound
    // types at all.
    EXPECT_TRUE(m_Tables.FindCharacter("PB_Boss")->soundTypes.empty());

    EXPECT_EQ(SoundTypeNames(first), (std::set<std::string>{"Hello", "NoChance", "Words"}));
    const PassengerSoundType& hello = first->soundTypes.at("Hello");
    EXPECT_DOUBLE_EQ(hello.probability, 0.25);
    // Three lines are listed and two remain: the unknown sound is left out without a null in its
    // place, and the others keep their order.
    EXPECT_EQ(hello.lines, (std::vector<Orvane::CResourceSound*>{hello1, hello2}));
    // A missing probability and one that is not a number both become 0, yet the sound type itself
    // stays in the table.
    EXPECT_EQ(first->soundTypes.at("NoChance").probability, 0.0);
    EXPECT_EQ(first->soundTypes.at("Words").probability, 0.0);
    // Sound types belong to the character type, not to the skin: "Man" is also of type "Default"
    // and gets the same lines as "Lady".
    EXPECT_EQ(m_Tables.FindCharacter("Man")->soundTypes.at("Hello").lines, hello.lines);
    // The log gives each name in quotes: the sound that was left out and the two types that ended
    // with probability 0.
    for (const char* reported : {"\"Sound:Missing\"", "\"NoChance\"", "\"Words\""})
        EXPECT_TRUE(log.Contains(reported)) << reported << "\n" << log.Text();
}

TEST_F(PassengerCharacterTablesTest, LocationFileKeepsEarlierSkinsButReplacesTheirSoundDefinitions)
{
    Orvane::CResourceSpineAnim* lady = AddSkeleton("SpineAnim:Lady");
    Orvane::CResourceSpineAnim* kid = AddSkeleton("SpineAnim:Kid");
    AddSkeleton("SpineAnim:Boss");
    Orvane::CResourceSound* hello = AddSound("Sound:Hello");
    Orvane::CResourceSound* cheer = AddSound("Sound:Cheer");
    AddXml(kCommon, R"(<Characters>
  <Type Name="Default"><Character Skin="Lady" ResourceName="SpineAnim:Lady"/></Type>
  <Type Name="Business"><Character Skin="PB_Boss" ResourceName="SpineAnim:Boss"/></Type>
  <Character Name="Default"><SoundType Name="Hello" Probability="1"><VO ResourceName="Sound:Hello"/></SoundType></Character>
  <Character Name="Business"><SoundType Name="Hello" Probability="0.5"><VO ResourceName="Sound:Hello"/></SoundType></Character>
</Characters>)");
    // The sound block stands before the type block on purpose: "Kid" is only defined further down
    // and must still get "Cheer", so the result may not depend on the order of blocks within a
    // file.
    AddXml(kLocation, R"(<Characters>
  <Character Name="Default"><SoundType Name="Cheer" Probability="0.75"><VO ResourceName="Sound:Cheer"/></SoundType></Character>
  <Type Name="Default">
    <Character Skin="Lady" Parameter="RequestDisabled" ResourceName="SpineAnim:Kid"/>
    <Character Skin="Kid" ResourceName="SpineAnim:Kid"/>
  </Type>
</Characters>)");
    m_Tables.LoadCharacters(&m_Resources, kCommon);
    // Has to follow the common file. The rules run opposite ways: for a skin the first definition
    // stays, for the sounds of a type the later file wins.
    m_Tables.LoadCharacters(&m_Resources, kLocation);

    const PassengerCharacter* ladyRecord = m_Tables.FindCharacter("Lady");
    ASSERT_NE(ladyRecord, nullptr);
    // Still the common file's skeleton and request flag, although the location file gives "Lady"
    // the skeleton of "Kid" and turns requests off.
    EXPECT_EQ(ladyRecord->resource, lady);
    EXPECT_TRUE(ladyRecord->requestsEnabled);
    const PassengerCharacter* kidRecord = m_Tables.FindCharacter("Kid");
    ASSERT_NE(kidRecord, nullptr);
    EXPECT_EQ(kidRecord->resource, kid);
    for (const PassengerCharacter* record : {ladyRecord, kidRecord}) {
        // The replacement is whole, not a merge: "Hello" from the common file is gone, both for
        // the skin that was already there and for the new one.
        ASSERT_EQ(SoundTypeNames(record), std::set<std::string>{"Cheer"});
        EXPECT_DOUBLE_EQ(record->soundTypes.at("Cheer").probability, 0.75);
        EXPECT_EQ(record->soundTypes.at("Cheer").lines, std::vector<Orvane::CResourceSound*>{cheer});
    }
    // The location file has no sound block for "Business", so that type keeps its common "Hello".
    const PassengerCharacter* boss = m_Tables.FindCharacter("PB_Boss");
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(SoundTypeNames(boss), std::set<std::string>{"Hello"});
    EXPECT_EQ(boss->soundTypes.at("Hello").lines, std::vector<Orvane::CResourceSound*>{hello});
}

TEST_F(PassengerCharacterTablesTest, MissingOrUnparsedFilesAreReportedAndSkipped)
{
    Orvane::CResourceSpineAnim* lady = AddSkeleton("SpineAnim:Lady");
    AddXml(
        kCommon,
        R"(<Characters><Type Name="Default"><Character Skin="Lady" ResourceName="SpineAnim:Lady"/></Type></Characters>)");
    {
        // Takes the messages of the failing parse, and its scope ends before the next capture
        // starts, so they cannot be mistaken for messages of the tables.
        TestSupport::LogCapture quiet;
        // The Type element is never closed, so the XML is not well formed and Load is expected to
        // return false.
        AddXml("XmlFile:Broken",
               R"(<Characters><Type Name="Default"><Character Skin="Kid" )"
               R"(ResourceName="SpineAnim:Lady"/></Characters>)",
               false);
    }
    TestSupport::LogCapture log;
    m_Tables.LoadCharacters(&m_Resources, kCommon);
    // The next calls are different failures: a name never registered, a registered file that did
    // not parse, a registered resource that is not an XML file, and a passenger list never
    // registered. All must end in the same message.
    m_Tables.LoadCharacters(&m_Resources, kLocation);
    m_Tables.LoadCharacters(&m_Resources, "XmlFile:Broken");
    m_Tables.LoadCharacters(&m_Resources, "SpineAnim:Lady");
    m_Tables.LoadPassengers(&m_Resources, kPassengers);

    for (const char* name : {kLocation, "XmlFile:Broken", kPassengers, "SpineAnim:Lady"})
        EXPECT_TRUE(log.Contains(std::string("\"") + name + "\" is not loaded")) << name << "\n"
                                                                                 << log.Text();
    // Nothing is salvaged from the broken file, even though the "Kid" element itself is complete.
    EXPECT_EQ(m_Tables.FindCharacter("Kid"), nullptr);
    ASSERT_NE(m_Tables.FindCharacter("Lady"), nullptr);
    // What the common file brought in survives the failed loads after it.
    EXPECT_EQ(m_Tables.FindCharacter("Lady")->resource, lady);
    EXPECT_TRUE(m_Tables.GetSkinsOfType(0).empty());
    EXPECT_TRUE(m_Tables.GetSkinsOfType(1).empty());
}

TEST_F(PassengerCharacterTablesTest, PickVoiceLineDrawsTheChanceThenTheLineFromTheCGenerator)
{
    Orvane::CResourceSound* lines[] = {AddSound("Sound:A"), AddSound("Sound:B"), AddSound("Sound:C")};
    PassengerCharacter character;
    // Filled by hand, without any file, so each sound type isolates one case: several lines, a
    // single line, an even chance, no chance and no lines.
    character.soundTypes["Three"] = PassengerSoundType{1.0, {lines[0], lines[1], lines[2]}};
    character.soundTypes["One"] = PassengerSoundType{1.0, {lines[1]}};
    character.soundTypes["Half"] = PassengerSoundType{0.5, {lines[2]}};
    character.soundTypes["Never"] = PassengerSoundType{0.0, {lines[0]}};
    character.soundTypes["Silent"] = PassengerSoundType{1.0, {}};

    // An unknown sound type and one without lines both give null, whatever the probability.
    EXPECT_EQ(PassengerCharacterTables::PickVoiceLine(character, "Unknown"), nullptr);
    EXPECT_EQ(PassengerCharacterTables::PickVoiceLine(character, "Silent"), nullptr);

    // The same seed replayed: one draw for the chance, then one for the line.
    std::srand(17);
    std::vector<Orvane::CResourceSound*> expected;
    for (int i = 0; i < 30; ++i) {
        // Stands for the chance draw. Its value does not matter at probability 1.0, but leaving it
        // out would shift each line draw by one.
        std::rand();
        expected.push_back(lines[std::rand() % 3]);
    }
    // Seeding again replays the sequence above. Nothing else may call rand() between here and the
    // end of the loop.
    std::srand(17);
    std::vector<Orvane::CResourceSound*> picked;
    for (int i = 0; i < 30; ++i)
        picked.push_back(PassengerCharacterTables::PickVoiceLine(character, "Three"));
    EXPECT_EQ(picked, expected);
    // Makes sure the replay is not trivially equal: all three lines came up in the 30 picks.
    EXPECT_EQ(std::set<Orvane::CResourceSound*>(picked.begin(), picked.end()).size(), 3u);

    // A single line takes no second draw, so every chance draw lands on the next rand().
    std::srand(5);
    // The comma operator runs left to right, so this keeps the second value after the seed. A
    // needless draw for the line would still return lines[1], since any number modulo 1 is 0, but
    // the check below would then see the third value.
    const int next = (std::rand(), std::rand());
    std::srand(5);
    EXPECT_EQ(PassengerCharacterTables::PickVoiceLine(character, "One"), lines[1]);
    EXPECT_EQ(std::rand(), next);

    std::srand(99);
    int half = 0;
    int never = 0;
    for (int i = 0; i < 4000; ++i) {
        // Each comparison adds 0 or 1. "Half" has a single line, so a pick is either that line or
        // null.
        half += PassengerCharacterTables::PickVoiceLine(character, "Half") == lines[2];
        never += PassengerCharacterTables::PickVoiceLine(character, "Never") != nullptr;
    }
    // 4000 tries at 0.5 give 2000 on average with a standard deviation of about 32, so a margin of
    // 200 is over six deviations and does not depend on the particular generator.
    EXPECT_NEAR(half, 2000, 200);
    EXPECT_EQ(never, 0);
}
}
