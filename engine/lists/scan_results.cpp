/*
 * Collects pages and mails without repeats; mailFoundOn_ gains an entry only when mails_ does, so
 * one index serves both lists.
 */
#include "scan_results.h"

namespace lumeno {

void ScanResults::clear() {
    pages_.clear();
    mails_.clear();
    mailFoundOn_.clear();
}

bool ScanResults::addPage(std::string_view address) {
    return pages_.appendIfNew(address);
}

bool ScanResults::addMail(std::string_view mail, std::string_view foundOn) {
    if (!mails_.appendIfNew(mail)) {
        return false;
    }
    mailFoundOn_.append(foundOn);
    return true;
}

} // namespace lumeno
