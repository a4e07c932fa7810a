#pragma once

class QLineEdit;

namespace lumeno {

// Offers the recent addresses (settings/remembered_scan.h) as completions of `addressBox`, in a
// popup below it: typing any part of an address finds it, newest first. Called again, it brings the
// list up to date. Enter still scans while the popup is open, with the completion the user moved
// to, if any, else with what was typed.
void offerRecentAddresses(QLineEdit& addressBox);

} // namespace lumeno
