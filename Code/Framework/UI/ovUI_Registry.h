// The UI's name table: unit class names to unit factories, control class names to control
// factories, and action names to registered action prototypes. Names compare as plain byte
// strings, case and all. The registry owns everything stored in it. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/UI/ovObjectFactory.h"

#include <map>
#include <memory>
#include <string>

namespace Orvane
{
class CScript;
}

namespace Orvane::UI
{
class Action;
class ActionParameters;
class Control;
class Unit;

class Registry
{
public:
    using UnitFactory = TypedFactory<Unit>;
    using ControlFactory = TypedFactory<Control>;
    using Callable = FunctionBase<void, ActionParameters*>;

    static constexpr const char* kDefaultUnitClass = "BasicUnit";

    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Takes ownership. A name that is already registered is fatal: the stored factory may be the
    // default one, and silently dropping either would lose a class.
    void RegisterUnitFactory(const char* name, UnitFactory* factory);
    UnitFactory* GetUnitFactory(const char* name) const;
    // Destroys the previous default factory and stores the new one under the default class name.
    void SetDefaultUnitFactory(UnitFactory* factory);
    UnitFactory* GetDefaultUnitFactory() const { return m_DefaultUnitFactory; }
    // Moves the default factory's entry from the old default name to the new one.
    void SetDefaultUnitClass(const char* name);
    const char* GetDefaultUnitClass() const { return m_DefaultUnitClass.c_str(); }

    // Takes ownership; a name already registered is fatal, as for units.
    void RegisterControlFactory(const char* name, ControlFactory* factory);
    ControlFactory* GetControlFactory(const char* name) const;

    // A new action with a clone of the callable and the script (may be null) in its parameters,
    // replacing an action of that name; the registry keeps it.
    Action* RegisterAction(const char* name, const Callable& callable, CScript* script);
    Action* RegisterAction(const char* name, const Callable& callable);
    Action* FindAction(const char* name) const;
    // Nothing when the name is absent.
    void UnregisterAction(const char* name);

private:
    std::map<std::string, std::unique_ptr<UnitFactory>> m_UnitFactories;
    std::map<std::string, std::unique_ptr<ControlFactory>> m_ControlFactories;
    std::map<std::string, std::unique_ptr<Action>> m_Actions;
    std::string m_DefaultUnitClass = kDefaultUnitClass;
    // Owned through its entry in the unit map.
    UnitFactory* m_DefaultUnitFactory = nullptr;
};
}
