/*
 * Follows scripted input from text to playback. ParseInputScript turns lines into events sorted by
 * frame between waits, InputSchedule hands them out as frames pass and holds back what follows an
 * open wait, and LogWatch remembers whether an awaited log text has appeared. The schedule tests
 * join the first two through ScheduleRun, which uses a made-up clock and made-up conditions, so no
 * window or real time is involved. Events keep their source line, which the tests use to tell them
 * apart.
 */
#include "Platform/InputScript.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using Platform::ScriptedEvent;

TEST(InputScript, ReadsEventsInFrameOrder)
{
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(Platform::ParseInputScript(
        "# comment\n\n3 up 1 5 6\n1 down 1 10.5 20\n2 text hello world\n4 quit\n3 screenshot shots/a b.png\n",
        events, error))
        << error;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, ScriptedEvent::Kind::Down);
    EXPECT_FLOAT_EQ(events[0].x, 10.5f);
    EXPECT_EQ(events[1].text, "hello world");
    EXPECT_EQ(events[2].kind, ScriptedEvent::Kind::Up);
    EXPECT_EQ(events[3].kind, ScriptedEvent::Kind::Screenshot);
    EXPECT_EQ(events[3].text, "shots/a b.png");
    EXPECT_EQ(events[4].kind, ScriptedEvent::Kind::Quit);
}

TEST(InputScript, NamesTheLineOfAMalformedEvent)
{
    const struct
    {
        const char* source;
        const char* error;
    } cases[] = {
        {"1 down 1 2\n", "line 1: expected <id> <x> <y>"},
        {"\n0 quit\n", "line 2: expected a frame number from 1"},
        {"5 jump\n", "line 1: unknown event"},
        {"5 quit now\n", "line 1: unexpected text after the event"},
        {"5 screenshot \n", "line 1: expected the screenshot's file"},
        {"1 wait unit WinScreen\n", "line 1: expected the wait's limit in seconds, above 0"},
        {"1 wait\n", "line 1: expected the wait's limit in seconds, above 0"},
        {"1 wait 0 unit WinScreen\n", "line 1: expected the wait's limit in seconds, above 0"},
        {"1 wait -2 unit WinScreen\n", "line 1: expected the wait's limit in seconds, above 0"},
        {"1 wait nan unit WinScreen\n", "line 1: expected the wait's limit in seconds, above 0"},
        {"1 wait 3s unit WinScreen\n", "line 1: expected the wait's limit in seconds, above 0"},
        {"1 wait 3 screen WinScreen\n", "line 1: expected unit or log after the wait's limit"},
        {"1 wait 3\n", "line 1: expected unit or log after the wait's limit"},
        {"\n1 wait 3 unit \n", "line 2: expected the unit's name"},
        {"1 wait 3 unit Win Screen\n", "line 1: unexpected text after the event"},
        {"1 wait 3 log\n", "line 1: expected the text of a log line"},
        {"1 wait 3 log \r\n", "line 1: expected the text of a log line"},
        {"1 down 1 0 0\n9 up 1 0 0\n# the wait comes first\n5 wait 3 unit WinScreen\n",
         "line 4: the wait's frame comes before line 2's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<ScriptedEvent> events;
        std::string error;
        EXPECT_FALSE(Platform::ParseInputScript(c.source, events, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(InputScript, ReadsWaitsAndSortsTheLinesBetweenThemOnly)
{
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(Platform::ParseInputScript("4 up 1 0 0\n2 down 1 0 0\n5 wait 30 unit WinScreen\n"
                                           "3 up 2 0 0\n1 down 2 0 0\n3 wait 0.5 log Level 1  ends \r\n"
                                           "1 quit\n",
                                           events, error))
        << error;
    std::vector<std::pair<int, int>> frameAndLine;
    for (const ScriptedEvent& e : events)
        frameAndLine.emplace_back(e.frame, e.line);
    EXPECT_EQ(frameAndLine,
              (std::vector<std::pair<int, int>>{{2, 2}, {4, 1}, {5, 3}, {1, 5}, {3, 4}, {3, 6}, {1, 7}}));
    EXPECT_EQ(events[2].kind, ScriptedEvent::Kind::WaitForUnit);
    EXPECT_EQ(events[2].text, "WinScreen");
    EXPECT_DOUBLE_EQ(events[2].seconds, 30.0);
    EXPECT_EQ(events[5].kind, ScriptedEvent::Kind::WaitForLog);
    // A log text keeps its double space and its trailing space; only the carriage return of the
    // line ending goes.
    EXPECT_EQ(events[5].text, "Level 1  ends ");
    EXPECT_DOUBLE_EQ(events[5].seconds, 0.5);
}

namespace
{
// Pumps a parsed script, one frame a second, and tells which of its lines came when; the waits'
// conditions hold from the frames the caller gives.
struct ScheduleRun
{
    // A constructor can't use ASSERT_TRUE, which returns from the function, so a failed parse is
    // recorded here and the test carries on.
    explicit ScheduleRun(const char* source)
    {
        std::vector<ScriptedEvent> events;
        std::string error;
        EXPECT_TRUE(Platform::ParseInputScript(source, events, error)) << error;
        schedule = Platform::InputSchedule(std::move(events));
    }

    // "frame:line" for each event handed out, up to the last frame or the wait that ran out.
    std::string Run(int lastFrame)
    {
        std::string log;
        std::vector<const ScriptedEvent*> due;
        // Frames start at 1, the lowest number a script may use, and the loop ends early once a
        // wait has run out.
        for (int frame = 1; frame <= lastFrame && !schedule.HasRunOut(); ++frame) {
            // The frame number also serves as the time in seconds. The condition uses at(), which
            // throws for a wait whose line has no entry in holdsFrom, so a test must list each
            // wait that gets asked about.
            schedule.Advance(
                frame, frame, [&](const ScriptedEvent& wait) { return frame >= holdsFrom.at(wait.line); },
                due);
            // All of due is logged after every call, so Advance must leave only the current
            // frame's events in it, or lines would show up twice.
            for (const ScriptedEvent* e : due)
                log += std::to_string(frame) + ":" + std::to_string(e->line) + " ";
        }
        return log;
    }

    Platform::InputSchedule schedule;
    // By the wait's line.
    std::map<int, int> holdsFrom;
};
}

TEST(InputSchedule, HoldsLaterLinesBackUntilTheWaitHoldsAndCountsTheirFramesFromThere)
{
    // Two waits in a row; the second's condition already holds when it starts.
    ScheduleRun run("2 down 1 0 0\n"
                    "3 wait 100 unit WinScreen\n"
                    "1 up 1 0 0\n"
                    "4 move 1 0 0\n"
                    "5 wait 100 log ends\n"
                    "1 wait 100 unit Map\n"
                    "3 quit\n");
    // The first wait starts at frame 3 and holds at 10, so "1 up" comes at 11 and "4 move" at 14.
    // The second starts at 10 + 5 = 15 and holds at once; the third starts at 16 and holds too,
    // which puts "3 quit" at 19.
    run.holdsFrom = {{2, 10}, {5, 0}, {6, 0}};
    EXPECT_EQ(run.Run(30), "2:1 11:3 14:4 19:7 ");
    EXPECT_EQ(run.schedule.NextWait(), nullptr);
    EXPECT_FALSE(run.schedule.HasRunOut());
}

TEST(InputSchedule, AWaitRunsOutAtItsLimitFromItsOwnFrameAndNothingComesAfter)
{
    ScheduleRun run("1 down 1 0 0\n5 wait 2.5 unit WinScreen\n1 up 1 0 0\n");
    // Frame 1000 lies beyond the last frame of the run, so the condition never holds and only the
    // limit can end the wait.
    run.holdsFrom = {{2, 1000}};
    EXPECT_EQ(run.Run(30), "1:1 ");
    ASSERT_TRUE(run.schedule.HasRunOut());
    // The wait stays current after running out, so a caller can still tell which line failed.
    EXPECT_EQ(run.schedule.CurrentWait()->line, 2);
    // Started at frame 5, one second a frame: still in progress at 7, run out at 8.
    for (const int last : {7, 8}) {
        ScheduleRun partial("5 wait 2.5 unit WinScreen\n");
        partial.holdsFrom = {{1, 1000}};
        partial.Run(last);
        // At frame 7 two seconds have passed, still under 2.5; at frame 8 three have.
        EXPECT_EQ(partial.schedule.HasRunOut(), last == 8) << last;
        ASSERT_NE(partial.schedule.CurrentWait(), nullptr);
        EXPECT_EQ(partial.schedule.CurrentWait()->line, 1);
    }
}

// The armed text may stand anywhere in a line, so "ends won" matches although ", 3 stars" follows.
// Arming again clears the result even for the same text, which keeps an earlier line from
// satisfying a later wait.
TEST(LogWatch, SeesOnlyLinesHoldingTheArmedTextSinceItWasArmed)
{
    Platform::LogWatch watch;
    watch.See("Level 1 ends won");
    EXPECT_FALSE(watch.HasSeen()) << "nothing armed";
    watch.Arm("ends won");
    watch.See("Level 1 ends lost");
    EXPECT_FALSE(watch.HasSeen());
    watch.See("Level 1 ends won, 3 stars");
    EXPECT_TRUE(watch.HasSeen());
    watch.See("other");
    EXPECT_TRUE(watch.HasSeen()) << "stays seen";
    watch.Arm("ends won");
    EXPECT_FALSE(watch.HasSeen()) << "a new wait counts from its arming";
}
