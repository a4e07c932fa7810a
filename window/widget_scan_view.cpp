#include "widget_scan_view.h"

#include "page_source_box.h"
#include "page_source_rows.h"
#include "post_to.h"
#include "result_list_model.h"
#include "result_list_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <future>
#include <utility>

namespace lumeno {
namespace {

// One flush per frame: often enough to look live, rare enough that a task writing a label a
// million times costs a few hundred repaints.
constexpr int kFrameMs = 20;
// How often a task waiting for a message box looks whether the window is closing meanwhile.
constexpr std::chrono::milliseconds kMessageCloseCheck{50};

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

WidgetScanView::WidgetScanView(const FormControls& controls, QObject* parent)
    : QObject(parent)
    , controls_(controls)
    , pageSourceColumns_(controls.TextTemp->columns())
    , caption_(controls.CmdScan->text().toStdString())
    , enabled_(controls.CmdScan->isEnabled())
    , address_(controls.Text1->text().toStdString())
    , marker_(controls.TextFlag->text().toStdString())
    , subPageMode_(controls.Option1->isChecked()) {
    // The mirrors follow the widgets, whoever changes them: the user, or a flush of the task's writes.
    connect(controls.Text1, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::lock_guard lock(mutex_);
        address_ = text.toStdString();
    });
    connect(controls.TextFlag, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::lock_guard lock(mutex_);
        marker_ = text.toStdString();
    });
    connect(controls.Option1, &QRadioButton::toggled, this, [this](bool checked) {
        const std::lock_guard lock(mutex_);
        subPageMode_ = checked;
    });
    flushTimer_.setSingleShot(true);
    connect(&flushTimer_, &QTimer::timeout, this, &WidgetScanView::flushNow);
    sinceFlush_.start();
}

WidgetScanView::~WidgetScanView() = default;

template <typename Write> void WidgetScanView::collect(Write&& write) {
    bool post = false;
    {
        const std::lock_guard lock(mutex_);
        write(pending_);
        post = !std::exchange(flushPosted_, true);
    }
    if (post) {
        postTo(*this, [this] { flushSoon(); });
    }
}

std::string WidgetScanView::cmdScanCaption() const {
    const std::lock_guard lock(mutex_);
    return caption_;
}

void WidgetScanView::setCmdScanCaption(std::string_view caption) {
    collect([&](PendingWrites& writes) {
        caption_ = caption;
        writes.caption = toQString(caption);
    });
}

bool WidgetScanView::cmdScanEnabled() const {
    const std::lock_guard lock(mutex_);
    return enabled_;
}

void WidgetScanView::setCmdScanEnabled(bool enabled) {
    collect([&](PendingWrites& writes) {
        enabled_ = enabled;
        writes.enabled = enabled;
    });
}

void WidgetScanView::setStatus(std::string_view text) {
    QString shown = toQString(text);
    collect([&](PendingWrites& writes) { writes.status = std::move(shown); });
}

void WidgetScanView::setPageCounter(std::string_view text) {
    QString shown = toQString(text);
    collect([&](PendingWrites& writes) { writes.pageCounter = std::move(shown); });
}

void WidgetScanView::setMailCounter(std::string_view text) {
    QString shown = toQString(text);
    collect([&](PendingWrites& writes) { writes.mailCounter = std::move(shown); });
}

void WidgetScanView::clearList(ResultList list) {
    collect([&](PendingWrites& writes) {
        mirror(list).clear();
        ListWrites& pending = pendingList(writes, list);
        pending.cleared = true;
        pending.appended.clear();
    });
}

void WidgetScanView::appendToList(ResultList list, std::string_view item) {
    QString shown = toQString(item);
    collect([&](PendingWrites& writes) {
        mirror(list).append(item);
        pendingList(writes, list).appended.push_back(std::move(shown));
    });
}

std::size_t WidgetScanView::listCount(ResultList list) const {
    const std::lock_guard lock(mutex_);
    return mirror(list).size();
}

std::string WidgetScanView::listItem(ResultList list, std::size_t index) const {
    const std::lock_guard lock(mutex_);
    return std::string(mirror(list).at(index));
}

bool WidgetScanView::listContains(ResultList list, std::string_view item) const {
    const std::lock_guard lock(mutex_);
    return mirror(list).contains(item);
}

std::string WidgetScanView::addressText() const {
    const std::lock_guard lock(mutex_);
    return address_;
}

void WidgetScanView::setAddressText(std::string_view text) {
    collect([&](PendingWrites& writes) {
        address_ = text;
        writes.address = toQString(text);
    });
}

std::string WidgetScanView::markerText() const {
    const std::lock_guard lock(mutex_);
    return marker_;
}

void WidgetScanView::setPageSource(const std::string& text) {
    // Cutting the page into rows is the one costly step of showing it: do it here, on the task's thread.
    auto rows = std::make_shared<const PageSourceRows>(text, pageSourceColumns_);
    collect([&](PendingWrites& writes) { writes.pageSource = std::move(rows); });
}

bool WidgetScanView::subPageMode() const {
    const std::lock_guard lock(mutex_);
    return subPageMode_;
}

void WidgetScanView::showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) {
    if (messagesAbandoned_) {
        return;
    }
    auto dismissed = std::make_shared<std::promise<void>>();
    std::future<void> done = dismissed->get_future();
    const auto boxIcon = icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
    auto* parent = controls_.CmdScan->window();
    postTo(*this, [this, dismissed, parent, boxIcon, prompt = toQString(prompt), title = toQString(title)] {
        flushNow(); // the box comes after everything the task wrote before it
        if (!messagesAbandoned_) {
            QMessageBox box(boxIcon, title, prompt, QMessageBox::Ok, parent);
            openMessage_ = &box;
            box.exec();
        }
        dismissed->set_value();
    });
    // A window closed meanwhile may never get to show the box: stop waiting then.
    while (!messagesAbandoned_) {
        if (done.wait_for(kMessageCloseCheck) == std::future_status::ready) {
            return;
        }
    }
}

void WidgetScanView::abandonMessages() {
    messagesAbandoned_ = true;
    if (!openMessage_.isNull()) {
        openMessage_->done(QMessageBox::Ok);
    }
}

void WidgetScanView::flushSoon() {
    const qint64 wait = kFrameMs - sinceFlush_.elapsed();
    if (wait <= 0) {
        flushNow();
    } else if (!flushTimer_.isActive()) {
        flushTimer_.start(static_cast<int>(wait));
    }
}

void WidgetScanView::flushNow() {
    PendingWrites writes;
    {
        const std::lock_guard lock(mutex_);
        writes = std::exchange(pending_, {});
        flushPosted_ = false;
    }
    flushTimer_.stop();
    apply(writes);
    sinceFlush_.restart();
    emit flushed();
}

void WidgetScanView::apply(PendingWrites& writes) {
    if (writes.caption) {
        controls_.CmdScan->setText(*writes.caption);
    }
    if (writes.enabled) {
        controls_.CmdScan->setEnabled(*writes.enabled);
    }
    if (writes.status) {
        controls_.LabelState->setText(*writes.status);
    }
    if (writes.pageCounter) {
        setFittedCaption(*controls_.Label2, *writes.pageCounter);
    }
    if (writes.mailCounter) {
        setFittedCaption(*controls_.Label3, *writes.mailCounter);
    }
    if (writes.address && controls_.Text1->text() != *writes.address) {
        controls_.Text1->setText(*writes.address);
    }
    if (writes.pageSource) {
        controls_.TextTemp->setPage(std::move(writes.pageSource));
    }
    for (auto [view, list] : {std::pair{controls_.List1, &writes.pages}, std::pair{controls_.List2, &writes.mails}}) {
        if (list->cleared) {
            view->entries().clear();
        }
        view->entries().append(std::move(list->appended));
    }
}

IndexedList& WidgetScanView::mirror(ResultList list) {
    return list == ResultList::Pages ? pages_ : mails_;
}

const IndexedList& WidgetScanView::mirror(ResultList list) const {
    return list == ResultList::Pages ? pages_ : mails_;
}

WidgetScanView::ListWrites& WidgetScanView::pendingList(PendingWrites& writes, ResultList list) {
    return list == ResultList::Pages ? writes.pages : writes.mails;
}

} // namespace lumeno
