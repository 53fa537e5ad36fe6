// The store kit's stand-in.
#include "Sdk/Store/Store.h"

#include "Sdk/Recorder/Recorder.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>

namespace Store
{
namespace
{
// The initial values are the answers in force without a file. The transactions are live state:
// finishing one removes it from here.
struct StoreAnswers
{
    bool canMakePayments = true;
    bool productRequestFinished = true;
    std::vector<Product> products;
    std::vector<Transaction> transactions;
    std::string receipt;
};

// An observer call; the answer to a product request also finishes that request when it leaves the queue.
struct QueuedCall
{
    // Owns a copy of the data it delivers, so later changes to the kit don't alter a call already
    // queued.
    std::function<void(Observer&)> call;
    bool productAnswer = false;
};

// The mutex guards every other field. Functions reach them through LockStore, except Reset, which
// takes the mutex itself.
struct StoreKit
{
    std::mutex mutex;
    // False until the first LockStore, and again after Reset, so the next call reads the
    // environment anew.
    bool ready = false;
    StoreAnswers answers;
    // Starts as a copy of the answer of the same name, then follows the game's own requests.
    bool productRequestFinished = true;
    std::ofstream journal;
    std::vector<std::string> productIds;
    Observer* observer = nullptr;
    std::deque<QueuedCall> queued;
};

StoreKit& TheStoreKit()
{
    static StoreKit kit;
    return kit;
}

TransactionState ParseStoreState(const std::string& name)
{
    // The index is cast to TransactionState, so this order must match the enumerators: "failed" is
    // at index 2, which is Failed. A new state needs a name here and a higher loop bound.
    static const char* const names[] = {"purchasing", "purchased", "failed", "restored", "deferred"};
    for (int i = 0; i < 5; ++i)
        if (name == names[i])
            return static_cast<TransactionState>(i);
    throw std::invalid_argument("unknown transaction state \"" + name + "\"");
}

// Throws on bad input, so one bad entry rejects the whole document. Missing optional keys take
// their defaults, but a product needs its id, and a transaction needs id, product and state.
StoreAnswers ParseStoreAnswers(const nlohmann::json& doc)
{
    if (!doc.is_object())
        throw std::invalid_argument("not a JSON object");
    StoreAnswers answers;
    answers.canMakePayments = doc.value("canMakePayments", true);
    answers.productRequestFinished = doc.value("productRequestFinished", true);
    for (const nlohmann::json& p : doc.value("products", nlohmann::json::array()))
        answers.products.push_back({p.at("id").get<std::string>(), p.value("description", ""),
                                    p.value("priceWithCurrency", ""), p.value("price", 0.0)});
    for (const nlohmann::json& t : doc.value("transactions", nlohmann::json::array()))
        answers.transactions.push_back({t.at("id").get<std::string>(), t.at("product").get<std::string>(),
                                        ParseStoreState(t.at("state").get<std::string>())});
    answers.receipt = doc.value("receipt", "");
    return answers;
}

StoreAnswers LoadStoreAnswers(const std::string& path)
{
    return Recorder::LoadAnswers<StoreAnswers>("Store", path, {}, ParseStoreAnswers);
}

// The kit under its lock, set up from the environment on first use.
std::unique_lock<std::mutex> LockStore(StoreKit& kit)
{
    std::unique_lock<std::mutex> lock(kit.mutex);
    if (!kit.ready) {
        kit.ready = true;
        kit.answers = LoadStoreAnswers(Recorder::Env("SKYHAUL_STORE_ANSWERS"));
        kit.productRequestFinished = kit.answers.productRequestFinished;
        Recorder::OpenJournal(kit.journal, "Store", Recorder::Env("SKYHAUL_STORE_JOURNAL"));
    }
    return lock;
}

void JournalStore(StoreKit& kit, const char* call,
                  const nlohmann::ordered_json& args = nlohmann::ordered_json::object())
{
    Recorder::WriteCall(kit.journal, call, args);
}

// The caller must hold the lock. The open list is copied now, so each call shows the queue as it
// was after its own change: finishing t1 and then t2 of {t1, t2} delivers {t2}, then an empty
// list.
void QueueChangeLocked(StoreKit& kit)
{
    kit.queued.push_back({[open = kit.answers.transactions](Observer& o) { o.QueueChanged(open); }});
}
}

void SetAnswersPath(const std::string& path)
{
    StoreKit& kit = TheStoreKit();
    // On first use this loads the environment's answers before the ones from the path replace
    // them. Setup can't then run later and overwrite the path's answers.
    auto lock = LockStore(kit);
    kit.answers = LoadStoreAnswers(path);
    kit.productRequestFinished = kit.answers.productRequestFinished;
}

void SetJournalPath(const std::string& path)
{
    StoreKit& kit = TheStoreKit();
    auto lock = LockStore(kit);
    Recorder::OpenJournal(kit.journal, "Store", path);
}

void Reset()
{
    StoreKit& kit = TheStoreKit();
    // Locks the mutex directly, because LockStore would run the environment setup just for it to
    // be discarded below.
    std::lock_guard<std::mutex> lock(kit.mutex);
    kit.ready = false;
    kit.answers = StoreAnswers();
    kit.productRequestFinished = kit.answers.productRequestFinished;
    // Assigning a fresh stream closes the journal that was open.
    kit.journal = std::ofstream();
    kit.productIds.clear();
    kit.observer = nullptr;
    kit.queued.clear();
}

bool CanMakePayments()
{
    StoreKit& kit = TheStoreKit();
    auto lock = LockStore(kit);
    return kit.answers.canMakePayments;
}

bool IsProductRequestFinished()
{
    StoreKit& kit = TheStoreKit();
    auto lock = LockStore(kit);
    return kit.productRequestFinished;
}

void AddProductIdentifier(const std::string& id)
{
    StoreKit& kit = TheStoreKit();
    auto lock = LockStore(kit);
    kit.productIds.push_back(id);
    JournalStore(kit, "AddProductIdentifier", {{"id", id}});
}

void RequestProductData()
{
    StoreKit& kit = TheStoreKit();
    auto lock = LockStore(kit);
    if (!kit.answers.canMakePayments)
        return;
    JournalStore(kit, "RequestProductData", {{"ids", kit.productIds}});
    // The result follows the order of the answers, not the order in which ids were added. Ids the
    // store doesn't know yield nothing.
    std::vector<Product> found;
    for (const Product& product : kit.answers.products)
        for (const std::string& id : kit.productIds)
            if (product.id == id) {
                found.push_back(product);
                // Ids may repeat; stopping at the first match keeps a product named twice from
                // being listed twice.
                break;
            }
    kit.productRequestFinished = false;
    kit.queued.push_back({[found](Observer& o) { o.ProductsArrived(found); }, true});
}

void AddObserver(Observer* observer)
{
    StoreKit& kit = TheStoreKit();
    auto lock = LockStore(kit);
    kit.observer = observer;
    JournalStore(kit, "AddObserver");
    // Transactions that were open before the observer came are announced through the queue, so it
    // hears of them at the next Pump, not inside this call. With none open, nothing is queued.
    if (!kit.answers.transactions.empty())
        QueueChangeLocked(kit);
}

void RemoveObserver(Observer* observer)
{
    StoreKit& kit = TheStoreKit();
    auto lock = LockStore(kit);
    // An observer that has already been replaced can't remove its successor or drop the
    // successor's calls.
    if (kit.observer != observer)
        return;
    kit.observer = nullptr;
    // A dropped product answer still ends its request; otherwise IsProductRequestFinished would
    // stay false until another request was answered.
    for (const QueuedCall& queued : kit.queued)
        if (queued.productAnswer)
            kit.productRequestFinished = true;
    kit.queued.clear();
    JournalStore(kit, "RemoveObserver");
}

void AddPayment(const std::string& productId)
{
    StoreKit& kit = TheStoreKit();
    auto lock = LockStore(kit);
    JournalStore(kit, "AddPayment", {{"product", productId}});
}

void RequestStoreReview()
{
    StoreKit& kit = TheStoreKit();
    auto lock = LockStore(kit);
    JournalStore(kit, "RequestStoreReview");
}

void FinishTransaction(const std::string& id)
{
    StoreKit& kit = TheStoreKit();
    auto lock = LockStore(kit);
    JournalStore(kit, "FinishTransaction", {{"id", id}});
    std::vector<Transaction>& open = kit.answers.transactions;
    for (auto it = open.begin(); it != open.end(); ++it)
        if (it->id == id) {
            // The erase invalidates the iterator, so the loop must end here. An unknown id falls
            // through the loop: it is journalled but queues no call.
            open.erase(it);
            QueueChangeLocked(kit);
            return;
        }
}

void FinishAllTransactions()
{
    StoreKit& kit = TheStoreKit();
    auto lock = LockStore(kit);
    JournalStore(kit, "FinishAllTransactions");
    // An already empty queue doesn't change, so the observer isn't told.
    if (kit.answers.transactions.empty())
        return;
    kit.answers.transactions.clear();
    QueueChangeLocked(kit);
}

std::string GetReceipt()
{
    StoreKit& kit = TheStoreKit();
    auto lock = LockStore(kit);
    return kit.answers.receipt;
}

// Takes one call per turn and locks anew each time, so calls that the observer causes while being
// served are delivered by this same Pump. It ends only when the queue is empty. Calls taken while
// there is no observer are discarded and not counted.
size_t Pump()
{
    StoreKit& kit = TheStoreKit();
    size_t delivered = 0;
    for (;;) {
        auto lock = LockStore(kit);
        if (kit.queued.empty())
            return delivered;
        QueuedCall call = std::move(kit.queued.front());
        kit.queued.pop_front();
        // Set before the delivery, so the observer already sees the request as finished inside
        // ProductsArrived. A new request made there clears the flag again, and it stays cleared
        // until that request's own answer is taken.
        if (call.productAnswer)
            kit.productRequestFinished = true;
        // Read under the lock but used after its release, so the observer must stay alive until
        // its call returns.
        Observer* observer = kit.observer;
        lock.unlock();
        // Without the lock, so that the observer may call the kit back.
        if (observer) {
            call.call(*observer);
            ++delivered;
        }
    }
}
}
