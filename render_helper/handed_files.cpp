#include "handed_files.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

namespace lumeno {
namespace {

QUrl withoutFragment(QUrl url) {
    url.setFragment(QString());
    return url;
}

} // namespace

void HandedFiles::handOver(QHash<QUrl, QByteArray> files) {
    files_ = std::move(files);
    order_ = files_.keys();
}

void HandedFiles::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = withoutFragment(info.requestUrl());
    if (url.scheme() == QLatin1String(kHandedScheme)) {
        return; // one of ours, answered from memory by the server below
    }
    // The page itself arrives as a data: address (setHtml) and holds no door; its subresources of
    // data: are bytes it carries, and nothing is fetched for them.
    if (url.scheme() == QLatin1String("data")) {
        return;
    }
    const qsizetype index = order_.indexOf(url);
    if (index >= 0 && info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeScript) {
        info.redirect(QUrl(QStringLiteral("%1:%2").arg(QLatin1String(kHandedScheme)).arg(index)));
        return;
    }
    info.block(true);
}

void HandedFiles::Server::requestStarted(QWebEngineUrlRequestJob* job) {
    bool isNumber = false;
    const qsizetype index = job->requestUrl().path().toLongLong(&isNumber);
    if (!isNumber || index < 0 || index >= files_.order_.size()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* body = new QBuffer(job);
    body->setData(files_.files_.value(files_.order_.at(index)));
    job->reply(QByteArrayLiteral("text/javascript"), body);
}

} // namespace lumeno
