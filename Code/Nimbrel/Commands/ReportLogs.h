// "report-logs": uploads the client's logs, one payload member per log blob (its name → its encoded
// data). With the settings' error-log switch on, every send first checks the connection to the
// session's server and adds the "nimbrel" log: the client's diagnostics (connection check, client
// version, platform services, settings, session and request sender reports), compressed. The
// diagnostics carry no secret: the settings report holds no token value and never the key.
//
// Threads: Send on the main thread; with the switch on, the send itself happens later, on the thread
// the connection check calls back on (the manager's update). A build of the payload consumes the logs.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace Nimbrel
{
namespace Context
{
class Blob;
}
namespace Commands
{
class ReportLogs : public BaseCommand
{
public:
    static constexpr const char* kDiagnosticsName = "nimbrel";
    static constexpr int kCheckTimeoutMs = 5000;
    static constexpr int kCheckFastMs = 300;
    static constexpr int kCheckMediumMs = 800;

    explicit ReportLogs(const Object* owner);
    ~ReportLogs() override;

    using BaseCommand::Send;
    // With the switch on: 0, the check started; the send follows its answer with the same arguments.
    int Send(const nlohmann::json& data, void* listener, bool now) override;
    // One member per log, in order of addition; the logs are gone afterwards.
    nlohmann::json* BuildData() override;

    // A new log blob owned by the command, appended to the logs.
    Context::Blob* AddLog(const char* name, bool compressed, bool persistent);
    const std::deque<std::shared_ptr<Context::Blob>>& GetLogs() const { return m_Logs; }

    // The diagnostics object of the "nimbrel" log, with the connection check's state and speed.
    nlohmann::json BuildDiagnostics(uint32_t state, uint32_t speed) const;

private:
    std::deque<std::shared_ptr<Context::Blob>> m_Logs;
};
}
}
