// 执行页面脚本: the window's choice to run each page's scripts too. Off at first; taken, like the
// mode, as a scan starts, and remembered then; offered disabled when the helper that runs them is
// not installed.

#include "run_scripts_test.h"

#include "helper_renderer.h"
#include "main_window.h"
#include "settings_scope.h"
#include "window_probes.h"

#include <atomic>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QtTest>

namespace lumeno {
namespace {

// The document a page's scripts leave, without a browser engine: the window's side alone.
class WrittenByScripts final : public PageRenderer {
public:
    // Atomic because the scan renders on its worker thread while the test reads the count on its
    // own.
    std::atomic<int> pages{0};

    // Appends one address to the page as given, so that address can reach the list only through a
    // render, and after the page's own.
    std::optional<std::string> render(std::string_view page, const std::string& /*address*/, PageFetch& /*fetch*/,
                                      const std::atomic<bool>& /*cancel*/) override {
        ++pages;
        return std::string(page) + "<p>scripted@example.org</p>";
    }
};

// Looks the box up by object name and gives null if no child has it; only the first case checks
// for that.
QCheckBox* choiceOf(const MainWindow& form) {
    return form.findChild<QCheckBox*>("scriptsOption");
}

} // namespace

// Qt Test calls this before each case, so no case sees a choice that an earlier one saved.
void RunScriptsTest::init() {
    test::forgetAllSettings();
    fetch_.page = "<p>own@example.org</p><script>x()</script>";
}

void RunScriptsTest::theChoiceStandsBesideValidOnlyOffAtFirstAndDisabledWithoutTheHelper() {
    MainWindow form(fetch_);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCheckBox* choice = choiceOf(form);
    QVERIFY(choice != nullptr);
    QCOMPARE(choice->text(), "执行页面脚本");
    QVERIFY(!choice->isChecked());
    QVERIFY(!choice->isEnabled());
    QVERIFY(choice->toolTip().contains("lumeno-mailscan-render"));
    WrittenByScripts renderer;
    form.setPageRenderer(&renderer);
    QVERIFY(choice->isEnabled());
    QVERIFY(!choice->toolTip().contains("lumeno-mailscan-render"));

    // On the line of 只列有效地址, after it, inside the window, its caption whole, clear of the others.
    const QCheckBox* validOnly = form.controls().validOnlyOption;
    QCOMPARE(choice->y(), validOnly->y());
    QCOMPARE(choice->height(), validOnly->height());
    QVERIFY(choice->x() >= validOnly->geometry().right());
    QVERIFY(form.rect().contains(choice->geometry()));
    QVERIFY2(choice->sizeHint().width() <= choice->width(),
             qPrintable(QString("needs %1 px, has %2").arg(choice->sizeHint().width()).arg(choice->width())));
    // Geometry is relative to the parent, so the window's direct children can be compared with the
    // box as they are; hidden ones take no room.
    for (QWidget* other : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != choice && other->isVisible()) {
            QVERIFY2(!other->geometry().intersects(choice->geometry()), qPrintable(other->objectName()));
        }
    }
}

void RunScriptsTest::onTheAddressesThePagesScriptsWriteAreListedAfterItsOwn() {
    WrittenByScripts renderer;
    MainWindow form(fetch_);
    form.setPageRenderer(&renderer);
    form.controls().currentPageOption->setChecked(true);
    test::scanAndWait(form);
    QCOMPARE(test::entriesOf(form.controls().mailList), QStringList{"own@example.org"});
    // A renderer is set, yet an unticked box must keep the scan from calling it.
    QCOMPARE(renderer.pages.load(), 0);

    choiceOf(form)->setChecked(true);
    test::scanAndWait(form);
    QCOMPARE(test::entriesOf(form.controls().mailList), (QStringList{"own@example.org", "scripted@example.org"}));
    QCOMPARE(form.controls().mailCounter->text(), "扫描到的邮件地址: 2");
    QCOMPARE(renderer.pages.load(), 1);
}

void RunScriptsTest::theChoiceIsRememberedAsAScanStarts() {
    // Declared outside both blocks so that it outlives the windows, which get only a pointer to
    // it.
    WrittenByScripts renderer;
    {
        MainWindow form(fetch_);
        form.setPageRenderer(&renderer);
        choiceOf(form)->setChecked(true);
        // A second window shows what is stored, whatever the box in the first one says.
        QVERIFY(!choiceOf(MainWindow(fetch_))->isChecked()); // not before a scan starts
        test::scanAndWait(form);
    }
    {
        MainWindow reopened(fetch_);
        QVERIFY(choiceOf(reopened)->isChecked()); // remembered even while the helper is missing
        reopened.setPageRenderer(&renderer);
        choiceOf(reopened)->setChecked(false);
        test::scanAndWait(reopened);
    }
    // Clearing the choice must be stored as well: the last scan replaced the true that the first
    // one left.
    QVERIFY(!choiceOf(MainWindow(fetch_))->isChecked());

    QSettings store;
    // QVariant turns any string but an empty one, "0" and "false" into true, so a plain toBool()
    // would read "maybe" as on.
    store.setValue("scan/runScripts", "maybe");
    store.sync();
    QVERIFY(!choiceOf(MainWindow(fetch_))->isChecked());
}

void RunScriptsTest::theRealHelperRunsThePagesScripts() {
    // The page holds the second address only as an encoded atob() argument, so listing it needs
    // the document as the script changed it.
    fetch_.page = "<p>own@example.org</p><i id=m></i>"
                  "<script>document.getElementById('m').textContent = atob('c2NyaXB0ZWRAZXhhbXBsZS5vcmc=')</script>";
    HelperRenderer renderer(LUMENO_RENDER_HELPER);
    MainWindow form(fetch_);
    form.setPageRenderer(&renderer);
    form.controls().currentPageOption->setChecked(true);
    choiceOf(form)->setChecked(true);
    test::scanAndWait(form);
    QCOMPARE(test::entriesOf(form.controls().mailList), (QStringList{"own@example.org", "scripted@example.org"}));
}

} // namespace lumeno

// Makes the QApplication, which runs the start-up hook that moves the settings to a temporary
// folder before a case touches them.
QTEST_MAIN(lumeno::RunScriptsTest)
