#pragma once

#include <QAbstractItemView>

namespace lumeno {

class ResultListModel;

// A result list (pageList, mailList) as the user works with it: a click on an entry makes it the list's
// tooltip and puts it on the clipboard; the context menu copies the entry or the whole list, and
// Ctrl+C copies the selected entry.
//
// Every row is one line of text of the same height, so where a row lies follows from its number:
// the view keeps nothing per row. A list of a million entries grows by a batch each repaint, and
// an append costs the same on the millionth entry as on the first, where a table view's row header
// keeps a record per row and walks them all on every append, and a list view lays out every entry
// again.
class ResultListView final : public QAbstractItemView {
    Q_OBJECT

public:
    explicit ResultListView(QWidget* parent);

    ResultListModel& entries() const { return *entries_; }

    // A click on an entry: the entry becomes the tooltip, then the tooltip's text goes to
    // the clipboard.
    void copyEntry(const QModelIndex& index);
    void copyAllEntries();

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    // The tooltip belongs to the whole list, not to an entry: show it wherever the pointer rests.
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int first, int last) override;

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

private:
    int rowCount() const;
    int firstShownRow() const;
    // Rows that fit whole in the viewport, at least one.
    int wholeRowsShown() const;
    // The viewport's rectangle of `row`, which may lie outside the viewport.
    QRect rowRect(int row) const;

    ResultListModel* entries_;
    int rowHeight_;
};

} // namespace lumeno
