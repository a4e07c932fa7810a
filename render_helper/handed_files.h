#pragma once

#include <QByteArray>
#include <QHash>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

namespace lumeno {

// The scheme the script files we were handed are served under; nothing else answers to it.
inline constexpr char kHandedScheme[] = "lumeno-handed";

// The script files handed over with the page being rendered, by the address the page names them by.
// The interceptor sends a request for one of them to kHandedScheme, where the handler answers it
// from memory, and refuses every other request the page makes, which so never reaches the network
// or the disk: XHR, fetch, images, frames, style sheets, other sites, file:, navigations.
class HandedFiles final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    // Replaces the files of the last page.
    void handOver(QHash<QUrl, QByteArray> files);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // Answers kHandedScheme from the files handed over.
    class Server;

private:
    QHash<QUrl, QByteArray> files_;
    QList<QUrl> order_; // a file's index in the handed scheme's address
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
