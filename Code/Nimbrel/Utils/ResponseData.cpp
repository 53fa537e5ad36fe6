// Response data: the per-command view of a reply and the completion of the batch's user data.
#include "Nimbrel/Utils/ResponseData.h"

#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/NimbrelUserData.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder.h"

#include <nlohmann/json.hpp>

#include <future>
#include <limits>

namespace Nimbrel
{
namespace Utils
{
namespace
{
const nlohmann::json* FindMember(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it != object.end() && !it->is_null() ? &*it : nullptr;
}
}

ResponseData::ResponseData(ResponseBuilder* builder, const std::string& status, const nlohmann::json& root,
                           RequestData& request)
    : m_Root(std::make_unique<nlohmann::json>(root)),
      m_Request(std::make_unique<nlohmann::json>(request.GetBody())),
      m_RequestCommandData(std::make_unique<nlohmann::json>()),
      m_EmptyResult(std::make_unique<nlohmann::json>(nlohmann::json::object())),
      m_Commands(request.GetCommands()), m_UserData(request.GetUserData()), m_Ok(status == "ok"),
      m_Builder(builder)
{
    // Points into this object's own copy, not into the argument, which BuildFromReply and
    // BuildFailure hold only for the length of their call.
    m_Results = FindMember(*m_Root, "ccrd");
    // A request body without "data" or "ccd" leaves the command data null.
    if (const nlohmann::json* data = FindMember(*m_Request, "data")) {
        if (const nlohmann::json* commandData = FindMember(*data, "ccd"))
            *m_RequestCommandData = *commandData;
    }
    const uint64_t sent = request.GetSendTime();
    // A send time too large for the signed type is held at its maximum instead of turning
    // negative; ParseRoot subtracts it from the present time.
    m_RequestTime = sent > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                        ? std::numeric_limits<int64_t>::max()
                        : static_cast<int64_t>(sent);
}

ResponseData::~ResponseData() = default;

size_t ResponseData::Resolve(int32_t index) const
{
    // A negative index stands for the current one: with the current index at 2, -1 gives 2. If
    // that is negative as well, the largest size_t comes back, which fails the callers' bounds
    // checks.
    const int32_t at = index < 0 ? m_CurrentIndex : index;
    return at < 0 ? std::numeric_limits<size_t>::max() : static_cast<size_t>(at);
}

const nlohmann::json& ResponseData::GetResult(int32_t index) const
{
    const nlohmann::json& result = GetResultValue(index);
    // Callers can look up members without a check of their own: a missing, null or plain result
    // such as 5 reads as an empty object.
    return result.is_object() ? result : *m_EmptyResult;
}

const nlohmann::json& ResponseData::GetResultValue(int32_t index) const
{
    // Static, because the reference returned must outlive the call.
    static const nlohmann::json kNoResult;
    const size_t at = Resolve(index);
    // The array check is needed besides the size: a "ccrd" object also has a size, but indexing it
    // by number throws.
    if (m_Results == nullptr || !m_Results->is_array() || at >= m_Results->size())
        return kNoResult;
    return (*m_Results)[at];
}

size_t ResponseData::GetResultCount() const
{
    return m_Results != nullptr && m_Results->is_array() ? m_Results->size() : 0;
}

Commands::BaseCommand* ResponseData::GetCommand(int32_t index) const
{
    const size_t at = Resolve(index);
    return at < m_Commands.size() ? m_Commands[at] : nullptr;
}

void* ResponseData::GetUserData(int32_t index) const
{
    const size_t at = Resolve(index);
    return at < m_UserData.size() ? m_UserData[at] : nullptr;
}

bool ResponseData::AppliesServerFields() const
{
    return m_Builder != nullptr && m_Builder->GetApplyServerFields();
}

bool ResponseData::IsRetryScheduled() const
{
    return m_Builder != nullptr && m_Builder->IsRetryScheduled();
}

void ResponseData::CompleteUserData(bool succeeded)
{
    Manager* manager = m_Builder != nullptr ? m_Builder->GetManager() : nullptr;
    if (manager == nullptr)
        return;
    // By reference, so the value put in at the end of the loop is what GetUserData returns
    // afterwards.
    for (void*& entry : m_UserData) {
        // The cast alone reads nothing; the pointer is followed only once the manager has
        // confirmed it.
        auto* userData = static_cast<NimbrelUserData*>(entry);
        // Any other pointer a command carries, and user data destroyed before the reply, are not
        // registered and stay as they are.
        if (userData == nullptr || !manager->HasUserData(userData))
            continue;
        try {
            userData->GetCompletion().set_value(succeeded);
        } catch (const std::future_error& failure) {
            // Somebody fulfilled it already; the reply goes on for the other entries.
            if (BaseConsole* console = m_Builder->GetConsole())
                console->Log(BaseConsole::Error, "ResponseData::CompleteUserData('%s')", failure.what());
        }
        // Fetched before the delete, as the user data cannot be asked afterwards. The entry is
        // replaced as well, so the response keeps no pointer to the deleted object.
        entry = userData->GetValue();
        delete userData;
    }
}
}
}
