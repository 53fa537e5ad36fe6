// Store glue.
#include "Src/Platform/sh_StoreGlue.h"

#include "Nimbrel/Utils/StateSaver.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/Thread.h"
#include "Sdk/Store/Store.h"

namespace Skyhaul
{
namespace
{
// Keeps one process-wide purchase flag and passes purchases, the review prompt and the receipt
// request on to the store kit. SetPurchaseInProgress changes the flag and the indicator together,
// while SetPurchaseWaitIndicator touches the indicator alone, so the flag can differ from what is
// on screen.
bool g_PurchaseInProgress = false;
// The indicator sits in the middle of the 4096-unit virtual screen.
constexpr int kPurchaseIndicatorStyle = 2;
constexpr float kPurchaseIndicatorCentre = 2048.0f;
}

void SetPurchaseInProgress(bool inProgress)
{
    // The check counts once a main thread is registered; before that, a call passes from whichever
    // thread makes it.
    if (Plinth::HasMainThread() && !Plinth::IsMainThread())
        PLINTH_FATAL("SetPurchaseInProgress called off the main thread");
    g_PurchaseInProgress = inProgress;
    SetPurchaseWaitIndicator(inProgress);
}

void SetPurchaseWaitIndicator(bool shown)
{
    if (shown)
        Plinth::Platform::ShowActivityIndicator(kPurchaseIndicatorStyle, kPurchaseIndicatorCentre,
                                                kPurchaseIndicatorCentre);
    else
        Plinth::Platform::HideActivityIndicator();
}

bool IsPurchaseIndicatorShown()
{
    return g_PurchaseInProgress;
}

void StartStorePurchase(const std::string& productId)
{
    Store::AddPayment(productId);
}

void RequestStoreReview()
{
    Store::RequestStoreReview();
}

std::string GetAppStoreReceiptBase64()
{
    const std::string receipt = Store::GetReceipt();
    return receipt.empty() ? std::string() : Nimbrel::Utils::EncodeBase64(receipt);
}
}
