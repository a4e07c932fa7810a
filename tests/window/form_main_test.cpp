// A fresh window: every control where it was drawn, with its caption, font, focus, tab order and
// accessible name; the window fixed in size and carrying the icon.

#include "form_main_test.h"

#include "form_main.h"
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

void FormMainTest::controlStandsWhereDrawn_data() {
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("fitsItsCaption");

    // Twips divided by 15; the option buttons stand in Frame1.
    QTest::newRow("TextTemp") << QRect(320, 248, 321, 134) << "" << false;
    QTest::newRow("TextFlag") << QRect(160, 40, 41, 33) << "@" << false;
    QTest::newRow("List2") << QRect(8, 248, 305, 134) << "" << false;
    QTest::newRow("List1") << QRect(8, 96, 633, 134) << "" << false;
    QTest::newRow("Frame1") << QRect(8, 32, 145, 41) << "目标设置" << false;
    QTest::newRow("Option1") << QRect(8, 16, 57, 17) << "子页面" << false;
    QTest::newRow("Option2") << QRect(72, 16, 65, 17) << "当前页" << false;
    QTest::newRow("CmdScan") << QRect(384, 8, 73, 25) << "开始扫描" << false;
    QTest::newRow("Text1") << QRect(72, 8, 305, 18) << "http://127.0.0.1:8000/" << false;
    QTest::newRow("Label5") << QRect(416, 400, 225, 17) << "主页：lumeno.test 作者：hi@lumeno.test" << false;
    QTest::newRow("Label4") << QRect(320, 232, 48, 12) << "HTML缓存" << true;
    QTest::newRow("Label3") << QRect(8, 232, 90, 12) << "扫描到邮件地址:" << true;
    QTest::newRow("Label2") << QRect(8, 80, 72, 12) << "扫描到的页面" << true;
    QTest::newRow("LabelState") << QRect(8, 384, 625, 33) << "准备就绪" << false;
    QTest::newRow("Label1") << QRect(8, 8, 65, 17) << "扫描地址:" << false;
}

void FormMainTest::controlStandsWhereDrawn() {
    QFETCH(QRect, pixels);
    QFETCH(QString, caption);
    QFETCH(bool, fitsItsCaption);
    FormMain form(fetch_);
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

void FormMainTest::startsIdle() {
    FormMain form(fetch_);
    const FormControls& c = form.controls();
    QVERIFY(c.CmdScan->isEnabled());
    QVERIFY(c.Option1->isChecked());
    QVERIFY(!c.Option2->isChecked());
    QCOMPARE(c.List1->entries().rowCount(), 0);
    QCOMPARE(c.List2->entries().rowCount(), 0);
    QCOMPARE(c.TextTemp->page().rowCount(), 0u);

    // The engine sees the same window.
    WidgetScanView& view = form.view();
    QCOMPARE(view.cmdScanCaption(), "开始扫描");
    QVERIFY(view.cmdScanEnabled());
    QVERIFY(view.subPageMode());
    QCOMPARE(view.markerText(), "@");
    QCOMPARE(view.addressText(), "http://127.0.0.1:8000/");
    QCOMPARE(view.listCount(ResultList::Pages), 0u);
    QCOMPARE(view.listCount(ResultList::Mails), 0u);
}

void FormMainTest::markerBoxFaceAndTooltip() {
    FormMain form(fetch_);
    const QLineEdit* marker = form.controls().TextFlag;
    QCOMPARE(marker->font().families().value(0), "SimSun");
    const QString face = QFontInfo(marker->font()).family();
    QVERIFY2(face == "SimSun" || face == "Noto Serif CJK SC", qPrintable(face));
    QCOMPARE(marker->font().pointSizeF(), 21.75);
    QCOMPARE(marker->font().weight(), QFont::Normal);
    QCOMPARE(marker->toolTip(), "邮箱地址标记字符");
}

void FormMainTest::addressBoxHasTheFocusAndTabOrderFollowsTheTabIndexes() {
    FormMain form(fetch_);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.controls().Text1);

    QStringList order;
    for (QWidget* w = form.controls().Text1; order.size() < 8; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled() && w->objectName() != "") {
            order << w->objectName();
        }
    }
    QCOMPARE(order, QStringList({"Text1", "CmdScan", "Option2", "Option1", "List1", "List2", "TextFlag", "TextTemp"}));
}

void FormMainTest::everyControlHasAnAccessibleName_data() {
    QTest::addColumn<QString>("name");
    for (const char* control : {"TextTemp", "TextFlag", "List2", "List1", "Frame1", "Option1", "Option2", "CmdScan",
                                "Text1", "Label5", "Label4", "Label3", "Label2", "LabelState", "Label1"}) {
        QTest::newRow(control) << control;
    }
}

void FormMainTest::everyControlHasAnAccessibleName() {
    QFETCH(QString, name);
    FormMain form(fetch_);
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible);
    QVERIFY(!accessible->text(QAccessible::Name).trimmed().isEmpty());
}

void FormMainTest::windowIsFixedAndCarriesTheIcon() {
    FormMain form(fetch_);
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

void FormMainTest::fittedLabelsRefitOnEveryCaption() {
    FormMain form(fetch_);
    const FormControls& c = form.controls();
    const int pagesWidth = c.Label2->width();
    const int mailsWidth = c.Label3->width();

    form.view().setPageCounter("重复页:http://127.0.0.1/a/very/long/address/of/a/page.html");
    form.view().setMailCounter("扫描到的邮件地址: 1");
    form.view().flushNow();
    QVERIFY(c.Label2->width() > pagesWidth);
    QVERIFY(c.Label3->width() > mailsWidth);
    for (const QLabel* label : {c.Label2, c.Label3}) {
        QCOMPARE(label->size(), label->sizeHint());
    }
    QCOMPARE(c.Label2->pos(), QPoint(8, 80));
    QCOMPARE(c.Label3->pos(), QPoint(8, 232));
}

} // namespace lumeno

QTEST_MAIN(lumeno::FormMainTest)
