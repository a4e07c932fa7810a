#pragma once

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QString;
class QWidget;

namespace lumeno {

class PageSourceBox;
class ResultListView;

// MainWindow's controls under the names the window's design gives them (also their object names).
// The form owns the widgets.
struct WindowControls {
    PageSourceBox* pageSourceBox = nullptr;
    QLineEdit* markerBox = nullptr;
    ResultListView* mailList = nullptr;
    ResultListView* pageList = nullptr;
    QGroupBox* modeFrame = nullptr;
    QRadioButton* subPageOption = nullptr;
    QRadioButton* currentPageOption = nullptr;
    QPushButton* scanButton = nullptr;
    QLineEdit* addressBox = nullptr;
    QLabel* creditsLine = nullptr;
    QLabel* pageSourceCaption = nullptr;
    QLabel* mailCounter = nullptr;
    QLabel* pageCounter = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* addressCaption = nullptr;
    QCheckBox* validOnlyOption = nullptr;
    QCheckBox* scriptsOption = nullptr; // run each page's scripts too
};

// Gives `form` the font size its layout was drawn for and creates the controls on it in the
// design's order, with their initial captions, places, fonts, tab order and accessible names.
WindowControls createControls(QWidget& form);

// pageCounter, mailCounter and pageSourceCaption fit their size to every caption they are given.
void setFittedCaption(QLabel& label, const QString& caption);

} // namespace lumeno
