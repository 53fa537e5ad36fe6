// Stand-in for the phone's social kits: the Facebook session, the game center's local player and
// the sign-in with the platform account.
// Nothing is ever shown; every call goes to a journal of JSON lines, one object per call:
// {"call": name, arguments...}. Every function may be called from any thread. Logins complete on
// the kit's own thread, as the real kits' do; the caller hands the result on.
//
// Answers file, a JSON object whose keys are all optional:
//   {"facebook": {"loggedIn": bool, "userId": "text", "userName": "text", "loginSucceeds": bool},
//    "gameCenter": {"available": bool, "authenticated": bool, "playerId": "text",
//                   "playerName": "text"},
//    "platformAccount": {"result": "credential" | "cancel" | "failure",
//                        "kind": "account" | "password", "user": "text", "givenName": "text",
//                        "familyName": "text", "identityToken": "text", "authorizationCode": "text",
//                        "errorDomain": "text", "errorCode": integer,
//                        "credentialState": "authorized" | "revoked" | "notFound" | "transferred"}}
// Without a file nobody is logged in, the game center is available, a login succeeds, and an
// authorisation gives a credential of the user "000001.sample" without a name, whose state is
// authorised.
#pragma once

#include <functional>
#include <string>

namespace Social
{
// Reads the answers now; an empty path gives the defaults. A file that cannot be read or is
// malformed logs one line to stderr and gives the defaults.
void SetAnswersPath(const std::string& path);
// Starts a new journal at the path, replacing an older file; an empty path writes none.
void SetJournalPath(const std::string& path);
// Back to the state at launch: the answers file of SKYHAUL_SOCIAL_ANSWERS and the journal of
// SKYHAUL_SOCIAL_JOURNAL. Logins still in flight complete first.
void Reset();

// Facebook.
bool IsFacebookLoggedIn();
// Empty while logged out.
std::string GetFacebookUserId();
std::string GetFacebookUserName();
// Completes on the kit's thread with whether the player is logged in afterwards.
void FacebookLogin(std::function<void(bool loggedIn)> done);
// Ends the session on the device and at the network.
void FacebookLogout();
// Forgets the session on the device only.
void FacebookLogoutOnly();

// The game center.
bool IsGameCenterAvailable();
bool isGCPlayerAuthentificated();
// Empty unless available and authenticated.
std::string GetGCPlayerId();
std::string GetGCPlayerName();
// Completes on the kit's thread with whether the local player is authenticated afterwards.
void AuthenticateGCPlayer(std::function<void(bool authenticated)> done);

// The platform account. A cancel is the error kPlatformAccountCanceled of kPlatformAccountDomain.
constexpr const char* kPlatformAccountDomain = "AuthorizationError";
constexpr long long kPlatformAccountCanceled = 1001;
struct PlatformAccountAuthorization
{
    bool authorized = false;
    bool passwordCredential = false;
    std::string user;
    std::string givenName;
    std::string familyName;
    std::string identityToken;
    std::string authorizationCode;
    std::string errorDomain;
    long long errorCode = 0;
};
// Asks for the full name, and the e-mail when asked; completes on the kit's thread.
void AuthorizePlatformAccount(bool requestEmail,
                              std::function<void(const PlatformAccountAuthorization&)> done);
enum class PlatformAccountCredentialState
{
    Revoked,
    Authorized,
    NotFound,
    Transferred,
};
// The answers file's state for a user that it signed in, NotFound for any other; completes on the
// kit's thread.
void GetPlatformAccountCredentialState(const std::string& user,
                                       std::function<void(PlatformAccountCredentialState)> done);
}
