#include "window_controls.h"

#include "page_source_box.h"
#include "result_list_view.h"
#include "window_layout.h"
#include "window_texts.h"

#include <array>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace lumeno {
namespace {

using window_layout::toPixels;

template <typename Control> Control* place(Control* control, const char* name, window_layout::Twips at) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(toPixels(at));
    return control;
}

// Controls without a caption of their own get an accessible name; the others are read out by their
// caption, which for the labels is the live text (the status, the counters).
template <typename Control>
Control* place(Control* control, const char* name, window_layout::Twips at, const char* accessibleName) {
    place(control, name, at)->setAccessibleName(QString::fromUtf8(accessibleName));
    return control;
}

QLabel* label(QWidget& form, const char* name, window_layout::Twips at, const QString& caption) {
    auto* created = place(new QLabel(caption, &form), name, at);
    // A label's caption starts at its top left corner, as on the form this one was drawn after.
    created->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return created;
}

QLabel* fittedLabel(QWidget& form, const char* name, window_layout::Twips at, const QString& caption) {
    QLabel* created = label(form, name, at, caption);
    setFittedCaption(*created, caption);
    return created;
}

QFont markerFont(const QFont& windowFont) {
    QFont font = windowFont;
    font.setFamilies(
        {QLatin1String(window_layout::kMarkerFontFamily), QLatin1String(window_layout::kMarkerFontFallback)});
    font.setPointSizeF(window_layout::kMarkerFontPoints);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

void setFittedCaption(QLabel& label, const QString& caption) {
    label.setText(caption);
    label.adjustSize();
}

WindowControls createControls(QWidget& form) {
    namespace layout = window_layout;
    namespace t = window_texts;
    QFont windowFont = form.font();
    windowFont.setPointSizeF(layout::kWindowFontPoints);
    form.setFont(windowFont);
    WindowControls c;

    c.pageSourceBox = place(new PageSourceBox(&form), "pageSourceBox", layout::kPageSourceBox, t::kPageSourceName);

    c.markerBox = place(new QLineEdit(t::kInitialMarker, &form), "markerBox", layout::kMarkerBox, t::kMarkerTooltip);
    c.markerBox->setFont(markerFont(form.font()));
    c.markerBox->setToolTip(t::kMarkerTooltip);

    c.mailList = place(new ResultListView(&form), "mailList", layout::kMailList, t::kMailsCaption);
    c.pageList = place(new ResultListView(&form), "pageList", layout::kPageList, t::kPagesCaption);

    c.modeFrame = place(new QGroupBox(t::kTargetFrame, &form), "modeFrame", layout::kModeFrame);
    // The caption sits in the frame's top line, as on the form this one was drawn after; drawn
    // above the line, as Qt's styles do, it would push the line into the option buttons.
    c.modeFrame->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }"));
    c.subPageOption = place(new QRadioButton(t::kSubPages, c.modeFrame), "subPageOption", layout::kSubPageOption);
    c.subPageOption->setChecked(true);
    c.currentPageOption =
        place(new QRadioButton(t::kCurrentPage, c.modeFrame), "currentPageOption", layout::kCurrentPageOption);

    c.scanButton = place(new QPushButton(t::kCaptionStart, &form), "scanButton", layout::kScanButton);
    c.scanButton->setAutoDefault(false);

    c.addressBox =
        place(new QLineEdit(t::kInitialAddress, &form), "addressBox", layout::kAddressBox, t::kAddressCaption);

    c.creditsLine =
        label(form, "creditsLine", layout::kCreditsLine,
              QString::fromUtf8(t::kCreditsHome) + t::kPublisherHomeShort + t::kCreditsAuthor + t::kAuthorContact);
    // One point smaller than the rest: the line has a fixed width, and the desktop's usual Latin
    // face (DejaVu Sans) is too wide for both addresses at the window's size.
    QFont creditsFont = c.creditsLine->font();
    creditsFont.setPointSizeF(layout::kCreditsFontPoints);
    c.creditsLine->setFont(creditsFont);
    c.pageSourceCaption = fittedLabel(form, "pageSourceCaption", layout::kPageSourceCaption, t::kPageSourceCaption);
    c.mailCounter = fittedLabel(form, "mailCounter", layout::kMailCounter, t::kMailsCaption);
    c.pageCounter = fittedLabel(form, "pageCounter", layout::kPageCounter, t::kPagesCaption);
    c.statusLabel = label(form, "statusLabel", layout::kStatusLabel, t::kReady);
    // Two lines high: a long status (the crawl's progress with its address) goes on to the second.
    c.statusLabel->setWordWrap(true);
    c.addressCaption = label(form, "addressCaption", layout::kAddressCaption, t::kAddressCaption);
    // Off at first: the list is what the walk finds unless the user asks for less.
    c.validOnlyOption = place(new QCheckBox(t::kValidOnly, &form), "validOnlyOption", layout::kValidOnlyOption);
    c.validOnlyOption->setToolTip(QString::fromUtf8(t::kValidOnlyTooltip));
    // Off at first too: running a page's scripts costs a browser engine's time and memory.
    c.scriptsOption = place(new QCheckBox(t::kRunScripts, &form), "scriptsOption", layout::kScriptsOption);
    c.scriptsOption->setToolTip(QString::fromUtf8(t::kRunScriptsTooltip));

    // The focus moves through the controls that take it in the order of their tab indexes.
    const std::array<QWidget*, 10> tabOrder{c.addressBox,    c.scanButton,   c.currentPageOption, c.subPageOption,
                                            c.pageList,      c.mailList,     c.markerBox,         c.validOnlyOption,
                                            c.scriptsOption, c.pageSourceBox};
    for (std::size_t i = 0; i + 1 < tabOrder.size(); ++i) {
        QWidget::setTabOrder(tabOrder[i], tabOrder[i + 1]);
    }
    c.addressBox->setFocus();
    return c;
}

} // namespace lumeno
