// The depth bound of outside JSON and MessagePack: documents up to the bound parse as the library
// parses them, deeper ones fail like malformed text with one line naming the document.
#include "Plinth/JsonInput.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{
using nlohmann::json;

// depth nested arrays or objects ({"a": ...}) around a 1.
std::string Nested(int depth, bool objects)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += objects ? "{\"a\":" : "[";
    text += "1";
    for (int i = 0; i < depth; ++i)
        text += objects ? "}" : "]";
    return text;
}

const int kBound = Plinth::kMaxJsonDepth;

struct DepthCase
{
    const char* name;
    std::string text;
    bool parses;
};

const std::string kRefusal = "JSON: the test document is nested deeper than 256 levels; refused\n";
}

TEST(JsonInput, DocumentsUpToTheBoundParseAndDeeperOnesAreRefusedWithOneLine)
{
    const DepthCase cases[] = {
        {"arrays at the bound", Nested(kBound, false), true},
        {"objects at the bound", Nested(kBound, true), true},
        {"siblings each at the bound", "[" + Nested(kBound - 1, false) + "," + Nested(kBound - 1, true) + "]",
         true},
        {"arrays one past the bound", Nested(kBound + 1, false), false},
        {"objects one past the bound", Nested(kBound + 1, true), false},
        {"objects in arrays past the bound", "[" + Nested(kBound, true) + "]", false},
        {"200,000 deep", Nested(200000, false), false},
    };
    for (const DepthCase& item : cases) {
        SCOPED_TRACE(item.name);
        TestSupport::LogCapture log;
        const json parsed = Plinth::ParseJson(item.text, "the test document");
        EXPECT_EQ(parsed.is_discarded(), !item.parses);
        EXPECT_EQ(log.Text(), item.parses ? "" : kRefusal);
        if (item.parses)
            EXPECT_EQ(parsed.dump(), json::parse(item.text).dump());
    }
}

TEST(JsonInput, MessagePackPastTheBoundIsRefusedLikeJson)
{
    std::vector<uint8_t> bytes(kBound + 1, 0x91);
    bytes.push_back(0x01);
    TestSupport::LogCapture log;
    EXPECT_TRUE(Plinth::ParseMessagePack(bytes.data(), bytes.data() + bytes.size(), "the test document")
                    .is_discarded());
    EXPECT_EQ(log.Text(), kRefusal);
    bytes.erase(bytes.begin());
    EXPECT_EQ(Plinth::ParseMessagePack(bytes.data(), bytes.data() + bytes.size(), "the test document"),
              json::from_msgpack(bytes));
}

// Callers that take parse failures as exceptions get the refusal as one, and the log stays theirs.
TEST(JsonInput, WithExceptionsTheRefusalIsAParseErrorNamingTheDocument)
{
    TestSupport::LogCapture log;
    try {
        Plinth::ParseJson(Nested(kBound + 1, true), "the test document", true);
        FAIL() << "no exception";
    } catch (const json::parse_error& error) {
        EXPECT_NE(std::string(error.what()).find("the test document is nested deeper than 256 levels"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_THROW(Plinth::ParseJson("[1] 2", "the test document", true), json::parse_error);
    EXPECT_EQ(log.Text(), "");
}

// Malformed text fails as before, without the depth line; comments only where asked for.
TEST(JsonInput, OtherFailuresAndOptionsAreTheLibrarysOwn)
{
    TestSupport::LogCapture log;
    EXPECT_TRUE(Plinth::ParseJson("[1,", "the test document").is_discarded());
    EXPECT_TRUE(Plinth::ParseJson("[1] 2", "the test document").is_discarded());
    EXPECT_TRUE(Plinth::ParseJson("/* c */ [1]", "the test document").is_discarded());
    EXPECT_EQ(Plinth::ParseJson("/* c */ [1]", "the test document", false, true), json::array({1}));
    EXPECT_EQ(log.Text(), "");
}
