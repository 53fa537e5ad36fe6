// UI actions and their parameters.
#include "Framework/UI/ovUI_Action.h"

#include "Framework/Core/Script/ovScript.h"

namespace Orvane::UI
{
ActionParameters::ActionParameters(const char* activeUnit, const char* targetUnit, bool fade,
                                   bool deactivateParent, bool deactivateSiblings, CScript* script,
                                   const char* arguments, uint64_t order)
    : m_ActiveUnit(activeUnit ? activeUnit : ""), m_TargetUnit(targetUnit ? targetUnit : ""), m_Fade(fade),
      m_DeactivateParent(deactivateParent), m_DeactivateSiblings(deactivateSiblings), m_Script(script),
      m_Arguments(arguments ? arguments : ""), m_Order(order)
{}

Action::Action() : m_Parameters(std::make_unique<ActionParameters>()) {}

Action::Action(const Callable* callable)
    : m_Callable(callable ? callable->Clone() : nullptr), m_Parameters(std::make_unique<ActionParameters>())
{}

Action::Action(const Action& other)
    : m_Callable(other.m_Callable ? other.m_Callable->Clone() : nullptr),
      m_Parameters(other.m_Parameters ? std::make_unique<ActionParameters>(*other.m_Parameters)
                                      : std::make_unique<ActionParameters>())
{}

Action::~Action()
{
    m_Parameters.reset();
    m_Callable.reset();
}

void Action::SetCallable(const Callable* callable)
{
    m_Callable.reset(callable ? callable->Clone() : nullptr);
}

void Action::SetParameters(ActionParameters* parameters)
{
    if (parameters && parameters != m_Parameters.get())
        m_Parameters.reset(parameters);
}

void Action::Execute()
{
    if (m_Callable) {
        m_Callable->Call(m_Parameters.get());
        return;
    }
    if (CScript* script = m_Parameters->GetScript())
        script->Execute(true);
}
}
