/*
 * Carries the scan choices between the window's controls and the settings. Restoring writes only
 * the values that are present; starting a scan reads the controls and saves what they hold. Both
 * end by renewing the address box's completions.
 */
#include "scan_choice_memory.h"

#include "recent_address_completer.h"
#include "remembered_scan.h"
#include "window_controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace lumeno {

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
    // A saved false counts as remembered too: the test asks whether a value exists, and the
    // dereference then unchecks the box.
    if (remembered.validOnly) {
        controls.validOnlyOption->setChecked(*remembered.validOnly);
    }
    if (remembered.runScripts) {
        controls.scriptsOption->setChecked(*remembered.runScripts);
    }
    offerRecentAddresses(*controls.addressBox);
}

void rememberScanStart(const WindowControls& controls, const QString& startAddress) {
    settings::rememberScanStart(startAddress, controls.markerBox->text(),
                                controls.subPageOption->isChecked() ? settings::ScanMode::SubPages
                                                                    : settings::ScanMode::CurrentPage,
                                controls.validOnlyOption->isChecked(), controls.scriptsOption->isChecked());
    // Comes after the save, so that the completions can include startAddress.
    offerRecentAddresses(*controls.addressBox);
}

} // namespace lumeno
