// Every finished request, answered or failed, becomes one response builder. The sender fills it with
// the decoded reply or a local failure; the session's update calls Process, which applies the server
// fields ("stamp", "ustamp", "refresh", "delay", "rl", "server"), the subscriptions and the uploaded
// blobs' outcome, finds the batch's error (silent when it is a transport failure while the manager is
// paused), calls the sender's lists, completes the user data, calls every command's lists and, for an
// "ok" reply, every data module.
//
// Reply "data" members and their types: "error" object, "ccrd" array of objects, "stamp", "ustamp",
// "refresh", "delay" and "server" integers, "rl" text, "subscriptions" any value, "ub" array of texts.
// A member of another type is ignored, a null one counts as absent ("subscriptions" excepted), and
// no exception leaves Process.
//
// Threads: filled on the sender's or a transport's thread before it is queued, processed on the update
// thread after; the filling locks. The process-wide last "rl" text is touched only by Process.
#pragma once

#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/ResponseListener.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Context
{
class Blob;
}
namespace Utils
{
class RequestData;
class ResponseData;

// What a reply changes beyond its commands and the data modules: the session's server environment
// and subscriptions, the session connection's refresh interval and delay, and the request sender's
// lists. The session and the request sender provide it; a builder without one changes none of them.
class ReplyTargets
{
public:
    virtual ~ReplyTargets() = default;
    // 0 development, 1 staging, 2 production, 3 localhost.
    virtual void SetServerEnvironment(int32_t environment) = 0;
    virtual void UpdateSubscriptions(const nlohmann::json& subscriptions) = 0;
    virtual void SetRefresh(int64_t ms) = 0;
    virtual void SetDelay(int64_t delay) = 0;
    // The sender's own lists, told of every reply.
    virtual ResponseListener& GetSenderListener() = 0;
    // The sender's failure list of one error domain and code; null when there is none.
    virtual ResponseListener::FailList* FindErrorListeners(const std::string& domain, int32_t code) = 0;
};

class ResponseBuilder : public Object
{
public:
    // The targets are not owned and must outlive the builder; null changes no session or sender.
    ResponseBuilder(const Object* owner, ReplyTargets* targets);
    ~ResponseBuilder() override;

    // From a decoded reply: its "status" text and its "data". Returns this builder.
    ResponseBuilder* BuildFromReply(RequestData& request, const nlohmann::json& reply);
    // A local failure: status "fail", data {"error": {"code", "domain": "internal", "msg" when not
    // empty}}. Returns this builder.
    ResponseBuilder* BuildFailure(RequestData& request, int32_t code, const std::string& message);

    void SetApplyServerFields(bool apply) { m_ApplyServerFields = apply; }
    bool GetApplyServerFields() const { return m_ApplyServerFields; }
    void SetRetryScheduled(bool scheduled) { m_RetryScheduled = scheduled; }
    bool IsRetryScheduled() const { return m_RetryScheduled; }
    // Null until filled.
    ResponseData* GetResponseData() const { return m_ResponseData.get(); }

    // Needs a filled builder.
    void Process();

    static constexpr int32_t kEnvironmentProduction = 2;

private:
    void ParseRoot(const nlohmann::json& data);
    void ParseSubscriptions(const nlohmann::json& data);
    void ParseUpdatedBlobs(const nlohmann::json* updated);
    void ParseCCRData(const nlohmann::json& data);

    std::unique_ptr<ResponseData> m_ResponseData;
    // The blobs the request uploaded, until Process tells them the outcome.
    std::vector<Context::Blob*> m_Blobs;
    ReplyTargets* m_Targets;
    std::mutex m_Mutex;
    std::atomic<bool> m_ApplyServerFields{true};
    std::atomic<bool> m_RetryScheduled{false};
};
}
}
