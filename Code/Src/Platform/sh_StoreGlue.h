// The game's glue over the platform store: the purchase-in-progress flag with its wait indicator,
// the start of a purchase, and the store's receipt.
#pragma once

#include <string>

namespace Skyhaul
{
// Stores the flag and shows (true) or hides (false) the platform's wait indicator. Main thread only.
void SetPurchaseInProgress(bool inProgress);
bool IsPurchaseIndicatorShown();
// Shows (true) or hides (false) the platform's wait indicator over a purchase, leaving the flag as it
// is. Main thread only.
void SetPurchaseWaitIndicator(bool shown);
// Starts the store's purchase of one unit of the product; the store's observer hears how it ends.
void StartStorePurchase(const std::string& productId);
// The store's rating prompt.
void RequestStoreReview();
// The store's receipt as standard Base64 text; empty when there is none.
std::string GetAppStoreReceiptBase64();
}
