// The developer console: how a line splits into a command and its arguments, the errors of unknown
// commands and wrong arguments, completion and recall as typed on the keyboard, the bounded log and
// its file, scrolling, and the script table.
#include "Framework/Core/Debug/ovConsole.h"

#include "Framework/Core/Script/Lua/ovFunctionCommand.h"
#include "LuaScriptFixture.h"
#include "Plinth/Font.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/FntFile.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Orvane;

namespace
{
// Records the arguments of each call; refuses calls with more than its limit.
class RecordingCommand : public FunctionCommandBase
{
public:
    // The usage pointer is stored as it is, so the string must outlive the command; the string
    // literals passed here do. The default limit of 5 equals the most arguments the console hands
    // over.
    explicit RecordingCommand(int limit = 5, const char* usage = "<a> [b=1]") : m_Limit(limit), m_Usage(usage)
    {}
    bool Execute(int count, const char* const* arguments) override
    {
        // The check comes before anything is stored, so a refused call leaves no trace in calls.
        if (count > m_Limit)
            return false;
        // Copies every argument into a std::string, so a test can still compare them after the
        // caller's array is gone.
        calls.emplace_back(arguments, arguments + count);
        return true;
    }
    // The limit doubles as the parameter count, so the number quoted in an error text is the one
    // that Execute enforces.
    int GetParameterCount() const override { return m_Limit; }
    const char* GetUsage() const override { return m_Usage; }

    std::vector<std::vector<std::string>> calls;

private:
    int m_Limit;
    const char* m_Usage;
};

// Installs a platform with its own save directory and registers the commands by address. The
// commands stay members of the fixture, so the console must not delete them.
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
    // m_Platform dies with the fixture, so the global pointer to it is cleared first.
    void TearDown() override { Plinth::Platform::SetPlatform(nullptr); }

    // The log is ordered newest first, so the front is the last line printed. Call it only after
    // something was printed: front() of an empty container is undefined.
    const std::string& Newest() const { return m_Console.GetLines().front().text; }

    // Puts the text on the keyboard as a person typing it would leave it, and lets the console see it.
    void Type(const std::string& text)
    {
        // The keyboard holds the whole line, not single keys, so the new text goes after the input
        // that is already there. With "Echo hi" entered, Type(" ") sets "Echo hi ".
        Plinth::Platform::SetKeyboardText((m_Console.GetInput() + text).c_str());
        // The console polls the keyboard in Update; without this call the new text would have no
        // effect.
        m_Console.Update(0.01f);
    }

    TestSupport::ScriptedPlatform m_Platform{1, 0.0f, false};
    TestSupport::TempDir m_Dir;
    Console m_Console;
    // Accepts all five arguments the console can pass, so a longer line tests the cut and not a
    // refusal.
    RecordingCommand m_Quit{5};
    RecordingCommand m_Echo{1, "<text>"};
    RecordingCommand m_EchoAll{2, "<a> <b>"};
};

// Covers splitting alone, with no command registered. Blanks and tabs separate tokens and runs of
// them count once. A blank line gives no tokens, while a pair of quotes with nothing between gives
// one empty token.
TEST(ConsoleTokens, QuotesJoinWordsAndBackslashesMakeThemPlain)
{
    const struct
    {
        const char* line;
        // For "it's here" x in the table: the double quote opens, the apostrophe closes, so the
        // blank after it's splits. The double quote after here opens again, and the last blank
        // joins x to that token. The leading quote of the first token is then dropped, while here"
        // x has no quote at either end and stays whole.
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

// Names match without regard to case. Of the seven words after QuitApp the first five arrive; f
// and g are dropped without an error.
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
        // Several cases share m_Quit, so the record is emptied to make the count below belong to
        // this line.
        c.command->calls.clear();
        m_Console.ExecuteCommand(c.line);
        // An assertion that ends the test, because calls[0] below needs an entry.
        ASSERT_EQ(c.command->calls.size(), 1u);
        EXPECT_EQ(c.command->calls[0], c.arguments);
        // The line is remembered as it was entered, for example "quitapp x", not with the
        // registered spelling of the name.
        EXPECT_EQ(m_Console.GetLastCommand(), c.line);
        EXPECT_EQ(m_Console.GetInput(), "");
        // The commands here print nothing themselves, so the echo of the line is still the newest
        // entry.
        EXPECT_EQ(Newest(), std::string(">") + c.line);
    }
}

// The expected count and usage in the texts are the values GetParameterCount and GetUsage return.
// The noun follows the count: "1 parameter" for Echo, "2 parameters" for EchoAll.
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
        // The line is echoed before it is judged, so the echo sits one place behind the error.
        EXPECT_EQ(m_Console.GetLines()[1].text, std::string(">") + c.line);
    }
    // A line with too many arguments must not reach the record, not even with its surplus cut off
    // to fit the command.
    EXPECT_TRUE(m_Echo.calls.empty());
    EXPECT_TRUE(m_EchoAll.calls.empty());
    // An empty line prints nothing.
    const size_t lines = m_Console.GetLines().size();
    // The cases above have already filled the log, so the test looks for no growth instead of an
    // empty log.
    m_Console.ExecuteCommand("");
    EXPECT_EQ(m_Console.GetLines().size(), lines);
}

// Each step builds on the input, last command and call count left by the one before, so the order
// of the steps matters.
TEST_F(ConsoleTest, TypingCompletesTheCommandNameRecallsTheLastLineAndRunsOnNewLine)
{
    m_Console.Show();
    ASSERT_TRUE(Plinth::Platform::IsKeyboardVisible());
    Type("ech");
    // Case-blind name order: "Echo" before "EchoAll".
    EXPECT_EQ(m_Console.GetAutocomplete(), "Echo");
    // The keyboard now reads "ech ". The blank accepts the suggestion, which replaces the typed
    // prefix and its case.
    Type(" ");
    EXPECT_EQ(m_Console.GetInput(), "Echo ");
    // The completion must be written back as well: the next Type appends to the input and the
    // console reads the whole keyboard text again, so both have to hold the same line.
    EXPECT_STREQ(Plinth::Platform::GetKeyboardText(), "Echo ");
    // A blank after an argument is only a blank.
    Type("hi");
    Type(" ");
    EXPECT_EQ(m_Console.GetInput(), "Echo hi ");
    // The line that runs is "Echo hi " with its trailing blank, which adds no second argument.
    // Afterwards both the input and the keyboard text are empty, ready for the next line.
    Type("\n");
    ASSERT_EQ(m_Echo.calls.size(), 1u);
    EXPECT_EQ(m_Echo.calls[0], std::vector<std::string>{"hi"});
    EXPECT_EQ(m_Console.GetInput(), "");
    EXPECT_STREQ(Plinth::Platform::GetKeyboardText(), "");

    // A single blank on an empty line brings the last line back.
    Type(" ");
    // The recalled line keeps its trailing blank, since the last command is stored as entered. It
    // is only put into the input; it runs with the new line that follows.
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
    // A complete line with its new line, which would raise the count to 3 if the hidden console
    // read it.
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
    // The position is a fraction, 0 at the newest lines and 1 at the oldest. ScrollToTop sets it
    // outright, so it changes even where Scroll has no height to work with.
    m_Console.ScrollToTop();
    EXPECT_FLOAT_EQ(m_Console.GetScrollPosition(), 1.0f);
    m_Console.ScrollToBottom();
    EXPECT_FLOAT_EQ(m_Console.GetScrollPosition(), 0.0f);

    // Must be longer than the message buffer. If kMessageBuffer grew past 3001, this text would
    // fit whole and the size check would fail.
    const std::string longText(3000, 'x');
    m_Console.Warning("%s", longText.c_str());
    // One character of the buffer goes to the terminating null, so a message that is too long is
    // cut to kMessageBuffer - 1.
    EXPECT_EQ(Newest().size(), Console::kMessageBuffer - 1);
    m_Console.Clear();
    EXPECT_TRUE(m_Console.GetLines().empty());
}

// Writes twice to show that the file is extended and not replaced, then finds both blocks in it.
TEST_F(ConsoleTest, WriteToLogAppendsTheLinesOldestFirstWithTheirKinds)
{
    m_Console.Print("first");
    m_Console.Warning("careful %d", 2);
    m_Console.Error("broken");
    m_Console.WriteToLog();
    // Directory and file name are joined without a separator, so the save path has to end with a
    // slash.
    const std::string path = m_Dir.Path() + Console::kLogFileName;
    // The success line is printed after the block is written. The first block therefore lacks it
    // and the second contains it.
    EXPECT_EQ(Newest(), "Successfully written log to '" + path + "'.");
    m_Console.WriteToLog();

    const std::string text = TestSupport::ReadFile(path);
    // Begins with the end of the header line, so that finding it also fixes where the time stamp
    // stops.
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

// The two failures differ in kind: no save path at all is a warning, a file that cannot be opened
// is an error.
TEST_F(ConsoleTest, WriteToLogReportsAMissingOrUnwritableDirectory)
{
    m_Platform.SetSavePath("");
    m_Console.WriteToLog();
    EXPECT_EQ(Newest(), "Writing to log is not supported on this platform. Aborting.");
    EXPECT_EQ(m_Console.GetLines().front().kind, Console::kLineWarning);

    // Nothing creates this subdirectory, so opening the log file in it fails.
    m_Platform.SetSavePath(m_Dir.Path() + "missing/");
    m_Console.WriteToLog();
    EXPECT_EQ(Newest(), "Could not open file '" + m_Dir.Path() + "missing/ConsoleLog.txt'. Aborting");
    EXPECT_EQ(m_Console.GetLines().front().kind, Console::kLineError);
}

// A group lists its commands in the order they were added, while the full list is sorted by name.
// Alpha, added last, is therefore last in its group and first in the full list.
TEST_F(ConsoleTest, GroupListingsFollowRegistrationOrderAndNameOrder)
{
    RecordingCommand zeta;
    m_Console.AddCommand("Zeta", &zeta, "Console");
    // A name may be registered without a command. The group listing reports it as not found, while
    // the full listing shows the name with an empty usage, hence the blank at the end of "Alpha ".
    m_Console.AddCommand("Alpha", nullptr, "Console");
    m_Console.PrintGroupCommands("Console");
    std::vector<std::string> shown;
    // Lines are stored newest first, so walking them backwards gives the order in which they were
    // printed.
    for (auto line = m_Console.GetLines().rbegin(); line != m_Console.GetLines().rend(); ++line)
        shown.push_back(line->text);
    EXPECT_EQ(shown, (std::vector<std::string>{" - Console commands - ", "Echo <text>", "EchoAll <a> <b>",
                                               "Zeta <a> [b=1]", "Command \"Alpha\" not found!",
                                               "------------------------------------"}));
    m_Console.PrintGroupCommands("Nope");
    EXPECT_EQ(Newest(), "Command group \"Nope\" not found!");

    // Removes the group listing, so that the lines collected next come from PrintCommands alone.
    m_Console.Clear();
    m_Console.PrintCommands();
    shown.clear();
    for (auto line = m_Console.GetLines().rbegin(); line != m_Console.GetLines().rend(); ++line)
        shown.push_back(line->text);
    EXPECT_EQ(shown, (std::vector<std::string>{" - All available commands - ", "Alpha ", "Echo <text>",
                                               "EchoAll <a> <b>", "QuitApp <a> [b=1]", "Zeta <a> [b=1]",
                                               "------------------------------------"}));
}

// Returns copies in layout order, so a test can keep using them after the console's buttons have
// changed.
static std::vector<Console::SButton> ButtonsOf(const Console& console, Console::EButtonKind kind)
{
    std::vector<Console::SButton> found;
    for (const Console::SButton& button : console.GetButtons())
        if (button.kind == kind)
            found.push_back(button);
    return found;
}

// Presses and releases at the centre. Both coordinates are worked out before the press, because
// the button may be a reference into the console's own list, which the press can change.
static void Tap(Console& console, const Console::SButton& button)
{
    const float x = button.x + 0.5f * button.width;
    const float y = button.y + 0.5f * button.height;
    console.TouchPressed(x, y);
    console.TouchReleased(x, y);
}

// The pointer leads into the console's own list, so use it before anything changes the buttons.
// The result is null when no label matches exactly; callers check for that.
static const Console::SButton* Find(const Console& console, const std::string& label)
{
    for (const Console::SButton& button : console.GetButtons())
        if (button.label == label)
            return &button;
    return nullptr;
}

// Checks each button against its neighbour rather than against fixed numbers, so the test holds
// for other window sizes and gaps as long as the row counts stay the same. y grows downwards.
TEST_F(ConsoleTest, ButtonsAreLaidOutInTheirRowsAndColumnAndHiddenKindsTakeNoRoom)
{
    RecordingCommand spare;
    m_Console.AddCommand("A", &spare, "Alpha");
    m_Console.AddCommand("B", &spare, "Beta");
    // Twelve commands without a font are each two units wide: more than one row of the window.
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("Cmd" + std::to_string(i));
    for (const std::string& name : names)
        m_Console.AddCommand(name.c_str(), &spare, "Many");
    m_Console.Show();
    const Console::SButton* many = Find(m_Console, "Many");
    ASSERT_NE(many, nullptr);
    // Command buttons exist only for an open group, so one is opened before the layouts are
    // compared. It stays open while the group buttons are hidden.
    Tap(m_Console, *many);
    ASSERT_EQ(m_Console.GetOpenGroup(), "Many");

    // Positions near 2000 keep about three decimals.
    constexpr float kTolerance = 1e-3f;
    // The gaps are given as multiples of this width.
    const float unit = m_Console.GetControlButtonWidth();
    const float left = m_Console.GetTopLeftCornerX();
    const float top = m_Console.GetTopLeftCornerY();
    const float right = left + m_Console.GetWindowWidth();
    const float bottom = top + m_Console.GetWindowHeight();
    struct Case
    {
        bool controls, groups, commands;
    };
    const Case cases[] = {
        {true, true, true},  {false, true, true},   {true, false, true},
        {true, true, false}, {false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.controls << c.groups << c.commands);
        m_Console.SetControlButtonsVisible(c.controls);
        m_Console.SetGroupButtonsVisible(c.groups);
        m_Console.SetCommandButtonsVisible(c.commands);

        const auto controls = ButtonsOf(m_Console, Console::kButtonControl);
        ASSERT_EQ(controls.size(), c.controls ? Console::kControlButtonCount : 0u);
        for (size_t i = 0; i < controls.size(); ++i) {
            // The control buttons form one column flush with the right edge. They are stacked
            // without gaps from the top of the window, and the last one ends at its bottom.
            EXPECT_NEAR(controls[i].x + controls[i].width, right, kTolerance);
            EXPECT_NEAR(controls[i].width, unit, kTolerance);
            EXPECT_NEAR(controls[i].y, i == 0 ? top : controls[i - 1].y + controls[i - 1].height, kTolerance);
        }
        if (!controls.empty()) {
            EXPECT_NEAR(controls.back().y + controls.back().height, bottom, kTolerance);
        }

        const auto groups = ButtonsOf(m_Console, Console::kButtonGroup);
        // Alpha, Beta and Many from this test, plus System and Console from SetUp.
        ASSERT_EQ(groups.size(), c.groups ? 5u : 0u);
        for (size_t i = 0; i < groups.size(); ++i) {
            const size_t column = i % Console::kGroupsPerRow;
            if (column == 0) {
                EXPECT_NEAR(groups[i].x, left, kTolerance);
                // In the first column the previous button is the last of the row above; the first
                // row hangs below the window instead.
                const float above = i == 0 ? bottom : groups[i - 1].y + groups[i - 1].height;
                EXPECT_NEAR(groups[i].y - above, Console::kGroupGapY * unit, kTolerance);
            } else {
                EXPECT_NEAR(groups[i].x - (groups[i - 1].x + groups[i - 1].width), Console::kGroupGapX * unit,
                            kTolerance);
                EXPECT_NEAR(groups[i].y, groups[i - 1].y, kTolerance);
            }
            if (column == Console::kGroupsPerRow - 1) {
                // The widths and gaps of a full row add up to the window width.
                EXPECT_NEAR(groups[i].x + groups[i].width, right, kTolerance);
            }
        }
        std::vector<std::string> groupNames;
        for (const auto& group : groups)
            groupNames.push_back(group.label);
        if (c.groups) {
            // Groups are sorted by name, although System was registered first.
            EXPECT_EQ(groupNames, (std::vector<std::string>{"Alpha", "Beta", "Console", "Many", "System"}));
        }

        const auto commands = ButtonsOf(m_Console, Console::kButtonCommand);
        ASSERT_EQ(commands.size(), c.commands ? names.size() : 0u);
        size_t rows = 0;
        for (size_t i = 0; i < commands.size(); ++i) {
            // Registration order, not name order: sorted by name, Cmd10 would come before Cmd2.
            EXPECT_EQ(commands[i].label, names[i]);
            EXPECT_LE(commands[i].x + commands[i].width, right);
            // Buttons of one row share the very same y, so an exact comparison tells a neighbour
            // in the row from the start of a new one.
            if (i > 0 && commands[i].y == commands[i - 1].y) {
                EXPECT_NEAR(commands[i].x - (commands[i - 1].x + commands[i - 1].width),
                            Console::kCommandGap * unit, kTolerance);
                continue;
            }
            ++rows;
            EXPECT_NEAR(commands[i].x, left, kTolerance);
            // A row starts only when the button would not fit after the one before.
            if (i > 0) {
                EXPECT_GT(commands[i - 1].x + commands[i - 1].width + Console::kCommandGap * unit +
                              commands[i].width,
                          right);
            }
            // The row hangs below whatever comes last above it: the previous command row, else the
            // last group button, else the window when the groups are hidden.
            const float above = i > 0            ? commands[i - 1].y + commands[i - 1].height
                                : groups.empty() ? bottom
                                                 : groups.back().y + groups.back().height;
            EXPECT_NEAR(commands[i].y - above, Console::kCommandGap * unit, kTolerance);
        }
        EXPECT_EQ(rows, c.commands ? 2u : 0u);
    }
}

// Command buttons appear only after a tap on their group, and a tap on one goes the same way as a
// typed line: it is echoed and becomes the last command.
TEST_F(ConsoleTest, AGroupButtonOpensItsCommandsAndACommandButtonRunsIt)
{
    m_Console.Show();
    ASSERT_TRUE(ButtonsOf(m_Console, Console::kButtonCommand).empty());
    const Console::SButton* group = Find(m_Console, "Console");
    ASSERT_NE(group, nullptr);
    Tap(m_Console, *group);
    EXPECT_EQ(m_Console.GetOpenGroup(), "Console");
    const auto commands = ButtonsOf(m_Console, Console::kButtonCommand);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].label, "Echo");
    EXPECT_EQ(commands[1].label, "EchoAll");

    // Pressed on the button but released elsewhere: nothing runs.
    const Console::SButton echo = commands[0];
    m_Console.TouchPressed(echo.x + 1.0f, echo.y + 1.0f);
    // One unit left of and above the corner, so just outside the button that was pressed.
    m_Console.TouchReleased(echo.x - 1.0f, echo.y - 1.0f);
    EXPECT_TRUE(m_Echo.calls.empty());

    Tap(m_Console, echo);
    ASSERT_EQ(m_Echo.calls.size(), 1u);
    EXPECT_TRUE(m_Echo.calls[0].empty());
    EXPECT_EQ(Newest(), ">Echo");
    EXPECT_EQ(m_Console.GetLastCommand(), "Echo");

    // Hidden, the console takes no touches.
    m_Console.Hide();
    // The copied button still gives the old position after the console is hidden, so this tap
    // lands where Echo was.
    Tap(m_Console, echo);
    EXPECT_EQ(m_Echo.calls.size(), 1u);
}

TEST_F(ConsoleTest, AHeldScrollButtonRepeatsWithThePeriodUntilReleased)
{
    // A font of three glyphs, with no sheet: each line is the font size high.
    // Unmounted however the test ends.
    struct SMount
    {
        explicit SMount(const std::string& path) : volume(path.c_str())
        {
            Plinth::VirtualFileSystem::Mount(&volume, Plinth::VirtualFileSystem::kMountFront);
        }
        // Runs on an early return from a failed assertion too, and before the volume member itself
        // is destroyed.
        ~SMount() { Plinth::VirtualFileSystem::Unmount(&volume); }
        CVolumeDir_Ios volume;
    } mount(m_Dir.Path());
    TestSupport::SFntLayout layout;
    layout.version = 0x202;
    layout.lineHeight = 32;
    layout.flags = 1;
    layout.sheetWidth = 64;
    layout.sheetHeight = 16;
    layout.glyphs = {TestSupport::SFntGlyph{' ', 0, 0, 0, 0, 0, 0, 16},
                     TestSupport::SFntGlyph{'X', 0, 0, 16, 32, 0, -32, 20},
                     TestSupport::SFntGlyph{'q', 16, 0, 16, 32, 0, -24, 20}};
    layout.glyphCount = uint32_t(layout.glyphs.size());
    m_Dir.WriteFile("console.fnt", TestSupport::FntFile(layout));
    auto font = std::make_unique<CFont>(1, "console.fnt", false, false);
    m_Console.SetFontObject(font.get());
    m_Console.Show();
    // Enough lines to overflow the window, so that there is a distance to scroll.
    for (int i = 0; i < 200; ++i)
        m_Console.Print("line %d", i);
    const float lineHeight = m_Console.GetLineHeight();
    ASSERT_GT(lineHeight, 0.0f);
    // Starts from position 0, so the position after the press equals the size of one step.
    m_Console.ScrollToBottom();
    m_Console.SetRepeatPeriod(0.25f);

    const Console::SButton* up = Find(m_Console, "Up");
    ASSERT_NE(up, nullptr);
    const float x = up->x + 0.5f * up->width;
    const float y = up->y + 0.5f * up->height;
    // The press itself scrolls once, before any Update.
    m_Console.TouchPressed(x, y);
    const float step = m_Console.GetScrollPosition();
    ASSERT_GT(step, 0.0f);
    // Steps after each frame of 1/8 s: the press, then one per quarter second.
    const int expected[] = {1, 2, 2, 3, 3, 4, 4, 5};
    for (int frame = 0; frame < 8; ++frame) {
        m_Console.Update(0.125f);
        EXPECT_NEAR(m_Console.GetScrollPosition(), expected[frame] * step, 1e-5f) << frame;
    }
    m_Console.TouchReleased(x, y);
    // Half a second would give two more steps if the button still counted as held.
    for (int frame = 0; frame < 4; ++frame)
        m_Console.Update(0.125f);
    EXPECT_NEAR(m_Console.GetScrollPosition(), 5 * step, 1e-5f);

    // Without a period a held button steps once a frame instead of without end.
    m_Console.SetRepeatPeriod(0.0f);
    m_Console.TouchPressed(x, y);
    m_Console.Update(0.125f);
    m_Console.Update(0.125f);
    // Five steps from before, one for the new press and one for each of the two frames make 8.
    EXPECT_NEAR(m_Console.GetScrollPosition(), 8 * step, 1e-5f);
    m_Console.TouchReleased(x, y);

    // The font is owned by this test and is destroyed at its end, so the console lets go of it
    // first.
    m_Console.SetFontObject(nullptr);
}

// The command refuses any argument instead of ignoring it, and a refused call must not reach the
// delegate.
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
    // With a count of 0 the argument array is not needed and may be null.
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
        // The base is set up before the global is set and torn down after it is cleared, so both
        // happen while the fixture is up.
        LuaScriptFixture::SetUp();
        m_Console.AddCommand("Echo", &m_Echo, "Console");
        SetGlobal("Console", &m_Console);
    }
    void TearDown() override
    {
        // The cast gives the null the same pointer type as in SetUp. The global is cleared before
        // m_Console is destroyed, so no script is left with a dead console.
        SetGlobal("Console", static_cast<Console*>(nullptr));
        LuaScriptFixture::TearDown();
    }

    Console m_Console;
    RecordingCommand m_Echo{1, "<text>"};
};

// The first toggle shows that group buttons start visible, and the check before SetWindowVisible
// that the window starts hidden. A font size of -1 is not taken over: the size reads 10
// afterwards.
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
    // The double quotes inside the Lua string reach the tokeniser, which joins both words into one
    // argument.
    EXPECT_EQ(m_Echo.calls[0], std::vector<std::string>{"from script"});
    const auto& lines = m_Console.GetLines();
    // Print, Warning, Error and the echo of the command; the layout calls print nothing. Newest
    // first, that puts the Print text at index 3 and the echo at 0.
    ASSERT_EQ(lines.size(), 4u);
    // Script text is never a format.
    EXPECT_EQ(lines[3].text, "100%s done");
    EXPECT_EQ(lines[2].kind, Console::kLineWarning);
    EXPECT_EQ(lines[1].kind, Console::kLineError);
    Run("Console:Clear()");
    EXPECT_TRUE(m_Console.GetLines().empty());
}
}
