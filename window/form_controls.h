#pragma once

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

// FormMain's controls under the names the window's design gives them (also their object names).
// The form owns the widgets.
struct FormControls {
    PageSourceBox* TextTemp = nullptr;
    QLineEdit* TextFlag = nullptr;
    ResultListView* List2 = nullptr;
    ResultListView* List1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QPushButton* CmdScan = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LabelState = nullptr;
    QLabel* Label1 = nullptr;
};

// Gives `form` the font size its layout was drawn for and creates the controls on it in the
// design's order, with their initial captions, places, fonts, tab order and accessible names.
FormControls createControls(QWidget& form);

// Label2, Label3 and Label4 fit their size to every caption they are given.
void setFittedCaption(QLabel& label, const QString& caption);

} // namespace lumeno
