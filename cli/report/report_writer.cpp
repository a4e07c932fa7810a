/*
 * Turns each start address's result into text and passes it to the line output, at once or at
 * finish(). report_.addresses filters out repeated addresses for every format, and for JSON the
 * rest of report_ gathers what the end of the document needs. add() is called for each result and
 * finish() once after the last, as the JSON text is complete only then.
 */
#include "report_writer.h"

namespace lumeno {

FileReport::FileReport(OutputFormat format, LineOutput& output, bool documentAsItComes)
    : format_(format)
    , output_(output)
    , documentAsItComes_(documentAsItComes) {
    if (format_ == OutputFormat::Json) {
        document_ = jsonDocumentStart();
        if (documentAsItComes_) {
            output_.write(document_);
            // Emptied so that finish(), which writes document_ whole, does not write the start
            // twice.
            document_.clear();
        }
    } else {
        output_.write(streamHeader(format_));
    }
}

void FileReport::add(const StartAddressResult& result) {
    const bool streamed = isStreamed(format_);
    std::string lines;
    for (const FoundAddress& found : result.addresses) {
        // Read before appendIfNew() makes the list longer, or the document's first address would
        // get a leading comma.
        const bool first = report_.addresses.size() == 0;
        if (!report_.addresses.appendIfNew(found.address)) {
            continue;
        }
        lines += streamed ? streamRecord(format_, found.address, found.page, result.startAddress)
                          : jsonAddressElement(first, found.address, found.page);
    }
    if (format_ == OutputFormat::Jsonl) {
        for (const PageFailure& failure : result.failures) {
            lines += jsonlOutcomeRecord(PageOutcome::Failed, failure, result.startAddress);
        }
        for (const PageFailure& skipped : result.skipped) {
            lines += jsonlOutcomeRecord(PageOutcome::Skipped, skipped, result.startAddress);
        }
        if (!result.complete) {
            lines += jsonlCutShortRecord(result.startAddress);
        }
    }
    if (streamed || documentAsItComes_) {
        output_.write(lines);
    } else {
        document_ += lines;
    }
    // Nothing reads the pages and failures of a streamed format later, as finish() does nothing
    // for it.
    if (streamed) {
        return;
    }
    for (const std::string& page : result.pages) {
        report_.pages.appendIfNew(page);
    }
    report_.failures.insert(report_.failures.end(), result.failures.begin(), result.failures.end());
    report_.skipped.insert(report_.skipped.end(), result.skipped.begin(), result.skipped.end());
    if (!result.complete) {
        report_.cutShort.push_back(result.startAddress);
    }
}

void FileReport::finish(const RunEnd& end) {
    if (!isStreamed(format_)) {
        report_.interrupted = end.interrupted;
        report_.dropped = end.dropped;
        report_.repeated = end.repeated;
        // document_ holds the start and the addresses if they were held back and is empty
        // otherwise, so one write serves both cases.
        document_ += jsonDocumentEnd(report_);
        output_.write(document_);
    }
}

} // namespace lumeno
