/*
 * A mail's source page is recorded only with its first sighting; a repeat returns false and leaves
 * the lists untouched, while clear() empties all three together.
 */
#include "scan_results.h"

namespace lumeno {

void ScanResults::clear() {
    pages_.clear();
    mails_.clear();
    mailFoundOn_.clear();
}

bool ScanResults::addPage(std::string_view address) {
    if (pages_.contains(address)) {
        return false;
    }
    pages_.append(address);
    return true;
}

bool ScanResults::addMail(std::string_view mail, std::string_view foundOn) {
    if (mails_.contains(mail)) {
        return false;
    }
    mails_.append(mail);
    mailFoundOn_.append(foundOn);
    return true;
}

} // namespace lumeno
