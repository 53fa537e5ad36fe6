// The glue of the client's attestation tokens: the kit's outcome turned into the platform's answer,
// and a platform request answered by the kit on its own thread, with a journal free of the token.
#include "Src/Platform/sh_AppCheckGlue.h"

#include "Nimbrel/Platform/LinuxPlatform.h"
#include "Sdk/Firebase/AppCheck.h"
#include "support/JsonLines.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace
{
using AppCheckGlueAnswer = Nimbrel::Platform::IPlatform::AppCheckAnswer;

TEST(AppCheckGlue, TheKitsOutcomeBecomesTheClientsAnswer)
{
    const firebase::app_check::AppCheckToken token{"T", 1700000123456};
    const firebase::app_check::AppCheckToken old{"T", -5};
    const struct
    {
        const char* name;
        bool complete;
        const firebase::app_check::AppCheckToken* token;
        AppCheckGlueAnswer expected;
    } cases[] = {
        {"a token", true, &token, {"T", 1700000123, ""}},
        {"a date before 1970", true, &old, {"T", 0, ""}},
        {"a failure", false, nullptr, {"", 0, "App Check error 7: refused"}},
        {"complete without a token", true, nullptr, {"", 0, "App Check error 7: refused"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppCheckGlueAnswer answer = Skyhaul::ToAppCheckAnswer(c.complete, 7, "refused", c.token);
        EXPECT_EQ(answer.token, c.expected.token);
        EXPECT_EQ(answer.expirySeconds, c.expected.expirySeconds);
        EXPECT_EQ(answer.error, c.expected.error);
    }
}

TEST(AppCheckGlue, APlatformRequestIsAnsweredOnTheKitsThread)
{
    TestSupport::TempDir dir;
    unsetenv("SKYHAUL_FIREBASE_ANSWERS");
    unsetenv("SKYHAUL_FIREBASE_JOURNAL");
    firebase::Reset();
    const std::string journal = dir.Path() + "firebase.jsonl";
    firebase::SetJournalPath(journal);
    firebase::SetAnswersPath(dir.WriteFile(
        "answers.json", R"({"appCheck": {"token": {"token": "GLUE-SECRET", "expiresIn": 60}}})"));
    Nimbrel::Platform::LinuxPlatform::Config config;
    config.saveFolder = dir.Path() + "save/";
    config.cachesFolder = dir.Path() + "caches/";
    Nimbrel::Platform::LinuxPlatform platform(config);
    AppCheckGlueAnswer unhooked;
    platform.RequestAppCheckToken([&](const AppCheckGlueAnswer& answer) { unhooked = answer; });
    EXPECT_EQ(unhooked.error, "no attestation service");
    EXPECT_EQ(unhooked.token, "");
    Skyhaul::InstallAppCheck(platform);

    std::mutex mutex;
    AppCheckGlueAnswer seen;
    std::thread::id thread;
    TestSupport::Latch answered;
    platform.RequestAppCheckToken([&](const AppCheckGlueAnswer& answer) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            seen = answer;
            thread = std::this_thread::get_id();
        }
        answered.Open();
    });
    ASSERT_TRUE(answered.Wait());
    firebase::WaitUntilIdle();
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(seen.token, "GLUE-SECRET");
        EXPECT_EQ(seen.error, "");
        EXPECT_GT(seen.expirySeconds, 0u);
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    std::ifstream in(journal);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("AppCheck.TokenGiven"), std::string::npos) << text;
    EXPECT_EQ(text.find("GLUE-SECRET"), std::string::npos);
    platform.SetAppCheckHook(nullptr);
    firebase::Reset();
}
}
