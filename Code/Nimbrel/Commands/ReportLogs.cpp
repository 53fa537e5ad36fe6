#include "Nimbrel/Commands/ReportLogs.h"

#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/JsonText.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace Nimbrel
{
namespace Commands
{
ReportLogs::ReportLogs(const Object* owner) : BaseCommand(owner, "report-logs", 1, 0) {}

ReportLogs::~ReportLogs() = default;

int ReportLogs::Send(const nlohmann::json& data, void* listener, bool now)
{
    Context::Settings* settings = GetSettings();
    Utils::Utils* utils = GetUtils();
    if (settings == nullptr || utils == nullptr || !settings->IsErrorLogEnabled())
        return BaseCommand::Send(data, listener, now);
    auto kept = std::make_shared<nlohmann::json>(data);
    utils->GetHelper()->ProbeConnection(
        [this, kept, listener, now](Utils::InternetConnectionState state,
                                    Utils::InternetConnectionSpeed speed) {
            Context::Blob* log = AddLog(kDiagnosticsName, true, false);
            const std::string text = Utils::CompactText(
                BuildDiagnostics(static_cast<uint32_t>(state), static_cast<uint32_t>(speed)));
            log->Update(text.data(), text.size());
            BaseCommand::Send(*kept, listener, now);
        },
        kCheckTimeoutMs, kCheckFastMs, kCheckMediumMs);
    return 0;
}

nlohmann::json* ReportLogs::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    for (const std::shared_ptr<Context::Blob>& log : m_Logs)
        payload[log->GetName()] = log->GetDataText();
    m_Logs.clear();
    return &payload;
}

Context::Blob* ReportLogs::AddLog(const char* name, bool compressed, bool persistent)
{
    m_Logs.push_back(std::make_shared<Context::Blob>(this, name, compressed, persistent));
    return m_Logs.back().get();
}

nlohmann::json ReportLogs::BuildDiagnostics(uint32_t state, uint32_t speed) const
{
    nlohmann::json diagnostics = nlohmann::json::object();
    diagnostics["inet"] = {{"state", state}, {"speed", speed}};
    diagnostics["cv"] = Manager::kClientVersion;
    diagnostics["utils"] = GetUtils() != nullptr ? GetUtils()->ToJson() : nlohmann::json::object();
    nlohmann::json settings = GetSettings() != nullptr ? GetSettings()->ToJson() : nlohmann::json::object();
    // The push token addresses this device: the report says only whether one is set.
    if (auto token = settings.find("nt"); token != settings.end() && token->is_string())
        *token = !token->get_ref<const std::string&>().empty();
    diagnostics["sets"] = std::move(settings);
    Context::Session* session = GetSession();
    diagnostics["sess"] = session != nullptr ? session->ToJson() : nlohmann::json::object();
    if (session != nullptr && session->GetRequestSender() != nullptr)
        diagnostics["reqSender"] = session->GetRequestSender()->ToJson();
    return diagnostics;
}
}
}
