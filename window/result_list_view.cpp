#include "result_list_view.h"

#include "result_list_model.h"
#include "window_texts.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace lumeno {

ResultListView::ResultListView(QWidget* parent)
    : QAbstractItemView(parent)
    , entries_(new ResultListModel(this))
    , rowHeight_(fontMetrics().height() + 1) {
    setModel(entries_);
    setTabKeyNavigation(false); // Tab leaves the list, as it does from a list box
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(this, &QAbstractItemView::clicked, this, &ResultListView::copyEntry);

    auto* copy = new QAction(window_texts::kCopy, this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { copyEntry(currentIndex()); });
    auto* copyAll = new QAction(window_texts::kCopyAll, this);
    connect(copyAll, &QAction::triggered, this, &ResultListView::copyAllEntries);
    addActions({copy, copyAll});
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ResultListView::copyEntry(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    setToolTip(index.data().toString());
    QApplication::clipboard()->setText(toolTip());
}

void ResultListView::copyAllEntries() {
    QApplication::clipboard()->setText(entries_->joinedEntries());
}

bool ResultListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), toolTip(), this);
        return true;
    }
    return QAbstractItemView::viewportEvent(event);
}

int ResultListView::rowCount() const {
    return entries_->rowCount();
}

int ResultListView::firstShownRow() const {
    return verticalScrollBar()->value();
}

int ResultListView::wholeRowsShown() const {
    return std::max(1, viewport()->height() / rowHeight_);
}

QRect ResultListView::rowRect(int row) const {
    // Rows far off screen are placed just beyond its edge: their distance in pixels may not fit
    // in an int, and nothing needs more than which side they lie on.
    const qint64 top = static_cast<qint64>(row - firstShownRow()) * rowHeight_;
    const qint64 limit = std::numeric_limits<int>::max() / 2;
    return {0, static_cast<int>(std::clamp(top, -limit, limit)), viewport()->width(), rowHeight_};
}

QRect ResultListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != entries_) {
        return {};
    }
    return rowRect(index.row());
}

QModelIndex ResultListView::indexAt(const QPoint& point) const {
    if (point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width()) {
        return {};
    }
    const qint64 row = firstShownRow() + point.y() / rowHeight_;
    return row < rowCount() ? entries_->index(static_cast<int>(row)) : QModelIndex();
}

void ResultListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) {
        return;
    }
    const int row = index.row();
    const int shown = wholeRowsShown();
    int first = firstShownRow();
    switch (hint) {
    case EnsureVisible:
        if (row < first) {
            first = row;
        } else if (row >= first + shown) {
            first = row - shown + 1;
        }
        break;
    case PositionAtTop:
        first = row;
        break;
    case PositionAtBottom:
        first = row - shown + 1;
        break;
    case PositionAtCenter:
        first = row - shown / 2;
        break;
    }
    verticalScrollBar()->setValue(first);
}

void ResultListView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();
    const QRect dirty = event->rect();
    const int first = firstShownRow() + std::max(0, dirty.top()) / rowHeight_;
    const int last = std::min(rowCount() - 1, firstShownRow() + dirty.bottom() / rowHeight_);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = entries_->index(row);
        QStyleOptionViewItem rowOption = option;
        rowOption.rect = rowRect(row);
        if (selectionModel()->isSelected(index)) {
            rowOption.state |= QStyle::State_Selected;
        }
        if (focused && index == current) {
            rowOption.state |= QStyle::State_HasFocus;
        }
        itemDelegateForIndex(index)->paint(&painter, rowOption, index);
    }
}

void ResultListView::updateGeometries() {
    const int shown = wholeRowsShown();
    verticalScrollBar()->setRange(0, std::max(0, rowCount() - shown));
    verticalScrollBar()->setPageStep(shown);
    verticalScrollBar()->setSingleStep(1);
    QAbstractItemView::updateGeometries();
}

void ResultListView::scrollContentsBy(int /*dx*/, int dy) {
    if (std::abs(dy) < wholeRowsShown()) {
        viewport()->scroll(0, dy * rowHeight_);
    } else {
        viewport()->update(); // a jump: nothing on screen stays
    }
}

void ResultListView::rowsInserted(const QModelIndex& parent, int first, int last) {
    QAbstractItemView::rowsInserted(parent, first, last);
    updateGeometries();
    if (first < firstShownRow() + wholeRowsShown() + 1) {
        viewport()->update();
    }
}

QModelIndex ResultListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers /*modifiers*/) {
    const int count = rowCount();
    if (count == 0) {
        return {};
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return entries_->index(0);
    }
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= wholeRowsShown();
        break;
    case MovePageDown:
        row += wholeRowsShown();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return entries_->index(std::clamp(row, 0, count - 1));
}

int ResultListView::horizontalOffset() const {
    return 0;
}

int ResultListView::verticalOffset() const {
    const qint64 offset = static_cast<qint64>(firstShownRow()) * rowHeight_;
    return static_cast<int>(std::min<qint64>(offset, std::numeric_limits<int>::max()));
}

bool ResultListView::isIndexHidden(const QModelIndex& /*index*/) const {
    return false;
}

void ResultListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const int count = rowCount();
    if (count == 0) {
        return;
    }
    const QRect area = rect.normalized();
    const auto rowAt = [&](int y) {
        const qint64 row = firstShownRow() + static_cast<qint64>(std::max(0, y)) / rowHeight_;
        return static_cast<int>(std::min<qint64>(row, count - 1));
    };
    selectionModel()->select(QItemSelection(entries_->index(rowAt(area.top())), entries_->index(rowAt(area.bottom()))),
                             command);
}

QRegion ResultListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int first = firstShownRow();
    const int last = first + wholeRowsShown();
    for (const QItemSelectionRange& range : selection) {
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top <= bottom) {
            region += rowRect(top).united(rowRect(bottom));
        }
    }
    return region;
}

} // namespace lumeno
