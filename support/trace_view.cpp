/*
 * Keeps what the engine's events, once worded, write to a window, so that a test can read it back
 * or follow it line by line. A kept value is stored before its line goes out, so a sink that looks
 * at the view finds it already changed. Without a sink the values are kept all the same.
 */
#include "trace_view.h"

#include "utf8.h"

namespace lumeno {

void TraceView::trace(std::string_view kind, std::string_view text) const {
    if (sink_) {
        std::string line(kind);
        line += '\t';
        line += text;
        sink_(line);
    }
}

void TraceView::setScanButtonCaption(std::string_view text) {
    caption = text;
    trace("caption", text);
}

void TraceView::setScanButtonEnabled(bool value) {
    enabled = value;
    trace("enabled", value ? "1" : "0");
}

void TraceView::setStatus(std::string_view text) {
    status = text;
    trace("status", text);
}

void TraceView::setPageCounter(std::string_view text) {
    pageCounter = text;
    trace("pages", text);
}

void TraceView::setMailCounter(std::string_view text) {
    mailCounter = text;
    trace("mails", text);
}

void TraceView::clearList(ResultList list) {
    if (list == ResultList::Pages) {
        pages.clear();
    } else {
        // The two lists run in step, entry for entry, so they are emptied together.
        mails.clear();
        mailPages.clear();
    }
    trace("clear", list == ResultList::Pages ? "pages" : "mails");
}

void TraceView::appendPage(std::string_view address) {
    pages.append(address);
    trace("page+", address);
}

void TraceView::appendMail(std::string_view mail, std::string_view foundOn) {
    mails.append(mail);
    mailPages.append(foundOn);
    trace("mail+", mail);
}

void TraceView::setAddressText(std::string_view text) {
    address = text;
    trace("address", text);
}

void TraceView::setPageSource(SharedPage page) {
    // Counting the characters of a page is spared when nobody listens.
    if (sink_) {
        trace("source", std::to_string(utf8::length(*page)));
    }
}

// The title goes first, unlike in the parameters: title T and prompt P with an error icon give
// "message", "T", "P", "error", tab-separated.
void TraceView::showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) {
    std::string text(title);
    text += '\t';
    text += prompt;
    text += icon == MessageIcon::Error ? "\terror" : "\tnone";
    trace("message", text);
}

} // namespace lumeno
