/*
 * Carries a scan task's writes to the window's widgets. The setters only record into pending_
 * under mutex_, where a later text replaces an earlier one and list entries pile up. flushNow, on
 * the user-interface thread, swaps that set with applied_, applies it to the controls and then
 * shows a waiting message. showMessage blocks its caller until the box is answered or
 * abandonMessages is called, so it must not run on the thread that flushes.
 */
#include "widget_scan_view.h"

#include "page_source_box.h"
#include "page_source_rows.h"
#include "result_list_model.h"
#include "result_list_view.h"

#include <utility>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace lumeno {
namespace {

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Writes that only overwrite keep the latest text as UTF-8, reusing its buffer: a counter line
// written a million times costs a copy each, and one conversion to a QString a frame.
void keepLatest(std::optional<std::string>& latest, std::string_view text) {
    if (latest) {
        latest->assign(text);
    } else {
        latest.emplace(text);
    }
}

} // namespace

// flushNow returns early when this is true. A field added to PendingWrites must be tested here, or
// a write to it alone waits until some other write comes, and must be reset in clear(), or it is
// applied again.
bool WidgetScanView::PendingWrites::empty() const {
    return !caption && !enabled && !status && !pageCounter && !mailCounter && !address && !pageSource &&
           !pages.cleared && pages.appended.empty() && !mails.cleared && mails.appended.empty() && !message;
}

void WidgetScanView::PendingWrites::clear() {
    caption.reset();
    enabled.reset();
    status.reset();
    pageCounter.reset();
    mailCounter.reset();
    address.reset();
    pageSource.reset();
    // The batches' memory goes too: a page of a million addresses fills batches of tens of thousands,
    // which the two sets of writes would otherwise hold on to while the window lives.
    for (ListWrites* list : {&pages, &mails}) {
        list->cleared = false;
        list->appended = TextList();
        list->foundOn = FoundOnList();
    }
    message.reset();
}

// The column count is read once here, so that setPageSource can cut rows on the task's thread
// without touching the widget.
WidgetScanView::WidgetScanView(const WindowControls& controls, QObject* parent)
    : QObject(parent)
    , controls_(controls)
    , pageSourceColumns_(controls.pageSourceBox->columns()) {}

WidgetScanView::~WidgetScanView() = default;

void WidgetScanView::setScanButtonCaption(std::string_view caption) {
    const std::lock_guard lock(mutex_);
    keepLatest(pending_.caption, caption);
}

void WidgetScanView::setScanButtonEnabled(bool enabled) {
    const std::lock_guard lock(mutex_);
    pending_.enabled = enabled;
}

void WidgetScanView::setStatus(std::string_view text) {
    const std::lock_guard lock(mutex_);
    keepLatest(pending_.status, text);
}

void WidgetScanView::setPageCounter(std::string_view text) {
    const std::lock_guard lock(mutex_);
    keepLatest(pending_.pageCounter, text);
}

void WidgetScanView::setMailCounter(std::string_view text) {
    const std::lock_guard lock(mutex_);
    keepLatest(pending_.mailCounter, text);
}

void WidgetScanView::clearList(ResultList list) {
    const std::lock_guard lock(mutex_);
    ListWrites& pending = pendingList(pending_, list);
    // Drops what was appended but not yet shown; entries appended after this stay, because apply()
    // clears the model before it appends. Append a, clear, append b within one flush leaves just
    // b.
    pending.cleared = true;
    pending.appended.clear();
    pending.foundOn.clear();
}

void WidgetScanView::appendPage(std::string_view address) {
    const std::lock_guard lock(mutex_);
    pending_.pages.appended.append(address);
}

void WidgetScanView::appendMail(std::string_view mail, std::string_view foundOn) {
    const std::lock_guard lock(mutex_);
    // Both lists grow under one lock, so a flush cannot come between them and entry i keeps its
    // page at i.
    pending_.mails.appended.append(mail);
    pending_.mails.foundOn.append(foundOn);
}

void WidgetScanView::setAddressText(std::string_view text) {
    const std::lock_guard lock(mutex_);
    keepLatest(pending_.address, text);
}

// A pending address is newer than the one in the box, so it wins. The box is a widget: call this
// on the user-interface thread.
QString WidgetScanView::addressToShow() const {
    const std::lock_guard lock(mutex_);
    return pending_.address ? toQString(*pending_.address) : controls_.addressBox->text();
}

void WidgetScanView::setPageSource(SharedPage page) {
    // Cutting the page into rows is the one costly step of showing it: do it here, on the task's thread.
    auto rows = std::make_shared<const PageSourceRows>(std::move(page), pageSourceColumns_);
    // Taken only after the cutting, so that a flush does not wait for it.
    const std::lock_guard lock(mutex_);
    pending_.pageSource = std::move(rows);
}

void WidgetScanView::showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) {
    Message message{toQString(prompt), toQString(title), icon};
    std::unique_lock lock(mutex_);
    pending_.message = std::move(message);
    // The ticket is this message's number: the first gets 1 and waits until messagesAnswered_
    // reaches 1. The condition is checked under the lock, so an answer that comes before the wait
    // is not lost.
    const int ticket = ++messagesAsked_;
    // Also a window closed meanwhile ends the wait: it may never get to show the box.
    messageAnswered_.wait(lock, [&] { return messagesAnswered_ >= ticket || messagesAbandoned_; });
}

void WidgetScanView::abandonMessages() {
    {
        const std::lock_guard lock(mutex_);
        messagesAbandoned_ = true;
    }
    messageAnswered_.notify_all();
    // Ends the exec() in showMessageBox, so this belongs on the user-interface thread.
    // openMessage_ is null again once the box is destroyed.
    if (!openMessage_.isNull()) {
        openMessage_->done(QMessageBox::Ok);
    }
}

void WidgetScanView::flushNow() {
    {
        const std::lock_guard lock(mutex_);
        if (pending_.empty()) {
            return;
        }
        // The last flush left applied_ empty, so the setters go on with an empty set. The lock
        // covers the swap alone, and the task does not wait while widgets are updated.
        std::swap(pending_, applied_);
    }
    apply(applied_);
    // Moved to a local because the box runs an event loop, in which another flushNow may use
    // applied_ again. The moved-from optional still counts as set until clear() resets it.
    std::optional<Message> message = std::move(applied_.message);
    applied_.clear();
    emit flushed();
    // After the writes made before it, so that the box shows over the window as the task left it.
    if (message) {
        showMessageBox(*message);
    }
}

void WidgetScanView::showMessageBox(const Message& message) {
    bool abandoned = false;
    {
        const std::lock_guard lock(mutex_);
        abandoned = messagesAbandoned_;
    }
    if (!abandoned) {
        const auto icon = message.icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
        QMessageBox box(icon, message.title, message.prompt, QMessageBox::Ok, controls_.scanButton->window());
        openMessage_ = &box;
        box.exec();
    }
    {
        // Counted even when no box was shown, since the ticket in showMessage waits for this
        // number.
        const std::lock_guard lock(mutex_);
        ++messagesAnswered_;
    }
    messageAnswered_.notify_all();
}

void WidgetScanView::apply(PendingWrites& writes) const {
    if (writes.caption) {
        controls_.scanButton->setText(toQString(*writes.caption));
    }
    if (writes.enabled) {
        controls_.scanButton->setEnabled(*writes.enabled);
    }
    if (writes.status) {
        controls_.statusLabel->setText(toQString(*writes.status));
    }
    if (writes.pageCounter) {
        setFittedCaption(*controls_.pageCounter, toQString(*writes.pageCounter));
    }
    if (writes.mailCounter) {
        setFittedCaption(*controls_.mailCounter, toQString(*writes.mailCounter));
    }
    if (writes.address) {
        const QString address = toQString(*writes.address);
        // Setting even the same text would move the cursor and drop the selection and undo history
        // of a user editing the box.
        if (controls_.addressBox->text() != address) {
            controls_.addressBox->setText(address);
        }
    }
    if (writes.pageSource) {
        controls_.pageSourceBox->setPage(std::move(writes.pageSource));
    }
    if (writes.pages.cleared) {
        controls_.pageList->entries().clear();
    }
    if (writes.mails.cleared) {
        controls_.mailList->entries().clear();
    }
    controls_.pageList->entries().append(writes.pages.appended);
    controls_.mailList->entries().append(writes.mails.appended, writes.mails.foundOn);
}

// Returns a reference into `writes`: for pending_ the caller must hold mutex_ as long as it uses
// it.
WidgetScanView::ListWrites& WidgetScanView::pendingList(PendingWrites& writes, ResultList list) {
    return list == ResultList::Pages ? writes.pages : writes.mails;
}

} // namespace lumeno
