// The game's glue over the platform store: the purchase-in-progress flag with its wait indicator,
// and the store's receipt.
#pragma once

#include <string>

namespace Skyhaul
{
// Stores the flag and shows (true) or hides (false) the platform's wait indicator. Main thread only.
void SetPurchaseInProgress(bool inProgress);
bool IsPurchaseIndicatorShown();
// The store's receipt as standard Base64 text; empty when there is none.
std::string GetAppStoreReceiptBase64();
}
