// The start-up's language choice: the system's tag when the game offers it exactly, else English.
#include "Src/sh_RunGame.h"

#include <gtest/gtest.h>

namespace
{
TEST(RunGameLanguage, TheSystemTagIsKeptOnlyWhenOffered)
{
    const std::vector<std::string> offered = {"en", "de", "fr", "es", "it", "ru", "ja", "zh-Hans", "ko"};
    const struct
    {
        const char* system;
        const char* chosen;
    } cases[] = {
        {"fr-CA", "en"}, {"ja", "ja"}, {"zh-Hans", "zh-Hans"}, {"fr", "fr"},
        {"zh-hans", "en"}, {"en-GB", "en"}, {"", "en"}, {nullptr, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system ? c.system : "(null)");
        EXPECT_EQ(Skyhaul::ChooseLanguage(c.system, offered), c.chosen);
    }
}
}
