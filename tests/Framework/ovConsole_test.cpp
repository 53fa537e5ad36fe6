// The developer console: how a line splits into a command and its arguments, the errors of unknown
// commands and wrong arguments, completion and recall as typed on the keyboard, the bounded log and
// its file, scrolling, and the script table.
#include "Framework/Core/Debug/ovConsole.h"

#include "Framework/Core/Script/Lua/ovFunctionCommand.h"
#include "LuaScriptFixture.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orvane;

namespace
{
// Records the arguments of each call; refuses calls with more than its limit.
class RecordingCommand : public FunctionCommandBase
{
public:
    explicit RecordingCommand(int limit = 5, const char* usage = "<a> [b=1]") : m_Limit(limit), m_Usage(usage)
    {}
    bool Execute(int count, const char* const* arguments) override
    {
        if (count > m_Limit)
            return false;
        calls.emplace_back(arguments, arguments + count);
        return true;
    }
    int GetParameterCount() const override { return m_Limit; }
    const char* GetUsage() const override { return m_Usage; }

    std::vector<std::vector<std::string>> calls;

private:
    int m_Limit;
    const char* m_Usage;
};

class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::Platform::SetPlatform(&m_Platform);
        m_Platform.SetSavePath(m_Dir.Path());
        m_Console.AddCommand("QuitApp", &m_Quit, "System");
        m_Console.AddCommand("Echo", &m_Echo, "Console");
        m_Console.AddCommand("EchoAll", &m_EchoAll, "Console");
    }
    void TearDown() override { Plinth::Platform::SetPlatform(nullptr); }

    const std::string& Newest() const { return m_Console.GetLines().front().text; }

    // Puts the text on the keyboard as a person typing it would leave it, and lets the console see it.
    void Type(const std::string& text)
    {
        Plinth::Platform::SetKeyboardText((m_Console.GetInput() + text).c_str());
        m_Console.Update(0.01f);
    }

    TestSupport::ScriptedPlatform m_Platform{1, 0.0f, false};
    TestSupport::TempDir m_Dir;
    Console m_Console;
    RecordingCommand m_Quit{5};
    RecordingCommand m_Echo{1, "<text>"};
    RecordingCommand m_EchoAll{2, "<a> <b>"};
};

TEST(ConsoleTokens, QuotesJoinWordsAndBackslashesMakeThemPlain)
{
    const struct
    {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"Cmd a b", {"Cmd", "a", "b"}},
        {"  Cmd \t a   b  ", {"Cmd", "a", "b"}},
        {"", {}},
        {"   ", {}},
        {"Cmd \"two words\" x", {"Cmd", "two words", "x"}},
        {"Cmd 'single quoted' x", {"Cmd", "single quoted", "x"}},
        // Either quote toggles the state: a single quote inside double quotes ends it.
        {"Cmd \"it's here\" x", {"Cmd", "it's", "here\" x"}},
        // Only one quote leaves each end; quotes inside a word stay.
        {"Cmd \"\"x\"\"", {"Cmd", "\"x\""}},
        {"Cmd a\"b c\"d", {"Cmd", "a\"b c\"d"}},
        {"Cmd \"open to the end", {"Cmd", "open to the end"}},
        {"Cmd \"\"", {"Cmd", ""}},
        {"Cmd \\\"quoted\\\"", {"Cmd", "\"quoted\""}},
        {"Cmd a\\ b c", {"Cmd", "a b", "c"}},
        {"Cmd \"a \\\" b\"", {"Cmd", "a \" b"}},
        {"Cmd back\\\\slash", {"Cmd", "back\\slash"}},
        // A backslash before anything else is itself.
        {"Cmd C:\\dir\\file", {"Cmd", "C:\\dir\\file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Console::Tokenise(c.line), c.tokens);
    }
}

TEST_F(ConsoleTest, ALineRunsItsCommandWithAtMostFiveArguments)
{
    const struct
    {
        const char* line;
        RecordingCommand* command;
        std::vector<std::string> arguments;
    } cases[] = {
        {"QuitApp", &m_Quit, {}},         {"QuitApp a b c d e f g", &m_Quit, {"a", "b", "c", "d", "e"}},
        {"quitapp x", &m_Quit, {"x"}},    {"EchoAll \"two words\" x", &m_EchoAll, {"two words", "x"}},
        {"ECHO 'a b'", &m_Echo, {"a b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        c.command->calls.clear();
        m_Console.ExecuteCommand(c.line);
        ASSERT_EQ(c.command->calls.size(), 1u);
        EXPECT_EQ(c.command->calls[0], c.arguments);
        EXPECT_EQ(m_Console.GetLastCommand(), c.line);
        EXPECT_EQ(m_Console.GetInput(), "");
        EXPECT_EQ(Newest(), std::string(">") + c.line);
    }
}

TEST_F(ConsoleTest, UnknownNamesAndWrongArgumentsAreReportedAsErrors)
{
    const struct
    {
        const char* line;
        const char* error;
    } cases[] = {
        {"Nope 1", "Function with name Nope does not exist. Type 'Commands' to see available commands."},
        {"Echo a b",
         "Function Echo expected 1 parameter <text>, got 2: Echo a b. Type 'Help' to see available "
         "commands."},
        {"EchoAll a b c",
         "Function EchoAll expected 2 parameters <a> <b>, got 3: EchoAll a b c. Type 'Help' to "
         "see available commands."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        m_Console.ExecuteCommand(c.line);
        EXPECT_EQ(Newest(), c.error);
        EXPECT_EQ(m_Console.GetLines().front().kind, Console::kLineError);
        EXPECT_EQ(m_Console.GetLines()[1].text, std::string(">") + c.line);
    }
    EXPECT_TRUE(m_Echo.calls.empty());
    EXPECT_TRUE(m_EchoAll.calls.empty());
    // An empty line prints nothing.
    const size_t lines = m_Console.GetLines().size();
    m_Console.ExecuteCommand("");
    EXPECT_EQ(m_Console.GetLines().size(), lines);
}

TEST_F(ConsoleTest, TypingCompletesTheCommandNameRecallsTheLastLineAndRunsOnNewLine)
{
    m_Console.Show();
    ASSERT_TRUE(Plinth::Platform::IsKeyboardVisible());
    Type("ech");
    // Case-blind name order: "Echo" before "EchoAll".
    EXPECT_EQ(m_Console.GetAutocomplete(), "Echo");
    Type(" ");
    EXPECT_EQ(m_Console.GetInput(), "Echo ");
    EXPECT_STREQ(Plinth::Platform::GetKeyboardText(), "Echo ");
    // A blank after an argument is only a blank.
    Type("hi");
    Type(" ");
    EXPECT_EQ(m_Console.GetInput(), "Echo hi ");
    Type("\n");
    ASSERT_EQ(m_Echo.calls.size(), 1u);
    EXPECT_EQ(m_Echo.calls[0], std::vector<std::string>{"hi"});
    EXPECT_EQ(m_Console.GetInput(), "");
    EXPECT_STREQ(Plinth::Platform::GetKeyboardText(), "");

    // A single blank on an empty line brings the last line back.
    Type(" ");
    EXPECT_EQ(m_Console.GetInput(), "Echo hi ");
    Type("\n");
    EXPECT_EQ(m_Echo.calls.size(), 2u);

    // An unknown prefix completes nothing and keeps its blank.
    Type("zz ");
    EXPECT_EQ(m_Console.GetInput(), "zz ");
    EXPECT_EQ(m_Console.GetAutocomplete(), "");
    // Deleting on the keyboard shortens the line.
    Plinth::Platform::SetKeyboardText("z");
    m_Console.Update(0.01f);
    EXPECT_EQ(m_Console.GetInput(), "z");

    // Hidden, the console does not read the keyboard.
    m_Console.Hide();
    EXPECT_FALSE(Plinth::Platform::IsKeyboardVisible());
    Plinth::Platform::SetKeyboardText("Echo x\n");
    m_Console.Update(0.01f);
    EXPECT_EQ(m_Echo.calls.size(), 2u);
}

TEST_F(ConsoleTest, TheLogKeepsTheNewest2000LinesAndScrollsOverThem)
{
    for (int i = 1; i <= 2001; ++i)
        m_Console.Print("line %d", i);
    ASSERT_EQ(m_Console.GetLines().size(), Console::kMaxLines);
    EXPECT_EQ(Newest(), "line 2001");
    EXPECT_EQ(m_Console.GetLines().back().text, "line 2");

    // Without a font every line is 0 high: there is nothing to scroll.
    m_Console.Scroll(10.0f);
    EXPECT_FLOAT_EQ(m_Console.GetScrollPosition(), 0.0f);
    m_Console.ScrollToTop();
    EXPECT_FLOAT_EQ(m_Console.GetScrollPosition(), 1.0f);
    m_Console.ScrollToBottom();
    EXPECT_FLOAT_EQ(m_Console.GetScrollPosition(), 0.0f);

    const std::string longText(3000, 'x');
    m_Console.Warning("%s", longText.c_str());
    EXPECT_EQ(Newest().size(), Console::kMessageBuffer - 1);
    m_Console.Clear();
    EXPECT_TRUE(m_Console.GetLines().empty());
}

TEST_F(ConsoleTest, WriteToLogAppendsTheLinesOldestFirstWithTheirKinds)
{
    m_Console.Print("first");
    m_Console.Warning("careful %d", 2);
    m_Console.Error("broken");
    m_Console.WriteToLog();
    const std::string path = m_Dir.Path() + Console::kLogFileName;
    EXPECT_EQ(Newest(), "Successfully written log to '" + path + "'.");
    m_Console.WriteToLog();

    const std::string text = TestSupport::ReadFile(path);
    const std::string body = "]--\nfirst\n *** Warning *** careful 2\n ### ERROR ### broken\n-- END LOG --\n";
    const size_t first = text.find("-- BEGIN LOG [");
    ASSERT_EQ(first, 0u) << text;
    const size_t firstBody = text.find(body);
    ASSERT_NE(firstBody, std::string::npos) << text;
    // "-- BEGIN LOG [YYYY-MM-DD HH:MM:SS"
    EXPECT_EQ(firstBody, std::string("-- BEGIN LOG [2026-12-16 16:00:00").size()) << text;
    // The second write appended the first one's success line too.
    const size_t second = text.find("-- BEGIN LOG [", firstBody);
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_NE(
        text.find("first\n *** Warning *** careful 2\n ### ERROR ### broken\nSuccessfully written log to '" +
                      path + "'.\n-- END LOG --\n",
                  second),
        std::string::npos)
        << text;
}

TEST_F(ConsoleTest, WriteToLogReportsAMissingOrUnwritableDirectory)
{
    m_Platform.SetSavePath("");
    m_Console.WriteToLog();
    EXPECT_EQ(Newest(), "Writing to log is not supported on this platform. Aborting.");
    EXPECT_EQ(m_Console.GetLines().front().kind, Console::kLineWarning);

    m_Platform.SetSavePath(m_Dir.Path() + "missing/");
    m_Console.WriteToLog();
    EXPECT_EQ(Newest(), "Could not open file '" + m_Dir.Path() + "missing/ConsoleLog.txt'. Aborting");
    EXPECT_EQ(m_Console.GetLines().front().kind, Console::kLineError);
}

TEST_F(ConsoleTest, GroupListingsFollowRegistrationOrderAndNameOrder)
{
    RecordingCommand zeta;
    m_Console.AddCommand("Zeta", &zeta, "Console");
    m_Console.AddCommand("Alpha", nullptr, "Console");
    m_Console.PrintGroupCommands("Console");
    std::vector<std::string> shown;
    for (auto line = m_Console.GetLines().rbegin(); line != m_Console.GetLines().rend(); ++line)
        shown.push_back(line->text);
    EXPECT_EQ(shown, (std::vector<std::string>{" - Console commands - ", "Echo <text>", "EchoAll <a> <b>",
                                               "Zeta <a> [b=1]", "Command \"Alpha\" not found!",
                                               "------------------------------------"}));
    m_Console.PrintGroupCommands("Nope");
    EXPECT_EQ(Newest(), "Command group \"Nope\" not found!");

    m_Console.Clear();
    m_Console.PrintCommands();
    shown.clear();
    for (auto line = m_Console.GetLines().rbegin(); line != m_Console.GetLines().rend(); ++line)
        shown.push_back(line->text);
    EXPECT_EQ(shown, (std::vector<std::string>{" - All available commands - ", "Alpha ", "Echo <text>",
                                               "EchoAll <a> <b>", "QuitApp <a> [b=1]", "Zeta <a> [b=1]",
                                               "------------------------------------"}));
}

TEST(ConsoleCommand, FunctionCommand0RunsItsDelegateOnlyWithoutArguments)
{
    struct Counter
    {
        void Bump() { ++count; }
        int count = 0;
    } counter;
    const FunctionMember<void, Counter> bump(&counter, &Counter::Bump);
    FunctionCommand0 command(bump);
    const char* const arguments[] = {"x"};
    EXPECT_FALSE(command.Execute(1, arguments));
    EXPECT_EQ(counter.count, 0);
    EXPECT_TRUE(command.Execute(0, nullptr));
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(command.GetParameterCount(), 0);
}

class ConsoleLuaTest : public LuaScriptFixture
{
public:
    ConsoleLuaTest() : LuaScriptFixture("console") {}

protected:
    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        m_Console.AddCommand("Echo", &m_Echo, "Console");
        SetGlobal("Console", &m_Console);
    }
    void TearDown() override
    {
        SetGlobal("Console", static_cast<Console*>(nullptr));
        LuaScriptFixture::TearDown();
    }

    Console m_Console;
    RecordingCommand m_Echo{1, "<text>"};
};

TEST_F(ConsoleLuaTest, ScriptsPrintRunCommandsAndSetTheLayout)
{
    Run("Console:Print('100%s done')\n"
        "Console:Warning('w')\n"
        "Console:Error('e')\n"
        "Console:ExecuteCommand('Echo \"from script\"')\n"
        "Console:SetWindowSize(300, 120)\n"
        "assert(Console:GetWindowWidth() == 300 and Console:GetWindowHeight() == 120)\n"
        "Console:SetTopLeftCorner(1800, 1810)\n"
        "assert(Console:GetTopLeftCornerX() == 1800 and Console:GetTopLeftCornerY() == 1810)\n"
        "Console:SetFontSize(-1)\n"
        "assert(Console:GetFontSize() == 10)\n"
        "Console:SetFontSize(12)\n"
        "assert(Console:GetFontSize() == 12)\n"
        "Console:ToggleGroupButtons()\n"
        "assert(Console:GetGroupButtonsVisible() == false)\n"
        "assert(Console:GetWindowVisible() == false)\n"
        "Console:SetWindowVisible(true)\n"
        "assert(Console:GetWindowVisible() == true)\n");
    ASSERT_EQ(m_Echo.calls.size(), 1u);
    EXPECT_EQ(m_Echo.calls[0], std::vector<std::string>{"from script"});
    const auto& lines = m_Console.GetLines();
    ASSERT_EQ(lines.size(), 4u);
    // Script text is never a format.
    EXPECT_EQ(lines[3].text, "100%s done");
    EXPECT_EQ(lines[2].kind, Console::kLineWarning);
    EXPECT_EQ(lines[1].kind, Console::kLineError);
    Run("Console:Clear()");
    EXPECT_TRUE(m_Console.GetLines().empty());
}
}
