// The error popup's variables in the text system's replacement cache.
#include "Src/UI/Controllers/sh_ErrorTextReplacements.h"

#include "Plinth/TextView/ReplacementCache.h"
#include "Plinth/TextView/TextSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace ErrorTextReplacementsTests
{
namespace
{
// Each test gets a text system of its own, created before it and destroyed after it.
class ErrorTextReplacementsTest : public ::testing::Test
{
protected:
    void SetUp() override { Plinth::Text::TextSystem::Create(); }
    void TearDown() override { Plinth::Text::TextSystem::Destroy(); }

    // Folds the outcome of a lookup into one string, so that a missing variable, an empty text and
    // a text with marks cannot be mistaken for one another.
    static std::string Value(const char* name)
    {
        Plinth::Text::AttributedText out;
        if (!Plinth::Text::TextSystem::Instance()->GetReplacementCache()->Lookup(name, out))
            return "(absent)";
        return out.GetText() + (out.GetMarks().empty() ? "" : " (with marks)");
    }
};

TEST_F(ErrorTextReplacementsTest, ASecondErrorReplacesTheFirst)
{
    Skyhaul::SetErrorTextReplacements(nullptr, 404, "ignored", "network");
    EXPECT_EQ(Value("errorId"), "404");
    EXPECT_EQ(Value("errorDomain"), "network");
    EXPECT_EQ(Value("errorTxt"), "");

    // Markup in a domain from the services stays plain text.
    Skyhaul::SetErrorTextReplacements(nullptr, -7, "also ignored", "{bold:store}");
    // A value left over from the first call would show here. The domain must also come back
    // without the "(with marks)" suffix, or its braces were read as markup.
    EXPECT_EQ(Value("errorId"), "-7");
    EXPECT_EQ(Value("errorDomain"), "{bold:store}");
    EXPECT_EQ(Value("errorTxt"), "");
}
}
}
