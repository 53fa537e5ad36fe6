// Module base.
#include "Framework/Core/ovModule.h"

namespace Orvane
{
// Tracks whether a module is initialised and places modules in a list by descending priority.
bool IModule::Init()
{
    const bool wasOff = !m_Initialised;
    m_Initialised = true;
    return wasOff;
}

bool IModule::Shutdown()
{
    const bool wasOn = m_Initialised;
    m_Initialised = false;
    return wasOn;
}

void InsertModuleByPriority(std::vector<IModule*>& list, IModule* module)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        // Priority 5 put into 9, 5, 3 passes the equal 5 and stops at 3.
        if ((*it)->GetPriority() < module->GetPriority()) {
            list.insert(it, module);
            return;
        }
    }
    list.push_back(module);
}
}
