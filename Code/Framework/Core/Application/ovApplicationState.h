// Base of every application state. States never switch directly: they send requests to the
// application, which runs them between frames.
#pragma once

#include "Framework/Core/ovNameTable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane
{
class CApplication;
class CAppConfig;
class CAppContext;
class CEnvController;
class CEventDispatcher;
class CMappedInput;

// Load modes of a state's resource groups.
enum EGroupLoadMode : uint32_t
{
    GROUP_LOAD_NONE = 0,
    GROUP_LOAD_ON_ENTER = 1,
    GROUP_LOAD_IN_BACKGROUND = 2,
};

// Receives the user data of a switch request.
class IStateParamReceiver
{
public:
    virtual ~IStateParamReceiver() = default;
    virtual void Receive(void* userData) = 0;
};

class IApplicationState
{
public:
    IApplicationState(CApplication* application, CAppConfig* config,
                      std::unique_ptr<IStateParamReceiver> receiver = nullptr);
    virtual ~IApplicationState();

    virtual void SetParams(void* userData);
    // Called before the state's resources are loaded, with the name from the request.
    virtual void Prepare(const char* name) = 0;
    virtual void Enter() = 0;
    virtual void Leave() = 0;
    virtual void HandleInput(float dt) = 0;
    virtual void OnMappedInput(CMappedInput& input);
    virtual void Update(float dt) = 0;

    std::vector<uint32_t>& GetRequiredModules() { return m_RequiredModules; }
    CNameTable<uint32_t>& GetResourceGroups() { return m_ResourceGroups; }
    // Sets the mode of a group, adding it when the state does not list it yet.
    void SetResourceGroup(const char* name, uint32_t mode);

    CApplication* GetApplication() const { return m_Application; }
    CAppConfig* GetConfig() const { return m_Config; }
    CAppContext* GetContext() const { return m_Context; }
    CEnvController* GetEnvController() const { return m_EnvController; }
    CEventDispatcher* GetDispatcher() const { return m_Dispatcher; }
    int32_t GetStateId() const { return m_StateId; }

    // Set by CApplication::AddState.
    void Attach(int32_t id, CEventDispatcher* dispatcher, CAppContext* context, CEnvController* env);

protected:
    std::vector<uint32_t> m_RequiredModules;
    CNameTable<uint32_t> m_ResourceGroups;

private:
    CApplication* m_Application;
    CAppConfig* m_Config;
    CAppContext* m_Context = nullptr;
    CEnvController* m_EnvController = nullptr;
    std::unique_ptr<IStateParamReceiver> m_ParamReceiver;
    CEventDispatcher* m_Dispatcher = nullptr;
    int32_t m_StateId = -1;
};
}
