// The session unit list read from XML resources: the units to create and the forest shown first, and
// every list the game cannot read (unregistered, not loaded, not parsing, empty) skipped with a message
// and no units.
#include "Src/UI/sh_SessionUnitList.h"

#include "Framework/ResourceFileFixture.h"
#include "Framework/Resources/ResourceList/ovResourceListReader.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using Skyhaul::SessionUnitList;

// XmlFile:Config.Later is declared here like the others, but SetUp never requests it. That makes
// it the entry that is registered and still not loaded.
constexpr const char* kSessionLists = R"(<Resources><Directory Path="Config" ExplicitDir="True">
    <XmlFile Name="XmlFile:Config.Session" FileName="Session"/>
    <XmlFile Name="XmlFile:Config.Broken" FileName="Broken"/>
    <XmlFile Name="XmlFile:Config.Blank" FileName="Blank"/>
    <XmlFile Name="XmlFile:Config.Later" FileName="Later"/>
</Directory></Resources>)";
// HUD_Game stands in both sections and Hint only as a nested initial unit. The expected set
// {HUD_Game, Hint, Pause} therefore needs the nested unit added and the repeated one kept once.
constexpr const char* kSession = R"(<Session>
    <LoadUnits><Unit ID="HUD_Game"/><Unit ID="Pause"/></LoadUnits>
    <InitialUnits><Unit ID="HUD_Game"><Unit ID="Hint"/></Unit></InitialUnits>
</Session>)";

class SessionUnitListTest : public ResourceTest::ResourceFiles
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the manager and Write used below come from it.
        ResourceFiles::SetUp();
        manager.AddLoader(new Orvane::CResourceXmlFile::CLoader());
        Orvane::InstallResourceListReader(manager);
        Write("Lists.res", kSessionLists);
        Write("Config/Session.xml", kSession);
        // LoadUnits is never closed, so the text is found and loaded but cannot be parsed.
        Write("Config/Broken.xml", "<Session><LoadUnits><Unit ID=\"A\"/></Session>");
        // A comment alone is a document without a root element, a different failure from text that
        // does not parse.
        Write("Config/Blank.xml", "<!-- nothing -->");
        Write("Config/Later.xml", kSession);
        manager.LoadDescriptors("Lists.res", "Lists");
        for (const char* name : {"XmlFile:Config.Session", "XmlFile:Config.Broken", "XmlFile:Config.Blank"})
            manager.RequestResourceByName(name, false, false);
        manager.LoadSyncRequested();
    }
};

TEST_F(SessionUnitListTest, ReadsTheUnitsToCreateAndTheInitialForest)
{
    SessionUnitList list;
    ASSERT_TRUE(list.Load(&manager, "XmlFile:Config.Session"));
    EXPECT_EQ(list.GetUnitsToLoad(), (std::set<std::string>{"HUD_Game", "Hint", "Pause"}))
        << "an initial unit is created too";
    // These size checks are fatal because the next lines index into the vectors.
    ASSERT_EQ(list.GetInitialUnits().size(), 1u);
    EXPECT_EQ(list.GetInitialUnits()[0].name, "HUD_Game");
    ASSERT_EQ(list.GetInitialUnits()[0].children.size(), 1u);
    EXPECT_EQ(list.GetInitialUnits()[0].children[0].name, "Hint");
}

TEST_F(SessionUnitListTest, AListTheGameCannotReadIsSkippedWithAMessage)
{
    const struct
    {
        const char* resource;
        const char* message;
    } cases[] = {
        {"XmlFile:Config.Missing", "\"XmlFile:Config.Missing\" is no XmlFile resource"},
        {"XmlFile:Config.Later", "\"XmlFile:Config.Later\" is not loaded"},
        {"XmlFile:Config.Broken", "\"XmlFile:Config.Broken\" does not parse"},
        {"XmlFile:Config.Blank", "\"XmlFile:Config.Blank\" has no root element"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        SessionUnitList list;
        // A good list is loaded into the same object first. Without it, the emptiness checks below
        // would pass on a fresh list even if a failed Load kept the old units.
        ASSERT_TRUE(list.Load(&manager, "XmlFile:Config.Session"));
        // Capturing starts after the good load, so the message found must come from the failing
        // one.
        CaptureLog();
        EXPECT_FALSE(list.Load(&manager, c.resource));
        EXPECT_NE(TakeLog().find(c.message), std::string::npos);
        EXPECT_TRUE(list.GetUnitsToLoad().empty()) << "the earlier list is gone";
        EXPECT_TRUE(list.GetInitialUnits().empty());
    }
}
}
