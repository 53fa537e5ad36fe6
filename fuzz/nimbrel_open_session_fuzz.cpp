// Open-session answers from fuzzed bytes, as the session connection takes them: the first byte
// chooses whether the reply's server fields apply (bit 0 clear) and whether the reply carries
// "sandbox" (bit 1); the rest is the JSON text of the open-session command's result, built into a
// reply the way the request sender's replies are. Nothing may throw or crash. An applied answer opens
// the session exactly when its result is an object with a session id and a text player id, which
// becomes the player id, and closes it otherwise; an answer whose server fields do not apply changes
// neither the state nor the player.
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionConnection.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/ResponseData.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
bool Opens(const nlohmann::json& result)
{
    if (!result.is_object())
        return false;
    auto sid = result.find("sid");
    auto pid = result.find("pid");
    return sid != result.end() && !sid->is_null() && pid != result.end() && pid->is_string();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json result;
    if (!FuzzSupport::ParseAfterFlags(data, size, result))
        return 0;
    const bool apply = (data[0] & 1) == 0;
    nlohmann::json reply = {{"status", "ok"}, {"data", {{"ccrd", nlohmann::json::array({result})}}}};
    if ((data[0] & 2) != 0)
        reply["data"]["sandbox"] = true;

    Nimbrel::Manager& manager = FuzzSupport::Client();
    Nimbrel::Context::Session& session = *manager.GetSession();
    Nimbrel::Context::SessionConnection& connection = *session.GetSessionConnection();
    Nimbrel::Utils::RequestData request;
    request.AddCommand(manager.GetCommand<Nimbrel::Commands::OpenSession>(), nullptr, nullptr);
    // Only built, never processed: the reply reaches the connection directly.
    Nimbrel::Utils::ResponseBuilder builder(&manager, nullptr);
    builder.SetApplyServerFields(apply);
    builder.BuildFromReply(request, reply);

    const Nimbrel::Context::SessionState before = session.GetState();
    const std::string playerBefore = connection.GetPlayerId();
    connection.OnOpenSession(builder.GetResponseData());

    if (!apply) {
        FuzzSupport::Check(session.GetState() == before);
        FuzzSupport::Check(connection.GetPlayerId() == playerBefore);
        return 0;
    }
    if (Opens(result)) {
        FuzzSupport::Check(session.GetState() == Nimbrel::Context::SessionState::Opened);
        FuzzSupport::Check(connection.GetPlayerId() == result["pid"].get<std::string>());
        FuzzSupport::Check(connection.GetSessionPlayerId() == connection.GetPlayerId());
        const nlohmann::json& sid = result["sid"];
        if (sid.is_string())
            FuzzSupport::Check(session.GetSessionData()->GetSid() == sid.get<std::string>());
    } else {
        FuzzSupport::Check(session.GetState() == Nimbrel::Context::SessionState::Closed);
    }
    if ((data[0] & 2) != 0)
        FuzzSupport::Check(manager.GetSettings()->IsSandbox());
    return 0;
}
