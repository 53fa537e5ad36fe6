#include "Nimbrel/Modules/Warning.h"

#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/ResponseData.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Modules
{
Warning::Warning(const Object* owner) : BaseModule(owner, "Warning") {}

Warning::~Warning() = default;

void Warning::OnResponse(Utils::ResponseData* response)
{
    const nlohmann::json& data = response->GetRoot();
    if (!data.is_object())
        return;
    auto warn = data.find("warn");
    if (warn == data.end() || warn->is_null())
        return;
    Utils::BaseConsole* console = GetConsole();
    if (!warn->is_array()) {
        if (console != nullptr)
            console->Log(Utils::BaseConsole::Error, "Warning skipped 'warn', a %s and not a list",
                         warn->type_name());
        return;
    }
    for (const nlohmann::json& element : *warn) {
        std::unique_ptr<Context::Warning> warning;
        try {
            warning = std::make_unique<Context::Warning>(this, element);
        } catch (const nlohmann::json::exception& error) {
            if (console != nullptr)
                console->Log(Utils::BaseConsole::Error, "Warning skipped an entry of 'warn': %s",
                             error.what());
            continue;
        }
        if (console != nullptr)
            console->Log(Utils::BaseConsole::Warning, "Modules::Warning('<red>%s</>')",
                         warning->GetMsg().c_str());
        m_WarningCallbacks.Fire(warning.get());
    }
}
}
}
