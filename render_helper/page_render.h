#pragma once

#include "handed_files.h"

#include <functional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineProfile;

namespace lumeno {

// One page rendered at a time: the page's bytes shown at its own address, its scripts run with the
// files handed over and nothing else, and once it has loaded and settled, the document its scripts
// left, given to `done` as the reply's fields (render_frames.h).
class PageRender final : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(std::vector<std::string> reply)>;
    PageRender(QWebEngineProfile& profile, HandedFiles& files, QObject* parent = nullptr);

    void render(const QUrl& address, const QByteArray& page, const QHash<QUrl, QByteArray>& files, Done done);

private:
    void collect(QWebEnginePage* page);
    void finish(QWebEnginePage* page, std::vector<std::string> reply);

    QWebEngineProfile& profile_;
    HandedFiles& files_;
    QWebEnginePage* page_ = nullptr;
    Done done_;
};

} // namespace lumeno
