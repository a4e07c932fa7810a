// One accepted connection of a benchmark server, plain TCP or TLS, on a non-blocking socket: every
// call returns at once and says what the connection waits for, so that one epoll thread can serve
// thousands of them and a slow handshake never holds the others up.
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

namespace bench {

// What an input or output call left the connection waiting for.
enum class Waits { nothing, input, output, closed };

struct Moved {
    std::size_t bytes = 0; // more than 0 only with Waits::nothing
    Waits waits = Waits::nothing;
};

struct TlsContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
using TlsContext = std::unique_ptr<SSL_CTX, TlsContextFree>;

// What ALPN may settle on: HTTP/1.1 always; h2 where the server was asked to speak it (`http2` points
// to true) and the client offers it, as most https servers of the web do.
inline int selectProtocol(SSL* /*tls*/, const unsigned char** chosen, unsigned char* chosenSize,
                          const unsigned char* offered, unsigned int offeredSize, void* http2) {
    static constexpr std::array<unsigned char, 3> kHttp2{2, 'h', '2'};
    static constexpr std::array<unsigned char, 9> kHttp11{8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
    unsigned char* picked = nullptr;
    if (*static_cast<bool*>(http2) && SSL_select_next_proto(&picked, chosenSize, kHttp2.data(), kHttp2.size(), offered,
                                                            offeredSize) == OPENSSL_NPN_NEGOTIATED) {
        *chosen = picked;
        return SSL_TLSEXT_ERR_OK;
    }
    if (SSL_select_next_proto(&picked, chosenSize, kHttp11.data(), kHttp11.size(), offered, offeredSize) ==
        OPENSSL_NPN_NEGOTIATED) {
        *chosen = picked;
        return SSL_TLSEXT_ERR_OK;
    }
    return SSL_TLSEXT_ERR_NOACK; // no protocol named: HTTP/1.1 all the same
}

// A server context holding the certificate chain of CERT_FILE (leaf first, PEM) and its KEY_FILE,
// offering h2 beside HTTP/1.1 with `http2`.
// Writes may move and stop part way (the caller keeps one growing buffer), and an idle connection
// gives its record buffers back: thousands of kept-alive connections would hold 34 KB each.
inline TlsContext serverContext(const std::string& certFile, const std::string& keyFile, bool http2) {
    TlsContext context(SSL_CTX_new(TLS_server_method()));
    if (!context || SSL_CTX_use_certificate_chain_file(context.get(), certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context.get(), keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context.get()) != 1) {
        std::array<char, 256> reason{};
        ERR_error_string_n(ERR_get_error(), reason.data(), reason.size());
        throw std::runtime_error(certFile + ", " + keyFile + ": " + reason.data());
    }
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    static bool speaksHttp2 = true;
    static bool speaksHttp11Only = false;
    SSL_CTX_set_alpn_select_cb(context.get(), &selectProtocol, http2 ? &speaksHttp2 : &speaksHttp11Only);
    SSL_CTX_set_mode(context.get(),
                     SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_RELEASE_BUFFERS);
    return context;
}

class ServerTransport {
public:
    // A plain connection where context is null; else TLS, its handshake still to come.
    ServerTransport(int fd, SSL_CTX* context)
        : fd_(fd) {
        if (context != nullptr) {
            tls_.reset(SSL_new(context));
            SSL_set_fd(tls_.get(), fd);
            SSL_set_accept_state(tls_.get());
        }
    }

    bool established() const { return tls_ == nullptr || established_; }

    // Whether the handshake settled on HTTP/2.
    bool http2() const {
        const unsigned char* protocol = nullptr;
        unsigned int size = 0;
        if (tls_ != nullptr) {
            SSL_get0_alpn_selected(tls_.get(), &protocol, &size);
        }
        return size == 2 && protocol[0] == 'h' && protocol[1] == '2';
    }

    // One step of the TLS handshake: Waits::nothing once it is done.
    Waits handshake() {
        ERR_clear_error();
        const int result = SSL_do_handshake(tls_.get());
        if (result == 1) {
            established_ = true;
            return Waits::nothing;
        }
        return waitsAfter(result);
    }

    Moved read(char* into, std::size_t size) {
        if (tls_ == nullptr) {
            const ssize_t got = ::recv(fd_, into, size, 0);
            if (got > 0) {
                return {static_cast<std::size_t>(got), Waits::nothing};
            }
            return {0, got < 0 && errno == EAGAIN ? Waits::input : Waits::closed};
        }
        ERR_clear_error();
        std::size_t got = 0;
        const int result = SSL_read_ex(tls_.get(), into, size, &got);
        return result == 1 ? Moved{got, Waits::nothing} : Moved{0, waitsAfter(result)};
    }

    Moved write(const char* from, std::size_t size) {
        if (tls_ == nullptr) {
            const ssize_t sent = ::send(fd_, from, size, MSG_NOSIGNAL);
            if (sent > 0) {
                return {static_cast<std::size_t>(sent), Waits::nothing};
            }
            return {0, sent < 0 && errno == EAGAIN ? Waits::output : Waits::closed};
        }
        ERR_clear_error();
        std::size_t sent = 0;
        const int result = SSL_write_ex(tls_.get(), from, size, &sent);
        return result == 1 ? Moved{sent, Waits::nothing} : Moved{0, waitsAfter(result)};
    }

private:
    Waits waitsAfter(int result) {
        switch (SSL_get_error(tls_.get(), result)) {
        case SSL_ERROR_WANT_READ:
            return Waits::input;
        case SSL_ERROR_WANT_WRITE:
            return Waits::output;
        default: // the peer closed, broke the protocol or failed to trust us: nothing more will come
            ERR_clear_error();
            return Waits::closed;
        }
    }

    struct TlsFree {
        void operator()(SSL* tls) const { SSL_free(tls); }
    };

    int fd_;
    std::unique_ptr<SSL, TlsFree> tls_;
    bool established_ = false;
};

} // namespace bench
