#include "Nimbrel/Commands/ReportCrash.h"

#include "Nimbrel/Context/Blob.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
ReportCrash::ReportCrash(const Object* owner) : BaseCommand(owner, "report-crash", 1, 0) {}

ReportCrash::~ReportCrash() = default;

int ReportCrash::Send(std::unique_ptr<Crash> crash, bool now)
{
    m_Crash = std::move(crash);
    return BaseCommand::Send(now);
}

nlohmann::json* ReportCrash::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    if (!m_Crash)
        return &payload;
    const Crash& crash = *m_Crash;
    payload["message"] = crash.message;
    payload["domain"] = crash.domain;
    payload["code"] = crash.code;
    if (!crash.stack.empty())
        payload["stack"] = crash.stack;
    if (!crash.source.empty())
        payload["source"] = crash.source;
    payload["fatal"] = crash.fatal;
    if (!crash.attachments.empty()) {
        nlohmann::json data = nlohmann::json::object();
        for (const std::shared_ptr<Context::Blob>& attachment : crash.attachments) {
            if (attachment && !attachment->GetDataText().empty())
                data[attachment->GetName()] = attachment->GetDataText();
        }
        payload["data"] = std::move(data);
    }
    m_Crash.reset();
    return &payload;
}
}
}
