#include "page_render.h"

#include "render_frames.h"

#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace lumeno {
namespace {

// After the load event, the time given to what a page does at once on it (a timer of zero, a
// promise, a frame callback) before its document is read: long enough for a footer built "a moment
// later", short against the few milliseconds a page's own scripts take.
constexpr int kSettleMilliseconds = 150;

// Larger documents are a page filling itself without end: its own bytes are walked all the same.
constexpr qsizetype kMaxDocumentBytes = qsizetype{64} << 20;

// Read in a world of its own, so the page's scripts cannot change what reads it.
const QString kReadDocument = QStringLiteral(
    "(function () { const root = document.documentElement; if (!root) { return ''; }"
    " return root.outerHTML + '\\n' + (document.body ? document.body.innerText : root.textContent); })()");

// The page's scripts may show no dialog, print nothing and go nowhere: the first navigation, to the
// page handed over, is the only one.
class ConfinedPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& /*url*/, NavigationType /*type*/, bool isMainFrame) override {
        if (!isMainFrame || navigated_) {
            return false;
        }
        navigated_ = true;
        return true;
    }
    void javaScriptAlert(const QUrl& /*origin*/, const QString& /*message*/) override {}
    bool javaScriptConfirm(const QUrl& /*origin*/, const QString& /*message*/) override { return false; }
    bool javaScriptPrompt(const QUrl& /*origin*/, const QString& /*message*/, const QString& /*value*/,
                          QString* /*result*/) override {
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel /*level*/, const QString& /*message*/, int /*line*/,
                                  const QString& /*source*/) override {}
    QWebEnginePage* createWindow(WebWindowType /*type*/) override { return nullptr; }

private:
    bool navigated_ = false;
};

void confine(QWebEngineSettings& settings) {
    using S = QWebEngineSettings;
    for (const auto attribute :
         {S::AutoLoadImages, S::PluginsEnabled, S::JavascriptCanOpenWindows, S::JavascriptCanAccessClipboard,
          S::LocalContentCanAccessRemoteUrls, S::LocalContentCanAccessFileUrls, S::LocalStorageEnabled, S::WebGLEnabled,
          S::Accelerated2dCanvasEnabled, S::ErrorPageEnabled, S::ScreenCaptureEnabled, S::DnsPrefetchEnabled,
          S::PdfViewerEnabled, S::NavigateOnDropEnabled, S::AutoLoadIconsForPage, S::HyperlinkAuditingEnabled,
          S::WebRTCPublicInterfacesOnly}) {
        settings.setAttribute(attribute, attribute == S::WebRTCPublicInterfacesOnly);
    }
    settings.setAttribute(S::JavascriptEnabled, true);
}

} // namespace

PageRender::PageRender(QWebEngineProfile& profile, HandedFiles& files, QObject* parent)
    : QObject(parent)
    , profile_(profile)
    , files_(files) {}

void PageRender::render(const QUrl& address, const QByteArray& page, const QHash<QUrl, QByteArray>& files, Done done) {
    done_ = std::move(done);
    files_.handOver(address, page, files);
    page_ = new ConfinedPage(&profile_, this);
    confine(*page_->settings());
    // Shown, as a visitor's tab is: a hidden page's parser and timers are held back.
    page_->setVisible(true);
    // Each signal names its page: one of a page already given up (a renderer that ended, then its
    // load failed) must not read the next page before its scripts ran.
    QWebEnginePage* const current = page_;
    connect(page_, &QWebEnginePage::loadFinished, this,
            [this, current] { QTimer::singleShot(kSettleMilliseconds, this, [this, current] { collect(current); }); });
    connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this, current] {
        finish(current, {std::string(render_frames::kEnded), "the renderer ended"});
    });
    page_->load(HandedFiles::handedAddress(address));
}

void PageRender::collect(QWebEnginePage* page) {
    if (page != page_) {
        return;
    }
    page_->runJavaScript(kReadDocument, QWebEngineScript::ApplicationWorld, [this, page](const QVariant& result) {
        const QByteArray document = result.toString().toUtf8();
        if (document.size() > kMaxDocumentBytes) {
            finish(page, {std::string(render_frames::kEnded), "the document outgrew its cap"});
            return;
        }
        finish(page, {std::string(render_frames::kDocument), document.toStdString()});
    });
}

void PageRender::finish(QWebEnginePage* page, std::vector<std::string> reply) {
    if (page != page_ || page_ == nullptr) {
        return; // a second end of a page already answered: a renderer that ended while it was read
    }
    page_->disconnect(this);
    page_->deleteLater();
    page_ = nullptr;
    Done done = std::move(done_);
    done(std::move(reply));
}

} // namespace lumeno
