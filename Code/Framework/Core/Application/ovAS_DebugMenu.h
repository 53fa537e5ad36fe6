// The developer menu: lists the registered states so that a developer can queue them.
#pragma once

#include "Framework/Core/Application/ovApplicationState.h"
#include "Plinth/CString.h"

#include <vector>

namespace Orvane
{
class CAS_DebugMenu : public IApplicationState
{
public:
    struct SMenuEntry
    {
        CString stateName;
        uint32_t stateId = 0;
        float duration = 2.0f;
        uint32_t count = 1;
    };

    CAS_DebugMenu(CApplication* application, CAppConfig* config);
    void Prepare(const char*) override {}
    void Enter() override {}
    void Leave() override {}
    void HandleInput(float) override {}
    void Update(float) override {}

    void AddEntry(const char* name, uint32_t stateId);
    const std::vector<SMenuEntry>& GetEntries() const { return m_Entries; }

private:
    std::vector<SMenuEntry> m_Entries;
};
}
