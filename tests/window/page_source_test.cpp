// The page-source box: a page cut into rows of the box's width (a CJK character two columns), the
// rows on screen shown, and a huge page shown and scanned while the window keeps answering.

#include "page_source_test.h"

#include "main_window.h"
#include "page_source_box.h"
#include "page_source_rows.h"
#include "result_list_model.h"
#include "result_list_view.h"
#include "sanitizer_scale.h"
#include "scripted_fetch.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace lumeno {

void PageSourceTest::rowsOfAPage_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QByteArrayList>("rows");

    QTest::newRow("empty page") << QByteArray() << 4 << QByteArrayList();
    QTest::newRow("lines") << QByteArray("ab\ncd") << 4 << QByteArrayList({"ab", "cd"});
    QTest::newRow("final line break") << QByteArray("ab\n") << 4 << QByteArrayList({"ab"});
    QTest::newRow("empty lines") << QByteArray("\n\nx") << 4 << QByteArrayList({"", "", "x"});
    QTest::newRow("long line wraps") << QByteArray("abcdefghij") << 4 << QByteArrayList({"abcd", "efgh", "ij"});
    QTest::newRow("exactly full") << QByteArray("abcd\nef") << 4 << QByteArrayList({"abcd", "ef"});
    QTest::newRow("CJK takes two columns") << QByteArray("中文网页") << 5 << QByteArrayList({"中文", "网页"});
    QTest::newRow("wide character moves to the next row")
        << QByteArray("a中b") << 2 << QByteArrayList({"a", "中", "b"});
    QTest::newRow("full-width at sign") << QByteArray("ab＠cd") << 3 << QByteArrayList({"ab", "＠c", "d"});
    QTest::newRow("carriage return takes no column")
        << QByteArray("ab\r\ncd\r\n") << 2 << QByteArrayList({"ab\r", "cd\r"});
    QTest::newRow("tab takes four columns") << QByteArray("\tab") << 5 << QByteArrayList({"\ta", "b"});
    QTest::newRow("invalid bytes one column each")
        << QByteArray("\xff\xfe\xe4\xb8") << 2 << QByteArrayList({"\xff\xfe", "\xe4\xb8"});
    QTest::newRow("four-byte wide character") << QByteArray("a𠀀b") << 2 << QByteArrayList({"a", "𠀀", "b"});
    QTest::newRow("long runs of plain text wrap at the width")
        << QByteArray(50, 'a') << 20 << QByteArrayList({QByteArray(20, 'a'), QByteArray(20, 'a'), QByteArray(10, 'a')});
    QTest::newRow("a tab, a line break and a wide character end a long run")
        << QByteArray(18, 'a') + "\t" + QByteArray(18, 'b') + "中\n" + QByteArray(30, 'c') << 24
        << QByteArrayList(
               {QByteArray(18, 'a') + "\tbb", QByteArray(16, 'b') + "中", QByteArray(24, 'c'), QByteArray(6, 'c')});
    QTest::newRow("overlong form of a wide character is no character")
        << QByteArray("\xf0\x84\xb8\xad") << 2 << QByteArrayList({"\xf0\x84", "\xb8\xad"});
    // Only every 32nd row's start is kept: each row is found from the one kept before it.
    QByteArray lines;
    QByteArrayList wrapped;
    for (int line = 0; line < 70; ++line) {
        const QByteArray text = "row " + QByteArray::number(line) + (line % 3 == 0 ? "中" : "");
        lines += text + "\n";
        wrapped << text.left(4) << text.mid(4);
    }
    QTest::newRow("a hundred and forty rows") << lines << 4 << wrapped;
}

void PageSourceTest::rowsOfAPage() {
    QFETCH(QByteArray, text);
    QFETCH(int, columns);
    QFETCH(QByteArrayList, rows);
    const PageSourceRows page(std::make_shared<const std::string>(text.toStdString()), columns);
    QByteArrayList actual;
    for (std::size_t i = 0; i < page.rowCount(); ++i) {
        const std::string_view row = page.row(i);
        actual << QByteArray(row.data(), static_cast<qsizetype>(row.size()));
    }
    QCOMPARE(actual, rows);
}

void PageSourceTest::boxShowsTheRowsOnScreen() {
    test::ScriptedFetch fetch;
    MainWindow form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PageSourceBox* box = form.controls().pageSourceBox;
    std::string page;
    for (int line = 1; line <= 1000; ++line) {
        page += "line " + std::to_string(line) + "\tend\n";
    }
    form.view().setPageSource(std::make_shared<const std::string>(page));
    form.view().flushNow();

    QVERIFY(box->columns() >= 30); // the box is 321 pixels wide
    QVERIFY(box->visibleText().startsWith("line 1    end\nline 2    end\n"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(box->visibleText().endsWith("line 999    end\nline 1000    end"));

    // A new page shows from its top.
    form.view().setPageSource(std::make_shared<const std::string>("<html>\n"));
    form.view().flushNow();
    QCOMPARE(box->visibleText(), "<html>");
}

// 64 MiB with a million distinct addresses: the page is cut into rows and scanned on the worker,
// while the window goes on answering. How fast is for the benchmarks; this checks that no step
// of it stalls the window for a time a user would take for a hang. A sanitizer build, several times
// slower at every step, scans an eighth of it: every step the window takes is the same, each
// step's length is what the check is about, and the whole page there took more than five minutes
// on two cores.
void PageSourceTest::hugePageLeavesTheWindowAnswering() {
    constexpr qint64 kLongestAllowedPauseMs = test::bySanitizer<qint64>(1000, 5000);
    constexpr std::size_t kPageBytes = test::bySanitizer(std::size_t{64} << 20U, std::size_t{8} << 20U);
    constexpr int kAddresses = test::bySanitizer(1'000'000, 125'000);
    test::ScriptedFetch fetch;
    fetch.page.reserve(kPageBytes + 64);
    for (int n = 0; fetch.page.size() < kPageBytes; ++n) {
        fetch.page += n < kAddresses ? "<td>user" + std::to_string(n) + "@example.com</td> lorem ipsum dolor sit\n"
                                     : "<td>no address here, only text to fill the page up to its size</td>\n";
    }
    MainWindow form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const WindowControls& c = form.controls();
    c.currentPageOption->setChecked(true);

    QElapsedTimer sinceTick;
    qint64 longestPause = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestPause = std::max(longestPause, sinceTick.restart());
        QTest::keyClick(c.pageSourceBox, Qt::Key_PageDown); // the page, scrolled while it is scanned
    });
    QSignalSpy ended(&form, &MainWindow::taskEnded);
    sinceTick.start();
    probe.start(10);
    QTest::mouseClick(c.scanButton, Qt::LeftButton);
    QVERIFY(ended.wait(300'000));
    probe.stop();

    QCOMPARE(c.mailList->entries().rowCount(), kAddresses);
    QCOMPARE(c.mailCounter->text(), QStringLiteral("扫描到的邮件地址: %1").arg(kAddresses));
    QCOMPARE(c.statusLabel->text(), "网页分析完毕");
    QCOMPARE(c.pageSourceBox->page().text().size(), fetch.page.size());
    qInfo("longest pause of the window: %lld ms", longestPause);
    QVERIFY2(longestPause < kLongestAllowedPauseMs, qPrintable(QString::number(longestPause)));
}

} // namespace lumeno

QTEST_MAIN(lumeno::PageSourceTest)
