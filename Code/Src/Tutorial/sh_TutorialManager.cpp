// Tutorial manager.
#include "Src/Tutorial/sh_TutorialManager.h"

namespace Skyhaul
{
namespace
{
TutorialManager* g_TutorialManager = nullptr;
}

TutorialManager::~TutorialManager()
{
    if (g_TutorialManager == this)
        g_TutorialManager = nullptr;
}

TutorialManager* TutorialManager::GetInstance()
{
    return g_TutorialManager;
}

void TutorialManager::SetInstance(TutorialManager* manager)
{
    g_TutorialManager = manager;
}
}
