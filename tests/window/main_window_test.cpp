// A fresh window: every control where it was drawn, with its caption, font, focus, tab order and
// accessible name; the window fixed in size and carrying the icon.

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

} // namespace

void MainWindowTest::controlStandsWhereDrawn_data() {
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("fitsItsCaption");

    // Twips divided by 15; the option buttons stand in modeFrame.
    QTest::newRow("pageSourceBox") << QRect(320, 248, 321, 134) << "" << false;
    QTest::newRow("markerBox") << QRect(160, 40, 41, 33) << "@" << false;
    QTest::newRow("mailList") << QRect(8, 248, 305, 134) << "" << false;
    QTest::newRow("pageList") << QRect(8, 96, 633, 134) << "" << false;
    QTest::newRow("modeFrame") << QRect(8, 32, 145, 41) << "目标设置" << false;
    QTest::newRow("subPageOption") << QRect(8, 16, 57, 17) << "子页面" << false;
    QTest::newRow("currentPageOption") << QRect(72, 16, 65, 17) << "当前页" << false;
    QTest::newRow("scanButton") << QRect(384, 8, 73, 25) << "开始扫描" << false;
    QTest::newRow("addressBox") << QRect(72, 8, 305, 18) << "http://127.0.0.1:8000/" << false;
    QTest::newRow("creditsLine") << QRect(416, 400, 225, 17) << "主页：lumeno.test 作者：hi@lumeno.test" << false;
    QTest::newRow("pageSourceCaption") << QRect(320, 232, 48, 12) << "HTML缓存" << true;
    QTest::newRow("mailCounter") << QRect(8, 232, 90, 12) << "扫描到邮件地址:" << true;
    QTest::newRow("pageCounter") << QRect(8, 80, 72, 12) << "扫描到的页面" << true;
    QTest::newRow("statusLabel") << QRect(8, 384, 625, 33) << "准备就绪" << false;
    QTest::newRow("addressCaption") << QRect(8, 8, 65, 17) << "扫描地址:" << false;
}

void MainWindowTest::controlStandsWhereDrawn() {
    QFETCH(QRect, pixels);
    QFETCH(QString, caption);
    QFETCH(bool, fitsItsCaption);
    MainWindow form(fetch_);
    const auto* control = form.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);

    QCOMPARE(captionOf(control), caption);
    if (fitsItsCaption) {
        // Only the corner is fixed: the size follows the caption in the window's font.
        QCOMPARE(control->pos(), pixels.topLeft());
        QCOMPARE(control->size(), control->sizeHint());
    } else {
        QCOMPARE(control->geometry(), pixels);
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

void MainWindowTest::markerBoxFaceAndTooltip() {
    MainWindow form(fetch_);
    const QLineEdit* marker = form.controls().markerBox;
    QCOMPARE(marker->font().families().value(0), "SimSun");
    const QString face = QFontInfo(marker->font()).family();
    QVERIFY2(face == "SimSun" || face == "Noto Serif CJK SC", qPrintable(face));
    QCOMPARE(marker->font().pointSizeF(), 21.75);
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
    QCOMPARE(form.minimumSize(), QSize(643, 422));
    QCOMPARE(form.maximumSize(), QSize(643, 422));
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

    form.view().setPageCounter("重复页:http://127.0.0.1/a/very/long/address/of/a/page.html");
    form.view().setMailCounter("扫描到的邮件地址: 1");
    form.view().flushNow();
    QVERIFY(c.pageCounter->width() > pagesWidth);
    QVERIFY(c.mailCounter->width() > mailsWidth);
    for (const QLabel* label : {c.pageCounter, c.mailCounter}) {
        QCOMPARE(label->size(), label->sizeHint());
    }
    QCOMPARE(c.pageCounter->pos(), QPoint(8, 80));
    QCOMPARE(c.mailCounter->pos(), QPoint(8, 232));
}

} // namespace lumeno

QTEST_MAIN(lumeno::MainWindowTest)
