// Stand-in for the phone's notification centre: the local reminders the program schedules, the
// cancelling of those pending, the application's badge number and the answer on the notification
// permission. Nothing is ever shown; every call goes to a journal of JSON lines, one object per
// call: {"call": name, arguments...}. Every function may be called from any thread.
//
// Answers file, a JSON object whose keys are optional:
//   {"authorization": "notDetermined" | "denied" | "authorized" | "provisional",
//    "authorizationError": text that fails every authorisation request,
//    "responses": [{"afterSeconds": 2.0, "action": "default" | "dismiss" | an action identifier,
//                   "identifier": the notification's, "title": text, "body": text,
//                   "userInfo": {the notification's payload}}, ...]}
// Without a file the permission is not determined. Each of the "responses" is the player's answer
// to a notification, handed to the delegate once, as InjectResponse does, on the stand-in's own
// thread: afterSeconds (0 to a month) after a delegate is set where none was, or after the file is
// read when one already is. When the delegate is released, the answers still to come wait for the
// next one, and their times count anew from it. "default" and "dismiss" stand for the two identifiers
// below; "title" and "body" may be left out, every other key is required and no other is allowed.
// Reset and a new answers file drop the deliveries still to come.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Notifications
{
// The platform's own codes, which callers compare by number.
enum class AuthorizationStatus
{
    NotDetermined = 0,
    Denied = 1,
    Authorized = 2,
    Provisional = 3,
};

// What a permission request asks for; combined with |.
enum AuthorizationOption : unsigned
{
    OptionBadge = 1u << 0,
    OptionSound = 1u << 1,
    OptionAlert = 1u << 2,
    OptionProvisional = 1u << 6,
};

struct Attachment
{
    std::string identifier;
    std::string path;
};

struct Content
{
    std::string title;
    std::string body;
    bool defaultSound = false;
    std::vector<Attachment> attachments;
    // An object, or null for none.
    nlohmann::json userInfo;
    int badge = 0;
};

// Reads the answers now; an empty path gives the defaults. A file that cannot be read or is
// malformed logs one line to stderr and gives the defaults.
void SetAnswersPath(const std::string& path);
// Starts a new journal at the path, replacing an older file; an empty path writes none.
void SetJournalPath(const std::string& path);
// Back to the state at launch: the answers file of SKYHAUL_NOTIFICATIONS_ANSWERS and the journal of
// SKYHAUL_NOTIFICATIONS_JOURNAL.
void Reset();

AuthorizationStatus GetAuthorizationStatus();
// Asks the player for the permission with the options. The stand-in journals the options by name
// ("alert", "sound", "badge", in that order); the answer stays what the answers file gives.
void RequestAuthorization(unsigned options);
// Schedules the content once, delaySeconds from now.
void AddRequest(const std::string& identifier, const Content& content, double delaySeconds);
void RemoveAllPendingRequests();

// The player's answer to a delivered notification.
constexpr const char* kDefaultActionIdentifier = "NotificationDefaultActionIdentifier";
constexpr const char* kDismissActionIdentifier = "NotificationDismissActionIdentifier";
struct Response
{
    std::string actionIdentifier;
    std::string identifier;
    Content content;
    // Milliseconds since 1970.
    uint64_t deliveredMs = 0;
};
// The centre's delegate: the presentation options of a notification shown in front, and the
// answers, each with a completion to call once.
struct Delegate
{
    std::function<unsigned(const Content&)> willPresent;
    std::function<void(const Response&, std::function<void()>)> didReceive;
};
// An empty delegate releases the older one.
void SetDelegate(Delegate delegate);
void AddCategory(const std::string& identifier);
// As RequestAuthorization, then done(granted, error) on the calling thread: granted for the answers
// file's "authorized" and "provisional", error its "authorizationError" ("" for none).
void RequestAuthorization(unsigned options, const std::function<void(bool, const std::string&)>& done);
void RegisterForRemoteNotifications();
// Hands an answer to the delegate on the calling thread, as the centre would; false without one.
// Journaled with its action and the delegate's completion.
bool InjectResponse(const Response& response);
void SetBadgeNumber(int number);
}
