#pragma once

#include "found_on_list.h"
#include "scan_view.h"
#include "text_list.h"
#include "window_controls.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

class QMessageBox;

namespace lumeno {

class PageSourceRows;

// The scan view over MainWindow's widgets: the window's wording of the task's events writes to it
// from the worker thread, a stop's from the user-interface thread, and the two meet only under this
// object's lock:
// - writes are collected until the user-interface thread takes them with flushNow(), once a
//   frame: a label written a thousand times in between is set once, list appends go in as one
//   batch, and a clear drops the appends collected before it, so the widgets end as the task left
//   them;
// - a message box is shown by the flush that finds it asked for, while the task waits.
class WidgetScanView final : public QObject, public ScanView {
    Q_OBJECT

public:
    explicit WidgetScanView(const WindowControls& controls, QObject* parent = nullptr);
    ~WidgetScanView() override;
    WidgetScanView(const WidgetScanView&) = delete;
    WidgetScanView& operator=(const WidgetScanView&) = delete;
    WidgetScanView(WidgetScanView&&) = delete;
    WidgetScanView& operator=(WidgetScanView&&) = delete;

    void setScanButtonCaption(std::string_view caption) override;
    void setScanButtonEnabled(bool enabled) override;

    void setStatus(std::string_view text) override;
    void setPageCounter(std::string_view text) override;
    void setMailCounter(std::string_view text) override;

    void clearList(ResultList list) override;
    void appendPage(std::string_view address) override;
    void appendMail(std::string_view mail, std::string_view foundOn) override;

    void setAddressText(std::string_view text) override;
    void setPageSource(SharedPage page) override;

    // Waits until a flush has shown the box and the user has dismissed it: never call it on the
    // user-interface thread.
    void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) override;

    // The window is closing: the open message box goes away, a task waiting for one stops waiting,
    // and no further box is shown.
    void abandonMessages();

    // The address box's text once the writes collected so far are shown: right after a press that
    // began a task, the start address as the task completed it.
    QString addressToShow() const;

    // Applies every write collected so far to the widgets, then shows a message box asked for.
    // User-interface thread.
    void flushNow();

signals:
    // A flush has brought the widgets up to date with the writes made before it.
    void flushed();

private:
    struct ListWrites {
        bool cleared = false;
        TextList appended;
        FoundOnList foundOn; // the address list's only
    };
    struct Message {
        QString prompt;
        QString title;
        MessageIcon icon;
    };
    // What the widgets must still be told; only the last value of a caption or text matters.
    struct PendingWrites {
        std::optional<std::string> caption;
        std::optional<bool> enabled;
        std::optional<std::string> status;
        std::optional<std::string> pageCounter;
        std::optional<std::string> mailCounter;
        std::optional<std::string> address;
        std::shared_ptr<const PageSourceRows> pageSource;
        ListWrites pages;
        ListWrites mails;
        std::optional<Message> message;

        bool empty() const;
        // Empties every write; the lists keep their memory for the next batch.
        void clear();
    };

    void apply(PendingWrites& writes) const;
    void showMessageBox(const Message& message);
    static ListWrites& pendingList(PendingWrites& writes, ResultList list);

    const WindowControls controls_;
    const int pageSourceColumns_;

    // Guards the members up to messagesAbandoned_. Lock order: last; taken under the engine's
    // run-state lock by its events, and nothing is taken under it.
    mutable std::mutex mutex_;
    PendingWrites pending_;
    // The user-interface thread's: the batch last applied, emptied. The next flush trades it for the
    // pending writes, so that the batches of a million addresses reuse two sets of buffers
    // instead of growing new ones into fresh memory every frame.
    PendingWrites applied_;
    int messagesAsked_ = 0;
    int messagesAnswered_ = 0;
    bool messagesAbandoned_ = false;
    std::condition_variable messageAnswered_;

    QPointer<QMessageBox> openMessage_;
};

} // namespace lumeno
