// A fresh window: every control with its caption, inside the window, uncovered and uncut; the
// marker's face, the focus, the tab order and the accessible names; the window fixed in size and
// carrying the icon.

#include "main_window_test.h"

#include "main_window.h"
#include "page_source_box.h"
#include "page_source_rows.h"
#include "result_list_model.h"
#include "result_list_view.h"
#include "scripted_fetch.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

namespace lumeno {
namespace {

QString captionOf(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
        return box->text();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        return frame->title();
    }
    if (const auto* list = qobject_cast<const ResultListView*>(control)) {
        return list->entries().joinedEntries();
    }
    if (const auto* source = qobject_cast<const PageSourceBox*>(control)) {
        return QString::fromStdString(source->page().text());
    }
    return QStringLiteral("<no caption>");
}

// The controls the window made, each with the widget that holds it: every named widget, but not
// the parts Qt builds inside its own widgets ("qt_..." or unnamed). A control added later is one too.
QList<QWidget*> controlsOf(const QWidget& holder) {
    QList<QWidget*> found;
    for (QWidget* child : holder.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden() || child->objectName().isEmpty() || child->objectName().startsWith("qt_")) {
            continue;
        }
        found << child << controlsOf(*child);
    }
    return found;
}

int textFlags(const QLabel* label) {
    return int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
}

// Where a text drawn in `room` as `flags` place it shows: across its whole advance, and from the top
// of its glyphs to their bottom (a line's box reaches further: a face's line spacing may exceed what
// its letters need, and the box of one line may touch the next control without any letter doing so).
// A text of several lines is taken as its lines' box.
QRect shownText(const QFontMetrics& metrics, const QRect& room, int flags, const QString& text) {
    const QRect line = metrics.boundingRect(room, flags, text);
    if (line.height() >= 2 * metrics.height()) {
        return line;
    }
    const QRect ink = metrics.tightBoundingRect(text);
    return {line.left(), line.top() + metrics.ascent() + ink.top(), line.width(), ink.height()};
}

// Where the control draws: a label only where its text shows (a label's empty part may lie under
// another control, as the status line's second line does), any other control all over.
QRect drawnArea(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return shownText(label->fontMetrics(), label->contentsRect(), textFlags(label), label->text())
            .translated(label->pos());
    }
    return control->geometry();
}

// The room a control has for its caption, in its own coordinates.
QRect captionRoom(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<const QRadioButton*>(control) != nullptr;
        const QRect contents = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents, &option, button);
        return contents;
    }
    return control->contentsRect();
}

// Where the caption shows within `room`, placed as the control places it.
QRect captionNeeds(const QWidget* control, const QRect& room) {
    const QFontMetrics metrics = control->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        const QRect lines = metrics.boundingRect(room, textFlags(label), label->text());
        // A line's height is the font's, which these measures cannot tell from the label's within a
        // pixel: a single line is held to its width, wrapped lines to their number too.
        return label->wordWrap() ? lines : QRect(lines.left(), room.top(), lines.width(), room.height());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        // Its width only, as for a label's single line.
        const QRect shown = shownText(metrics, room, int(Qt::AlignCenter | Qt::TextShowMnemonic), button->text());
        return {shown.left(), room.top(), shown.width(), room.height()};
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        return {room.topLeft(), QSize(metrics.horizontalAdvance(frame->title()), 1)};
    }
    return room; // the boxes and lists: what they hold is the user's, and scrolls
}

} // namespace

void MainWindowTest::controlShowsItsCaption_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("pageSourceBox") << "";
    QTest::newRow("markerBox") << "@";
    QTest::newRow("mailList") << "";
    QTest::newRow("pageList") << "";
    QTest::newRow("modeFrame") << "目标设置";
    QTest::newRow("subPageOption") << "子页面";
    QTest::newRow("currentPageOption") << "当前页";
    QTest::newRow("scanButton") << "开始扫描";
    QTest::newRow("addressBox") << "http://127.0.0.1:8000/";
    QTest::newRow("creditsLine") << "主页：lumeno.test 作者：hi@lumeno.test";
    QTest::newRow("pageSourceCaption") << "HTML缓存";
    QTest::newRow("mailCounter") << "扫描到邮件地址:";
    QTest::newRow("pageCounter") << "扫描到的页面";
    QTest::newRow("statusLabel") << "准备就绪";
    QTest::newRow("addressCaption") << "扫描地址:";
}

void MainWindowTest::controlShowsItsCaption() {
    QFETCH(QString, caption);
    MainWindow form(fetch_);
    const auto* control = form.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    QCOMPARE(captionOf(control), caption);
}

// The layout as a user sees it, whatever controls it holds: each control inside the window (or the
// frame that holds it), no two where one would cover the other, no caption cut off. Run at a device
// pixel ratio of 1 and, with QT_SCALE_FACTOR, of 1.5, where fonts are drawn at other pixel sizes.
void MainWindowTest::everyControlLiesInsideWhatHoldsIt() {
    MainWindow form(fetch_);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.devicePixelRatioF(),
             qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0);
    const QList<QWidget*> all = controlsOf(form);
    QVERIFY(all.size() >= 15);
    for (const QWidget* control : all) {
        QVERIFY2(control->parentWidget()->rect().contains(control->geometry()),
                 qPrintable(control->objectName() + " reaches out of " + control->parentWidget()->objectName()));
    }
}

void MainWindowTest::noControlCoversAnother() {
    MainWindow form(fetch_);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QList<QWidget*> all = controlsOf(form);
    for (qsizetype i = 0; i < all.size(); ++i) {
        for (qsizetype j = i + 1; j < all.size(); ++j) {
            if (all[i]->parentWidget() != all[j]->parentWidget()) {
                continue;
            }
            QVERIFY2(!drawnArea(all[i]).intersects(drawnArea(all[j])),
                     qPrintable(QStringLiteral("%1 and %2 overlap: %3 and %4")
                                    .arg(all[i]->objectName(), all[j]->objectName())
                                    .arg(QDebug::toString(drawnArea(all[i])), QDebug::toString(drawnArea(all[j])))));
        }
    }
}

void MainWindowTest::noCaptionIsCut() {
    MainWindow form(fetch_);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (const QWidget* control : controlsOf(form)) {
        const QRect room = captionRoom(control);
        const QRect needed = captionNeeds(control, room);
        QVERIFY2(room.contains(needed),
                 qPrintable(QStringLiteral("%1: the caption shows at %2, its room is %3")
                                .arg(control->objectName(), QDebug::toString(needed), QDebug::toString(room))));
    }
}

void MainWindowTest::startsIdle() {
    MainWindow form(fetch_);
    const WindowControls& c = form.controls();
    QVERIFY(c.scanButton->isEnabled());
    QVERIFY(c.subPageOption->isChecked());
    QVERIFY(!c.currentPageOption->isChecked());
    QCOMPARE(c.pageList->entries().rowCount(), 0);
    QCOMPARE(c.mailList->entries().rowCount(), 0);
    QCOMPARE(c.pageSourceBox->page().rowCount(), 0u);

    // No task, and a press would ask for the demo site with "@".
    QVERIFY(form.runState() == RunState::Idle);
    QCOMPARE(c.markerBox->text(), "@");
    QCOMPARE(c.addressBox->text(), "http://127.0.0.1:8000/");
}

// The marker stands out: larger than the window's text, in a face that has both the ASCII and the
// full-width "@" a user may type there.
void MainWindowTest::markerBoxFaceAndTooltip() {
    MainWindow form(fetch_);
    const QLineEdit* marker = form.controls().markerBox;
    QVERIFY(QFontInfo(marker->font()).pixelSize() > QFontInfo(form.font()).pixelSize());
    const QFontMetrics metrics = marker->fontMetrics();
    QVERIFY2(metrics.inFontUcs4('@') && metrics.inFontUcs4(U'＠'), qPrintable(QFontInfo(marker->font()).family()));
    QCOMPARE(marker->font().weight(), QFont::Normal);
    QCOMPARE(marker->toolTip(), "邮箱地址标记字符");
}

void MainWindowTest::addressBoxHasTheFocusAndTabOrderFollowsTheTabIndexes() {
    MainWindow form(fetch_);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.controls().addressBox);

    QStringList order;
    for (QWidget* w = form.controls().addressBox; order.size() < 9; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled() && w->objectName() != "") {
            order << w->objectName();
        }
    }
    QCOMPARE(order, QStringList({"addressBox", "scanButton", "currentPageOption", "subPageOption", "pageList",
                                 "mailList", "markerBox", "validOnlyOption", "pageSourceBox"}));
}

void MainWindowTest::everyControlHasAnAccessibleName_data() {
    QTest::addColumn<QString>("name");
    for (const char* control : {"pageSourceBox", "markerBox", "mailList", "pageList", "modeFrame", "subPageOption",
                                "currentPageOption", "scanButton", "addressBox", "creditsLine", "pageSourceCaption",
                                "mailCounter", "pageCounter", "statusLabel", "addressCaption"}) {
        QTest::newRow(control) << control;
    }
}

void MainWindowTest::everyControlHasAnAccessibleName() {
    QFETCH(QString, name);
    MainWindow form(fetch_);
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible);
    QVERIFY(!accessible->text(QAccessible::Name).trimmed().isEmpty());
}

void MainWindowTest::windowIsFixedAndCarriesTheIcon() {
    MainWindow form(fetch_);
    QCOMPARE(form.windowTitle(), "Lumeno邮件地址扫描利器-http://lumeno.test/");
    QCOMPARE(form.maximumSize(), form.minimumSize());
    QCOMPARE(form.size(), form.minimumSize());
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    QList<int> sides;
    for (const QSize& size : form.windowIcon().availableSizes()) {
        sides << size.width();
    }
    std::sort(sides.begin(), sides.end());
    QCOMPARE(sides, QList<int>({16, 24, 32, 48, 72, 96, 128, 255}));
}

void MainWindowTest::fittedLabelsRefitOnEveryCaption() {
    MainWindow form(fetch_);
    const WindowControls& c = form.controls();
    const int pagesWidth = c.pageCounter->width();
    const int mailsWidth = c.mailCounter->width();
    const QPoint pagesCorner = c.pageCounter->pos();
    const QPoint mailsCorner = c.mailCounter->pos();

    form.view().setPageCounter("重复页:http://127.0.0.1/a/very/long/address/of/a/page.html");
    form.view().setMailCounter("扫描到的邮件地址: 1");
    form.view().flushNow();
    QVERIFY(c.pageCounter->width() > pagesWidth);
    QVERIFY(c.mailCounter->width() > mailsWidth);
    for (const QLabel* label : {c.pageCounter, c.mailCounter}) {
        QCOMPARE(label->size(), label->sizeHint());
    }
    QCOMPARE(c.pageCounter->pos(), pagesCorner);
    QCOMPARE(c.mailCounter->pos(), mailsCorner);
}

} // namespace lumeno

QTEST_MAIN(lumeno::MainWindowTest)
