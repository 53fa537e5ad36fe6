#include "Nimbrel/Commands/GetSubscriptions.h"

#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Utils/ResponseData.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
GetSubscriptions::GetSubscriptions(const Object* owner) : BaseCommand(owner, "get-subscriptions", 0, 0)
{
    GetSuccessCallbacks().Add([this](Utils::ResponseData* response) { OnSuccess(response); }, false);
}

void GetSubscriptions::OnSuccess(Utils::ResponseData* response)
{
    Context::Session* session = GetSession();
    if (session == nullptr)
        return;
    const nlohmann::json& result = response->GetResult();
    auto it = result.find("subscriptions");
    // A result without the member means the player holds none.
    session->SetPlayerSubscriptions(it != result.end() ? *it : nlohmann::json::object(), false);
}
}
}
