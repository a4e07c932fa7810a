// lumeno-mailscan-render: the scan's page renderer. Reads pages with their script files on its
// standard input, runs each page's scripts in Qt WebEngine (Chromium) offscreen, with no request
// leaving it, and writes back the document they left (render_frames.h). Started, limited in time and
// memory, and replaced by the engine's HelperRenderer (engine/render/); not meant to be run by hand.

#include "handed_files.h"
#include "page_render.h"
#include "render_frames.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <poll.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QHash>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

namespace {

bool readExactly(char* buffer, std::size_t length) {
    while (length > 0) {
        const ssize_t got = read(STDIN_FILENO, buffer, length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        buffer += got;
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(put);
    }
    return true;
}

// Chromium's switches: no name resolves (a socket a page opens by name, which no request
// interceptor sees, goes nowhere), no traffic of its own, no GPU, a page run as a visitor's tab in
// front (not held back as one in the background), and the script heap capped so that a memory bomb
// ends the renderer instead of filling the machine.
QByteArray chromiumFlags(const char* heapMebibytes) {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --host-resolver-rules=\"MAP * ~NOTFOUND\" --disable-background-networking --disable-gpu"
             " --disable-features=NetworkPrediction --force-webrtc-ip-handling-policy=disable_non_proxied_udp"
             " --disable-background-timer-throttling --disable-renderer-backgrounding"
             " --renderer-process-limit=1 --js-flags=--max-old-space-size=";
    flags += heapMebibytes;
    return flags;
}

} // namespace

int main(int argc, char* argv[]) {
    // The engine ends, or is killed, while a page's scripts run on: the helper and the browser's
    // processes in its group end with it, whatever the renderer is doing.
    std::thread([] {
        pollfd engine{STDIN_FILENO, POLLRDHUP, 0};
        while (poll(&engine, 1, -1) < 0 && errno == EINTR) {
        }
        if (getpgrp() == getpid()) {
            kill(0, SIGKILL); // the group the engine started this helper in
        }
        std::_Exit(1);
    }).detach();
    // The replies keep standard output to themselves: anything a library prints goes to standard error.
    const int replies = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);

    const char* heapMebibytes = argc > 1 ? argv[1] : "256";
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", chromiumFlags(heapMebibytes));
    // Chromium's sandbox cannot start as root. There the renderer runs with the helper's rights, and
    // what keeps the page in is the interceptor (no request leaves), the resolver (no name resolves)
    // and the engine's limits on the helper's time and memory (README: "Running a page's scripts").
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    QWebEngineUrlScheme handed(lumeno::kHandedScheme);
    handed.setSyntax(QWebEngineUrlScheme::Syntax::HostAndPort);
    handed.setDefaultPort(80);
    handed.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                    QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(handed);

    QGuiApplication app(argc, argv);
    // Off the record: no cache, cookie or storage of a page is written to the disk.
    QWebEngineProfile profile;
    profile.setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile.setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile.setSpellCheckEnabled(false);
    lumeno::HandedFiles files;
    profile.setUrlRequestInterceptor(&files);
    auto* server = new lumeno::HandedFiles::Server(files, &app);
    profile.installUrlSchemeHandler(lumeno::kHandedScheme, server);
    lumeno::PageRender render(profile, files);

    // Requests are read on a thread of their own and rendered one at a time on this one; the engine
    // sends the next only after the reply, so the reader never runs ahead of the renderer.
    std::function<void()> readNext;
    readNext = [&] {
        std::thread([&] {
            auto request = lumeno::render_frames::readMessage(readExactly);
            QMetaObject::invokeMethod(&app, [&, request = std::move(request)]() mutable {
                if (!request || request->size() < 2 || request->size() % 2 != 0) {
                    QCoreApplication::quit(); // the engine closed the pipe, or broke the words
                    return;
                }
                QHash<QUrl, QByteArray> scripts;
                for (std::size_t field = 2; field + 1 < request->size(); field += 2) {
                    scripts.insert(QUrl(QString::fromStdString((*request)[field])),
                                   QByteArray::fromStdString((*request)[field + 1]));
                }
                render.render(QUrl(QString::fromStdString((*request)[0])), QByteArray::fromStdString((*request)[1]),
                              std::move(scripts), [&](std::vector<std::string> reply) {
                                  std::vector<std::string_view> fields(reply.begin(), reply.end());
                                  if (!writeAll(replies, lumeno::render_frames::message(fields))) {
                                      QCoreApplication::quit();
                                      return;
                                  }
                                  readNext();
                              });
            });
        }).detach();
    };
    // A first page starts the browser engine and its renderer; the engine counts the helper's start
    // until this "ready", and each page's time limit from the request on.
    render.render(QUrl(QStringLiteral("http://start.invalid/")), QByteArrayLiteral("<p></p>"), {},
                  [&](const std::vector<std::string>&) {
                      if (!writeAll(replies, lumeno::render_frames::message({lumeno::render_frames::kReady}))) {
                          QCoreApplication::quit();
                          return;
                      }
                      readNext();
                  });
    const int status = QGuiApplication::exec();
    // The reader may still wait on standard input; nothing of ours is left to tidy.
    std::_Exit(status);
}
