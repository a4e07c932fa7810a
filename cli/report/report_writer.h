#pragma once

#include "line_output.h"
#include "report_formats.h"
#include "run_report.h"

#include <optional>
#include <string>
#include <vector>

namespace lumeno {

// How a run ended, for what a writer adds at the end.
struct RunEnd {
    bool interrupted = false; // stopped: later start addresses were not scanned
    // Under --valid-only: what the judgement left out over the whole run.
    std::optional<DroppedAddresses> dropped;
    // Start addresses listed again, as given, in the order they were met.
    std::vector<std::string> repeated;
};

// Where a run's results go, given start address by start address in input order: a file of one of
// the formats, or a database. Each address is written once, with the first page it was found on.
class ReportWriter {
public:
    ReportWriter() = default;
    virtual ~ReportWriter() = default;
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;
    ReportWriter(ReportWriter&&) = delete;
    ReportWriter& operator=(ReportWriter&&) = delete;

    virtual void add(const StartAddressResult& result) = 0;
    virtual void finish(const RunEnd& end) = 0;
    // Whether a write failed: a run stops at once on one, as the rest would not be written either.
    // Each writer tells its failure in its own terms, for the front end to word.
    virtual bool failed() const = 0;
};

// The formats written to a file or a pipe. An address already written for an earlier start address
// is left out. A streamed format writes a start address's lines as soon as it is given them. The
// JSON document is written at finish(), or with `documentAsItComes` its addresses as they come (so
// that a full disk is seen at once) and the rest at finish(): not to a terminal, where the progress
// line wants whole lines around it.
class FileReport final : public ReportWriter {
public:
    FileReport(OutputFormat format, LineOutput& output, bool documentAsItComes = true);

    void add(const StartAddressResult& result) override;
    void finish(const RunEnd& end) override;
    bool failed() const override { return output_.error() != 0; }

private:
    OutputFormat format_;
    LineOutput& output_;
    bool documentAsItComes_;
    std::string document_; // the JSON document's start, while it is held for the end
    // The JSON document's content but its addresses' pages, which are written at once; of a
    // streamed format, only the addresses written.
    RunReport report_;
};

} // namespace lumeno
