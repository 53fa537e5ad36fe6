// The request-timing reporter: while measuring, each request sent leaves a timing record in a queue,
// and each outcome the request sender reports takes the first record, whichever request it belongs
// to. A success becomes a telemetry event; a failure a telemetry event and a crash-report record with
// the network picture (the network state on send and on finish, the duration, the retries, a pause
// meanwhile, the error history, the live connection and the probes' latencies). The measurement
// switch ("MCP") is off and the sending switch ("SENDMCP") on until the bridge sets them.
//
// No report carries the content-hash key, a token or a request body: only server codes, domains,
// messages, stacks, the reply's "ffData" and command wire names.
//
// Threads: RecordRequestSent may run on the client's background loop while the game is paused, and
// only appends there; every other call is the main thread's. The queue has its own lock.
#pragma once

#include <cstdint>
#include <vector>

namespace Nimbrel
{
namespace Context
{
class Error;
}
namespace Utils
{
class RequestData;
class RequestSender;
class ResponseData;
}
}

namespace Skyhaul
{
class RequestTiming
{
public:
    struct TimingRecord
    {
        // The request's send time when it was recorded; not reported.
        uint64_t requestValue = 0;
        // Never measured.
        int32_t networkSpeedOnSend = 0;
        int32_t networkStateOnSend = 0;
        int32_t commandsCount = 0;
        int32_t appWasPaused = 0;
        // The requests waiting in the sender's queue when this one went.
        int32_t pendingRequests = 0;
        int32_t timesFailed = 0;
    };

    static void SetMeasureEnabled(bool on);
    static void SetSendEnabled(bool on);
    static bool IsMeasureEnabled();
    static bool IsSendEnabled();

    // While measuring: a record of the request (nothing for none), with the network state given; a
    // null sender counts no pending request. Any thread.
    static void RecordRequestSent(int32_t networkState, const Nimbrel::Utils::RequestData* request,
                                  const Nimbrel::Utils::RequestSender* requestSender);
    // While measuring and a record is queued: takes it and, while sending, sends the success event.
    // The duration is now minus the request's send time (the record's without a response), 0 when the
    // clock went back.
    static void ReportRequestSuccess(int32_t state, const Nimbrel::Utils::ResponseData* response,
                                     uint64_t nowMs);
    // With a response and an error, while measuring and a record is queued: takes it, sends the
    // failure event while sending and, while the bridge exists, writes the crash-report record and
    // the non-fatal error "MEASURE_<mode>_Nimbrel_Error_<code>".
    static void ReportRequestFailure(int32_t state, const Nimbrel::Utils::ResponseData* response,
                                     uint64_t nowMs, const Nimbrel::Context::Error* error, int32_t mode);
    // A retried failure, and a pause of the application: marked on the first record while measuring.
    static void CountFailedAttempt(const Nimbrel::Utils::ResponseData* response);
    static void MarkAppPaused();

    // Copies, first first, for inspection.
    static std::vector<TimingRecord> GetQueuedRecords();
    // The switches as at process start and the queue emptied; for tests.
    static void Reset();
};
}
