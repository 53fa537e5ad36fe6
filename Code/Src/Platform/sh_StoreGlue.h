// The game's glue over the platform store: the purchase-in-progress flag with its wait indicator.
#pragma once

namespace Skyhaul
{
// Stores the flag and shows or hides the wait indicator on the main thread.
void SetPurchaseInProgress(bool inProgress);
bool IsPurchaseIndicatorShown();
}
