// "report-crash": sends one crash record. The record is taken for the next build of the payload and
// deleted by it; a build without a record sends an empty object.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace Nimbrel
{
namespace Context
{
class Blob;
}
namespace Commands
{
class ReportCrash : public BaseCommand
{
public:
    struct Crash
    {
        std::string message;
        std::string domain;
        int32_t code = 0;
        std::string stack;
        std::string source;
        bool fatal = false;
        // Each with data goes under "data" by its name.
        std::deque<std::shared_ptr<Context::Blob>> attachments;
    };

    explicit ReportCrash(const Object* owner);
    ~ReportCrash() override;

    using BaseCommand::Send;
    // Takes the record, replacing one not yet sent, and sends; the result is the manager's.
    int Send(std::unique_ptr<Crash> crash, bool now);
    void SetCrash(std::unique_ptr<Crash> crash) { m_Crash = std::move(crash); }
    // {"message", "domain", "code", "stack" and "source" when not empty, "fatal", "data" when there
    // are attachments}; the record is gone afterwards.
    nlohmann::json* BuildData() override;

private:
    std::unique_ptr<Crash> m_Crash;
};
}
}
