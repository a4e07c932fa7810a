#pragma once

#include <QString>

namespace lumeno {

struct WindowControls;

// The window's side of the remembered scan (settings/remembered_scan.h): what the controls show
// when the window opens, and what is saved when a scan starts.

// Puts the remembered address, marker, mode and choice of valid addresses into the controls (a value not remembered
// keeps the control as created) and offers the recent addresses as the address box's completions.
void restoreScanChoices(const WindowControls& controls);

// Saves the start address, as the task that starts now completed it ("example.com" became
// "http://example.com/", so that one site is one entry), with the marker, mode and choice of valid
// addresses the controls hold, and refreshes the completions.
void rememberScanStart(const WindowControls& controls, const QString& startAddress);

} // namespace lumeno
