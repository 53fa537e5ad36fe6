// The content-list module's reply rules.
#include "Nimbrel/Modules/DLC.h"

#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/ResponseData.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Modules
{
DLC::DLC(const Object* owner) : BaseModule(owner, "DLC") {}

void DLC::Setup(const Object* source)
{
    BaseModule::Setup(source);
    m_OpenSession = GetManager() != nullptr ? GetManager()->GetCommand<Commands::OpenSession>() : nullptr;
}

void DLC::OnResponse(Utils::ResponseData* response)
{
    Context::DLC* content = GetDLC();
    if (response == nullptr || content == nullptr)
        return;
    const nlohmann::json& data = response->GetRoot();
    if (!data.is_object())
        return;
    const auto list = data.find("dlc");
    if (list != data.end() && list->is_object()) {
        const auto cid = list->find("cid");
        // A "cid" that is not a text is no list id; the parser refuses such a list with its log line.
        if (cid != list->end() && !cid->is_null() && (!cid->is_string() || *cid != content->GetCid())) {
            if (cid->is_string())
                m_LastCid = cid->get<std::string>();
            content->ParseDLC(*list, false);
            return;
        }
    }
    if (response->IsOk() && response->GetResultCount() == 1 && m_OpenSession != nullptr &&
        response->GetCommand(0) == m_OpenSession) {
        m_UpToDateListeners.Fire(content);
        return;
    }
    const auto cid = data.find("cid");
    if (cid != data.end() && cid->is_string() && *cid != m_LastCid) {
        m_LastCid = cid->get<std::string>();
        m_ContentIdListeners.Fire(content);
    }
}
}
}
