// The one saved-settings store of the game over a folder of the test's own, for tests that run what
// the start-up sets up before it (the game context's Init reads saved settings).
#pragma once

#include "Src/Platform/sh_PlatformUtils.h"
#include "support/TempDir.h"

namespace TestSupport
{
class ScopedUserDefaults
{
public:
    ScopedUserDefaults()
    {
        Skyhaul::UserDefaults::Init(m_Folder.Path() + "save/", m_Folder.Path() + "caches/");
    }
    ~ScopedUserDefaults() { Skyhaul::UserDefaults::Shutdown(); }
    ScopedUserDefaults(const ScopedUserDefaults&) = delete;
    ScopedUserDefaults& operator=(const ScopedUserDefaults&) = delete;

private:
    TempDir m_Folder;
};
}
