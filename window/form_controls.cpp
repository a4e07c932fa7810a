#include "form_controls.h"

#include "form_layout.h"
#include "page_source_box.h"
#include "result_list_view.h"
#include "scan_texts.h"
#include "window_texts.h"

#include <array>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace lumeno {
namespace {

using form_layout::toPixels;

template <typename Control> Control* place(Control* control, const char* name, form_layout::Twips at) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(toPixels(at));
    return control;
}

// Controls without a caption of their own get an accessible name; the others are read out by their
// caption, which for the labels is the live text (the status, the counters).
template <typename Control>
Control* place(Control* control, const char* name, form_layout::Twips at, const char* accessibleName) {
    place(control, name, at)->setAccessibleName(QString::fromUtf8(accessibleName));
    return control;
}

QLabel* label(QWidget& form, const char* name, form_layout::Twips at, const QString& caption) {
    auto* created = place(new QLabel(caption, &form), name, at);
    // A label's caption starts at its top left corner, as on the form this one was drawn after.
    created->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return created;
}

QLabel* fittedLabel(QWidget& form, const char* name, form_layout::Twips at, const QString& caption) {
    QLabel* created = label(form, name, at, caption);
    setFittedCaption(*created, caption);
    return created;
}

QFont markerFont(const QFont& windowFont) {
    QFont font = windowFont;
    font.setFamilies({QLatin1String(form_layout::kMarkerFontFamily), QLatin1String(form_layout::kMarkerFontFallback)});
    font.setPointSizeF(form_layout::kMarkerFontPoints);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

void setFittedCaption(QLabel& label, const QString& caption) {
    label.setText(caption);
    label.adjustSize();
}

FormControls createControls(QWidget& form) {
    namespace layout = form_layout;
    namespace t = window_texts;
    QFont windowFont = form.font();
    windowFont.setPointSizeF(layout::kWindowFontPoints);
    form.setFont(windowFont);
    FormControls c;

    c.TextTemp = place(new PageSourceBox(&form), "TextTemp", layout::kTextTemp, t::kPageSourceName);

    c.TextFlag = place(new QLineEdit(t::kInitialMarker, &form), "TextFlag", layout::kTextFlag, t::kMarkerTooltip);
    c.TextFlag->setFont(markerFont(form.font()));
    c.TextFlag->setToolTip(t::kMarkerTooltip);

    c.List2 = place(new ResultListView(&form), "List2", layout::kList2, t::kMailsCaption);
    c.List1 = place(new ResultListView(&form), "List1", layout::kList1, t::kPagesCaption);

    c.Frame1 = place(new QGroupBox(t::kTargetFrame, &form), "Frame1", layout::kFrame1);
    // The caption sits in the frame's top line, as on the form this one was drawn after; drawn
    // above the line, as Qt's styles do, it would push the line into the option buttons.
    c.Frame1->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }"));
    c.Option1 = place(new QRadioButton(t::kSubPages, c.Frame1), "Option1", layout::kOption1);
    c.Option1->setChecked(true);
    c.Option2 = place(new QRadioButton(t::kCurrentPage, c.Frame1), "Option2", layout::kOption2);

    c.CmdScan = place(new QPushButton(texts::kCaptionStart, &form), "CmdScan", layout::kCmdScan);
    c.CmdScan->setAutoDefault(false);

    c.Text1 = place(new QLineEdit(t::kInitialAddress, &form), "Text1", layout::kText1, t::kAddressCaption);

    c.Label5 =
        label(form, "Label5", layout::kLabel5,
              QString::fromUtf8(t::kCreditsHome) + t::kPublisherHomeShort + t::kCreditsAuthor + t::kAuthorContact);
    // One point smaller than the rest: the line has a fixed width, and the desktop's usual Latin
    // face (DejaVu Sans) is too wide for both addresses at the window's size.
    QFont creditsFont = c.Label5->font();
    creditsFont.setPointSizeF(layout::kCreditsFontPoints);
    c.Label5->setFont(creditsFont);
    c.Label4 = fittedLabel(form, "Label4", layout::kLabel4, t::kPageSourceCaption);
    c.Label3 = fittedLabel(form, "Label3", layout::kLabel3, t::kMailsCaption);
    c.Label2 = fittedLabel(form, "Label2", layout::kLabel2, t::kPagesCaption);
    c.LabelState = label(form, "LabelState", layout::kLabelState, texts::kReady);
    // Two lines high: a long status (the crawl's progress with its address) goes on to the second.
    c.LabelState->setWordWrap(true);
    c.Label1 = label(form, "Label1", layout::kLabel1, t::kAddressCaption);

    // The focus moves through the controls that take it in the order of their tab indexes.
    const std::array<QWidget*, 8> tabOrder{c.Text1, c.CmdScan, c.Option2,  c.Option1,
                                           c.List1, c.List2,   c.TextFlag, c.TextTemp};
    for (std::size_t i = 0; i + 1 < tabOrder.size(); ++i) {
        QWidget::setTabOrder(tabOrder[i], tabOrder[i + 1]);
    }
    c.Text1->setFocus();
    return c;
}

} // namespace lumeno
