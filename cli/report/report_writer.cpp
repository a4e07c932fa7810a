#include "report_writer.h"

namespace lumeno {

ReportWriter::ReportWriter(OutputFormat format, LineOutput& output)
    : format_(format)
    , output_(output) {
    output_.write(streamHeader(format_));
}

void ReportWriter::add(const StartAddressResult& result) {
    const bool streamed = isStreamed(format_);
    std::string lines;
    for (const FoundAddress& found : result.addresses) {
        if (!report_.addresses.appendIfNew(found.address)) {
            continue;
        }
        if (streamed) {
            lines += streamRecord(format_, found.address, found.page, result.startAddress);
        } else {
            report_.addressPages.append(found.page);
        }
    }
    if (format_ == OutputFormat::Jsonl) {
        for (const PageFailure& failure : result.failures) {
            lines += jsonlOutcomeRecord(PageOutcome::Failed, failure, result.startAddress);
        }
        for (const PageFailure& skipped : result.skipped) {
            lines += jsonlOutcomeRecord(PageOutcome::Skipped, skipped, result.startAddress);
        }
    }
    if (streamed) {
        output_.write(lines);
        return;
    }
    for (const std::string& page : result.pages) {
        report_.pages.appendIfNew(page);
    }
    report_.failures.insert(report_.failures.end(), result.failures.begin(), result.failures.end());
    report_.skipped.insert(report_.skipped.end(), result.skipped.begin(), result.skipped.end());
}

void ReportWriter::finish(bool interrupted, std::optional<DroppedAddresses> dropped) {
    if (!isStreamed(format_)) {
        report_.interrupted = interrupted;
        report_.dropped = dropped;
        output_.write(jsonReport(report_));
    }
}

} // namespace lumeno
