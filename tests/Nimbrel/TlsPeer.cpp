#include "TlsPeer.h"

#include "support/Wait.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

namespace TestSupport
{
namespace
{
constexpr const char* kAddress = "127.0.0.1";
constexpr long kValiditySeconds = 24 * 3600;
// A client that stalls mid-exchange holds the server this long at most.
constexpr time_t kSocketTimeoutSeconds = 10;
constexpr size_t kMaxRequestBytes = 64 * 1024;
constexpr char kReply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

bool AddExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    const bool added = extension != nullptr && X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// The handshake's record is the connection's application data: the alert callback fills it in.
void OnInfo(const SSL* ssl, int where, int value)
{
    if ((where & SSL_CB_READ_ALERT) != 0)
        static_cast<TlsPeer::Handshake*>(SSL_get_app_data(ssl))->alert = value & 0xff;
}
}

struct TlsPeer::Tls
{
    ~Tls()
    {
        SSL_CTX_free(context);
        X509_free(certificate);
        EVP_PKEY_free(key);
    }

    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    SSL_CTX* context = nullptr;
};

TlsPeer::TlsPeer() : m_Tls(new Tls)
{
    Tls& tls = *m_Tls;
    tls.key = EVP_EC_gen("P-256");
    tls.certificate = X509_new();
    X509* certificate = tls.certificate;
    bool made = tls.key != nullptr && certificate != nullptr && X509_set_version(certificate, 2) == 1 &&
                ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1) == 1 &&
                X509_gmtime_adj(X509_getm_notBefore(certificate), -kValiditySeconds) != nullptr &&
                X509_gmtime_adj(X509_getm_notAfter(certificate), kValiditySeconds) != nullptr &&
                X509_set_pubkey(certificate, tls.key) == 1;
    if (made) {
        X509_NAME* name = X509_get_subject_name(certificate);
        made = X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                          reinterpret_cast<const unsigned char*>(kAddress), -1, -1, 0) == 1 &&
               X509_set_issuer_name(certificate, name) == 1 &&
               AddExtension(certificate, NID_basic_constraints, "critical,CA:TRUE") &&
               AddExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1") &&
               X509_sign(certificate, tls.key, EVP_sha256()) > 0;
    }
    if (made) {
        tls.context = SSL_CTX_new(TLS_server_method());
        made = tls.context != nullptr && SSL_CTX_use_certificate(tls.context, certificate) == 1 &&
               SSL_CTX_use_PrivateKey(tls.context, tls.key) == 1;
    }
    if (made) {
        BIO* pem = BIO_new(BIO_s_mem());
        made = pem != nullptr && PEM_write_bio_X509(pem, certificate) == 1;
        char* text = nullptr;
        const long length = made ? BIO_get_mem_data(pem, &text) : 0;
        m_CertificatePem.assign(text != nullptr ? text : "", static_cast<size_t>(length > 0 ? length : 0));
        BIO_free(pem);
    }
    if (!made) {
        ADD_FAILURE() << "no certificate: " << ERR_error_string(ERR_get_error(), nullptr);
        return;
    }

    m_Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_Stop = ::eventfd(0, EFD_CLOEXEC);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_Listener < 0 || m_Stop < 0 ||
        ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(m_Listener, 16) != 0 ||
        ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ADD_FAILURE() << "no loopback listener: " << std::strerror(errno);
        return;
    }
    m_Port = ntohs(address.sin_port);
    m_Thread = std::thread([this] { Serve(); });
}

TlsPeer::~TlsPeer()
{
    if (m_Thread.joinable()) {
        const uint64_t one = 1;
        if (::write(m_Stop, &one, sizeof one) != sizeof one)
            ADD_FAILURE() << "the TLS peer could not be told to stop";
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Connection >= 0)
                ::shutdown(m_Connection, SHUT_RDWR);
        }
        m_Thread.join();
    }
    for (int fd : {m_Listener, m_Stop}) {
        if (fd >= 0)
            ::close(fd);
    }
    delete m_Tls;
}

std::string TlsPeer::Url(const std::string& path) const
{
    return std::string("https://") + kAddress + ":" + std::to_string(m_Port) + path;
}

std::vector<TlsPeer::Handshake> TlsPeer::Handshakes() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Handshakes;
}

bool TlsPeer::WaitForHandshakes(size_t count) const
{
    return WaitFor([&] { return Handshakes().size() >= count; });
}

void TlsPeer::Serve()
{
    // A client that hangs up while the reply is written must not end the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        pollfd waits[] = {{m_Listener, POLLIN, 0}, {m_Stop, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waits[1].revents != 0)
            return;
        const int connection = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        const timeval timeout{kSocketTimeoutSeconds, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Connection = connection;
        }
        Answer(connection);
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Connection = -1;
        }
        ::close(connection);
    }
}

void TlsPeer::Answer(int connection)
{
    SSL* ssl = SSL_new(m_Tls->context);
    if (ssl == nullptr)
        return;
    Handshake handshake;
    SSL_set_app_data(ssl, &handshake);
    SSL_set_info_callback(ssl, &OnInfo);
    SSL_set_fd(ssl, connection);
    handshake.completed = SSL_accept(ssl) == 1;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Handshakes.push_back(handshake);
    }
    Announce();
    if (handshake.completed) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
            const int read = SSL_read(ssl, buffer, sizeof buffer);
            if (read <= 0)
                break;
            request.append(buffer, static_cast<size_t>(read));
        }
        SSL_write(ssl, kReply, static_cast<int>(sizeof kReply - 1));
        SSL_shutdown(ssl);
    }
    ERR_clear_error();
    SSL_free(ssl);
}
}
