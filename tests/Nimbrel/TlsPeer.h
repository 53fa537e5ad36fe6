// An HTTPS server of the tests' own on 127.0.0.1, over OpenSSL: a key and a self-signed certificate
// for 127.0.0.1 made when it is constructed (nothing is read from disk), one connection at a time on a
// thread of its own, and a record of how each TLS handshake ended. A handshake that completes gets
// one fixed reply, "200" with the body "ok", to whatever it is sent.
//
// Threads: the accessors may be called from any thread; a recorded handshake announces itself to the
// tests' waits.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport
{
class TlsPeer
{
public:
    // The TLS alert a client sends for a certificate no authority it trusts has signed.
    static constexpr int kUnknownCaAlert = 48;

    struct Handshake
    {
        bool completed = false;
        // The alert the client ended the handshake with, -1 for none.
        int alert = -1;
    };

    // Fails the current test when the certificate or the listening socket cannot be made.
    TlsPeer();
    // Ends a connection under way and joins the thread.
    ~TlsPeer();
    TlsPeer(const TlsPeer&) = delete;
    TlsPeer& operator=(const TlsPeer&) = delete;

    uint16_t Port() const { return m_Port; }
    // "https://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;
    // The certificate, PEM text: what a client that trusts this server is given.
    const std::string& CertificatePem() const { return m_CertificatePem; }

    std::vector<Handshake> Handshakes() const;
    // Waits until that many handshakes have ended; false (and a failed test) when they do not.
    [[nodiscard]] bool WaitForHandshakes(size_t count) const;

private:
    void Serve();
    void Answer(int connection);

    struct Tls;
    Tls* m_Tls = nullptr;
    std::string m_CertificatePem;
    int m_Listener = -1;
    // Written to end the thread's wait.
    int m_Stop = -1;
    uint16_t m_Port = 0;
    mutable std::mutex m_Mutex;
    std::vector<Handshake> m_Handshakes;
    // The connection being answered, -1 between them: the destructor shuts it down.
    int m_Connection = -1;
    std::thread m_Thread;
};
}
