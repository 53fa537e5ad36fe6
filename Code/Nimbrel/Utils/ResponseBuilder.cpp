// The response builder: the reply format's members applied in their order, then the listeners.
#include "Nimbrel/Utils/ResponseBuilder.h"

#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/ManagerListener.h"
#include "Nimbrel/Modules/BaseModule.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder_private.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/Plinth.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace Nimbrel
{
namespace Utils
{
namespace
{
// A member that is present and not null.
const nlohmann::json* FindMember(const nlohmann::json& data, const char* key)
{
    if (!data.is_object())
        return nullptr;
    auto it = data.find(key);
    return it != data.end() && !it->is_null() ? &*it : nullptr;
}

// A present integer that fits 64 signed bits; any other value reads as absent.
bool IntegerMember(const nlohmann::json& data, const char* key, int64_t& value)
{
    const nlohmann::json* member = FindMember(data, key);
    if (member == nullptr || !member->is_number_integer())
        return false;
    // A JSON integer may be held unsigned, and one above the signed maximum would turn negative in
    // the read below: 9223372036854775808 is refused, 9223372036854775807 passes.
    if (member->is_number_unsigned() &&
        member->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return false;
    value = member->get<int64_t>();
    return true;
}

// The reply's "server" integer to the session's environment index; every other number is production.
int32_t EnvironmentOf(const nlohmann::json& server)
{
    const bool known = server.is_number_unsigned() ? server.get<uint64_t>() <= 3
                                                   : server.get<int64_t>() >= 0 && server.get<int64_t>() <= 3;
    if (!known)
        return ResponseBuilder::kEnvironmentProduction;
    // Indexed by the server's number: 0 gives 3 (localhost), 1 gives 0 (development), 2 gives 1
    // (staging) and 3 gives 2 (production). The range check keeps the index inside the table; -1
    // or 7 has already left as production.
    static const int32_t kEnvironments[] = {3, 0, 1, 2};
    return kEnvironments[server.get<int64_t>()];
}
}

std::string& LastRl()
{
    static std::string last;
    return last;
}

ResponseBuilder::ResponseBuilder(const Object* owner, ReplyTargets* targets)
    : Object(owner), m_Targets(targets)
{}

ResponseBuilder::~ResponseBuilder() = default;

ResponseBuilder* ResponseBuilder::BuildFromReply(RequestData& request, const nlohmann::json& reply)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A reply that is no object, or lacks these members, leaves an empty status, which is not
    // "ok", and null data, in which the later steps find no members.
    std::string status;
    nlohmann::json data;
    if (reply.is_object()) {
        auto it = reply.find("status");
        if (it != reply.end() && it->is_string())
            status = it->get<std::string>();
        it = reply.find("data");
        if (it != reply.end())
            data = *it;
    }
    m_ResponseData = std::make_unique<ResponseData>(this, status, data, request);
    m_Blobs = request.GetBlobs();
    return this;
}

ResponseBuilder* ResponseBuilder::BuildFailure(RequestData& request, int32_t code, const std::string& message)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Built in the shape of a server's error, so ParseCCRData finds it under "error" by the same
    // path. Code 7 with an empty message gives an error object with "code" and "domain" but no
    // "msg".
    nlohmann::json error = {{"code", code}, {"domain", Context::Error::kInternalDomain}};
    if (!message.empty())
        error["msg"] = message;
    m_ResponseData = std::make_unique<ResponseData>(this, "fail", nlohmann::json{{"error", error}}, request);
    m_Blobs = request.GetBlobs();
    return this;
}

void ResponseBuilder::Process()
{
    // No lock while the lists are called: a builder is filled before it is queued, and the queue's
    // own lock orders the fill before the processing.
    PLINTH_ASSERT(m_ResponseData != nullptr);
    const nlohmann::json& data = m_ResponseData->GetRoot();
    if (m_ApplyServerFields)
        ParseRoot(data);
    ParseSubscriptions(data);
    ParseUpdatedBlobs(FindMember(data, "ub"));
    ParseCCRData(data);
    // The status alone decides here: an "ok" reply with an error in one command fails the batch's
    // listeners but still reaches the modules, after the commands' lists have run.
    if (m_ResponseData->IsOk() && GetManager() != nullptr) {
        for (Modules::BaseModule* module : GetManager()->GetModules())
            module->OnResponse(m_ResponseData.get());
    }
}

void ResponseBuilder::ParseRoot(const nlohmann::json& data)
{
    UtilsHelper* clock = GetUtils() != nullptr ? GetUtils()->GetHelper() : nullptr;
    int64_t value = 0;
    if (IntegerMember(data, "stamp", value) && value >= 0 && clock != nullptr) {
        // The server's time when it answered, moved on by the time the request has taken since.
        const uint64_t now = clock->GetTimestamp(false);
        // Say the stamp is 10000, the request went out at 5000 and it is now 5120: 120 has passed,
        // so the clock is set to 10120. A result that overflows or falls below zero is dropped,
        // and the server time is then not set from this reply.
        const int64_t sent = m_ResponseData->GetRequestTime();
        int64_t elapsed = 0;
        int64_t stamp = 0;
        if (now <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) &&
            !__builtin_sub_overflow(static_cast<int64_t>(now), sent, &elapsed) &&
            !__builtin_add_overflow(value, elapsed, &stamp) && stamp >= 0)
            clock->SetServerTimestamp(static_cast<uint64_t>(stamp));
    }
    // Unlike "stamp", taken as it is: neither moved on by the elapsed time nor refused when
    // negative.
    if (IntegerMember(data, "ustamp", value) && clock != nullptr)
        clock->SetUserTimestamp(value);
    if (IntegerMember(data, "refresh", value) && m_Targets != nullptr)
        m_Targets->SetRefresh(value);
    if (IntegerMember(data, "delay", value) && m_Targets != nullptr)
        m_Targets->SetDelay(value);
    const nlohmann::json* rl = FindMember(data, "rl");
    if (rl != nullptr && rl->is_string() && rl->get_ref<const std::string&>() != LastRl()) {
        // Stored before the listeners run, so a reply that repeats the text does not tell them
        // again. The text starts empty, so a first "rl" of "" changes nothing.
        LastRl() = rl->get<std::string>();
        if (GetManager() != nullptr) {
            Dispatch([](Object* client) {
                if (ManagerListener* listener = client->GetListener())
                    listener->OnRlChanged();
            });
        }
    }
    // Three outcomes: an integer is mapped, an absent member in an "ok" reply means production,
    // and anything else keeps the environment. A local failure, having no "server", therefore does
    // not move the session to production.
    const nlohmann::json* server = FindMember(data, "server");
    if (m_Targets != nullptr) {
        if (server != nullptr && server->is_number_integer())
            m_Targets->SetServerEnvironment(EnvironmentOf(*server));
        else if (server == nullptr && m_ResponseData->IsOk())
            m_Targets->SetServerEnvironment(kEnvironmentProduction);
    }
}

void ResponseBuilder::ParseSubscriptions(const nlohmann::json& data)
{
    if (m_Targets == nullptr || !data.is_object())
        return;
    // Not FindMember: a null value is passed on too, while an absent member makes no call.
    auto it = data.find("subscriptions");
    if (it != data.end())
        m_Targets->UpdateSubscriptions(*it);
}

void ResponseBuilder::ParseUpdatedBlobs(const nlohmann::json* updated)
{
    // Each blob hears exactly one outcome. With blobs a and b and "ub" holding only "a", a is
    // updated and b is not; without an array, as after a local failure, every blob counts as not
    // updated.
    for (Context::Blob* blob : m_Blobs) {
        bool named = false;
        if (updated != nullptr && updated->is_array()) {
            for (const nlohmann::json& name : *updated)
                named = named || (name.is_string() && name.get_ref<const std::string&>() == blob->GetName());
        }
        if (named)
            blob->GetUpdatedCallbacks().Fire(blob, false);
        else
            blob->GetNotUpdatedCallbacks().Fire(blob, false);
    }
    m_Blobs.clear();
}

void ResponseBuilder::ParseCCRData(const nlohmann::json& data)
{
    ResponseData& response = *m_ResponseData;
    std::unique_ptr<Context::Error> error;
    // An error of the whole batch wins; otherwise the first command error in command order does,
    // and the search stops there. Either one fails every command: with an error in the second of
    // three results, all three fail lists are called with it.
    if (const nlohmann::json* batchError = FindMember(data, "error")) {
        error = std::make_unique<Context::Error>(this, *batchError);
    } else if (response.GetResultCount() > 0) {
        // Counted by commands, not results: a command beyond the results reads an empty object and
        // so has no error.
        const int32_t count = static_cast<int32_t>(response.GetCommands().size());
        for (int32_t i = 0; i < count && !error; ++i) {
            response.SetCurrentIndex(i);
            if (const nlohmann::json* commandError = FindMember(response.GetResult(), "error"))
                error = std::make_unique<Context::Error>(this, *commandError);
        }
    }
    // The app in the background loses its connection by design; the game need not hear of it.
    if (error && GetManager() != nullptr && GetManager()->IsPaused() && error->IsNetworkError())
        error->SetSilent(true);
    if (m_Targets != nullptr) {
        ResponseListener& sender = m_Targets->GetSenderListener();
        if (!error) {
            sender.GetSuccessCallbacks().Fire(&response);
        } else {
            sender.GetFailCallbacks().Fire(&response, error.get());
            if (ResponseListener::FailList* specific =
                    m_Targets->FindErrorListeners(error->GetDomain(), error->GetCodeValue()))
                specific->Fire(&response, error.get());
        }
    }
    // Placed between the sender's lists and the commands': for registered user data the command
    // listeners find the caller's own value, while the sender's lists still saw the wrapper.
    response.CompleteUserData(!error);
    const int32_t count = static_cast<int32_t>(response.GetCommands().size());
    for (int32_t i = 0; i < count; ++i) {
        // Lets a listener ask the response for its own command's result without passing an index;
        // the search above may have left the index elsewhere.
        response.SetCurrentIndex(i);
        Commands::BaseCommand* command = response.GetCommands()[static_cast<size_t>(i)];
        if (error)
            command->GetFailCallbacks().Fire(&response, error.get());
        else
            command->GetSuccessCallbacks().Fire(&response);
    }
    if (error && GetConsole() != nullptr)
        GetConsole()->Log(BaseConsole::Error, "ResponseBuilder::ParseCCRData('%s', '%d')",
                          error->GetMessage().c_str(), error->GetCodeValue());
}
}
}
