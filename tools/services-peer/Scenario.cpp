// Reading a scenario document into the backend, and the checks of script entries. A scenario is
// checked whole before any of it is applied, so a bad one changes nothing.
#include "services-peer/Backend.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace ServicesPeer
{
using nlohmann::json;

namespace
{
// Length that CheckLevelStars demands of each score list: [100, 200, 300] fits, [100, 200] and [1,
// 2, 3, 4] do not.
constexpr std::size_t kStarCount = 3;

// The result is always false, so a check can record its reason and leave in one return statement.
// A caller that passes no error pointer only loses the text.
bool Fail(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

// Takes "/cdn/a.json" and "/"; refuses "cdn/a.json", "/a?x=1", "/a b" and the empty text. Values
// that are not texts are refused too, so callers need no type check of their own.
bool IsPath(const json& value)
{
    if (!value.is_string())
        return false;
    const std::string path = value.get<std::string>();
    return !path.empty() && path[0] == '/' && path.find_first_of("?# ") == std::string::npos;
}

// "/a/" and "/a" name the same path; the root stays "/".
std::string TrimPath(std::string path)
{
    // The size test is what keeps the root: "/a//" loses both slashes and becomes "/a", while "/"
    // stops at one character.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Reads an optional member. An absent key counts as success and leaves *out alone, so the default
// already in the entry stands; callers rely on this for every member that may be left out.
bool ReadInt(const json& object, const char* key, int* out, std::string* error, const std::string& where)
{
    if (!object.contains(key))
        return true;
    // The library parses 1.0 as a floating-point number, so it is refused here although its value
    // is whole.
    if (!object[key].is_number_integer())
        return Fail(error, where + ": \"" + key + "\" is not an integer");
    // The number is read as 64 bits so the range test sees it before it is narrowed: 3000000000 is
    // refused instead of turning into some other int.
    const std::int64_t value = object[key].get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX)
        return Fail(error, where + ": \"" + key + "\" is out of range");
    *out = static_cast<int>(value);
    return true;
}

// Same contract as ReadInt: absent keeps the default, a wrong type fails. A member that is present
// but "" does overwrite the default.
bool ReadText(const json& object, const char* key, std::string* out, std::string* error,
              const std::string& where)
{
    if (!object.contains(key))
        return true;
    if (!object[key].is_string())
        return Fail(error, where + ": \"" + key + "\" is not a text");
    *out = object[key].get<std::string>();
    return true;
}

// Turns a misspelt member into an error. Without it "time" in place of "times" would be ignored
// and the entry would run with its default count. The callers make sure first that the value is an
// object.
bool OnlyKeys(const json& object, std::initializer_list<const char*> keys, std::string* error,
              const std::string& where)
{
    for (const auto& item : object.items()) {
        bool known = false;
        // item.key() is a std::string, so this compares the characters and not the pointers.
        for (const char* key : keys)
            known = known || item.key() == key;
        if (!known)
            return Fail(error, where + ": unknown member \"" + item.key() + "\"");
    }
    return true;
}

// Fills the fault over its defaults, then has CheckFault judge the result. Scenario names and
// fields are not all alike: "ms" goes to holdMs. On failure the fault may be half filled, so the
// caller must drop it.
bool FaultFromJson(const json& value, Fault* fault, std::string* error, const std::string& where)
{
    if (!value.is_object())
        return Fail(error, where + " is not an object");
    if (!OnlyKeys(value,
                  {"kind", "request", "command", "path", "times", "status", "ms", "closeCode", "envelope"},
                  error, where))
        return false;
    // contains() has to come before the index, since [] on a const object requires the key to
    // exist. "kind" is the one member a fault cannot leave out.
    if (!value.contains("kind") || !value["kind"].is_string() ||
        !ParseFaultKind(value["kind"].get<std::string>(), &fault->kind))
        return Fail(error, where + ": \"kind\" is not a fault kind");
    // The scenario holds the envelope as JSON and not as a text of JSON, while the fault keeps
    // text, so {"a": 1} is stored as {"a":1}.
    if (value.contains("envelope"))
        fault->envelope = value["envelope"].dump();
    // The chain stops at the first member that fails, so *error keeps that reason. CheckFault must
    // be last: its rules tie the kind to members read before it, such as "status" for a status
    // fault.
    return ReadInt(value, "request", &fault->request, error, where) &&
           ReadText(value, "command", &fault->command, error, where) &&
           ReadText(value, "path", &fault->path, error, where) &&
           ReadInt(value, "times", &fault->times, error, where) &&
           ReadInt(value, "status", &fault->status, error, where) &&
           ReadInt(value, "ms", &fault->holdMs, error, where) &&
           ReadInt(value, "closeCode", &fault->closeCode, error, where) && CheckFault(*fault, error);
}

// Works like FaultFromJson, except that two members are words in the scenario and flags in the
// entry: "at" becomes inCommand and "status" becomes fail.
bool ErrorFromJson(const json& value, BatchError* batchError, std::string* error, const std::string& where)
{
    if (!value.is_object())
        return Fail(error, where + " is not an object");
    if (!OnlyKeys(value,
                  {"request", "command", "times", "at", "element", "code", "domain", "msg", "stack",
                   "sessEndsIn", "status"},
                  error, where))
        return false;
    // Starting from the default words lets an absent member pass the same word checks below as a
    // written one.
    std::string at = "top";
    std::string status = "ok";
    if (!ReadText(value, "at", &at, error, where) || !ReadText(value, "status", &status, error, where))
        return false;
    if (at != "top" && at != "command")
        return Fail(error, where + ": \"at\" is neither \"top\" nor \"command\"");
    if (status != "ok" && status != "fail")
        return Fail(error, where + ": \"status\" is neither \"ok\" nor \"fail\"");
    batchError->inCommand = at == "command";
    batchError->fail = status == "fail";
    // Zero is accepted and a negative number is not. Leaving the member out is how a scenario
    // keeps the default of -1, which means the error carries no "sessEndsIn".
    if (value.contains("sessEndsIn")) {
        if (!value["sessEndsIn"].is_number_unsigned())
            return Fail(error, where + ": \"sessEndsIn\" is not a number of ms");
        batchError->sessEndsIn = value["sessEndsIn"].get<std::int64_t>();
    }
    return ReadInt(value, "request", &batchError->request, error, where) &&
           ReadText(value, "command", &batchError->command, error, where) &&
           ReadInt(value, "times", &batchError->times, error, where) &&
           ReadInt(value, "element", &batchError->element, error, where) &&
           ReadInt(value, "code", &batchError->code, error, where) &&
           ReadText(value, "domain", &batchError->domain, error, where) &&
           ReadText(value, "msg", &batchError->msg, error, where) &&
           ReadText(value, "stack", &batchError->stack, error, where) && CheckError(*batchError, error);
}

// A location or level number as the game writes it in a key: decimal, from 1, no leading zero.
bool IsNumberKey(const std::string& key)
{
    // "1" and "120" pass; "", "0", "007" and "1a" do not. At most nine digits keeps the number at
    // 999999999 or below, which fits a 32-bit int.
    return !key.empty() && key.size() <= 9 && key[0] != '0' &&
           key.find_first_not_of("0123456789") == std::string::npos;
}

// Expects location, then level, then scores, as in {"1": {"2": [100, 200, 300]}}. An empty object
// passes at either level, so {} is a valid way to hold no stars at all.
bool CheckLevelStars(const json& value, std::string* error)
{
    if (!value.is_object())
        return Fail(error, "\"levelStars\" is not an object of location numbers");
    for (const auto& location : value.items()) {
        // The text grows with the depth, so a bad level key reports its whole place: "levelStars":
        // "1": "x" is not a level number.
        const std::string where = "\"levelStars\": \"" + location.key() + "\"";
        if (!IsNumberKey(location.key()))
            return Fail(error, where + " is not a location number");
        if (!location.value().is_object())
            return Fail(error, where + " is not an object of level numbers");
        for (const auto& level : location.value().items()) {
            const std::string at = where + ": \"" + level.key() + "\"";
            if (!IsNumberKey(level.key()))
                return Fail(error, at + " is not a level number");
            const json& scores = level.value();
            // A score must fit a signed 64-bit number. The type test comes first, so negative
            // numbers and fractions never reach the comparison.
            const auto isScore = [](const json& score) {
                return score.is_number_unsigned() && score.get<std::uint64_t>() <= INT64_MAX;
            };
            if (!scores.is_array() || scores.size() != kStarCount ||
                !std::all_of(scores.begin(), scores.end(), isScore))
                return Fail(error, at + " is not the scores of the level's three stars");
        }
    }
    return true;
}

// Subscriptions are the one list kept as an object; every other kind must be an array.
bool IsListOf(const json& value, const char* kind)
{
    return std::string(kind) == "subscriptions" ? value.is_object() : value.is_array();
}
}

// The status, close code and envelope are judged only for the kind that uses them, so a hold fault
// passes with its default status of 0. The times, request number and hold time are judged for
// every kind.
bool CheckFault(const Fault& fault, std::string* error)
{
    // Zero is refused because such an entry would cover no exchange; -1 is the only negative count
    // with a meaning.
    if (fault.times == 0 || fault.times < -1)
        return Fail(error, "a fault's times is a positive count or -1");
    if (fault.request < 0)
        return Fail(error, "a fault's request number is not negative");
    if (fault.holdMs < 0)
        return Fail(error, "a fault's hold time is not negative");
    // The default status is 0, so a status fault that was never given one fails here.
    if (fault.kind == FaultKind::Status && (fault.status < 100 || fault.status > 599))
        return Fail(error, "a status fault needs an HTTP status from 100 to 599");
    // The default of 1008 lies in this range, so the close code may be left out.
    if (fault.kind == FaultKind::CloseWebSocket && (fault.closeCode < 1000 || fault.closeCode > 4999))
        return Fail(error, "a close status is from 1000 to 4999");
    // With exceptions turned off, parse returns a discarded value for bad text instead of
    // throwing. The empty default is not JSON either, so an envelope fault without an envelope is
    // refused as well.
    if (fault.kind == FaultKind::Envelope && json::parse(fault.envelope, nullptr, false).is_discarded())
        return Fail(error, "an envelope fault needs a JSON envelope");
    return true;
}

// Here the entry is the parameter named error, and the reason goes to message. sessEndsIn needs no
// check, since any negative value just means that it is not sent.
bool CheckError(const BatchError& error, std::string* message)
{
    if (error.times == 0 || error.times < -1)
        return Fail(message, "an error's times is a positive count or -1");
    if (error.request < 0 || error.element < 0)
        return Fail(message, "an error's request number and element are not negative");
    return true;
}

// Looks up each member of the scenario in a table of handlers and calls the handler with the value
// and a flag saying whether to store it. Members the scenario does not name keep what they hold:
// {"clock": 5} changes the clock alone.
bool Backend::ApplyScenario(const json& scenario, std::string* error)
{
    if (!scenario.is_object())
        return Fail(error, "a scenario is a JSON object");
    // The handlers below fill these by reference while checking and read them while applying, so
    // they must outlive both passes and cannot move into a handler.
    std::vector<Fault> faults;
    std::vector<BatchError> errors;
    std::vector<ScriptedResult> results;
    std::map<std::string, CdnDocument> cdn;
    std::vector<ScriptedPush> pushes;
    // Each member is checked on the first pass and applied on the second.
    using Member = std::function<bool(const json&, bool)>;
    // Builds the handler of one plain list. The kind serves both as key in m_Lists and in the
    // message; it is captured as a pointer, so it must be a literal or live as long as the
    // handler.
    const auto list = [this, error](const char* kind) -> Member {
        return [this, error, kind](const json& value, bool apply) {
            if (!value.is_null() && !IsListOf(value, kind))
                return Fail(error, std::string("\"") + kind + "\" is not " +
                                       (std::string(kind) == "subscriptions" ? "an object" : "an array"));
            // Null removes the list, while [] is stored as an empty one, so the two stay different
            // states.
            if (apply && value.is_null())
                m_Lists.erase(kind);
            else if (apply)
                m_Lists[kind] = value;
            return true;
        };
    };
    // Builds the handler for a list that carries its own id. The target is a member of the backend
    // and is written only when applying; null is stored there as it is.
    const auto versioned = [error](const char* name, const char* idKey, json* target) -> Member {
        return [error, name, idKey, target](const json& value, bool apply) {
            // For "offers", {"ocid": "a", "list": []} passes, and the same object without "ocid"
            // does not. The order of the tests matters, because each one makes the next lookup
            // valid.
            if (!value.is_null() &&
                (!value.is_object() || !value.contains(idKey) || !value[idKey].is_string() ||
                 !value.contains("list") || !value["list"].is_array()))
                return Fail(error, std::string("\"") + name + "\" is null or {\"" + idKey +
                                       "\": text, \"list\": array}");
            if (apply)
                *target = value;
            return true;
        };
    };
    // Handlers that store their value directly repeat their checks while applying. The document is
    // the same both times, so the answers are too and the second pass does not stop halfway.
    const std::map<std::string, Member> members = {
        {"key",
         [this, error](const json& value, bool apply) {
             if (!value.is_string())
                 return Fail(error, "\"key\" is not a text");
             if (apply)
                 m_Key = value.get<std::string>();
             return true;
         }},
        {"path",
         [this, error](const json& value, bool apply) {
             if (!IsPath(value))
                 return Fail(error, "\"path\" is not a path starting with \"/\"");
             // Trimmed so that a suffix can be added: "/services/" becomes "/services", and the
             // WebSocket path is then "/services/ws" without a double slash.
             if (apply)
                 m_Path = TrimPath(value.get<std::string>());
             return true;
         }},
        {"hashHeader",
         [this, error](const json& value, bool apply) {
             // A JSON value that is not a text equals neither literal, so this one test covers the
             // type as well and the text can be read below.
             if (value != "CH" && value != "Content-Hash")
                 return Fail(error, "\"hashHeader\" is neither \"CH\" nor \"Content-Hash\"");
             if (apply)
                 m_HashHeader = value.get<std::string>();
             return true;
         }},
        {"clock",
         [this, error](const json& value, bool apply) {
             if (!value.is_null() && !value.is_number_unsigned())
                 return Fail(error, "\"clock\" is not null or a number of ms since 1970");
             // Null goes back to having no set time, which is not the same as a clock of 0.
             if (apply && value.is_null())
                 m_Clock.reset();
             else if (apply)
                 m_Clock = value.get<std::uint64_t>();
             return true;
         }},
        {"session",
         [this, error](const json& value, bool apply) {
             if (!value.is_object())
                 return Fail(error, "\"session\" is not an object");
             // Only the types of "pid" and "ud" are checked, each if present; the rest of the
             // session is held as given.
             if (value.contains("pid") && !value["pid"].is_string())
                 return Fail(error, "\"session\": \"pid\" is not a text");
             if (value.contains("ud") && !value["ud"].is_object())
                 return Fail(error, "\"session\": \"ud\" is not an object");
             if (apply) {
                 m_Session = value;
                 // A new session document starts every player afresh.
                 m_PlayerData.clear();
             }
             return true;
         }},
        {"levelStars",
         [this, error](const json& value, bool apply) {
             if (!CheckLevelStars(value, error))
                 return false;
             if (apply)
                 m_LevelStars = value;
             return true;
         }},
        {"reply",
         [this, error](const json& value, bool apply) {
             if (!value.is_object())
                 return Fail(error, "\"reply\" is not an object");
             // The object replaces the one held as a whole; fields from an earlier scenario are
             // not merged into it.
             if (apply)
                 m_ReplyFields = value;
             return true;
         }},
        {"rewards", list("rewards")},
        {"events", list("events")},
        {"messages", list("messages")},
        {"interstitials", list("interstitials")},
        {"subscriptions", list("subscriptions")},
        {"offers", versioned("offers", "ocid", &m_Offers)},
        {"lboards", versioned("lboards", "lcid", &m_Leaderboards)},
        {"dlc",
         [this, error](const json& value, bool apply) {
             // Unlike offers and leaderboards, only the id is demanded here; what else the content
             // list holds is not checked.
             if (!value.is_null() &&
                 (!value.is_object() || !value.contains("cid") || !value["cid"].is_string()))
                 return Fail(error, "\"dlc\" is null or a content list with a text \"cid\"");
             if (apply)
                 m_ContentList = value;
             return true;
         }},
        {"prices",
         [this, error](const json& value, bool apply) {
             if (!value.is_object())
                 return Fail(error, "\"prices\" is not an object of product ids");
             // An empty object passes and leaves no prices.
             for (const auto& item : value.items()) {
                 if (!item.value().is_object())
                     return Fail(error, "\"prices\": \"" + item.key() + "\" is not an object");
             }
             if (apply)
                 m_Prices = value;
             return true;
         }},
        {"content",
         [this, error](const json& value, bool apply) {
             // OnlyKeys has already written its reason when it fails, so only the case of a value
             // that is no object still needs a message.
             if (!value.is_object() || !OnlyKeys(value, {"path", "folder"}, error, "\"content\""))
                 return value.is_object() ? false : Fail(error, "\"content\" is not an object");
             if (value.contains("path") && (!IsPath(value["path"]) || value["path"] == "/"))
                 return Fail(error, "\"content\": \"path\" is not a path below the root");
             if (value.contains("folder") && !value["folder"].is_string())
                 return Fail(error, "\"content\": \"folder\" is not a text");
             // Stored one by one, so a scenario that gives only "folder" keeps the path held
             // before, and the other way round.
             if (apply && value.contains("path"))
                 m_ContentPath = TrimPath(value["path"].get<std::string>());
             if (apply && value.contains("folder"))
                 m_ContentFolder = value["folder"].get<std::string>();
             return true;
         }},
        {"cdn",
         [this, error, &cdn](const json& value, bool apply) {
             if (!value.is_object())
                 return Fail(error, "\"cdn\" is not an object of paths");
             // This loop runs in both passes. Storing by key makes the second run write the same
             // entries again, where a push_back would double them.
             for (const auto& item : value.items()) {
                 const std::string where = "\"cdn\": \"" + item.key() + "\"";
                 const json& document = item.value();
                 if (!IsPath(json(item.key())))
                     return Fail(error, where + " is not a path");
                 if (!document.is_object() ||
                     !OnlyKeys(document, {"document", "body", "maxAge", "cacheControl"}, error, where))
                     return document.is_object() ? false : Fail(error, where + " is not an object");
                 // The two are equal when both are given or neither is, so exactly one source for
                 // the body remains.
                 if (document.contains("document") == document.contains("body"))
                     return Fail(error, where + " needs either \"document\" or \"body\"");
                 if (document.contains("body") && !document["body"].is_string())
                     return Fail(error, where + ": \"body\" is not a text");
                 if (document.contains("maxAge") && !document["maxAge"].is_number_unsigned())
                     return Fail(error, where + ": \"maxAge\" is not a number of seconds");
                 CdnDocument entry;
                 // A "body" is kept to the letter, while a "document" is written out as compact
                 // JSON: {"a": 1} becomes {"a":1}.
                 entry.body = document.contains("body") ? document["body"].get<std::string>()
                                                        : document["document"].dump();
                 if (document.contains("maxAge"))
                     entry.cacheControl =
                         "max-age=" + std::to_string(document["maxAge"].get<std::uint64_t>());
                 // Read after "maxAge" so that it wins: a maxAge of 60 gives "max-age=60", and a
                 // "cacheControl" of "no-store" beside it replaces that.
                 if (!ReadText(document, "cacheControl", &entry.cacheControl, error, where))
                     return false;
                 cdn[item.key()] = entry;
             }
             // The whole map is exchanged, so documents of an earlier scenario that are not named
             // again are gone.
             if (apply)
                 m_Cdn = cdn;
             return true;
         }},
        {"faults",
         [this, error, &faults](const json& value, bool apply) {
             if (!value.is_array())
                 return Fail(error, "\"faults\" is not an array");
             // The entries were parsed in the first pass, so this must return before the loop,
             // which would add them again. They go behind the ones already held, because the first
             // match wins.
             if (apply) {
                 m_Faults.insert(m_Faults.end(), faults.begin(), faults.end());
                 return true;
             }
             for (std::size_t i = 0; i < value.size(); ++i) {
                 Fault fault;
                 if (!FaultFromJson(value[i], &fault, error, "\"faults\"[" + std::to_string(i) + "]"))
                     return false;
                 faults.push_back(fault);
             }
             return true;
         }},
        {"errors",
         [this, error, &errors](const json& value, bool apply) {
             if (!value.is_array())
                 return Fail(error, "\"errors\" is not an array");
             // Same split as for the faults: parse and collect first, append once later.
             if (apply) {
                 m_Errors.insert(m_Errors.end(), errors.begin(), errors.end());
                 return true;
             }
             for (std::size_t i = 0; i < value.size(); ++i) {
                 BatchError entry;
                 if (!ErrorFromJson(value[i], &entry, error, "\"errors\"[" + std::to_string(i) + "]"))
                     return false;
                 errors.push_back(entry);
             }
             return true;
         }},
        {"results",
         [this, error, &results](const json& value, bool apply) {
             if (!value.is_array())
                 return Fail(error, "\"results\" is not an array");
             if (apply) {
                 m_Results.insert(m_Results.end(), results.begin(), results.end());
                 return true;
             }
             for (std::size_t i = 0; i < value.size(); ++i) {
                 const std::string where = "\"results\"[" + std::to_string(i) + "]";
                 const json& entry = value[i];
                 if (!entry.is_object() || !OnlyKeys(entry, {"command", "result", "times"}, error, where))
                     return entry.is_object() ? false : Fail(error, where + " is not an object");
                 ScriptedResult result;
                 if (!entry.contains("command") || !entry["command"].is_string() || !entry.contains("result"))
                     return Fail(error, where + " needs a text \"command\" and a \"result\"");
                 result.command = entry["command"].get<std::string>();
                 // Kept as a JSON value of any type, null included; only a missing "result" is an
                 // error.
                 result.result = entry["result"];
                 if (!ReadInt(entry, "times", &result.times, error, where))
                     return false;
                 // Tested after ReadInt, so it covers the default as well as a count given in the
                 // scenario.
                 if (result.times == 0 || result.times < -1)
                     return Fail(error, where + ": \"times\" is a positive count or -1");
                 results.push_back(result);
             }
             return true;
         }},
        {"pushes",
         [this, error, &pushes](const json& value, bool apply) {
             if (!value.is_array())
                 return Fail(error, "\"pushes\" is not an array");
             if (apply) {
                 m_ChannelPushes.insert(m_ChannelPushes.end(), pushes.begin(), pushes.end());
                 return true;
             }
             for (std::size_t i = 0; i < value.size(); ++i) {
                 const std::string where = "\"pushes\"[" + std::to_string(i) + "]";
                 const json& entry = value[i];
                 if (!entry.is_object() || !OnlyKeys(entry, {"channel", "push", "times"}, error, where))
                     return entry.is_object() ? false : Fail(error, where + " is not an object");
                 ScriptedPush push;
                 if (!entry.contains("channel") || !entry["channel"].is_string() || !entry.contains("push"))
                     return Fail(error, where + " needs a text \"channel\" and a \"push\"");
                 push.channel = entry["channel"].get<std::string>();
                 // The push is held as text, so it is serialised here once and not at each use.
                 push.json = entry["push"].dump();
                 if (!ReadInt(entry, "times", &push.times, error, where))
                     return false;
                 if (push.times == 0 || push.times < -1)
                     return Fail(error, where + ": \"times\" is a positive count or -1");
                 pushes.push_back(push);
             }
             return true;
         }},
    };
    // The pass with false must come first: any failure in it returns before a member has been
    // stored. An empty scenario goes through both passes and changes nothing.
    for (const bool apply : {false, true}) {
        for (const auto& item : scenario.items()) {
            const auto member = members.find(item.key());
            // Reached in the first pass for an unknown name, so one misspelt member rejects the
            // whole scenario.
            if (member == members.end())
                return Fail(error, "unknown scenario member \"" + item.key() + "\"");
            if (!member->second(item.value(), apply))
                return false;
        }
    }
    return true;
}
}
