// The libcurl side of the WebSocket's transport: connect-only transfers on a multi handle of the
// connection's own, pre-resolved addresses, raw send and receive on the connected socket.
#include "Nimbrel/Utils/CurlTransport.h"

#include <websocketpp/error.hpp>

#include <curl/curl.h>
#include <poll.h>

#include <cstdio>
#include <utility>

namespace Nimbrel
{
namespace Utils
{
namespace
{
constexpr uint16_t kSecurePort = 443;
constexpr uint16_t kPlainPort = 80;
constexpr size_t kUrlSize = 256;

int CurlSend(void* easy, const char* data, size_t length, size_t* sent)
{
    return curl_easy_send(easy, data, length, sent);
}

int CurlReceive(void* easy, char* data, size_t length, size_t* received)
{
    return curl_easy_recv(easy, data, length, received);
}

websocketpp::lib::error_code GeneralError(websocketpp::error::value value)
{
    return websocketpp::error::make_error_code(value);
}
}

CurlTransport::Core::Io CurlTransport::Core::DefaultIo()
{
    return Io{&CurlSend, &CurlReceive};
}

CurlTransport::Core::Core() : m_Io(DefaultIo()) {}

CurlTransport::Core::~Core()
{
    DropEasy();
    curl_slist_free_all(m_ResolveList);
    if (m_Multi)
        curl_multi_cleanup(m_Multi);
}

void CurlTransport::Core::SetResolvedAddresses(const std::vector<std::string>& addresses)
{
    m_ResolvedAddresses = addresses;
}

void CurlTransport::Core::DropEasy()
{
    if (!m_Easy)
        return;
    curl_multi_remove_handle(m_Multi, m_Easy);
    // Closes the transfer's socket: connect-only connections are never kept for reuse.
    curl_easy_cleanup(m_Easy);
    m_Easy = nullptr;
    m_Socket = -1;
}

void CurlTransport::Core::Connect(const websocketpp::uri& uri,
                                  websocketpp::transport::connect_handler handler)
{
    if (!m_Multi) {
        m_Multi = curl_multi_init();
        if (!m_Multi) {
            handler(GeneralError(websocketpp::error::con_creation_failed));
            return;
        }
    }
    DropEasy();
    // A URL that does not fit would be cut short and name another host.
    const std::string url = MakeUrl(uri);
    m_Easy = url.empty() ? nullptr : curl_easy_init();
    if (!m_Easy) {
        handler(GeneralError(websocketpp::error::con_creation_failed));
        return;
    }
    if (!m_ResolvedAddresses.empty()) {
        curl_slist* list = curl_slist_append(nullptr, MakeResolveEntry(uri, m_ResolvedAddresses).c_str());
        if (!list) {
            DropEasy();
            handler(GeneralError(websocketpp::error::con_creation_failed));
            return;
        }
        curl_slist_free_all(m_ResolveList);
        m_ResolveList = list;
        curl_easy_setopt(m_Easy, CURLOPT_RESOLVE, m_ResolveList);
    }
    curl_easy_setopt(m_Easy, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(m_Easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_Easy, CURLOPT_FRESH_CONNECT, 1L);
    if (curl_multi_add_handle(m_Multi, m_Easy) != CURLM_OK) {
        curl_easy_cleanup(m_Easy);
        m_Easy = nullptr;
        handler(GeneralError(websocketpp::error::con_creation_failed));
        return;
    }
    m_ConnectHandler = std::move(handler);
}

bool CurlTransport::Core::SendStep(const char* data, size_t length, size_t* sent, bool* failed)
{
    *sent = 0;
    *failed = false;
    if (m_Socket == -1)
        return false;
    const int result = m_Io.send(m_Easy, data, length, sent);
    *failed = result != CURLE_OK && result != CURLE_AGAIN;
    if (*failed)
        *sent = 0;
    return result == CURLE_OK;
}

bool CurlTransport::Core::ReceiveStep(char* data, size_t length, size_t* received, bool* failed)
{
    *received = 0;
    *failed = false;
    if (m_Socket == -1)
        return false;
    const int result = m_Io.recv(m_Easy, data, length, received);
    *failed = result != CURLE_OK && result != CURLE_AGAIN;
    if (*failed)
        *received = 0;
    return result == CURLE_OK;
}

void CurlTransport::Core::Read(size_t atLeast, char* buffer, size_t length,
                               websocketpp::transport::read_handler handler)
{
    size_t received = 0;
    bool failed = false;
    ReceiveStep(buffer, length, &received, &failed);
    if (failed) {
        handler(GeneralError(websocketpp::error::http_connection_ended), received);
        return;
    }
    if (received >= atLeast) {
        handler(websocketpp::lib::error_code(), received);
        return;
    }
    m_ReadPosition = buffer + received;
    m_ReadSpace = length - received;
    m_ReadSoFar = received;
    m_ReadNeeded = atLeast - received;
    m_ReadHandler = std::move(handler);
}

void CurlTransport::Core::Write(const char* data, size_t length,
                                websocketpp::transport::write_handler handler)
{
    size_t sent = 0;
    bool failed = false;
    SendStep(data, length, &sent, &failed);
    if (failed) {
        handler(GeneralError(websocketpp::error::http_connection_ended));
        return;
    }
    if (sent >= length) {
        handler(websocketpp::lib::error_code());
        return;
    }
    m_WritePosition = data + sent;
    m_WriteLeft = length - sent;
    m_WriteHandler = std::move(handler);
}

void CurlTransport::Core::Write(const std::vector<websocketpp::transport::buffer>& buffers,
                                websocketpp::transport::write_handler handler)
{
    m_WriteBuffers = &buffers;
    m_WriteIndex = 0;
    m_WriteOffset = 0;
    m_WriteHandler = std::move(handler);
}

void CurlTransport::Core::Shutdown()
{
    m_ReadPosition = nullptr;
    m_ReadHandler = nullptr;
    m_WritePosition = nullptr;
    m_WriteLeft = 0;
    m_WriteBuffers = nullptr;
    m_WriteHandler = nullptr;
    m_ConnectHandler = nullptr;
}

void CurlTransport::Core::Abandon()
{
    Shutdown();
    DropEasy();
}

// Each step below returns true once it has called a handler. The handler may have started the next
// operation or released the last reference to this connection, so nothing here touches a member after
// calling one.
bool CurlTransport::Core::PollRead()
{
    if (!m_ReadPosition || m_Socket == -1)
        return false;
    size_t received = 0;
    bool failed = false;
    const bool ok = ReceiveStep(m_ReadPosition, m_ReadSpace, &received, &failed);
    if (!failed && received == 0 && !ok)
        return false;
    if (!failed && received < m_ReadNeeded && received > 0) {
        m_ReadPosition += received;
        m_ReadNeeded -= received;
        m_ReadSpace -= received;
        m_ReadSoFar += received;
        return false;
    }
    m_ReadPosition = nullptr;
    websocketpp::transport::read_handler handler = std::move(m_ReadHandler);
    m_ReadHandler = nullptr;
    if (failed)
        handler(GeneralError(websocketpp::error::http_connection_ended), m_ReadSoFar + received);
    else if (received == 0)
        handler(websocketpp::transport::error::make_error_code(websocketpp::transport::error::eof), 0);
    else
        handler(websocketpp::lib::error_code(), m_ReadSoFar + received);
    return true;
}

bool CurlTransport::Core::PollWrite()
{
    if (!m_WritePosition || m_Socket == -1)
        return false;
    size_t sent = 0;
    bool failed = false;
    SendStep(m_WritePosition, m_WriteLeft, &sent, &failed);
    if (!failed && sent < m_WriteLeft) {
        m_WritePosition += sent;
        m_WriteLeft -= sent;
        return false;
    }
    m_WritePosition = nullptr;
    m_WriteLeft = 0;
    websocketpp::transport::write_handler handler = std::move(m_WriteHandler);
    m_WriteHandler = nullptr;
    handler(failed ? GeneralError(websocketpp::error::http_connection_ended)
                   : websocketpp::lib::error_code());
    return true;
}

bool CurlTransport::Core::PollWriteList()
{
    if (!m_WriteBuffers || m_Socket == -1)
        return false;
    bool failed = false;
    while (m_WriteIndex < m_WriteBuffers->size()) {
        const websocketpp::transport::buffer& current = (*m_WriteBuffers)[m_WriteIndex];
        const size_t left = current.len - m_WriteOffset;
        size_t sent = 0;
        if (left > 0) {
            SendStep(current.buf + m_WriteOffset, left, &sent, &failed);
            if (failed)
                break;
            if (sent == 0)
                return false;
            if (sent < left) {
                m_WriteOffset += sent;
                return false;
            }
        }
        ++m_WriteIndex;
        m_WriteOffset = 0;
    }
    m_WriteBuffers = nullptr;
    m_WriteIndex = 0;
    m_WriteOffset = 0;
    websocketpp::transport::write_handler handler = std::move(m_WriteHandler);
    m_WriteHandler = nullptr;
    handler(failed ? GeneralError(websocketpp::error::http_connection_ended)
                   : websocketpp::lib::error_code());
    return true;
}

void CurlTransport::Core::PollConnect()
{
    if (!m_Multi)
        return;
    int running = 0;
    if (curl_multi_perform(m_Multi, &running) != CURLM_OK)
        return;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_Multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        if (easy == m_Easy && m_ConnectHandler) {
            websocketpp::transport::connect_handler handler = std::move(m_ConnectHandler);
            m_ConnectHandler = nullptr;
            curl_socket_t socket = CURL_SOCKET_BAD;
            if (curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK) {
                handler(GeneralError(websocketpp::error::http_connection_ended));
            } else if (result != CURLE_OK) {
                handler(GeneralError(websocketpp::error::bad_connection));
            } else if (socket == CURL_SOCKET_BAD) {
                handler(GeneralError(websocketpp::error::http_connection_ended));
            } else {
                m_Socket = static_cast<int32_t>(socket);
                handler(websocketpp::lib::error_code());
            }
            return;
        }
        curl_multi_remove_handle(m_Multi, easy);
        curl_easy_cleanup(easy);
        if (easy == m_Easy) {
            m_Easy = nullptr;
            m_Socket = -1;
        }
    }
}

void CurlTransport::Core::Poll()
{
    if (PollRead() || PollWrite() || PollWriteList())
        return;
    PollConnect();
}

bool CurlTransport::Core::Wait(int timeoutMs)
{
    if (m_Socket != -1) {
        pollfd descriptor{};
        descriptor.fd = m_Socket;
        descriptor.events = POLLIN;
        if (m_WritePosition || m_WriteBuffers)
            descriptor.events |= POLLOUT;
        return ::poll(&descriptor, 1, timeoutMs) > 0;
    }
    if (!m_Multi)
        return false;
    int ready = 0;
    return curl_multi_poll(m_Multi, nullptr, 0, timeoutMs, &ready) == CURLM_OK && ready > 0;
}

std::string CurlTransport::Core::GetResolveEntry() const
{
    return m_ResolveList && m_ResolveList->data ? std::string(m_ResolveList->data) : std::string();
}

std::string CurlTransport::Core::MakeUrl(const websocketpp::uri& uri)
{
    char url[kUrlSize];
    const int length = std::snprintf(url, sizeof url, "%s://%s", uri.get_secure() ? "https" : "http",
                                     GetHostAndPort(uri).c_str());
    if (length < 0 || static_cast<size_t>(length) >= sizeof url)
        return std::string();
    return url;
}

std::string CurlTransport::Core::MakeResolveEntry(const websocketpp::uri& uri,
                                                  const std::vector<std::string>& addresses)
{
    std::string entry = uri.get_host() + ":" + std::to_string(uri.get_port()) + ":";
    for (size_t i = 0; i < addresses.size(); ++i) {
        if (i > 0)
            entry += ",";
        entry += addresses[i];
    }
    return entry;
}

std::string CurlTransport::GetHostAndPort(const websocketpp::uri& uri)
{
    const uint16_t defaultPort = uri.get_secure() ? kSecurePort : kPlainPort;
    if (uri.get_port() == defaultPort)
        return uri.get_host();
    return uri.get_host() + ":" + std::to_string(uri.get_port());
}
}
}
