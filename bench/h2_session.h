// The HTTP/2 side of one accepted connection of a benchmark server, on nghttp2's server session: the
// bytes read are handed in, the requests come out as (stream, path), an answer is handed in when its
// time comes, and the bytes to write are taken out. No socket of its own, so that the server's one
// epoll thread moves its bytes as it moves those of HTTP/1.1.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <nghttp2/nghttp2.h>
#include <sys/types.h>

namespace bench {

class H2Session {
public:
    using Request = std::function<void(std::int32_t stream, const std::string& path)>;

    // `request` is called for every request whose headers have all come (a GET has no body).
    explicit H2Session(Request request)
        : request_(std::move(request)) {
        nghttp2_session_callbacks* callbacks = nullptr;
        nghttp2_session_callbacks_new(&callbacks);
        nghttp2_session_callbacks_set_on_header_callback(callbacks, &H2Session::onHeader);
        nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, &H2Session::onFrame);
        nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, &H2Session::onStreamClose);
        nghttp2_session* session = nullptr;
        const int made = nghttp2_session_server_new(&session, callbacks, this);
        nghttp2_session_callbacks_del(callbacks);
        if (made != 0) {
            throw std::runtime_error(nghttp2_strerror(made));
        }
        session_.reset(session);
        // As many streams at once as a browser's server would take; the client's window is its own.
        const std::array<nghttp2_settings_entry, 1> settings{{{NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, 100}}};
        nghttp2_submit_settings(session_.get(), NGHTTP2_FLAG_NONE, settings.data(), settings.size());
    }

    // False where the peer broke the protocol: the connection is to be closed.
    bool receive(const char* bytes, std::size_t size) {
        return nghttp2_session_mem_recv(session_.get(), reinterpret_cast<const std::uint8_t*>(bytes), size) >= 0;
    }

    void respond(std::int32_t stream, int status, std::string body) {
        const std::string statusText = std::to_string(status);
        const std::string length = std::to_string(body.size());
        const std::array<nghttp2_nv, 3> headers{header(":status", statusText), header("content-type", kHtml),
                                                header("content-length", length)};
        bodies_[stream] = Body{std::move(body), 0};
        nghttp2_data_provider provider{};
        provider.read_callback = &H2Session::readBody;
        nghttp2_submit_response(session_.get(), stream, headers.data(), headers.size(), &provider);
    }

    // Appends to `out` what the session has to send now (its settings, answers, window updates).
    void takeOutput(std::string& out) {
        for (;;) {
            const std::uint8_t* bytes = nullptr;
            const ssize_t size = nghttp2_session_mem_send(session_.get(), &bytes);
            if (size <= 0) {
                return;
            }
            out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
        }
    }

private:
    struct Body {
        std::string text;
        std::size_t sent = 0;
    };

    static constexpr const char* kHtml = "text/html; charset=utf-8";

    static nghttp2_nv header(const char* name, const std::string& value) {
        return header(name, value.c_str(), value.size());
    }
    static nghttp2_nv header(const char* name, const char* value) { return header(name, value, std::strlen(value)); }
    static nghttp2_nv header(const char* name, const char* value, std::size_t size) {
        // nghttp2 copies them (no NO_COPY flags), so the strings need only outlive the call.
        return {reinterpret_cast<std::uint8_t*>(const_cast<char*>(name)),
                reinterpret_cast<std::uint8_t*>(const_cast<char*>(value)), std::strlen(name), size,
                NGHTTP2_NV_FLAG_NONE};
    }

    static H2Session& of(void* self) { return *static_cast<H2Session*>(self); }

    static int onHeader(nghttp2_session* /*session*/, const nghttp2_frame* frame, const std::uint8_t* name,
                        std::size_t nameSize, const std::uint8_t* value, std::size_t valueSize, std::uint8_t /*flags*/,
                        void* self) {
        if (frame->hd.type == NGHTTP2_HEADERS &&
            std::string_view(reinterpret_cast<const char*>(name), nameSize) == ":path") {
            of(self).paths_[frame->hd.stream_id].assign(reinterpret_cast<const char*>(value), valueSize);
        }
        return 0;
    }

    static int onFrame(nghttp2_session* /*session*/, const nghttp2_frame* frame, void* self) {
        const bool ended = (frame->hd.flags & NGHTTP2_FLAG_END_STREAM) != 0;
        if (ended && (frame->hd.type == NGHTTP2_HEADERS || frame->hd.type == NGHTTP2_DATA)) {
            H2Session& session = of(self);
            const auto path = session.paths_.find(frame->hd.stream_id);
            if (path != session.paths_.end()) {
                const std::string requested = std::move(path->second);
                session.paths_.erase(path);
                session.request_(frame->hd.stream_id, requested);
            }
        }
        return 0;
    }

    static int onStreamClose(nghttp2_session* /*session*/, std::int32_t stream, std::uint32_t /*error*/, void* self) {
        of(self).paths_.erase(stream);
        of(self).bodies_.erase(stream);
        return 0;
    }

    static ssize_t readBody(nghttp2_session* /*session*/, std::int32_t stream, std::uint8_t* into, std::size_t size,
                            std::uint32_t* flags, nghttp2_data_source* /*source*/, void* self) {
        Body& body = of(self).bodies_.at(stream);
        const std::size_t count = std::min(size, body.text.size() - body.sent);
        std::copy_n(body.text.data() + body.sent, count, into);
        body.sent += count;
        if (body.sent == body.text.size()) {
            *flags |= NGHTTP2_DATA_FLAG_EOF;
        }
        return static_cast<ssize_t>(count);
    }

    struct SessionFree {
        void operator()(nghttp2_session* session) const { nghttp2_session_del(session); }
    };

    Request request_;
    std::unordered_map<std::int32_t, std::string> paths_;
    std::unordered_map<std::int32_t, Body> bodies_;
    std::unique_ptr<nghttp2_session, SessionFree> session_;
};

} // namespace bench
