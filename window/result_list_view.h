#pragma once

#include <QTableView>

namespace lumeno {

class ResultListModel;

// A result list (pageList, mailList) as the user works with it: a click on an entry makes it the list's
// tooltip and puts it on the clipboard; the context menu copies the entry or the whole list, and
// Ctrl+C copies the selected entry.
//
// A one-column table without headers or grid looks and behaves like a list box, and unlike
// QListView it lays out a growing list without a pass over every entry on each append, which a
// list of a million addresses needs.
class ResultListView final : public QTableView {
    Q_OBJECT

public:
    explicit ResultListView(QWidget* parent);

    ResultListModel& entries() const { return *entries_; }

    // A click on an entry: the entry becomes the tooltip, then the tooltip's text goes to
    // the clipboard.
    void copyEntry(const QModelIndex& index);
    void copyAllEntries();

protected:
    // The tooltip belongs to the whole list, not to an entry: show it wherever the pointer rests.
    bool viewportEvent(QEvent* event) override;
    // Home and End go to the first and the last entry, as in a list box; in a table they would go
    // to the first and last column of a one-column row, that is nowhere.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    ResultListModel* entries_;
};

} // namespace lumeno
