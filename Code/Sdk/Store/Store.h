// Stand-in for the phone's store kit: the product ids the game names, product-data requests, the
// payment queue of open transactions and the application's receipt. What the store answers comes
// from an answers file; every call the game makes goes to a journal of JSON lines, one object per
// call: {"call": name, arguments...}. Observer calls are queued and delivered by Pump() on the
// thread that calls it (the game's main thread), never inside the call that caused them. Every
// function may be called from any thread.
//
// Answers file, a JSON object whose keys are all optional:
//   {"canMakePayments": true, "productRequestFinished": true,
//    "products": [{"id": "coins_1", "description": "...", "priceWithCurrency": "$0.99", "price": 0.99}],
//    "transactions": [{"id": "t1", "product": "coins_1", "state": "purchased"}],
//    "receipt": "the receipt's bytes"}
// States: "purchasing", "purchased", "failed", "restored", "deferred". "productRequestFinished" is what
// IsProductRequestFinished answers before the game's first request. Without a file payments are
// allowed, the product request counts as finished, the store knows no product, the queue is empty and
// there is no receipt.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Store
{
enum class TransactionState
{
    Purchasing = 0,
    Purchased = 1,
    Failed = 2,
    Restored = 3,
    Deferred = 4,
};

struct Transaction
{
    std::string id;
    std::string productId;
    TransactionState state = TransactionState::Purchasing;
};

struct Product
{
    std::string id;
    std::string description;
    std::string priceWithCurrency;
    double price = 0.0;
};

class Observer
{
public:
    virtual ~Observer() = default;
    // The open transactions, in queue order, after the queue changed.
    virtual void QueueChanged(const std::vector<Transaction>& open) = 0;
    // The answer to a product-data request: the requested products that the store knows.
    virtual void ProductsArrived(const std::vector<Product>& products) = 0;
};

// Reads the answers now; an empty path gives the defaults. A file that cannot be read or is
// malformed logs one line to stderr and gives the defaults.
void SetAnswersPath(const std::string& path);
// Starts a new journal at the path, replacing an older file; an empty path writes none.
void SetJournalPath(const std::string& path);
// Back to the state at launch: the answers file of SKYHAUL_STORE_ANSWERS and the journal of
// SKYHAUL_STORE_JOURNAL, no product ids, no observer, nothing queued.
void Reset();

bool CanMakePayments();
// Whether the last product-data request has been answered: cleared by a request that is not ignored,
// set again when Pump delivers its answer (or drops it with the observer).
bool IsProductRequestFinished();
// Duplicates are kept.
void AddProductIdentifier(const std::string& id);
// Asks for the data of every product id added so far; ignored, and not journalled, while payments
// are not allowed.
void RequestProductData();
// The one observer; a new one replaces the old. With open transactions it hears of them.
void AddObserver(Observer* observer);
// Only the current observer is removed; calls still queued for it are dropped.
void RemoveObserver(Observer* observer);
// Asks the store to buy one unit of the product. The stand-in only journals it: what the purchase
// comes to is the answers file's transactions.
void AddPayment(const std::string& productId);
// Asks the store to show its rating prompt; the stand-in only journals it.
void RequestStoreReview();
// Removes the open transaction with that id, when there is one, and tells the observer.
void FinishTransaction(const std::string& id);
void FinishAllTransactions();
// The receipt's bytes; empty when there is none.
std::string GetReceipt();

// Delivers the queued observer calls on the calling thread, in order; returns how many ran.
size_t Pump();
}
