// Stand-in for the phone's social kits: the Facebook session and the game center's local player.
// Nothing is ever shown; every call goes to a journal of JSON lines, one object per call:
// {"call": name, arguments...}. Every function may be called from any thread. Logins complete on
// the kit's own thread, as the real kits' do; the caller hands the result on.
//
// Answers file, a JSON object whose keys are all optional:
//   {"facebook": {"loggedIn": bool, "userId": "text", "userName": "text", "loginSucceeds": bool},
//    "gameCenter": {"available": bool, "authenticated": bool, "playerId": "text",
//                   "playerName": "text"}}
// Without a file nobody is logged in, the game center is available and a login succeeds.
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
}
