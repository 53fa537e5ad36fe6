// A unit is one screen or popup: a private copy of a 2D layout with the controls built on its
// scene objects, shown and hidden with a fade. This is the interface the UI manager drives; the
// engine's default form is the basic unit, the game's base unit is another.
#pragma once

namespace Orvane
{
class CMappedInput;
class CResourceLayout2D;
class CResourceManager;
namespace Layout
{
class CLayout2D;
}
}

namespace Orvane::UI
{
class Control;
class Registry;
struct InputIds;

class Unit
{
public:
    // 0 hidden, 1 fading in, 2 shown, 3 fading out.
    enum EState
    {
        StateInactive = 0,
        StateActivating = 1,
        StateActive = 2,
        StateDeactivating = 3,
    };

    virtual ~Unit() = default;
    virtual void Init(const char* name, const char* resourceName, CResourceManager* resources,
                      Registry* registry, InputIds* inputIds) = 0;
    // True exactly when the unit is active and handed the input to its controls.
    virtual bool ProcessInput(CMappedInput& input) = 0;
    // True when the unit is active after the step.
    virtual bool Update(float dt) = 0;
    virtual void Activate(bool fade) = 0;
    virtual void Deactivate(bool fade) = 0;
    // Releases what the unit loaded for being shown; called once it has become inactive.
    virtual void Unload() = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsInactive() const = 0;
    virtual bool IsActivating() const = 0;
    virtual bool IsDeactivating() const = 0;
    virtual CResourceLayout2D* GetLayoutResource() const = 0;
    virtual Layout::CLayout2D* GetLayout() const = 0;
    // Null when no control has the id.
    virtual Control* GetControl(const char* id) const = 0;
    virtual const char* GetName() const = 0;

protected:
    Unit() = default;
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;
};
}
