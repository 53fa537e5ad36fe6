// The store glue: the purchase flag drives the platform's wait indicator, and the receipt comes out
// as Base64.
#include "Src/Platform/sh_StoreGlue.h"

#include "Sdk/Store/Store.h"
#include "support/TempDir.h"

#include "Plinth/PlinthPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps the indicator calls as text in one list, so a single comparison covers their number, order
// and arguments. Coordinates are cut to whole numbers.
class IndicatorPlatform : public Plinth::Platform::CNullPlatform
{
public:
    void ShowActivityIndicator(int style, float x, float y) override
    {
        calls.push_back("show " + std::to_string(style) + " " + std::to_string(int(x)) + " " +
                        std::to_string(int(y)));
    }
    void HideActivityIndicator() override { calls.push_back("hide"); }

    std::vector<std::string> calls;
};

class StoreGlueTest : public ::testing::Test
{
protected:
    void SetUp() override { Plinth::Platform::SetPlatform(&m_Platform); }
    void TearDown() override
    {
        // Runs while the platform is still set, because clearing the flag can make the glue hide
        // the indicator through it. A test that stopped with a purchase running thus leaves no
        // flag for the next.
        Skyhaul::SetPurchaseInProgress(false);
        Plinth::Platform::SetPlatform(nullptr);
        Store::Reset();
    }

    IndicatorPlatform m_Platform;
};

TEST_F(StoreGlueTest, PurchaseFlagShowsAndHidesTheWaitIndicatorInTheMiddle)
{
    Skyhaul::SetPurchaseInProgress(true);
    EXPECT_TRUE(Skyhaul::IsPurchaseIndicatorShown());
    Skyhaul::SetPurchaseInProgress(false);
    EXPECT_FALSE(Skyhaul::IsPurchaseIndicatorShown());
    const std::vector<std::string> expected = {"show 2 2048 2048", "hide"};
    EXPECT_EQ(m_Platform.calls, expected);
}

TEST_F(StoreGlueTest, ReceiptIsBase64OfTheStoreReceiptAndEmptyWithout)
{
    const TestSupport::TempDir dir;
    const struct
    {
        const char* answers;
        const char* base64;
    } cases[] = {
        {"{}", ""},
        {R"({"receipt": "abcd"})", "YWJjZA=="},
        {R"({"receipt": "\u0000\u00ff"})", "AMO/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        Store::SetAnswersPath(dir.WriteFile("answers.json", c.answers));
        EXPECT_EQ(Skyhaul::GetAppStoreReceiptBase64(), c.base64);
    }
}
}
