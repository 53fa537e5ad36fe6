// The envelope of one request on its way through a transport: the encoded body and the codec that made
// it, the server, the listeners a transport calls when the reply or the failure arrives, a liveness
// token, and for HTTP the state of the running transfer so that the sender can cancel a request whose
// reply has not begun.
//
// Threads: the body, codec and server are set on the client's update thread before a transport runs.
// OnTransferProgress runs on the transfer's worker thread; Cancel on the update thread, where it blocks
// until that worker has ended its work. The stop flag and the received count are atomic and also guarded by the
// transfer mutex; the listener lists lock themselves. Transports keep only weak references to the
// token and call no listener once it is gone.
#pragma once

#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/CallbackList.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Nimbrel
{
namespace Context
{
class Server;
}
namespace Utils
{
class Codec;

// A transfer's worker as its transport lists it. The transport alone joins the thread; others learn
// from ended that the worker has reported and let go of the request.
struct TransferWorker
{
    std::atomic<std::thread::id> thread{};
    std::atomic<bool> ended{false};
};

// What the HTTP transport collects of one transfer.
struct TransferRecord
{
    int32_t status = 0;
    std::vector<char> body;
    std::vector<char> headers;
    std::string contentHash;
};

class Request : public Object
{
public:
    using SuccessList = CallbackList<const char*, uint32_t, const std::string&>;
    using FailureList = CallbackList<const char*, uint32_t, Context::Error::Code>;
    using Token = std::shared_ptr<Request*>;

    // The server is not owned and must outlive the request.
    Request(const Object* owner, Context::Server* server);
    ~Request() override;

    // Frees the current body and takes over the new one.
    void SetBody(std::unique_ptr<char[]> body, uint32_t length);
    const char* GetBody() const { return m_Body.get(); }
    uint32_t GetBodyLength() const { return m_BodyLength; }
    void SetCodec(Codec* codec) { m_Codec = codec; }
    Codec* GetCodec() const { return m_Codec; }
    Context::Server* GetServer() const { return m_Server; }
    // The server's address; "" without a server.
    std::string GetUrl() const;
    // 40 lower-case hexadecimal digits of SHA-1 over the settings' key followed by the body.
    std::string GetContentHash() const;

    SuccessList& GetSuccessListeners() { return m_SuccessListeners; }
    FailureList& GetFailureListeners() { return m_FailureListeners; }
    const Token& GetToken() const { return m_Token; }

    // A new handle starts a transfer: stop flag cleared, nothing received, no record. Null ends it.
    void SetTransfer(void* handle);
    // Not owned; the transport keeps it alive while the transfer runs.
    void SetTransferRecord(TransferRecord* record);
    // The worker that runs the transfer; shared with its transport.
    void SetWorker(std::shared_ptr<const TransferWorker> worker);
    // The transfer library's progress callback with the request as its user data: 42 (aborted by
    // callback) once a cancel came before any reply byte, else 0.
    static int OnTransferProgress(void* request, int64_t downloadTotal, int64_t downloadNow,
                                  int64_t uploadTotal, int64_t uploadNow);
    // True when it stopped a running transfer whose reply had not begun; then returns only after the
    // worker has reported and ended its work. False without a transfer, once reply bytes arrived, or when already
    // stopped.
    bool Cancel();

    static constexpr int kAbortedByCallback = 42;

private:
    int Progress();

    void* m_Transfer = nullptr;
    std::shared_ptr<const TransferWorker> m_Worker;
    std::mutex m_TransferMutex;
    std::atomic<bool> m_StopRequested{false};
    std::atomic<int64_t> m_Received{0};
    TransferRecord* m_Record = nullptr;
    SuccessList m_SuccessListeners;
    FailureList m_FailureListeners;
    std::unique_ptr<char[]> m_Body;
    uint32_t m_BodyLength = 0;
    Context::Server* m_Server = nullptr;
    Codec* m_Codec = nullptr;
    Token m_Token;
};
}
}
