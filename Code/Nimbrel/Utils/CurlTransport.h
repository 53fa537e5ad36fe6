// The WebSocket's transport under the WebSocket library: libcurl opens the TCP connection (TLS for
// secure URIs) in connect-only mode on a multi handle of the connection's own, to the addresses the
// resolver found, and moves the bytes with libcurl's raw send and receive. Nothing blocks and there
// are no timers or threads: each operation is tried once and what cannot finish stays pending until a
// later Poll, which the WebSocket's tick calls. The library keeps the handshake, framing and close.
//
// Private to the WebSocket, its tests and benchmarks: it pulls in the WebSocket library's headers.
//
// Threads: a connection is used by one thread at a time; nothing here locks.
#pragma once

#include "Nimbrel/Utils/WebSocketLog.h"

#include <websocketpp/config/core_client.hpp>
#include <websocketpp/transport/base/connection.hpp>
#include <websocketpp/transport/base/endpoint.hpp>
#include <websocketpp/uri.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct curl_slist;

namespace Nimbrel
{
namespace Utils
{
class CurlTransport
{
public:
    // One connection's libcurl work, apart from the library's templates so that libcurl stays in
    // CurlTransport.cpp. Each handler is moved out of its member before it is called, so it may start
    // the next operation at once.
    class Core
    {
    public:
        // The raw send and receive, replaceable by tests: a libcurl result code (0 success, 81 try
        // again) and the bytes moved. The handle is libcurl's easy handle.
        struct Io
        {
            int (*send)(void* easy, const char* data, size_t length, size_t* sent);
            int (*recv)(void* easy, char* data, size_t length, size_t* received);
        };
        // curl_easy_send and curl_easy_recv.
        static Io DefaultIo();

        Core();
        ~Core();
        Core(const Core&) = delete;
        Core& operator=(const Core&) = delete;

        void SetIo(const Io& io) { m_Io = io; }
        // The next Connect gives libcurl these addresses for the URI's host instead of resolving it.
        void SetResolvedAddresses(const std::vector<std::string>& addresses);

        // Replaces the previous transfer (closing its socket); the handler runs from a later Poll, or
        // at once with "websocketpp" 17 when libcurl's handles cannot be made or the URL would not fit
        // its 256 bytes.
        void Connect(const websocketpp::uri& uri, websocketpp::transport::connect_handler handler);
        // The handler gets at least atLeast bytes in buffer, or an error: "websocketpp" 21 for a failed
        // receive, "websocketpp.transport" 7 (eof) with 0 when the peer closed.
        void Read(size_t atLeast, char* buffer, size_t length, websocketpp::transport::read_handler handler);
        // The caller keeps the bytes (and the list) alive until the handler runs. A list is first tried
        // in the next Poll.
        void Write(const char* data, size_t length, websocketpp::transport::write_handler handler);
        void Write(const std::vector<websocketpp::transport::buffer>& buffers,
                   websocketpp::transport::write_handler handler);

        // Drops the pending read, write and connect without calling their handlers. The library's
        // handlers hold the connection, so a connection ended with work pending would otherwise keep
        // itself (and its socket) alive. The socket stays open until the next connect or destruction.
        void Shutdown();
        // Shutdown, and the socket closes at once.
        void Abandon();

        // Advances the pending read, write and connect once; ends after the first handler it calls.
        void Poll();
        // For tests and tools, never the WebSocket's tick: blocks at most timeoutMs until the socket
        // (or, while connecting, libcurl) has something to do. False when nothing happened.
        bool Wait(int timeoutMs);

        // libcurl's active socket, -1 until a connect succeeded.
        int32_t GetSocket() const { return m_Socket; }
        // The pre-resolved entry of the last connect; empty when it had no addresses.
        std::string GetResolveEntry() const;

        // "https://" or "http://" and GetHostAndPort.
        static std::string MakeUrl(const websocketpp::uri& uri);
        // "host:port:address,address,..." in libcurl's format, the port always written.
        static std::string MakeResolveEntry(const websocketpp::uri& uri,
                                            const std::vector<std::string>& addresses);

    private:
        bool SendStep(const char* data, size_t length, size_t* sent, bool* failed);
        bool ReceiveStep(char* data, size_t length, size_t* received, bool* failed);
        bool PollRead();
        bool PollWrite();
        bool PollWriteList();
        void PollConnect();
        void DropEasy();

        char* m_ReadPosition = nullptr;
        size_t m_ReadSpace = 0;
        size_t m_ReadSoFar = 0;
        size_t m_ReadNeeded = 0;
        websocketpp::transport::read_handler m_ReadHandler;
        const char* m_WritePosition = nullptr;
        size_t m_WriteLeft = 0;
        const std::vector<websocketpp::transport::buffer>* m_WriteBuffers = nullptr;
        size_t m_WriteIndex = 0;
        size_t m_WriteOffset = 0;
        websocketpp::transport::write_handler m_WriteHandler;
        websocketpp::transport::connect_handler m_ConnectHandler;
        void* m_Multi = nullptr;
        void* m_Easy = nullptr;
        int32_t m_Socket = -1;
        std::vector<std::string> m_ResolvedAddresses;
        curl_slist* m_ResolveList = nullptr;
        Io m_Io;
    };

    // The library's timers are never armed: set_timer hands out none.
    struct Timer
    {
        void cancel() {}
    };

    template <typename config> class endpoint;

    template <typename config>
    class connection : public websocketpp::lib::enable_shared_from_this<connection<config>>
    {
    public:
        typedef connection<config> type;
        typedef websocketpp::lib::shared_ptr<type> ptr;
        typedef typename config::concurrency_type concurrency_type;
        typedef typename config::alog_type alog_type;
        typedef typename config::elog_type elog_type;
        typedef typename concurrency_type::scoped_lock_type scoped_lock_type;
        typedef typename concurrency_type::mutex_type mutex_type;
        typedef websocketpp::lib::shared_ptr<Timer> timer_ptr;

        connection(bool, const websocketpp::lib::shared_ptr<alog_type>&,
                   const websocketpp::lib::shared_ptr<elog_type>&)
        {}

        // Throws std::bad_weak_ptr once the connection is gone.
        ptr get_shared() { return type::shared_from_this(); }

        // The resolver's list for the next connect.
        void SetResolvedAddresses(const std::vector<std::string>& addresses)
        {
            m_Core.SetResolvedAddresses(addresses);
        }
        void Poll() { m_Core.Poll(); }
        // Drops pending work without calling a handler and closes the socket. Call it before letting
        // go of a connection the library has not ended (a handshake never answered, a close under
        // way): its pending handlers hold the connection, which would otherwise outlive every owner.
        void Abandon() { m_Core.Abandon(); }
        // See Core::Wait: tests and tools only.
        bool Wait(int timeoutMs) { return m_Core.Wait(timeoutMs); }

        bool is_secure() const { return false; }
        std::string get_remote_endpoint() const { return std::string(); }
        timer_ptr set_timer(long, websocketpp::transport::timer_handler) { return timer_ptr(); }

    protected:
        void init(websocketpp::transport::init_handler handler) { handler(websocketpp::lib::error_code()); }
        void async_read_at_least(size_t atLeast, char* buffer, size_t length,
                                 websocketpp::transport::read_handler handler)
        {
            m_Core.Read(atLeast, buffer, length, std::move(handler));
        }
        void async_write(const char* data, size_t length, websocketpp::transport::write_handler handler)
        {
            m_Core.Write(data, length, std::move(handler));
        }
        void async_write(const std::vector<websocketpp::transport::buffer>& buffers,
                         websocketpp::transport::write_handler handler)
        {
            m_Core.Write(buffers, std::move(handler));
        }
        // The library ends every connection here (a close, a failure, terminate). The socket stays
        // open until the next connect replaces it or the connection goes.
        void async_shutdown(websocketpp::transport::shutdown_handler handler)
        {
            m_Core.Shutdown();
            handler(websocketpp::lib::error_code());
        }
        websocketpp::lib::error_code dispatch(websocketpp::transport::dispatch_handler handler)
        {
            handler();
            return websocketpp::lib::error_code();
        }
        void set_handle(websocketpp::connection_hdl) {}

    private:
        friend class endpoint<config>;

        Core m_Core;
    };

    template <typename config> class endpoint
    {
    public:
        typedef endpoint type;
        typedef websocketpp::lib::shared_ptr<type> ptr;
        typedef typename config::concurrency_type concurrency_type;
        typedef typename config::elog_type elog_type;
        typedef typename config::alog_type alog_type;
        typedef CurlTransport::connection<config> transport_con_type;
        typedef typename transport_con_type::ptr transport_con_ptr;

        bool is_secure() const { return true; }

    protected:
        void init_logging(websocketpp::lib::shared_ptr<alog_type>, websocketpp::lib::shared_ptr<elog_type>) {}
        websocketpp::lib::error_code init(transport_con_ptr) { return websocketpp::lib::error_code(); }
        void async_connect(transport_con_ptr con, websocketpp::uri_ptr uri,
                           websocketpp::transport::connect_handler handler)
        {
            con->m_Core.Connect(*uri, std::move(handler));
        }
    };

    // The URI's host, followed by ":" and the port when it is not the scheme's default (443 secure,
    // 80 otherwise).
    static std::string GetHostAndPort(const websocketpp::uri& uri);
};

// The library's client configuration with this transport and the console's log policy; every other
// setting is the library's.
struct websocket_client : public websocketpp::config::core_client
{
    typedef websocket_client type;
    typedef websocketpp::config::core_client base;
    typedef WebSocketLog<websocketpp::log::alevel> alog_type;
    typedef WebSocketLog<websocketpp::log::elevel> elog_type;
    // The frame dumps (headers and payloads in hex) are left out, so they are never even formatted.
    static const websocketpp::log::level alog_level =
        websocketpp::log::alevel::all ^ websocketpp::log::alevel::devel ^
        websocketpp::log::alevel::frame_header ^ websocketpp::log::alevel::frame_payload;

    struct transport_config : public base::transport_config
    {
        typedef websocket_client::alog_type alog_type;
        typedef websocket_client::elog_type elog_type;
    };
    typedef CurlTransport::endpoint<transport_config> transport_type;
};
}
}
