// Passenger accessories over a small skeleton of our own: the "One" and "OneOrNone" draws with the C
// generator seeded, the skin filter and its tried set, named lists switched on by name, named lists
// applied after random ones, and the content the reader and Apply skip with a message.
#include "Src/Utilities/sh_SpineAttachmentsSystem.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Sdk/Spine/SpineSkin.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TempDirAssets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace SpineAttachmentsTests
{
namespace
{
using Skyhaul::SpineAttachmentsSystem;
namespace VFS = Plinth::VirtualFileSystem;

// Slots body, hat and eyes; the "default" skin holds the accessories, "Alice" only the torso.
const char* const kPassengerJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}],
"slots": [{"name": "body", "bone": "root", "attachment": "torso"}, {"name": "hat", "bone": "root"},
          {"name": "eyes", "bone": "root"}],
"skins": {
  "default": {
    "body": {"torso": {"width": 10, "height": 20}},
    "hat": {"cap": {"width": 8, "height": 4}, "crown": {"width": 8, "height": 6},
            "beanie": {"width": 8, "height": 5}},
    "eyes": {"round": {"width": 6, "height": 2}}
  },
  "Alice": {"body": {"torso": {"width": 12, "height": 20}}}
}
})";

// The cap exists here, but only in the "Alice" skin, and there is no "default" skin. Apply takes
// the accessories from "default", so this skeleton reaches its refusal even though the slot and
// the attachment name both match.
const char* const kBareJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}],
"slots": [{"name": "hat", "bone": "root"}],
"skins": {"Alice": {"hat": {"cap": {"width": 8, "height": 4}}}}
})";

// Each passenger isolates one rule. No group of Strangers names the skin Alice exactly, exactly
// one of Picky does, and all three of Maybe fit. Festive sets a random and a named list against
// each other on the same slot and entry. AlsoFestive has named lists alone. Single is defined
// twice with different hats, to show which definition counts. Broken mixes bad list types and bad
// attachments with a single good one. A change to one entry can alter the counts and messages the
// tests expect.
const char* const kAccessories = R"(<Accessories>
<Passenger Name="Single">
  <RandomGroups><GroupList Name="Hats" Type="One">
    <Group><Attachment Name="cap" SlotName="hat" SlotEntry="hat"/></Group>
  </GroupList></RandomGroups>
</Passenger>
<Passenger Name="Strangers">
  <RandomGroups>
    <GroupList Name="Hats" Type="One">
      <Group Skin="Bob"><Attachment Name="cap" SlotName="hat" SlotEntry="hat"/></Group>
      <Group Skin="Carol"><Attachment Name="crown" SlotName="hat" SlotEntry="hat"/></Group>
      <Group Skin="alice"><Attachment Name="beanie" SlotName="hat" SlotEntry="hat"/></Group>
    </GroupList>
    <GroupList Name="Glasses" Type="OneOrNone">
      <Group Skin="Bob"><Attachment Name="round" SlotName="eyes" SlotEntry="eyes"/></Group>
      <Group Skin=""><Attachment Name="round" SlotName="eyes" SlotEntry="eyes"/></Group>
    </GroupList>
  </RandomGroups>
</Passenger>
<Passenger Name="Picky">
  <RandomGroups><GroupList Name="Hats" Type="One">
    <Group Skin="Bob"><Attachment Name="cap" SlotName="hat" SlotEntry="hat"/></Group>
    <Group Skin="Alice"><Attachment Name="crown" SlotName="hat" SlotEntry="hat"/></Group>
    <Group Skin="Carol"><Attachment Name="beanie" SlotName="hat" SlotEntry="hat"/></Group>
  </GroupList></RandomGroups>
</Passenger>
<Passenger Name="Maybe">
  <RandomGroups><GroupList Name="Hats" Type="OneOrNone">
    <Group><Attachment Name="cap" SlotName="hat" SlotEntry="hat"/></Group>
    <Group><Attachment Name="crown" SlotName="hat" SlotEntry="hat"/></Group>
    <Group Skin="Alice"><Attachment Name="beanie" SlotName="hat" SlotEntry="hat"/></Group>
  </GroupList></RandomGroups>
</Passenger>
<Passenger Name="Festive">
  <RandomGroups><GroupList Name="Hats" Type="One">
    <Group><Attachment Name="cap" SlotName="hat" SlotEntry="hat"/></Group>
  </GroupList></RandomGroups>
  <NamedGroups><GroupList Name="Winter" Type="One">
    <Group><Attachment Name="crown" SlotName="hat" SlotEntry="hat"/></Group>
  </GroupList></NamedGroups>
</Passenger>
<Passenger Name="AlsoFestive">
  <NamedGroups>
    <GroupList Name="Summer" Type="One">
      <Group><Attachment Name="cap" SlotName="hat" SlotEntry="hat"/></Group>
    </GroupList>
    <GroupList Name="Winter" Type="One">
      <Group><Attachment Name="round" SlotName="eyes" SlotEntry="eyes"/></Group>
    </GroupList>
  </NamedGroups>
</Passenger>
<Passenger Name="Single">
  <RandomGroups><GroupList Name="Hats" Type="One">
    <Group><Attachment Name="beanie" SlotName="hat" SlotEntry="hat"/></Group>
  </GroupList></RandomGroups>
</Passenger>
<Passenger Name="Broken">
  <RandomGroups>
    <GroupList Name="Twice" Type="Two">
      <Group><Attachment Name="cap" SlotName="hat" SlotEntry="hat"/></Group>
    </GroupList>
    <GroupList Name="Untyped">
      <Group><Attachment Name="cap" SlotName="hat" SlotEntry="hat"/></Group>
    </GroupList>
    <GroupList Name="Gaps" Type="One">
      <Group>
        <Attachment Name="cap" SlotName="tail" SlotEntry="hat"/>
        <Attachment Name="monocle" SlotName="eyes" SlotEntry="eyes"/>
        <Attachment Name="crown" SlotName="hat"/>
        <Attachment Name="round" SlotName="eyes" SlotEntry="spare"/>
      </Group>
    </GroupList>
  </RandomGroups>
</Passenger>
</Accessories>)";

// The assets come from the base class, so they outlive the members below. Every test starts from
// the same skeleton and registered XML, but must load the system itself, because some tests look
// at the messages or the result of that step.
class SpineAttachments : public testing::Test, protected TestSupport::TempDirAssets
{
protected:
    void SetUp() override
    {
        StartAssets();
        m_Dir.WriteFile("Passenger.json", kPassengerJson);
        m_Dir.WriteFile("Bare.json", kBareJson);
        m_Dir.WriteFile("Accessories.xml", kAccessories);
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        // The resource is handed to the manager on the next statement, and the fixture never
        // deletes it.
        auto* xml =
            new Orvane::CResourceXmlFile("Accessories.xml", Orvane::CResourceXmlFile::CParams(), resources);
        // Registered under the name the tests pass to the system's Load, which is separate from
        // the file name it is read from.
        resources->AddResource(SpineAttachmentsSystem::kResourceName, xml);
        xml->Load();
        xml->FinishLoad();
        // Reads the JSON written above, so the file has to exist before this point.
        m_Skeleton =
            std::make_unique<Orvane::CSpineAnimation>("Passenger.json", nullptr, 0, false, false, resources);
        // A fatal failure in SetUp keeps the test body from running, so no test meets a missing
        // skeleton or "default" skin. TearDown still runs.
        ASSERT_TRUE(m_Skeleton->HasSkeletonData());
        m_Default = m_Skeleton->FindSkin("default");
        ASSERT_NE(m_Default, nullptr);
    }
    void TearDown() override
    {
        // The skeleton was made with the resource manager, so it goes before the assets stop. From
        // here on m_Default must not be used.
        m_Skeleton.reset();
        StopAssets();
    }

    void Load()
    {
        // The accessories include Broken, so every load logs messages; they are captured here
        // because they are expected. A test that checks them must call m_System.Load itself with
        // its own capture.
        TestSupport::LogCapture quiet;
        // A fatal assertion in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(m_System.Load(SpineAttachmentsSystem::kResourceName));
    }

    // The "default" attachment shown at the slot under entry in skin: "" when there is none, "?" for
    // an attachment from elsewhere.
    std::string Shown(const Spine::Skin& skin, const char* slot, const char* entry) const
    {
        // Slots are addressed by index, while the entry is the key inside the slot and need not
        // equal the attachment's name: the cap is stored under "hat". The name therefore has to be
        // looked up in the "default" skin.
        const int index = m_Skeleton->FindSlotIndex(slot);
        const Spine::Attachment* attachment = skin.GetAttachment(index, entry);
        if (!attachment)
            return "";
        std::vector<std::string> names;
        m_Default->GetAttachmentNames(index, names);
        for (const std::string& name : names)
            if (m_Default->GetAttachment(index, name) == attachment)
                return name;
        return "?";
    }

    // A fresh skin named Alice with the passenger's accessories.
    std::unique_ptr<Spine::Skin> Dress(const char* passenger) const
    {
        // The name is what the groups' Skin attribute is matched against. The skin starts without
        // entries and is not the "Alice" of the JSON, so whatever GetEntries returns was put there
        // by Apply.
        auto skin = std::make_unique<Spine::Skin>("Alice");
        m_System.Apply(passenger, *m_Skeleton, *skin);
        return skin;
    }

    std::unique_ptr<Orvane::CSpineAnimation> m_Skeleton;
    // Borrowed from m_Skeleton and valid only as long as it lives.
    const Spine::Skin* m_Default = nullptr;
    // Gtest builds a new fixture for each test, so a list enabled by one test is not enabled on
    // the system of the next.
    SpineAttachmentsSystem m_System;
};

TEST_F(SpineAttachments, ASingleOneGroupWithoutSkinAlwaysAppliesAndDrawsNothing)
{
    Load();
    std::srand(61);
    // The first number after seeding with 61. The generator is seeded again, so the same number
    // must still be next after the 50 dressings; one call to rand inside Apply would shift the
    // sequence.
    const int next = std::rand();
    std::srand(61);
    for (int draw = 0; draw < 50; ++draw) {
        auto skin = Dress("Single");
        // The first definition of the name is kept: the cap, not the beanie.
        ASSERT_EQ(Shown(*skin, "hat", "hat"), "cap") << draw;
        EXPECT_EQ(skin->GetEntries().size(), 1u);
    }
    EXPECT_EQ(std::rand(), next);
    // A passenger the content does not define gets nothing, and Apply leaves the skin as it was.
    EXPECT_TRUE(Dress("Nobody")->GetEntries().empty());
}

// Picky has one fitting group out of three, so a draw that gave up after its first miss would
// often leave the hat off. Over 300 rounds the crown has to appear every time, which needs the
// misses to be remembered and the remaining groups tried. Strangers shows the other end: when no
// group fits, the search stops with nothing applied, even for a list of type "One".
TEST_F(SpineAttachments, TheSkinFilterTriesEveryGroupBeforeGivingUp)
{
    Load();
    std::srand(61);
    for (int draw = 0; draw < 300; ++draw) {
        SCOPED_TRACE(draw);
        // Skins are compared exactly: "alice" and "" fit no skin named Alice.
        EXPECT_TRUE(Dress("Strangers")->GetEntries().empty());
        EXPECT_EQ(Shown(*Dress("Picky"), "hat", "hat"), "crown");
    }
}

// Three fitting groups and "none" make four equally likely outcomes, about 1000 of 4000 draws
// each. The tolerance of 0.03 allows 120 draws either way, more than four standard deviations of
// about 27.
TEST_F(SpineAttachments, OneOrNoneChoosesNoneInAboutAQuarterOfTheDraws)
{
    Load();
    std::srand(61);
    constexpr int kDraws = 4000;
    std::map<std::string, int> counts;
    for (int draw = 0; draw < kDraws; ++draw)
        ++counts[Shown(*Dress("Maybe"), "hat", "hat")];
    for (const char* choice : {"", "cap", "crown", "beanie"}) {
        SCOPED_TRACE(choice);
        // Indexing creates a missing choice with a count of 0, which then fails the comparison.
        EXPECT_NEAR(counts[choice] / static_cast<double>(kDraws), 0.25, 0.03);
    }
    // The loop has already created the four expected keys, so only an additional one, such as "?"
    // for a foreign attachment, can make this fail.
    EXPECT_EQ(counts.size(), 4u);
}

TEST_F(SpineAttachments, NamedListsApplyOnlyOnceEnabledAndWinOverRandomOnes)
{
    Load();
    auto festive = Dress("Festive");
    EXPECT_EQ(Shown(*festive, "hat", "hat"), "cap");
    EXPECT_TRUE(Dress("AlsoFestive")->GetEntries().empty());

    // No passenger has a list of this name; enabling it is accepted and changes nothing.
    m_System.EnableNamedGroupList("Spring");
    EXPECT_EQ(Shown(*Dress("Festive"), "hat", "hat"), "cap");
    EXPECT_TRUE(Dress("AlsoFestive")->GetEntries().empty());

    // Takes effect at the next Apply, without loading the content again.
    m_System.EnableNamedGroupList("Winter");
    festive = Dress("Festive");
    EXPECT_EQ(Shown(*festive, "hat", "hat"), "crown");
    // Cap and crown share slot and entry, so the crown replaces the cap instead of adding a second
    // entry.
    EXPECT_EQ(festive->GetEntries().size(), 1u);
    auto also = Dress("AlsoFestive");
    EXPECT_EQ(Shown(*also, "eyes", "eyes"), "round");
    // Summer would bring the cap, but only Winter was enabled: lists of one passenger are switched
    // separately.
    EXPECT_EQ(Shown(*also, "hat", "hat"), "");
}

TEST_F(SpineAttachments, BrokenContentIsLoggedAndSkipped)
{
    // Stays alive for the whole test, since some messages come from Load and others only from
    // Apply.
    TestSupport::LogCapture log;
    ASSERT_TRUE(m_System.Load(SpineAttachmentsSystem::kResourceName));
    EXPECT_TRUE(
        log.Contains("SpineAttachmentsSystem: Two name type incorrect (group list \"Twice\" of Broken"))
        << log.Text();
    // The missing Type leaves its place in the message blank, hence the two spaces.
    EXPECT_TRUE(
        log.Contains("SpineAttachmentsSystem:  name type incorrect (group list \"Untyped\" of Broken"))
        << log.Text();
    // The crown lacks this attribute and is reported while reading, before any skeleton is
    // involved.
    EXPECT_TRUE(log.Contains("\"SlotEntry\"")) << log.Text();

    // Only the last attachment of the one list left is whole and found in the skeleton.
    auto skin = Dress("Broken");
    // The unknown slot and attachment can only be noticed against a skeleton, so these two
    // messages follow Dress.
    EXPECT_TRUE(log.Contains("Broken has no slot \"tail\"")) << log.Text();
    EXPECT_TRUE(log.Contains("Broken has no attachment \"monocle\" for slot \"eyes\"")) << log.Text();
    // Of the four attachments in Gaps, the one for "tail", the monocle and the crown drop out, and
    // each failure leaves the others standing.
    ASSERT_EQ(skin->GetEntries().size(), 1u);
    // The entry "spare" exists in no skin of the skeleton, yet it is accepted: it is only the key
    // under which the attachment is stored.
    EXPECT_EQ(Shown(*skin, "eyes", "spare"), "round");

    auto bare = std::make_unique<Orvane::CSpineAnimation>("Bare.json", nullptr, 0, false, false,
                                                          m_Assets.GetResourceManager());
    ASSERT_TRUE(bare->HasSkeletonData());
    Spine::Skin bareSkin("Alice");
    // Single is valid content that worked on the other skeleton, so the empty result here comes
    // from the skeleton alone.
    m_System.Apply("Single", *bare, bareSkin);
    EXPECT_TRUE(bareSkin.GetEntries().empty());
    EXPECT_TRUE(log.Contains("the skeleton of Single has no \"default\" skin")) << log.Text();
}

// Nothing is registered under this name, so Load returns false and names the resource in the log.
TEST_F(SpineAttachments, LoadRefusesAResourceThatIsNotLoaded)
{
    TestSupport::LogCapture log;
    EXPECT_FALSE(m_System.Load("XmlFile:Characters.Missing"));
    EXPECT_TRUE(log.Contains("\"XmlFile:Characters.Missing\" is not loaded")) << log.Text();
}
}
}
