// The UI registry.
#include "Framework/UI/ovUI_Registry.h"

#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Unit.h"
#include "Plinth/Plinth.h"

namespace Orvane::UI
{
namespace
{
template <typename Map> typename Map::mapped_type::pointer Lookup(const Map& map, const char* name)
{
    const auto found = map.find(name ? name : "");
    return found == map.end() ? nullptr : found->second.get();
}
}

Registry::Registry() = default;

Registry::~Registry()
{
    m_Actions.clear();
    m_ControlFactories.clear();
    m_UnitFactories.clear();
}

void Registry::RegisterUnitFactory(const char* name, UnitFactory* factory)
{
    const std::string key = name ? name : "";
    if (m_UnitFactories.count(key))
        PLINTH_FATAL("Unit factory already registered: %s", key.c_str());
    m_UnitFactories[key].reset(factory);
}

Registry::UnitFactory* Registry::GetUnitFactory(const char* name) const
{
    return Lookup(m_UnitFactories, name);
}

void Registry::SetDefaultUnitFactory(UnitFactory* factory)
{
    if (factory == m_DefaultUnitFactory)
        return;
    // The default's entry owns it, so replacing the entry destroys the old default.
    m_UnitFactories.erase(m_DefaultUnitClass);
    m_DefaultUnitFactory = factory;
    if (factory)
        m_UnitFactories[m_DefaultUnitClass].reset(factory);
}

void Registry::SetDefaultUnitClass(const char* name)
{
    const std::string key = name ? name : "";
    if (key == m_DefaultUnitClass)
        return;
    auto entry = m_UnitFactories.find(m_DefaultUnitClass);
    std::unique_ptr<UnitFactory> owned;
    if (entry != m_UnitFactories.end()) {
        owned = std::move(entry->second);
        m_UnitFactories.erase(entry);
    }
    m_DefaultUnitClass = key;
    if (m_DefaultUnitFactory) {
        if (m_UnitFactories.count(key))
            PLINTH_FATAL("Unit factory already registered: %s", key.c_str());
        m_UnitFactories[key] = std::move(owned);
    }
}

void Registry::RegisterControlFactory(const char* name, ControlFactory* factory)
{
    const std::string key = name ? name : "";
    if (m_ControlFactories.count(key))
        PLINTH_FATAL("Control factory already registered: %s", key.c_str());
    m_ControlFactories[key].reset(factory);
}

Registry::ControlFactory* Registry::GetControlFactory(const char* name) const
{
    return Lookup(m_ControlFactories, name);
}

Action* Registry::RegisterAction(const char* name, const Callable& callable, CScript* script)
{
    auto action = std::make_unique<Action>(&callable);
    action->GetParameters()->SetScript(script);
    Action* stored = action.get();
    m_Actions[name ? name : ""] = std::move(action);
    return stored;
}

Action* Registry::RegisterAction(const char* name, const Callable& callable)
{
    return RegisterAction(name, callable, nullptr);
}

Action* Registry::FindAction(const char* name) const
{
    return Lookup(m_Actions, name);
}

void Registry::UnregisterAction(const char* name)
{
    m_Actions.erase(name ? name : "");
}
}
