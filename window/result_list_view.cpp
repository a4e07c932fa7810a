/*
 * Sets up a table over a ResultListModel that is its child object, and sends clicks, Ctrl+C and
 * the context menu to the clipboard. The widget's own tooltip holds the entry copied last:
 * copyEntry writes it and copies from it, viewportEvent shows it.
 */
#include "result_list_view.h"

#include "result_list_model.h"
#include "window_texts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

namespace lumeno {

ResultListView::ResultListView(QWidget* parent)
    : QTableView(parent)
    , entries_(new ResultListModel(this)) {
    setModel(entries_);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With Fixed sections this height holds for every row, so no row is measured by its contents.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 1);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false); // Tab leaves the list, as it does from a list box
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(this, &QAbstractItemView::clicked, this, &ResultListView::copyEntry);

    auto* copy = new QAction(window_texts::kCopy, this);
    copy->setShortcut(QKeySequence::Copy);
    // The page list and the mail list each have a Ctrl+C action. With the default window-wide
    // context the two would be ambiguous in one window, and neither would trigger.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { copyEntry(currentIndex()); });
    auto* copyAll = new QAction(window_texts::kCopyAll, this);
    connect(copyAll, &QAction::triggered, this, &ResultListView::copyAllEntries);
    addActions({copy, copyAll});
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ResultListView::copyEntry(const QModelIndex& index) {
    // Without a current entry currentIndex() is invalid, and Ctrl+C leaves tooltip and clipboard
    // as they are.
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
        // Until an entry is copied the tooltip is empty, and showText hides the tip when given an
        // empty text.
        QToolTip::showText(help->globalPos(), toolTip(), this);
        return true;
    }
    return QTableView::viewportEvent(event);
}

QModelIndex ResultListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    if (cursorAction == MoveHome || cursorAction == MoveEnd) {
        // QTableView changes the row on Home and End only with Ctrl held.
        modifiers |= Qt::ControlModifier;
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

} // namespace lumeno
