/*
 * Paints a window onto a page already cut into rows, with the vertical scroll bar's value as the
 * index of the first row shown. setPage() and resizing both recompute the scroll range from the
 * row count and the viewport height. Resizing does not cut the page again: its rows keep the width
 * they were built with.
 */
#include "page_source_box.h"

#include "page_source_rows.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace lumeno {
namespace {

constexpr int kMargin = 2;

// Must agree with the widths the rows were cut by: a tab is kTabColumns columns and a carriage
// return none, or painted rows would not match their counted width.
QString shownRow(std::string_view row) {
    QString text = QString::fromUtf8(row.data(), static_cast<qsizetype>(row.size()));
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\t'), QString(PageSourceRows::kTabColumns, QLatin1Char(' ')));
    return text;
}

} // namespace

PageSourceBox::PageSourceBox(QWidget* parent)
    : QAbstractScrollArea(parent)
    , page_(std::make_shared<const PageSourceRows>()) {
    // Noto Sans Mono CJK draws a CJK character exactly two columns wide, which the rows rely on.
    QFont face;
    face.setFamilies(
        {QStringLiteral("Noto Sans Mono CJK SC"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    face.setStyleHint(QFont::TypeWriter);
    setFont(face);
    // A scroll bar that came and went would change the width, and with it the rows of the page.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
}

PageSourceBox::~PageSourceBox() = default;

// Computed from the outer width, less frame, scroll bar and margins: 500 wide with a frame of 1, a
// bar of 14 and digits 8 wide leaves 480, so 60 columns. Never below 1, however narrow the box.
int PageSourceBox::columns() const {
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    const int textWidth = width() - 2 * frameWidth() - scrollBar - 2 * kMargin;
    return std::max(1, textWidth / fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

void PageSourceBox::setPage(std::shared_ptr<const PageSourceRows> page) {
    // Must not be null: the row count is read from it just below, and again at every paint.
    page_ = std::move(page);
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    viewport()->update();
}

QString PageSourceBox::visibleText() const {
    QStringList rows;
    const auto first = static_cast<std::size_t>(verticalScrollBar()->value());
    const std::size_t end = std::min(page_->rowCount(), first + static_cast<std::size_t>(rowsOnScreen()));
    for (std::size_t row = first; row < end; ++row) {
        rows << shownRow(page_->row(row));
    }
    return rows.join(QLatin1Char('\n'));
}

void PageSourceBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    const int lineHeight = fontMetrics().height();
    // drawText() takes the y of the baseline, not of the top of the line.
    int baseline = kMargin + fontMetrics().ascent();
    const auto first = static_cast<std::size_t>(verticalScrollBar()->value());
    // One row more than fits whole, so that the partly visible one at the bottom is painted too.
    const std::size_t end = std::min(page_->rowCount(), first + static_cast<std::size_t>(rowsOnScreen()) + 1);
    for (std::size_t row = first; row < end; ++row, baseline += lineHeight) {
        painter.drawText(kMargin, baseline, shownRow(page_->row(row)));
    }
}

void PageSourceBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void PageSourceBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

int PageSourceBox::rowsOnScreen() const {
    // At least 1, even when the viewport is shorter than a line.
    return std::max(1, (viewport()->height() - 2 * kMargin) / fontMetrics().height());
}

void PageSourceBox::updateScrollRange() {
    const auto rows = static_cast<qint64>(page_->rowCount());
    const int onScreen = rowsOnScreen();
    // The maximum is the first row of the last screenful: 100 rows with 30 on screen give 0 to 70.
    // A page that fits gives 0 to 0. Clamped in 64 bits before the narrowing to int.
    verticalScrollBar()->setRange(
        0, static_cast<int>(std::clamp<qint64>(rows - onScreen, 0, std::numeric_limits<int>::max())));
    verticalScrollBar()->setPageStep(onScreen);
    verticalScrollBar()->setSingleStep(1);
}

} // namespace lumeno
