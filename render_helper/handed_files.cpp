#include "handed_files.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

namespace lumeno {

QUrl HandedFiles::handedAddress(QUrl address) {
    address.setFragment(QString());
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")) {
        return {};
    }
    address.setPort(address.port(address.scheme() == QLatin1String("https") ? 443 : 80));
    address.setScheme(QLatin1String(kHandedScheme));
    return address;
}

void HandedFiles::handOver(const QUrl& address, QByteArray page, const QHash<QUrl, QByteArray>& scripts) {
    files_.clear();
    for (auto script = scripts.begin(); script != scripts.end(); ++script) {
        files_.insert(handedAddress(script.key()), {QByteArrayLiteral("text/javascript"), script.value()});
    }
    files_.insert(handedAddress(address), {QByteArrayLiteral("text/html;charset=utf-8"), std::move(page)});
}

void HandedFiles::interceptRequest(QWebEngineUrlRequestInfo& info) {
    QUrl url = info.requestUrl();
    url.setFragment(QString());
    if (url.scheme() == QLatin1String(kHandedScheme) && files_.contains(url)) {
        return; // handed over, answered from memory by the server below
    }
    // A script file the page names at its own address: the one handed over, not the network's.
    const QUrl handed = handedAddress(url);
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeScript && !handed.isEmpty() &&
        files_.contains(handed)) {
        info.redirect(handed);
        return;
    }
    // Bytes a page carries in its own address (an image of data:) fetch nothing.
    if (url.scheme() == QLatin1String("data")) {
        return;
    }
    info.block(true);
}

void HandedFiles::Server::requestStarted(QWebEngineUrlRequestJob* job) {
    QUrl url = job->requestUrl();
    url.setFragment(QString());
    const auto file = files_.files_.constFind(url);
    if (file == files_.files_.constEnd()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* body = new QBuffer(job);
    body->setData(file->body);
    job->reply(file->type, body);
}

} // namespace lumeno
