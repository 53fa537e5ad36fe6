// Request data: the batch's parallel lists.
#include "Nimbrel/Utils/RequestData.h"

#include "Nimbrel/Commands/BaseCommand.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Utils
{
nlohmann::json RoundTrip(const nlohmann::json& payload)
{
    // Strict: text that is not UTF-8 raises the library's type_error rather than going out altered.
    const std::string text = payload.dump();
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    return parsed.is_discarded() ? payload : parsed;
}

RequestData::RequestData()
    : m_Body(std::make_unique<nlohmann::json>(nlohmann::json::object())),
      m_Payloads(std::make_unique<nlohmann::json>(nlohmann::json::array()))
{}

RequestData::~RequestData() = default;

void RequestData::AddCommand(Commands::BaseCommand* command, const nlohmann::json* payload, void* userData)
{
    nlohmann::json data =
        RoundTrip(payload != nullptr && payload->is_object() ? *payload : *command->BuildData());
    if (command->GetAllowDuplicates() == 0) {
        for (size_t i = 0; i < m_Commands.size(); ++i) {
            if (m_Commands[i] == command) {
                m_Commands.erase(m_Commands.begin() + static_cast<std::ptrdiff_t>(i));
                m_UserData.erase(m_UserData.begin() + static_cast<std::ptrdiff_t>(i));
                m_Payloads->erase(i);
                break;
            }
        }
    }
    m_Commands.push_back(command);
    m_UserData.push_back(userData);
    m_Payloads->push_back(std::move(data));
}

void RequestData::ValidatePayloads()
{
    for (nlohmann::json& payload : *m_Payloads)
        payload = RoundTrip(payload);
}

bool RequestData::HasRestorableCommands() const
{
    for (const Commands::BaseCommand* command : m_Commands) {
        if (command->IsRestorable() != 0)
            return true;
    }
    return false;
}

void RequestData::RemoveNonRestorableCommands()
{
    // Restored data holds saved payloads and no commands: nothing there to sort out.
    if (m_Commands.size() != m_Payloads->size())
        return;
    std::vector<Commands::BaseCommand*> commands;
    std::vector<void*> userData;
    nlohmann::json payloads = nlohmann::json::array();
    for (size_t i = 0; i < m_Commands.size(); ++i) {
        if (m_Commands[i]->IsRestorable() == 0)
            continue;
        commands.push_back(m_Commands[i]);
        userData.push_back(m_UserData[i]);
        payloads.push_back(std::move((*m_Payloads)[i]));
    }
    m_Commands = std::move(commands);
    m_UserData = std::move(userData);
    *m_Payloads = std::move(payloads);
}
}
}
