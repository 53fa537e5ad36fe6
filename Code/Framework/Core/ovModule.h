// Engine modules: services that the application creates once, initialises for the states that
// need them, updates every frame in a fixed order and shuts down. Each is reachable process-wide
// through its class's GetInstance.
#pragma once

#include "Framework/Core/ovModuleIds.h"

#include <cstdint>
#include <vector>

namespace Orvane
{
class CAppContext;
class CEventDispatcher;

class IModule
{
public:
    IModule(const char* name, int32_t id, int32_t priority) : m_Name(name), m_Id(id), m_Priority(priority) {}
    virtual ~IModule() = default;
    IModule(const IModule&) = delete;
    IModule& operator=(const IModule&) = delete;

    // True when the module was not initialised before.
    virtual bool Init();
    // True when the module was initialised.
    virtual bool Shutdown();
    virtual void Disable() { m_Enabled = false; }
    virtual void Enable() { m_Enabled = true; }
    // Modules read the frame delta themselves.
    virtual void Update() {}

    const char* GetName() const { return m_Name; }
    int32_t GetId() const { return m_Id; }
    int32_t GetPriority() const { return m_Priority; }
    bool IsInitialised() const { return m_Initialised; }
    bool IsEnabled() const { return m_Enabled; }
    void SetContext(CAppContext* context, CEventDispatcher* dispatcher)
    {
        m_Context = context;
        m_Dispatcher = dispatcher;
    }
    CAppContext* GetContext() const { return m_Context; }
    CEventDispatcher* GetDispatcher() const { return m_Dispatcher; }

private:
    const char* m_Name;
    int32_t m_Id;
    int32_t m_Priority;
    bool m_Initialised = false;
    bool m_Enabled = true;
    CAppContext* m_Context = nullptr;
    CEventDispatcher* m_Dispatcher = nullptr;
};

// The process-wide instance of a module class: published by its constructor, cleared by the
// application before the modules are deleted.
template <typename T> class TModuleInstance
{
public:
    static T* GetInstance() { return s_Instance; }
    static void ClearInstance() { s_Instance = nullptr; }

protected:
    explicit TModuleInstance(T* self) { s_Instance = self; }
    ~TModuleInstance()
    {
        if (s_Instance == static_cast<T*>(this))
            s_Instance = nullptr;
    }

private:
    static inline T* s_Instance = nullptr;
};

// Inserts before the first module of lower priority, so equal priorities keep insertion order.
void InsertModuleByPriority(std::vector<IModule*>& list, IModule* module);
}
