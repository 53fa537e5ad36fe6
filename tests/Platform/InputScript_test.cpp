#include "Platform/InputScript.h"

#include <gtest/gtest.h>

using Platform::ScriptedEvent;

TEST(InputScript, ReadsEventsInFrameOrder)
{
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(Platform::ParseInputScript(
        "# comment\n\n3 up 1 5 6\n1 down 1 10.5 20\n2 text hello world\n4 quit\n", events, error))
        << error;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, ScriptedEvent::Kind::Down);
    EXPECT_FLOAT_EQ(events[0].x, 10.5f);
    EXPECT_EQ(events[1].text, "hello world");
    EXPECT_EQ(events[2].kind, ScriptedEvent::Kind::Up);
    EXPECT_EQ(events[3].kind, ScriptedEvent::Kind::Quit);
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<ScriptedEvent> events;
        std::string error;
        EXPECT_FALSE(Platform::ParseInputScript(c.source, events, error));
        EXPECT_EQ(error, c.error);
    }
}
