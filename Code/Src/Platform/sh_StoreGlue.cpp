// Store glue.
#include "Src/Platform/sh_StoreGlue.h"

namespace Skyhaul
{
namespace
{
bool g_PurchaseInProgress = false;
}

void SetPurchaseInProgress(bool inProgress)
{
    g_PurchaseInProgress = inProgress;
}

bool IsPurchaseIndicatorShown()
{
    return g_PurchaseInProgress;
}
}
