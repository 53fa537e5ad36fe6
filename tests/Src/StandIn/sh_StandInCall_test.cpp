// The argument texts of the stand-ins' call records, which the game's order tests compare verbatim.
#include "Src/StandIn/sh_StandInCall.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Skyhaul::StandInCall;

// Builds a call record for each kind of argument and compares its text exactly. Floats come out in
// plain decimals without an exponent or trailing zeros, so 1e-5f reads 0.00001 and 2.0f reads 2.
// An empty text leaves its place blank, which keeps it distinct from a null one.
TEST(StandInCall, WritesNumbersInDecimalBooleansAsWordsAndNullTextsAsNull)
{
    const struct
    {
        std::string call;
        const char* expected;
    } cases[] = {
        {StandInCall("A::B"), "A::B()"},
        {StandInCall("A::Update", 0.016f), "A::Update(0.016)"},
        {StandInCall("A::Update", 0.5f), "A::Update(0.5)"},
        {StandInCall("A::Update", 1e-5f), "A::Update(0.00001)"},
        {StandInCall("A::Update", 2.0f), "A::Update(2)"},
        {StandInCall("A::Get", -3, 0), "A::Get(-3, 0)"},
        {StandInCall("A::Set", true, false), "A::Set(true, false)"},
        {StandInCall("A::Open", "", static_cast<const char*>(nullptr), std::string("x y")),
         "A::Open(, null, x y)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call, c.expected);
}
}
