#pragma once

#include <QString>

namespace lumeno {

struct WindowControls;

// The window's side of the remembered scan (settings/remembered_scan.h): what the controls show
// when the window opens, and what is saved when a scan starts.

// Puts the remembered address, marker, mode and choice of valid addresses into the controls (a value not remembered
// keeps the control as created) and offers the recent addresses as the address box's completions.
void restoreScanChoices(const WindowControls& controls);

// Saves the address, marker, mode and choice of valid addresses of the scan that starts now and refreshes the
// completions. The address is saved as the scan completes it ("example.com" becomes "http://example.com/"), so that one
// site is one entry. Returns the start address as it is downloaded.
QString rememberScanStart(const WindowControls& controls);

} // namespace lumeno
