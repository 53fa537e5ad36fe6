// An event whose entry carries a non-null "action": an action number, a flag text and a free value
// that the game reads.
#pragma once

#include "Nimbrel/Context/Event.h"

#include <memory>

namespace Nimbrel
{
namespace Context
{
class ComplexEvent : public Event
{
public:
    // "action" must be a number and "value" present; "flag", when present, a text. The JSON
    // library's exception otherwise.
    ComplexEvent(const Object* owner, const nlohmann::json& entry);
    ~ComplexEvent() override;

    int GetAction() const { return m_Action; }
    // Empty when the entry has no "flag".
    const std::string& GetFlag() const { return m_Flag; }
    const nlohmann::json& GetValue() const { return *m_Value; }

private:
    int32_t m_Action;
    std::string m_Flag;
    std::unique_ptr<nlohmann::json> m_Value;
};
}
}
