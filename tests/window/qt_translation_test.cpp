// Qt's own texts in the user's language: the translation Qt ships for the locale is loaded, so the
// context menus, the message box's button and the save dialog read Chinese under zh_CN and zh_TW;
// under a language written right to left, the window's own texts and its left-to-right layout stay.

#include "qt_translation_test.h"

#include "main_window.h"
#include "message_box_watch.h"
#include "promised_times.h"
#include "qt_translation.h"
#include "result_list_view.h"
#include "window_probes.h"

#include <functional>

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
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

// Runs `act` on the next modal dialog of type Dialog that opens, from a timer: the dialog runs an
// event loop of its own.
template <typename Dialog> void onNextDialog(QObject& context, std::function<void(Dialog&)> act) {
    auto* poll = new QTimer(&context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        }
    });
    poll->start(10);
}

// What Qt itself writes in this window, the only texts a translation changes: the address box's
// context menu, the button of a message box, and the buttons of the export's save dialog.
struct QtTexts {
    QStringList contextMenu;
    QString messageButton;
    QStringList saveDialogButtons;
};

void readQtTexts(QObject& context, test::ScriptedFetch& fetch, QtTexts& seen) {
    MainWindow form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    seen.contextMenu = contextMenuOf(*form.controls().addressBox);

    test::onNextMessageBox(context, [&seen](QMessageBox& box) {
        seen.messageButton = box.button(QMessageBox::Ok)->text();
        box.button(QMessageBox::Ok)->click();
    });
    form.controls().addressBox->clear(); // a scan of no address: the message box
    form.pressScanButton();
    QTRY_VERIFY_WITH_TIMEOUT(test::isIdle(form), test::kEventDeadlineMs);

    onNextDialog<QFileDialog>(context, [&seen](QFileDialog& dialog) {
        for (const auto* buttons : dialog.findChildren<QDialogButtonBox*>()) {
            for (const QAbstractButton* button : buttons->buttons()) {
                seen.saveDialogButtons << button->text();
            }
        }
        dialog.reject();
    });
    const QList<QAction*> offered = form.controls().mailList->actions();
    QVERIFY(!offered.isEmpty());
    for (QAction* action : offered) {
        if (action->text() == "导出为 CSV...") {
            action->trigger();
        }
    }
    QVERIFY(!seen.saveDialogButtons.isEmpty());
}

} // namespace

void QtTranslationTest::cleanup() {
    if (installed_ != nullptr) {
        QCoreApplication::removeTranslator(installed_);
        delete installed_;
        installed_ = nullptr;
    }
}

void QtTranslationTest::qtsOwnTextsSpeakTheUsersLanguage_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("contextMenu");
    QTest::addColumn<QString>("messageButton");
    QTest::addColumn<QStringList>("saveDialogButtons");
    QTest::newRow("Chinese") << QLocale(QLocale::Chinese, QLocale::China) << "qtbase_zh_CN.qm"
                             << QStringList{"撤消(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除", "全选"}
                             << "确定" << QStringList{"保存(&S)", "取消"};
    QTest::newRow("Traditional Chinese") << QLocale(QLocale::Chinese, QLocale::Taiwan) << "qtbase_zh_TW.qm"
                                         << QStringList{"復原(&U)", "重做(&R)", "剪下(&T)", "複製(&C)",
                                                        "貼上(&P)", "刪除",     "全部選擇"}
                                         << "確定" << QStringList{"儲存(&S)", "取消"};
}

void QtTranslationTest::qtsOwnTextsSpeakTheUsersLanguage() {
    QFETCH(QLocale, locale);
    QFETCH(QString, file);
    QFETCH(QStringList, contextMenu);
    QFETCH(QString, messageButton);
    QFETCH(QStringList, saveDialogButtons);
    installed_ = installQtTranslation(*QCoreApplication::instance(), locale);
    QVERIFY(installed_ != nullptr);
    QVERIFY2(installed_->filePath().endsWith("/" + file), qPrintable(installed_->filePath()));

    QtTexts seen;
    readQtTexts(*this, fetch_, seen);
    QCOMPARE(seen.contextMenu, contextMenu);
    QCOMPARE(seen.messageButton, messageButton);
    QCOMPARE(seen.saveDialogButtons, saveDialogButtons);
}

void QtTranslationTest::theProgramsOwnTextsStayAsTheyAre_data() {
    QTest::addColumn<QLocale>("locale");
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
    QtTexts seen;
    readQtTexts(*this, fetch_, seen);
    QCOMPARE(seen.contextMenu, (QStringList{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}));
    QCOMPARE(seen.messageButton, "OK");
    QCOMPARE(seen.saveDialogButtons, (QStringList{"&Save", "Cancel"}));
}

} // namespace lumeno

QTEST_MAIN(lumeno::QtTranslationTest)
