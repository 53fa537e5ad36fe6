#include "Nimbrel/Modules/UpdateData.h"

#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Flag.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/ManagerListener.h"
#include "Nimbrel/Utils/ResponseData.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Modules
{
UpdateData::UpdateData(const Object* owner) : BaseModule(owner, "UpdateData") {}

UpdateData::~UpdateData() = default;

void UpdateData::OnResponse(Utils::ResponseData* response)
{
    Context::Settings* settings = GetSettings();
    const size_t count = response->GetResultCount();
    for (size_t i = 0; i < count; ++i) {
        const nlohmann::json& result = response->GetResult(static_cast<int32_t>(i));
        auto found = result.find("ud");
        if (found == result.end() || !found->is_object())
            continue;
        const nlohmann::json& ud = *found;
        auto blobs = ud.find("blobs");
        if (blobs != ud.end() && blobs->is_object() && settings != nullptr) {
            for (const auto& [name, blob] : settings->GetBlobs()) {
                auto value = blobs->find(name);
                blob->Uncompress(value != blobs->end() ? *value : nlohmann::json(), false);
            }
        }
        Context::SessionData* sessionData =
            GetSession() != nullptr ? GetSession()->GetSessionData() : nullptr;
        const std::string sid = sessionData != nullptr ? sessionData->GetSid() : std::string();
        const bool newSession = sid != m_LastSid;
        Commands::BaseCommand* command = response->GetCommand(static_cast<int32_t>(i));
        if (settings != nullptr) {
            for (const auto& flag : settings->GetFlags()) {
                auto value = ud.find(flag->GetKey());
                if (value != ud.end())
                    flag->Apply(command, *value);
            }
        }
        m_LastSid = sid;
        if (ManagerListener* listener = GetListener())
            listener->OnDataUpdate(command, ud, newSession);
    }
}
}
}
