// The cloud kit's stand-in: its answers, its journal, its futures and the thread that completes them.
#include "Sdk/Firebase/Firebase_private.h"

#include "Sdk/Recorder/KitThread.h"
#include "Sdk/Recorder/Recorder.h"

#include <condition_variable>
#include <deque>
#include <stdexcept>
#include <thread>

namespace firebase
{
namespace
{
Reply ParseReply(const nlohmann::json& doc)
{
    if (!doc.is_object())
        throw std::invalid_argument("a reply is not a JSON object");
    Reply reply;
    const std::string status = doc.value("status", "complete");
    if (status == "invalid")
        reply.status = FutureStatus::Invalid;
    else if (status != "complete")
        throw std::invalid_argument("unknown status \"" + status + "\"");
    reply.error = doc.value("error", 0);
    reply.message = doc.value("message", "");
    return reply;
}

dynamic_links::InitResult ParseInitResult(const std::string& name)
{
    if (name == "success")
        return dynamic_links::InitResult::Success;
    if (name == "missingDependency")
        return dynamic_links::InitResult::MissingDependency;
    throw std::invalid_argument("unknown init result \"" + name + "\"");
}

KitAnswers ParseKitAnswers(const nlohmann::json& doc)
{
    if (!doc.is_object())
        throw std::invalid_argument("not a JSON object");
    const nlohmann::json none = nlohmann::json::object();
    KitAnswers answers;
    const nlohmann::json analytics = doc.value("analytics", none);
    const nlohmann::json instanceId = analytics.value("instanceId", none);
    answers.instanceIdReply = ParseReply(instanceId);
    answers.instanceId = instanceId.value("id", answers.instanceId);

    const nlohmann::json remote = doc.value("remoteConfig", none);
    answers.initializeReply = ParseReply(remote.value("initialize", none));
    answers.fetchReply = ParseReply(remote.value("fetch", none));
    answers.activateReply = ParseReply(remote.value("activate", none));
    answers.remoteValues = remote.value("values", none).get<std::map<std::string, std::string>>();

    const nlohmann::json links = doc.value("dynamicLinks", none);
    answers.initResult = ParseInitResult(links.value("initResult", "success"));
    const nlohmann::json shortLink = links.value("shortLink", none);
    answers.shortLinkReply = ParseReply(shortLink);
    if (shortLink.contains("url"))
        answers.shortLinkUrl = shortLink.at("url").get<std::string>();
    answers.shortLinkWarnings = shortLink.value("warnings", std::vector<std::string>());
    answers.shortLinkError = shortLink.value("linkError", "");

    const nlohmann::json appCheck = doc.value("appCheck", none).value("token", none);
    answers.appCheckReply = ParseReply(appCheck);
    answers.appCheckToken = appCheck.value("token", answers.appCheckToken);
    answers.appCheckExpiresIn = appCheck.value("expiresIn", answers.appCheckExpiresIn);
    return answers;
}

KitAnswers LoadKitAnswers(const std::string& path)
{
    return Recorder::LoadAnswers<KitAnswers>("Firebase", path, {}, ParseKitAnswers);
}

Recorder::KitThread& TheKitThread()
{
    static Recorder::KitThread thread;
    return thread;
}

void RunCompletions(const std::shared_ptr<FutureState>& state, const Outcome& outcome)
{
    std::vector<std::function<void(const std::shared_ptr<FutureState>&)>> callbacks;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->status = outcome.reply.status;
        state->error = outcome.reply.error;
        state->message = outcome.reply.message;
        if (outcome.reply.status == FutureStatus::Complete)
            state->result = outcome.result;
        callbacks.swap(state->callbacks);
    }
    // Without the lock, so that a callback may read its future and make new requests.
    for (const auto& callback : callbacks)
        callback(state);
}
}

Kit& TheKit()
{
    static Kit kit;
    return kit;
}

std::unique_lock<std::mutex> LockKit(Kit& kit)
{
    std::unique_lock<std::mutex> lock(kit.mutex);
    if (!kit.ready) {
        kit.ready = true;
        kit.answers = LoadKitAnswers(Recorder::Env("SKYHAUL_FIREBASE_ANSWERS"));
        Recorder::OpenJournal(kit.journal, "Firebase", Recorder::Env("SKYHAUL_FIREBASE_JOURNAL"));
    }
    return lock;
}

void JournalKit(Kit& kit, const char* call, nlohmann::ordered_json args)
{
    Recorder::WriteCall(kit.journal, call, args);
}

nlohmann::ordered_json JournalText(const char* text)
{
    return text ? nlohmann::ordered_json(text) : nlohmann::ordered_json();
}

std::shared_ptr<FutureState> StartRequest(std::function<Outcome()> finish)
{
    auto state = std::make_shared<FutureState>();
    TheKitThread().Post([state, finish = std::move(finish)] { RunCompletions(state, finish()); });
    return state;
}

FutureStatus FutureBase::Status() const
{
    if (!m_State)
        return FutureStatus::Invalid;
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->status;
}

int FutureBase::Error() const
{
    if (!m_State)
        return 0;
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->error;
}

std::string FutureBase::ErrorMessage() const
{
    if (!m_State)
        return "";
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->message;
}

void FutureBase::Release()
{
    m_State.reset();
}

const void* FutureBase::ResultPointer() const
{
    if (!m_State)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->result.get();
}

void FutureBase::AddCompletion(std::function<void(const std::shared_ptr<FutureState>&)> callback) const
{
    if (!m_State)
        return;
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        if (m_State->status == FutureStatus::Pending) {
            m_State->callbacks.push_back(std::move(callback));
            return;
        }
    }
    TheKitThread().Post([state = m_State, callback = std::move(callback)] { callback(state); });
}

App* App::Create()
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "App.Create");
    return new App();
}

App::~App()
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "App.Destroy");
}

void SetAnswersPath(const std::string& path)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    kit.answers = LoadKitAnswers(path);
}

void SetJournalPath(const std::string& path)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    Recorder::OpenJournal(kit.journal, "Firebase", path);
}

void Reset()
{
    // First, since a completion that is running may need the kit's lock.
    TheKitThread().DropQueued();
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    kit.ready = false;
    kit.answers = KitAnswers();
    kit.journal = std::ofstream();
    kit.defaults.clear();
    kit.activeValues.clear();
    kit.fetchedValues.reset();
    kit.shortLinks = 0;
    kit.appCheckFactory = nullptr;
    kit.appCheckProvider.reset();
}

void HoldCompletions(bool held)
{
    TheKitThread().Hold(held);
}

void WaitUntilIdle()
{
    TheKitThread().WaitUntilIdle();
}
}
