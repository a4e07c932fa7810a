// Qt's own texts in the user's language: the translation Qt ships for the locale is loaded, so the
// address box's context menu reads Chinese under zh_CN; the window's own texts and its left-to-right
// layout are the same in every locale.

#include "qt_translation_test.h"

#include "main_window.h"
#include "qt_translation.h"
#include "result_list_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>
#include <QtTest>

namespace lumeno {
namespace {

// The entries of the address box's right-click menu, without their shortcuts.
QStringList contextMenuOf(QLineEdit& box) {
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            entries.append(action->text().section(QLatin1Char('\t'), 0, 0));
        }
    }
    return entries;
}

// Every text of ours the window shows or reads out: captions, box contents, tooltips, accessible
// names, the lists' menu entries, the title; and the direction it is laid out in.
QStringList textsOf(const MainWindow& form) {
    QStringList texts{form.windowTitle(), QString::number(form.layoutDirection())};
    for (const QWidget* control : form.findChildren<QWidget*>()) {
        texts << control->objectName() << control->toolTip() << control->accessibleName()
              << QString::number(control->layoutDirection());
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            texts << label->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            texts << button->text();
        } else if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
            texts << box->text();
        } else if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
            texts << frame->title();
        }
        for (const QAction* action : control->actions()) {
            texts << action->text();
        }
    }
    return texts;
}

} // namespace

void QtTranslationTest::cleanup() {
    if (installed_ != nullptr) {
        QCoreApplication::removeTranslator(installed_);
        delete installed_;
        installed_ = nullptr;
    }
}

void QtTranslationTest::qtsOwnTextsSpeakChinese() {
    installed_ = installQtTranslation(*QCoreApplication::instance(), QLocale(QLocale::Chinese, QLocale::China));
    QVERIFY(installed_ != nullptr);
    QVERIFY2(installed_->filePath().endsWith("/qtbase_zh_CN.qm"), qPrintable(installed_->filePath()));

    QCOMPARE(QCoreApplication::translate("QLineEdit", "Select All"), "全选");
    MainWindow form(fetch_);
    QCOMPARE(contextMenuOf(*form.controls().addressBox),
             (QStringList{"撤消(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除", "全选"}));
}

void QtTranslationTest::theProgramsOwnTextsStayAsTheyAre_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("Chinese") << QLocale(QLocale::Chinese, QLocale::China);
    QTest::newRow("Traditional Chinese") << QLocale(QLocale::Chinese, QLocale::Taiwan);
    // Written right to left: Qt would mirror every window that lets it.
    QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt);
    QTest::newRow("Hebrew") << QLocale(QLocale::Hebrew, QLocale::Israel);
}

void QtTranslationTest::theProgramsOwnTextsStayAsTheyAre() {
    QFETCH(QLocale, locale);
    const QStringList untranslated = textsOf(MainWindow(fetch_));
    installed_ = installQtTranslation(*QCoreApplication::instance(), locale);
    QVERIFY(installed_ != nullptr);
    QCoreApplication::processEvents(); // the language change reaches the application and its windows

    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QCOMPARE(textsOf(MainWindow(fetch_)), untranslated);
    QVERIFY(contextMenuOf(*MainWindow(fetch_).controls().addressBox) !=
            (QStringList{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}));
}

void QtTranslationTest::withoutATranslationQtsTextsStayEnglish() {
    // Qt ships no translation for Swahili.
    QVERIFY(installQtTranslation(*QCoreApplication::instance(), QLocale(QLocale::Swahili, QLocale::Kenya)) == nullptr);
    MainWindow form(fetch_);
    QCOMPARE(contextMenuOf(*form.controls().addressBox),
             (QStringList{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}));
}

} // namespace lumeno

QTEST_MAIN(lumeno::QtTranslationTest)
