// Stand-in for the phone's cloud kit: the app object, the futures of its asynchronous requests and
// the kit-wide set-up of its groups (Analytics.h, RemoteConfig.h, DynamicLinks.h, CrashReports.h,
// AppCheck.h).
// What the services answer comes from an answers file; every call the program makes goes to a
// journal of JSON lines, one object per call: {"call": "Group.Name", arguments...}. A request that
// the real kit answers later completes its future on the kit's own thread, never inside the call
// that made it. Every function may be called from any thread.
//
// Answers file, a JSON object whose keys are all optional. A reply is
//   {"status": "complete" | "invalid", "error": 0, "message": ""}
// (those are the defaults) plus the value the request gives:
//   {"analytics": {"instanceId": reply + {"id": "text"}},
//    "remoteConfig": {"initialize": reply, "fetch": reply, "activate": reply,
//                     "values": {"key": "text", ...}},
//    "dynamicLinks": {"initResult": "success" | "missingDependency",
//                     "shortLink": reply + {"url": "text", "warnings": ["text"], "linkError": "text"}},
//    "appCheck": {"token": reply + {"token": "text", "expiresIn": seconds}}}
// Without a file every request succeeds, the instance id is "instance-id", the service holds no
// remote value, dynamic links initialise and the n-th short link since the reset is the request's
// domain prefix + "/link" + n.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace firebase
{
// The kit's own codes, which callers keep as numbers.
enum class FutureStatus
{
    Complete = 0,
    Pending = 1,
    Invalid = 2,
};

struct FutureState;

// A handle on one request's outcome; copies share it. A default-made or released handle is invalid.
class FutureBase
{
public:
    FutureStatus Status() const;
    // The request's error code and text; 0 and empty while pending and on success.
    int Error() const;
    std::string ErrorMessage() const;
    // Drops this handle only: the request still completes and its completion callbacks still run.
    void Release();

protected:
    FutureBase() = default;
    explicit FutureBase(std::shared_ptr<FutureState> state) : m_State(std::move(state)) {}
    const void* ResultPointer() const;
    void AddCompletion(std::function<void(const std::shared_ptr<FutureState>&)> callback) const;

    std::shared_ptr<FutureState> m_State;
};

template <typename T> class Future : public FutureBase
{
public:
    Future() = default;
    // Made by the kit.
    explicit Future(std::shared_ptr<FutureState> state) : FutureBase(std::move(state)) {}

    // The value, once the request completed with the status Complete; null before, and always for
    // Future<void>.
    const T* Result() const { return static_cast<const T*>(ResultPointer()); }
    // Calls the callback once, on the kit's thread, when the request completes; on one that already
    // completed, soon after this call, on the kit's thread too. Ignored on an invalid handle.
    void OnCompletion(std::function<void(const Future<T>&)> callback) const
    {
        AddCompletion([callback](const std::shared_ptr<FutureState>& state) { callback(Future<T>(state)); });
    }
};

// The program's app object, which the groups are initialised with.
class App
{
public:
    static App* Create();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

private:
    App() = default;
};

// Reads the answers now; an empty path gives the defaults. A file that cannot be read or is
// malformed logs one line to stderr and gives the defaults.
void SetAnswersPath(const std::string& path);
// Starts a new journal at the path, replacing an older file; an empty path writes none.
void SetJournalPath(const std::string& path);
// Back to the state at launch: the answers file of SKYHAUL_FIREBASE_ANSWERS and the journal of
// SKYHAUL_FIREBASE_JOURNAL, no remote default or value, completions not held. Completions still
// queued are dropped (their futures stay pending) and one that is running is waited for, so this
// must not be called from a completion callback.
void Reset();

// While held, requests queue their completions without running them, so that a test sees the time
// before the services answer; releasing runs the queued ones in order.
void HoldCompletions(bool held);
// Blocks until the kit's thread has run every queued completion and its callbacks (at once while
// completions are held). Not from a completion callback.
void WaitUntilIdle();
}
