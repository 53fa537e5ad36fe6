// Application state base.
#include "Framework/Core/Application/ovApplicationState.h"

namespace Orvane
{
// Carries what an application state shares with its application: a receiver for the data of a
// switch request, the load modes of its resource groups and the pointers that Attach fills in
// after construction.
IApplicationState::IApplicationState(CApplication* application, CAppConfig* config,
                                     std::unique_ptr<IStateParamReceiver> receiver)
    : m_Application(application), m_Config(config), m_ParamReceiver(std::move(receiver))
{}

IApplicationState::~IApplicationState() = default;

void IApplicationState::SetParams(void* userData)
{
    if (m_ParamReceiver)
        m_ParamReceiver->Receive(userData);
}

void IApplicationState::OnMappedInput(CMappedInput&) {}

void IApplicationState::SetResourceGroup(const char* name, uint32_t mode)
{
    if (uint32_t* existing = m_ResourceGroups.Find(name))
        *existing = mode;
    else
        m_ResourceGroups.Add(name, mode);
}

void IApplicationState::Attach(int32_t id, CEventDispatcher* dispatcher, CAppContext* context,
                               CEnvController* env)
{
    // Until this runs the id is -1 and these pointers are null, so a derived state's constructor
    // cannot use them.
    m_StateId = id;
    m_Dispatcher = dispatcher;
    m_Context = context;
    m_EnvController = env;
}
}
