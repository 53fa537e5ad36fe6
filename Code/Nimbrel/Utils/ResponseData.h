// The reply of one batch as every listener sees it: the reply's "data" (or a local failure's error
// object), the results of the commands, a copy of the request that was sent, its commands and user
// data, the send time, and the current index of the command whose turn it is. It lives in its
// response builder and is read while the builder processes it; listeners must not keep it.
//
// Never fails on a reply's shape: a missing or malformed result reads as an empty object, an index
// beyond the batch as null.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Commands
{
class BaseCommand;
}
namespace Utils
{
class RequestData;
class ResponseBuilder;

class ResponseData
{
public:
    // ok is true only for the exact status "ok".
    ResponseData(ResponseBuilder* builder, const std::string& status, const nlohmann::json& root,
                 RequestData& request);
    virtual ~ResponseData();
    ResponseData(const ResponseData&) = delete;
    ResponseData& operator=(const ResponseData&) = delete;

    const nlohmann::json& GetRoot() const { return *m_Root; }
    // A negative index is the current one. The element of "ccrd" when it is an object, else an
    // empty object.
    const nlohmann::json& GetResult(int32_t index = -1) const;
    // The element of "ccrd" as it came, whatever its kind; null beyond the batch or without "ccrd".
    const nlohmann::json& GetResultValue(int32_t index = -1) const;
    // The number of "ccrd" elements; 0 when "ccrd" is not an array.
    size_t GetResultCount() const;
    // Null beyond the batch.
    Commands::BaseCommand* GetCommand(int32_t index = -1) const;
    const std::vector<Commands::BaseCommand*>& GetCommands() const { return m_Commands; }
    // The caller's value once the user data was completed; null beyond the batch.
    void* GetUserData(int32_t index = -1) const;
    // The request body that was sent, and its commands' payloads ("ccd"; null when none).
    const nlohmann::json& GetRequest() const { return *m_Request; }
    const nlohmann::json& GetRequestCommandData() const { return *m_RequestCommandData; }
    // Milliseconds since 1970 on the server-corrected clock.
    int64_t GetRequestTime() const { return m_RequestTime; }
    bool IsOk() const { return m_Ok; }
    void SetCurrentIndex(int32_t index) { m_CurrentIndex = index; }
    int32_t GetCurrentIndex() const { return m_CurrentIndex; }
    // The builder's flags: whether the reply's server fields were applied, and whether the failed
    // request went back into the queue.
    bool AppliesServerFields() const;
    bool IsRetryScheduled() const;

    // Fulfils every pending user data of the batch that is still alive with succeeded and puts the
    // caller's value in its place; destroyed entries are left alone. Once per reply.
    void CompleteUserData(bool succeeded);

private:
    size_t Resolve(int32_t index) const;

    std::unique_ptr<nlohmann::json> m_Root;
    // The root's "ccrd"; null when it has none.
    const nlohmann::json* m_Results = nullptr;
    std::unique_ptr<nlohmann::json> m_Request;
    std::unique_ptr<nlohmann::json> m_RequestCommandData;
    std::unique_ptr<nlohmann::json> m_EmptyResult;
    std::vector<Commands::BaseCommand*> m_Commands;
    std::vector<void*> m_UserData;
    int64_t m_RequestTime = 0;
    int32_t m_CurrentIndex = 0;
    bool m_Ok = false;
    ResponseBuilder* m_Builder;
};
}
}
