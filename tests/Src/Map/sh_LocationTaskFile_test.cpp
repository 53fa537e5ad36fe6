// A location's task count from the "Tasks.xml" of a mounted folder: the document element's child
// elements under any names, nothing deeper, and 0 with one log line for a missing or broken file.
#include "Src/Map/sh_LocationTaskFile.h"

#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace LocationTaskFileTests
{
namespace
{
using Skyhaul::LocationTaskFile;

// Gives each test an empty temporary folder mounted as a volume, so the paths the class opens
// resolve to files the test wrote itself.
class LocationTaskFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
    }
    void TearDown() override { Plinth::VirtualFileSystem::Unmount(&m_Volume); }

    void WriteTasks(int32_t location, const std::string& text)
    {
        // The longest int32_t takes 11 characters in place of the two digits, so the path stays at
        // 50 characters and fits the 64 with its terminator.
        char path[64];
        std::snprintf(path, sizeof path, "Environments/Location_%02d/Config/Tasks.xml", location);
        m_Dir.WriteFile(path, text);
    }

    // Must stay above m_Volume: members are built in declaration order, and the volume's
    // initialiser reads this folder's path.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
};

TEST_F(LocationTaskFileTest, TheCountIsTheDocumentElementsChildElements)
{
    std::string twelve = "<?xml version=\"1.0\"?>\n<Anything>";
    // Four children of each of three shapes. Counting the eight Nested elements would give 20, and
    // counting the comment or the loose text would also miss 12.
    for (int i = 0; i < 12; ++i)
        twelve += i % 3 == 0   ? "<Task TaskId=\"T\"/>"
                  : i % 3 == 1 ? "<Other><Nested/><Nested/></Other>"
                               : "<X>t</X>";
    twelve += "<!-- not a task -->text</Anything>";
    WriteTasks(41, twelve);
    WriteTasks(42, "<Tasks><A/><B/><C/><D/><E/></Tasks>");
    WriteTasks(43, "<Tasks/>");
    EXPECT_EQ(LocationTaskFile::CountTasks(41), 12);
    EXPECT_EQ(LocationTaskFile::CountTasks(42), 5);
    EXPECT_EQ(LocationTaskFile::CountTasks(43), 0);
}

TEST_F(LocationTaskFileTest, AMissingOrBrokenFileCountsZeroAndLogsOnce)
{
    WriteTasks(45, "<Tasks><A/><B/>");
    WriteTasks(46, "");
    struct Case
    {
        int32_t location;
        const char* logged;
    };
    // The files are written with forward slashes, but the log names them with backslashes.
    // Location 44 has no file, 45 leaves its document element open and 46 is empty.
    const Case cases[] = {
        {44, "\"Environments\\Location_44\\Config\\Tasks.xml\" is missing"},
        {45, "\"Environments\\Location_45\\Config\\Tasks.xml\" does not parse"},
        {46, "\"Environments\\Location_46\\Config\\Tasks.xml\" does not parse"},
    };
    LocationTaskFile file;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        TestSupport::LogCapture log;
        EXPECT_EQ(file.GetTaskCount(c.location), 0);
        // The second call must answer from the kept 0. Reading the file again would log a second
        // line and fail the find and rfind comparison below.
        EXPECT_EQ(file.GetTaskCount(c.location), 0);
        const std::string text = log.Take();
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        EXPECT_EQ(text.find("LocationTaskFile"), text.rfind("LocationTaskFile")) << "logged once: " << text;
    }
}

TEST_F(LocationTaskFileTest, TheCountIsKeptOncePerLocation)
{
    WriteTasks(47, "<Tasks><A/><B/></Tasks>");
    LocationTaskFile file;
    ASSERT_EQ(file.GetTaskCount(47), 2);
    // The file grows to three tasks after the first answer: the object still says 2, while the
    // static CountTasks reads the file anew and says 3.
    WriteTasks(47, "<Tasks><A/><B/><C/></Tasks>");
    EXPECT_EQ(file.GetTaskCount(47), 2);
    EXPECT_EQ(LocationTaskFile::CountTasks(47), 3);
}
}
}
