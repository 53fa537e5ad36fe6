// The client's platform-services object, one per manager: stored strings, bundle and device facts,
// the device id, folders and files, digests, the time since boot, URLs, background tasks, attribution
// polling, the attestation token and the content-folder move, all over the client's platform interface. It
// owns the network state and server clock (UtilsHelper) and the serial work queue.
//
// Threads: construction, destruction and the operations run on the main thread unless noted. The
// stored strings, the digests and GetUptime may be called from any thread. Work queued on the work
// queue reaches the client again through Dispatch, at the manager's next update.
#pragma once

#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/RequestTransport.h"
#include "Nimbrel/Utils/TextFunctions.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Nimbrel
{
namespace Platform
{
class IPlatform;
}
namespace Utils
{
class BackgroundTask;
class DownloadListenerI;
class PingDelegate;
class Request;
class UtilsHelper;
class WorkQueue;
struct TransferRecord;
struct TransferWorker;

class Utils : public RequestTransport, public Object
{
public:
    // The platform is not owned and must outlive this object. The new object becomes the current
    // client.
    Utils(const Object* owner, Platform::IPlatform& platform);
    ~Utils() override;

    // The first attach that brings a manager starts the attribution poll, so that its first firing
    // always finds the manager to dispatch to.
    void Setup(const Object* source) override;

    // The live platform-services object of the process; null when there is none.
    static Utils* GetCurrent();

    // The platform's persistent strings; storing replaces an older value; "" when nothing is stored.
    void SetStoredString(const std::string& key, const std::string& value);
    void SetStoredStrings(const std::map<std::string, std::string>& values);
    std::string GetStoredString(const std::string& key) const;
    void RemoveStoredString(const std::string& key);

    // The protected credential store (the keychain on the phone).
    void SetProtectedString(const std::string& key, const std::string& value);
    std::string GetProtectedString(const std::string& key) const;
    void RemoveProtectedString(const std::string& key);

    std::string GetBundleIdentifier() const;
    std::string GetBundleShortVersion() const;
    int GetBundleVersion() const;
    std::string GetDeviceModel() const;
    std::string GetOSVersion() const;
    // Upper case; "" when the locale has none.
    std::string GetCountryCode() const;
    std::string GetLanguage() const;
    bool IsPhone() const;
    // "" when the platform offers none.
    std::string GetVendorId() const;
    // "" unless tracking is allowed, which it never is off the phone.
    std::string GetAdvertisingId() const;
    // The protected store's value for the team's access group when a team identifier is set;
    // otherwise (and on first use) the SHA-1 text of the vendor id; "" without a vendor id.
    std::string GetDeviceId();
    static void SetTeamIdentifier(const std::string& identifier);

    // The documents folder, or the caches folder for location 1; each ends in "/".
    std::string GetFolder(int location) const;
    // GetFolder of the settings' storage location.
    std::string GetStoragePath() const;
    // Moves the content folder "DLC" of the other location into the storage path; the files already
    // in the storage path win.
    void MoveDLCFolder();
    // Creates the folder and its parents; an existing folder or a failure is ignored.
    static void CreateDirectory(const std::string& path);
    // fopen with the mode; null on failure. The caller closes the file.
    static FILE* OpenFile(const std::string& path, const char* mode);
    // 0 when deleted, -1 otherwise.
    static int RemoveFile(const std::string& path);
    // Bytes available on the file system of the storage path; 0 when it cannot be queried.
    uint64_t GetFreeDiskSpace() const;
    // The same for the file system that holds the path. Any thread.
    static uint64_t GetFreeDiskSpace(const std::string& path);
    // 32 lower-case hex digits of the file below the storage path; "" when it cannot be opened.
    std::string GetFileMD5(const std::string& relativePath) const;
    // The same on the work queue; the callback runs at the manager's next update.
    void GetFileMD5Async(const std::string& relativePath, std::function<void(const std::string&)> callback);
    // 40 lower-case hex digits. Any thread.
    static std::string GetSHA1(const void* bytes, size_t length);

    // Runs the job on the work queue once the monotonic clock has moved on by delayMs. Any thread.
    void PostWork(std::function<void()> job, uint64_t delayMs);
    // Runs the job at the attached manager's next update; false, and nothing runs, before a manager
    // is attached. Any thread.
    bool DispatchToMain(std::function<void()> job);
    // Asks the process's notification delegate for authorisation and the remote registration, over
    // the current client's platform; nothing without a client.
    static void RegisterForRemoteNotifications();

    // Content downloads into the file at relativePath below the storage path, each under a new id
    // from the one download counter; the listener (not owned, may be null for the curl download)
    // hears of each id exactly once. Main thread.
    //
    // The resumable download: bytes go to the file followed by ".tmp", a later download of the same
    // path asks only for the bytes still missing, and the finished file replaces the final one. All
    // such downloads of the process share one download thread, at most 15 connections per host; the
    // listener is called on that thread, and the progress goes to the current client's content
    // context. Every failure is reported to the listener, and the id is positive; only when the
    // download thread cannot start is the result -1, with nothing reported.
    int32_t DownloadFile(DownloadListenerI* listener, const std::string& url, const std::string& relativePath,
                         uint64_t expectedSize);
    // The download on a worker thread of its own among the transfers (WaitForTransfers ends it),
    // appending to the file itself; progress in twentieths to the content context, the outcome to the
    // listener at the manager's next update. A failed file is deleted when there is a listener.
    int32_t DownloadFileCurl(DownloadListenerI* listener, const std::string& url,
                             const std::string& relativePath, uint64_t expectedSize);
    // Cancels every ping and every resumable download of the process and blocks until the download
    // thread has let go of all of them; a cancelled download reports OnFail (Other). Main thread.
    static void CancelAllTransfers();
    // Starts the resumable downloads' thread; throws std::system_error when it cannot. Tests replace
    // it; an empty function restores std::thread's.
    using ThreadStart = std::function<std::thread(std::function<void()>)>;
    static void SetDownloadThreadStart(ThreadStart start);

    // Milliseconds since the device started; 0 when unknown. Any thread.
    uint64_t GetUptime() const;
    void PrintLog(const std::string& line);

    // Asks the platform to open the URL; a refusal logs "Could not open <url>".
    void OpenUrl(const std::string& url);
    // The platform's answer, given to the callback at the manager's next update.
    void CanOpenUrlAsync(const std::string& url, std::function<void(bool)> callback);

    // Begins a platform task and runs the task's listener on the work queue after its delay; a task
    // that expired or ended before then runs nothing. True.
    bool ExecuteBackgroundTask(BackgroundTask* task);
    // Ends the task; with wait, blocks until a listener's work that is under way has completed.
    bool EndBackgroundTask(BackgroundTask* task, bool wait);

    // Sign-in with the platform account. The records belong to the delivery and are gone once the
    // callbacks ran: a callback copies what it keeps.
    struct LoginWithAppleCredential
    {
        std::string user;
        std::string givenName;
        std::string familyName;
        // Secrets: never logged or stored in clear.
        std::string identityToken;
        std::string authorizationCode;
    };
    struct LoginWithAppleError
    {
        std::string domain;
        int64_t code = 0;
    };
    struct LoginWithAppleResult
    {
        enum Status : int32_t
        {
            Success = 0,
            Canceled = 1,
            Failed = 2,
        };
        int32_t status = Failed;
        // Set only for Success.
        const LoginWithAppleCredential* credential = nullptr;
        // Set only for Failed.
        const LoginWithAppleError* error = nullptr;
    };
    using LoginWithAppleCallback = std::function<void(LoginWithAppleResult)>;
    // From OS version 13.0 on.
    static bool IsLoginWithAppleAvailable();
    // Asks the player to authorise the game; the callback gets the next result, once, at a manager
    // update. With storeIdentifier a successful sign-in's user becomes the settings' platform-account
    // identifier. False, and the callback never runs, when sign-in is not available. Main thread.
    bool LoginWithApple(LoginWithAppleCallback callback, bool storeIdentifier, bool requestEmail);

    // Adds the attestation-token job to the manager's update listeners, as a repeating entry that
    // lives as long as this object: while the settings' attestation switch is on, it keeps a current
    // token in the settings. Main thread, attached to a manager.
    void RegisterForFirebaseAppCheck();
    // The token's expiry in seconds since 1970: 0 before the first request, kAppCheckInFlight while
    // one runs, otherwise the second after which the next request starts. Main thread.
    uint64_t GetAppCheckExpiry() const { return m_AppCheckExpiry; }
    // Stores the expiry an answer brought, and logs it. Main thread.
    void SetFirebaseAppCheckTokenExpireStamp(uint64_t expiry);
    static constexpr uint64_t kAppCheckInFlight = ~uint64_t(0);
    // A failed or empty answer waits this long before the next request.
    static constexpr uint64_t kAppCheckRetrySeconds = 21600;
    // What an answer on the service's thread reaches this object through (AppCheck_private.h).
    struct AppCheckLink;

    // Reads the attribution client's current attribution into the attribution text; true when it is
    // known or there is no attribution client (there is none off the phone).
    static bool PollAttribution();
    static std::string GetAttribution();

    // True when the platform's analytics service took the address for its conversion measurement.
    bool InitiateOnDeviceConversionMeasurement(const std::string& email);

    // The platform-services report of the diagnostics: {"inet": network state, "clock": the device
    // clock check, "stoff": server time offset in ms, "free": free bytes of the storage path,
    // "xfers": running HTTP transfers, "pings": [[host, connect ms or -1], ...]}. No path, no secret.
    nlohmann::json ToJson() const;

    // The network state and server clock; lives as long as this object.
    UtilsHelper* GetHelper() const { return m_Helper.get(); }
    // With force, or with the settings' probe switch off, the reachability flags decide; otherwise
    // the network state runs its own check.
    void CheckInternetConnection(bool force);
    // Tells the network state connected or disconnected from the platform's reachability flags.
    void UpdateReachabilityFromFlags();

    // Three plain-HTTP root URLs probed for connectivity; configuration (tests use the local peer).
    const std::vector<std::string>& GetPingUrls() const { return m_PingUrls; }
    void SetPingUrls(const std::vector<std::string>& urls) { m_PingUrls = urls; }
    // The connection prober's public hosts with their ports: by default the ping URLs' sites on
    // 443; configuration (tests use loopback). Read when the prober is made, at the first probe.
    using ProbeHost = std::pair<std::string, int32_t>;
    const std::vector<ProbeHost>& GetProbeHosts() const { return m_ProbeHosts; }
    void SetProbeHosts(const std::vector<ProbeHost>& hosts) { m_ProbeHosts = hosts; }
    // A HEAD request to every ping URL at once. The callback runs once, at a manager update and only
    // while the manager is started: true at the first answer (whatever its HTTP status), false after
    // the last failure. Main thread.
    void PingHosts(std::function<void(bool)> callback);
    // Cancels every ping in flight in the process; a cancelled ping never reports. Any thread.
    static void CancelPings();
    // Pings this object started whose requests still run.
    size_t GetRunningPingCount() const;

    Platform::IPlatform& GetPlatform() const { return m_Platform; }

    // Milliseconds on the platform's monotonic clock, which tests set by hand. Any thread.
    uint64_t GetMonotonicMs() const;
    // Blocks for that many ms of the monotonic clock: the pace of the client's background loops.
    void WaitMs(uint64_t ms) const;

    // The HTTP transport: one POST on a worker thread of its own per request; only the request sent
    // last calls back. Main thread.
    void Send(Request* request) override;
    // Does nothing: requests are stopped with Request::Cancel.
    void Cancel(Request* request) override;
    bool IsConnected() override { return true; }
    // Performs the POST on the calling thread.
    TransferRecord PostRequest(Request& request);
    // 40 lower-case hex digits of SHA-1 over the settings' hash key followed by the bytes. Any thread.
    std::string ComputeContentHash(const void* bytes, size_t length) const;
    // Joins and deletes the worker threads that have finished: each is past its last step, so this
    // never waits for a transfer.
    void SweepFinishedTransfers();
    // Aborts every running transfer, whatever it has received, waits until no worker runs, then
    // sweeps.
    void WaitForTransfers();
    // Worker threads still running, and those that have finished and wait for the sweep.
    size_t GetRunningTransferCount() const;
    size_t GetFinishedTransferCount() const;
    // A transfer's status from the library's result and the HTTP status: 200 for a finished 200, 28
    // for a reply of nothing (52), else the result when it failed, else the HTTP status.
    static int32_t GetTransferStatus(int result, long httpCode);
    // The failure code (Context::Error::Code) of a status other than 200. An abort (42) counts as a
    // time-out while the manager runs and as a cancel once it stops.
    static int32_t GetFailureCode(int32_t status, bool managerStarted);

    // CDN documents: the JSON document of a key's CDN address with the parameters appended, cached
    // in the stored strings for as long as the reply's "max-age" allows. The callback gets null and
    // the document, or an error text and a null document. A fresh cached copy answers before
    // GetCDNData returns; everything else answers at a later update. Main thread.
    using CDNCallback = std::function<void(const char* error, const nlohmann::json& document)>;
    // The parameters are an object of texts, appended unencoded in key order.
    void GetCDNData(const std::string& key, const nlohmann::json& parameters, CDNCallback callback);
    void GetCDNData(const std::string& key, const nlohmann::json& parameters, bool forceNetwork,
                    CDNCallback callback);
    // Hands a finished fetch (error null on success) to the next update, which parses and caches it.
    // The CDN worker's last step. Any thread.
    void HandleCDNResponse(const char* error, const CDNCallback& callback, const std::string& headers,
                           const std::string& body, const std::string& key, const std::string& id);
    // Drops expired, malformed and surplus index entries and the one of that id, with their bodies.
    void PruneCDNCache(const std::string& key, const std::string& dropId);

    static constexpr const char* kCDNCachePrefix = "Nimbrel::CDNCACHE";
    static constexpr const char* kCDNSeparator = "::";
    static constexpr const char* kCDNFailedText = "Failed to get data";
    static constexpr const char* kCDNCurlErrorText = "Curl returned error";
    static constexpr const char* kCDNHttpErrorText = "HTTP error";
    static constexpr const char* kCDNInvalidDataText = "Received invalid data: ";
    // A CDN that does not answer a connection within this many seconds fails the fetch.
    static constexpr long kCDNConnectTimeoutSeconds = 15;
    // The reply of a server that cannot serve a resumed download's range.
    static constexpr long kRangeNotSatisfiable = 416;

    static constexpr const char* kDeviceIdItem = "VADI";
    static constexpr const char* kContentFolder = "DLC";
    static constexpr uint64_t kAttributionPollMs = 100;
    static constexpr int kRefreshSendDelayMs = 2000;

private:
    void PollAttributionOnQueue();
    void RunBackgroundTask(BackgroundTask* task);
    // Lets go of the pings whose requests have ended.
    void SweepPings();
    // Cancels this object's pings and waits until their requests have ended.
    void EndPings();

    Platform::IPlatform& m_Platform;
    std::unique_ptr<UtilsHelper> m_Helper;
    std::vector<std::string> m_PingUrls;
    std::vector<ProbeHost> m_ProbeHosts;
    mutable std::mutex m_PingMutex;
    std::vector<std::shared_ptr<PingDelegate>> m_Pings;
    std::atomic<bool> m_BackgroundWorkRunning{false};
    std::atomic<Manager*> m_AttachedManager{nullptr};
    bool m_AttributionStarted = false;
    // One worker thread; the entry's address is the key its worker finds it by.
    struct Transfer
    {
        std::thread thread;
        std::shared_ptr<TransferWorker> worker;
    };
    void RunTransfer(Transfer* transfer, Request* request, const std::weak_ptr<Request*>& token);
    void ReportTransfer(Request* request, const std::weak_ptr<Request*>& token, TransferRecord& record);
    void ReportFailure(Request* request, const std::weak_ptr<Request*>& token, const TransferRecord& record,
                       int32_t code);
    bool IsCurrentRequest(Request* request, const std::weak_ptr<Request*>& token);
    // Lists a transfer and starts its worker, with the transfer lock held by the caller, so that even a
    // worker that ends at once finds its entry; what the thread's start throws leaves nothing listed.
    Transfer* StartTransferLocked(std::function<void(Transfer*)> work);
    void FinishTransfer(Transfer* transfer);
    struct CurlDownload;
    void RunCurlDownload(Transfer* transfer, const CurlDownload& download);

    // Guards the two thread lists and the current request.
    mutable std::mutex m_TransferMutex;
    std::weak_ptr<Request*> m_CurrentRequest;
    std::list<std::unique_ptr<Transfer>> m_RunningTransfers;
    std::list<std::unique_ptr<Transfer>> m_FinishedTransfers;
    std::atomic<bool> m_AbortTransfers{false};
    std::atomic<int32_t> m_DownloadCounter{0};
    void RunCDNTransfer(Transfer* transfer, const std::string& key, const std::string& url,
                        const CDNCallback& callback, const std::string& id);
    // The CDN cache index, held as a pointer so that this header needs no JSON; main thread only.
    std::shared_ptr<nlohmann::json> m_CDNCacheIndex;
    // The attestation job's state; answers reach this object through the link, which it cuts as it
    // goes, so that a late answer dispatches nothing.
    void UpdateAppCheck();
    std::shared_ptr<AppCheckLink> m_AppCheckLink;
    std::shared_ptr<std::function<void(float)>> m_AppCheckJob;
    uint64_t m_AppCheckExpiry = 0;
    // Last, so that it stops (and its jobs end) before anything they use goes.
    std::unique_ptr<WorkQueue> m_WorkQueue;
};
}
}
