// What the cloud kit's groups share: its state under one lock, its journal, its answers and the
// completion of futures on the kit's thread.
#pragma once

#include "Sdk/Firebase/AppCheck.h"
#include "Sdk/Firebase/DynamicLinks.h"
#include "Sdk/Firebase/Firebase.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace firebase
{
struct FutureState
{
    std::mutex mutex;
    FutureStatus status = FutureStatus::Pending;
    int error = 0;
    std::string message;
    std::shared_ptr<void> result;
    std::vector<std::function<void(const std::shared_ptr<FutureState>&)>> callbacks;
};

struct Reply
{
    FutureStatus status = FutureStatus::Complete;
    int error = 0;
    std::string message;
};

struct KitAnswers
{
    Reply instanceIdReply;
    std::string instanceId = "instance-id";
    Reply initializeReply;
    Reply fetchReply;
    Reply activateReply;
    std::map<std::string, std::string> remoteValues;
    dynamic_links::InitResult initResult = dynamic_links::InitResult::Success;
    Reply shortLinkReply;
    std::optional<std::string> shortLinkUrl;
    std::vector<std::string> shortLinkWarnings;
    std::string shortLinkError;
    Reply appCheckReply;
    std::string appCheckToken = "app-check-token";
    int64_t appCheckExpiresIn = 3600;
};

struct Kit
{
    std::mutex mutex;
    bool ready = false;
    KitAnswers answers;
    std::ofstream journal;
    std::map<std::string, int64_t> defaults;
    std::map<std::string, std::string> activeValues;
    std::optional<std::map<std::string, std::string>> fetchedValues;
    unsigned shortLinks = 0;
    app_check::AppCheckProviderFactory* appCheckFactory = nullptr;
    std::optional<app_check::ProviderKind> appCheckProvider;
};

Kit& TheKit();
// The kit under its lock, set up from the environment on first use.
std::unique_lock<std::mutex> LockKit(Kit& kit);
// Under the kit's lock.
void JournalKit(Kit& kit, const char* call, nlohmann::ordered_json args = nlohmann::ordered_json::object());
// A C text for the journal: null stays null.
nlohmann::ordered_json JournalText(const char* text);

// How a request ends, worked out on the kit's thread; the result counts only with the status Complete.
struct Outcome
{
    Reply reply;
    std::shared_ptr<void> result;
};

// A pending future that the kit's thread completes with what `finish` gives, then runs its callbacks.
std::shared_ptr<FutureState> StartRequest(std::function<Outcome()> finish);
}
