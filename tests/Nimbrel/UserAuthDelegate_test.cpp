// Sign-in with the platform account: not offered before OS 13, every waiting caller gets the next
// answer once at an update, the records a cancel, a failure and each credential kind give, and the
// stored identifier switch.
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/UserAuthDelegate.h"
#include "Nimbrel/Utils/Utils.h"
#include "support/ClientFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Utils::Utils;
using SignInAnswer = Nimbrel::Platform::IPlatform::PlatformAccountAnswer;
using CredentialKind = Nimbrel::Platform::IPlatform::PlatformAccountCredentialKind;
using CredentialState = Nimbrel::Platform::IPlatform::PlatformAccountCredentialState;

// What a callback copied out of its result.
struct SignInHeard
{
    int32_t status = -1;
    bool hasCredential = false;
    bool hasError = false;
    std::string text;
};

SignInAnswer Credential(const std::string& user, const std::string& given, const std::string& family,
                        CredentialKind kind = CredentialKind::Account)
{
    SignInAnswer answer;
    answer.authorized = true;
    answer.kind = kind;
    answer.user = user;
    answer.givenName = given;
    answer.familyName = family;
    answer.identityToken = "id-token";
    answer.authorizationCode = "auth-code";
    return answer;
}

SignInAnswer Error(const std::string& domain, int64_t code)
{
    SignInAnswer answer;
    answer.errorDomain = domain;
    answer.errorCode = code;
    return answer;
}

class UserAuthDelegateTest : public TestSupport::ClientFixture
{
protected:
    bool SignIn(std::vector<SignInHeard>& heard, bool storeIdentifier = true)
    {
        return Client().GetUtils()->LoginWithApple(
            [&heard](Utils::LoginWithAppleResult result) {
                SignInHeard one;
                one.status = result.status;
                one.hasCredential = result.credential != nullptr;
                one.hasError = result.error != nullptr;
                if (result.credential)
                    one.text = result.credential->user + "|" + result.credential->givenName + "|" +
                               result.credential->familyName + "|" + result.credential->identityToken + "|" +
                               result.credential->authorizationCode;
                if (result.error)
                    one.text = result.error->domain + "|" + std::to_string(result.error->code);
                heard.push_back(one);
            },
            storeIdentifier, false);
    }
    std::map<std::string, std::string> ExtraKeys()
    {
        return Client().GetCommand<Nimbrel::Commands::OpenSession>()->GetExtraKeys();
    }
};

TEST_F(UserAuthDelegateTest, BeforeVersion13SignInIsNotOfferedAndNeverCallsBack)
{
    for (const char* version : {"12.4.0", "12", "not a version"}) {
        SCOPED_TRACE(version);
        platform.osVersion = version;
        std::vector<SignInHeard> heard;
        EXPECT_FALSE(Utils::IsLoginWithAppleAvailable());
        EXPECT_FALSE(SignIn(heard));
        EXPECT_FALSE(platform.AnswerSignIn(Credential("u", "", "")));
        Client().Update(0.016f);
        EXPECT_TRUE(heard.empty());
    }
    platform.osVersion = "13.0";
    EXPECT_TRUE(Utils::IsLoginWithAppleAvailable());
}

TEST_F(UserAuthDelegateTest, EachAnswerGivesItsRecordsAtTheNextUpdate)
{
    const struct
    {
        const char* what;
        SignInAnswer answer;
        int32_t status;
        bool credential;
        bool error;
        std::string text;
    } cases[] = {
        {"a full credential", Credential("u-1", "Ada", "Lovelace"), Utils::LoginWithAppleResult::Success,
         true, false, "u-1|Ada|Lovelace|id-token|auth-code"},
        {"no name", Credential("u-1", "", ""), Utils::LoginWithAppleResult::Success, true, false,
         "u-1|||id-token|auth-code"},
        {"a password credential", Credential("u-2", "Ada", "L", CredentialKind::Password),
         Utils::LoginWithAppleResult::Success, true, false, "u-2||||"},
        {"another credential", Credential("u-3", "Ada", "L", CredentialKind::Other),
         Utils::LoginWithAppleResult::Success, true, false, "||||"},
        {"a cancel", Error("AuthorizationError", 1001), Utils::LoginWithAppleResult::Canceled, false, false,
         ""},
        {"a failure", Error("AuthorizationError", 1004), Utils::LoginWithAppleResult::Failed, false, true,
         "AuthorizationError|1004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SignInHeard> heard;
        ASSERT_TRUE(SignIn(heard, false));
        ASSERT_TRUE(platform.AnswerSignIn(c.answer));
        EXPECT_TRUE(heard.empty()) << "answered on the platform's thread, heard only at an update";
        Client().Update(0.016f);
        Client().Update(0.016f);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].status, c.status);
        EXPECT_EQ(heard[0].hasCredential, c.credential);
        EXPECT_EQ(heard[0].hasError, c.error);
        EXPECT_EQ(heard[0].text, c.text);
    }
}

TEST_F(UserAuthDelegateTest, TwoSignInsBeforeTheAnswerBothGetItOnce)
{
    std::vector<SignInHeard> first;
    std::vector<SignInHeard> second;
    ASSERT_TRUE(SignIn(first));
    ASSERT_TRUE(SignIn(second));
    ASSERT_TRUE(platform.AnswerSignIn(Credential("u-1", "Ada", "")));
    Client().Update(0.016f);
    ASSERT_TRUE(platform.AnswerSignIn(Credential("u-2", "Bob", "")));
    Client().Update(0.016f);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].text, "u-1|Ada||id-token|auth-code");
    EXPECT_EQ(second[0].text, first[0].text);
}

TEST_F(UserAuthDelegateTest, TheStoreSwitchDecidesWhetherTheUserBecomesTheReportedIdentifier)
{
    Nimbrel::Context::Settings& settings = *Client().GetSettings();
    std::vector<SignInHeard> heard;

    ASSERT_TRUE(SignIn(heard, false));
    ASSERT_TRUE(platform.AnswerSignIn(Credential("u-1", "", "")));
    Client().Update(0.016f);
    EXPECT_EQ(settings.GetAppleId(), "");
    EXPECT_EQ(ExtraKeys().count("apid"), 0u);

    settings.SetAppleId("u-1", false);
    ASSERT_TRUE(SignIn(heard, true));
    ASSERT_TRUE(platform.AnswerSignIn(Credential("u-1", "", "")));
    Client().Update(0.016f);
    EXPECT_EQ(ExtraKeys().count("apid"), 0u) << "an equal identifier is not reported";

    ASSERT_TRUE(SignIn(heard, true));
    ASSERT_TRUE(platform.AnswerSignIn(Credential("u-2", "", "")));
    Client().Update(0.016f);
    EXPECT_EQ(settings.GetAppleId(), "u-2");
    EXPECT_EQ(ExtraKeys().at("apid"), "u-2");
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(platform.Log().find("id-token"), std::string::npos) << platform.Log();
}

TEST_F(UserAuthDelegateTest, TheCredentialStateIsAskedOnlyForAStoredIdentifier)
{
    auto& delegate = Nimbrel::Utils::UserAuthDelegate::Get();
    std::vector<bool> heard;
    auto record = [&heard](bool authorized) { heard.push_back(authorized); };
    EXPECT_FALSE(delegate.getCredentialState(record));
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_TRUE(platform.credentialStateUsers.empty());

    Client().GetSettings()->SetAppleId("u-1", false);
    const struct
    {
        CredentialState state;
        const char* error;
        bool authorized;
    } cases[] = {
        {CredentialState::Authorized, "", true},
        {CredentialState::Revoked, "", false},
        {CredentialState::NotFound, "", false},
        {CredentialState::Authorized, "no\nservice", false},
    };
    for (const auto& c : cases) {
        heard.clear();
        platform.credentialState = c.state;
        platform.credentialStateError = c.error;
        EXPECT_TRUE(delegate.getCredentialState(record));
        Client().Update(0.016f);
        EXPECT_EQ(heard, std::vector<bool>{c.authorized});
    }
    EXPECT_EQ(platform.credentialStateUsers.back(), "u-1");
    EXPECT_NE(platform.Log().find("Nimbrel::LoginWIthApple(no service)"), std::string::npos)
        << platform.Log();
}
}
