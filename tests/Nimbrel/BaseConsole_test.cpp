#include "support/ClientFixture.h"
#include "Nimbrel/Utils/BaseConsole.h"

#include <gtest/gtest.h>

using Nimbrel::Utils::BaseConsole;

namespace
{
class BaseConsoleTest : public TestSupport::ClientFixture
{
protected:
    BaseConsole& Console() { return *Client().GetConsole(); }
};

TEST_F(BaseConsoleTest, LevelsPassByVerbosity)
{
    struct Case
    {
        int verbosity;
        int level;
        bool passes;
    };
    const Case cases[] = {
        {0, 0, true}, {0, 1, false}, {0, 2, false}, {0, 3, false}, {0, 4, true}, {-1, 4, true},
        {1, 0, true}, {1, 1, true},  {1, 2, false}, {1, 3, false}, {1, 4, true}, {1, 7, false},
        {2, 1, true}, {2, 2, true},  {2, 3, true},  {2, 7, true},  {5, 3, true}, {-1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.verbosity) + " " + std::to_string(c.level));
        Console().SetLogLevel(c.verbosity);
        platform.log.clear();
        EXPECT_EQ(Console().Log(c.level, "m"), c.passes);
        EXPECT_EQ(!platform.Log().empty(), c.passes);
    }
}

TEST_F(BaseConsoleTest, PrefixesAndTagsStripped)
{
    Console().SetLogLevel(2);
    Console().Log(4, "DLC::CheckAsync('<green>%s</>', '<red>File not found</>')", "x");
    Console().Log(7, "<blue><yellow>a</></>");
    Console().Log(0, "<<red>red>");
    EXPECT_EQ(platform.Log(), "Nimbrel::ERROR DLC::CheckAsync('x', 'File not found')\n"
                              "Nimbrel a\n"
                              "Nimbrel::CONSOLE <red>\n");
}

TEST_F(BaseConsoleTest, ACallbackThatTakesTheLineSuppressesThePlatformLog)
{
    std::string seen;
    bool take = true;
    Console().SetLogCallback([&](int level, const std::string& line) {
        seen += std::to_string(level) + ":" + line;
        return take;
    });
    Console().Log(4, "one");
    EXPECT_EQ(seen, "4:Nimbrel::ERROR one\n");
    EXPECT_EQ(platform.Log(), "");
    take = false;
    Console().Log(0, "two");
    EXPECT_EQ(platform.Log(), "Nimbrel::CONSOLE two\n");
}

TEST_F(BaseConsoleTest, LongMessagesAreCutAt16383Characters)
{
    const std::string longText(20000, 'a');
    Console().Log(4, "%s", longText.c_str());
    const std::string expected = "Nimbrel::ERROR " + std::string(16383, 'a') + "\n";
    EXPECT_EQ(platform.Log(), expected);
}
}
