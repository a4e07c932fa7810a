/*
 * QtTest calls the private slots: init and cleanup surround each case, and a slot ending in _data
 * supplies the rows for its namesake.
 */
#pragma once

#include "main_window.h"
#include "scripted_fetch.h"

#include <memory>

#include <QObject>

namespace lumeno {

class ResultListView;

class ListCopyTest : public QObject {
    Q_OBJECT
    void fillLists();
    ResultListView* listNamed(const QString& name) const;

    // Declared before the window, which is built on it, so it is destroyed after it.
    test::ScriptedFetch fetch_;
    std::unique_ptr<MainWindow> form_;

private slots:
    void init();
    void cleanup();
    void clickCopiesTheEntry_data();
    void clickCopiesTheEntry();
    void menuCopiesTheSelectedEntryOrAll_data();
    void menuCopiesTheSelectedEntryOrAll();
    void ctrlCCopiesTheSelectedEntry();
};

} // namespace lumeno
