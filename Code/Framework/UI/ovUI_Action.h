// UI actions: what a control does when it fires. A registered action is a prototype held by the
// registry; each control gets its own copy whose parameters come from its scene object, so one
// callable serves many controls. The parameters travel with every call.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvane
{
class CScript;
}

namespace Orvane::UI
{
class ActionParameters
{
public:
    ActionParameters() = default;
    ActionParameters(const ActionParameters&) = default;
    ActionParameters& operator=(const ActionParameters&) = default;
    // Null texts count as empty.
    ActionParameters(const char* activeUnit, const char* targetUnit, bool fade, bool deactivateParent,
                     bool deactivateSiblings, CScript* script, const char* arguments, uint64_t order);

    // Setters copy the text (null as empty); getters stay valid while the record lives.
    void SetActiveUnit(const char* name) { m_ActiveUnit = name ? name : ""; }
    const char* GetActiveUnit() const { return m_ActiveUnit.c_str(); }
    void SetTargetUnit(const char* name) { m_TargetUnit = name ? name : ""; }
    const char* GetTargetUnit() const { return m_TargetUnit.c_str(); }
    void SetArguments(const char* arguments) { m_Arguments = arguments ? arguments : ""; }
    const char* GetArguments() const { return m_Arguments.c_str(); }
    void SetFade(bool fade) { m_Fade = fade; }
    bool GetFade() const { return m_Fade; }
    void SetDeactivateParent(bool value) { m_DeactivateParent = value; }
    bool GetDeactivateParent() const { return m_DeactivateParent; }
    void SetDeactivateSiblings(bool value) { m_DeactivateSiblings = value; }
    bool GetDeactivateSiblings() const { return m_DeactivateSiblings; }
    // Not owned.
    void SetScript(CScript* script) { m_Script = script; }
    CScript* GetScript() const { return m_Script; }
    void SetOrder(uint64_t order) { m_Order = order; }
    uint64_t GetOrder() const { return m_Order; }

private:
    std::string m_ActiveUnit;
    std::string m_TargetUnit;
    bool m_Fade = false;
    bool m_DeactivateParent = false;
    bool m_DeactivateSiblings = false;
    CScript* m_Script = nullptr;
    std::string m_Arguments;
    uint64_t m_Order = 0;
};

class Action
{
public:
    using Callable = FunctionBase<void, ActionParameters*>;

    // No callable, default parameters.
    Action();
    // A clone of the callable (null for none), default parameters.
    explicit Action(const Callable* callable);
    // A clone of the source's callable and a copy of its parameters.
    Action(const Action& other);
    Action& operator=(const Action&) = delete;
    ~Action();

    // Stores a clone; null leaves the action without callable.
    void SetCallable(const Callable* callable);
    Callable* GetCallable() const { return m_Callable.get(); }
    // Takes ownership; null is ignored, so the action always has parameters.
    void SetParameters(ActionParameters* parameters);
    ActionParameters* GetParameters() const { return m_Parameters.get(); }

    // The callable with the action's own parameters; without one the parameters' script, run even
    // when it has run before; otherwise nothing.
    void Execute();

private:
    std::unique_ptr<Callable> m_Callable;
    std::unique_ptr<ActionParameters> m_Parameters;
};
}
