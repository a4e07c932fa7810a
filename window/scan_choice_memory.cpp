#include "scan_choice_memory.h"

#include "address_completion.h"
#include "recent_address_completer.h"
#include "remembered_scan.h"
#include "window_controls.h"

#include <string>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace lumeno {
namespace {

// The address as the scan writes it back into the box.
QString completedAddress(const QString& typed) {
    if (typed.isEmpty()) {
        return typed; // the scan asks for an address instead
    }
    return QString::fromStdString(withTrailingSlash(withSchemePrefix(typed.toStdString())));
}

} // namespace

void restoreScanChoices(const WindowControls& controls) {
    const settings::ScanChoices remembered = settings::rememberedScan();
    if (remembered.address) {
        controls.addressBox->setText(*remembered.address);
    }
    if (remembered.marker) {
        controls.markerBox->setText(*remembered.marker);
    }
    if (remembered.mode) {
        (*remembered.mode == settings::ScanMode::SubPages ? controls.subPageOption : controls.currentPageOption)
            ->setChecked(true);
    }
    if (remembered.validOnly) {
        controls.validOnlyOption->setChecked(*remembered.validOnly);
    }
    if (remembered.runScripts) {
        controls.scriptsOption->setChecked(*remembered.runScripts);
    }
    offerRecentAddresses(*controls.addressBox);
}

QString rememberScanStart(const WindowControls& controls) {
    const QString address = completedAddress(controls.addressBox->text());
    settings::rememberScanStart(address, controls.markerBox->text(),
                                controls.subPageOption->isChecked() ? settings::ScanMode::SubPages
                                                                    : settings::ScanMode::CurrentPage,
                                controls.validOnlyOption->isChecked(), controls.scriptsOption->isChecked());
    offerRecentAddresses(*controls.addressBox);
    return QString::fromStdString(withoutSpaces(address.toStdString()));
}

} // namespace lumeno
