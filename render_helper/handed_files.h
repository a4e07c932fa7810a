#pragma once

#include <QByteArray>
#include <QHash>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

namespace lumeno {

// The scheme the page and the script files we were handed are served under, at their own host, port
// and path ("http://example.org/a.js" is "lumeno-handed://example.org:80/a.js"), so that the page's
// relative links and location.host stay its own. Nothing else answers to it.
inline constexpr char kHandedScheme[] = "lumeno-handed";

// The page being rendered and the script files handed over with it. The interceptor refuses every
// request the page makes but for these (a script file the page names at its http(s) address is sent
// to its handed address), so that none reaches the network or the disk: XHR, fetch, images, frames,
// style sheets, other sites, file:, navigations; the server answers the handed ones from memory.
class HandedFiles final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    struct File {
        QByteArray type;
        QByteArray body;
    };

    // The address the page at `address` (http or https) is shown at.
    static QUrl handedAddress(QUrl address);
    // Replaces the files of the last page: the page at `address`, and the scripts by their addresses.
    void handOver(const QUrl& address, QByteArray page, const QHash<QUrl, QByteArray>& scripts);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // Answers kHandedScheme from the files handed over.
    class Server;

private:
    QHash<QUrl, File> files_; // by handed address
};

class HandedFiles::Server final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    explicit Server(const HandedFiles& files, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent)
        , files_(files) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    const HandedFiles& files_;
};

} // namespace lumeno
