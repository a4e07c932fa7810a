#pragma once

#include "line_output.h"
#include "report_formats.h"
#include "run_report.h"

namespace lumeno {

// Writes the results of a run's start addresses, given in input order, in one format. Each address
// is written once, with the first page it was found on: one already written for an earlier start
// address is left out. A streamed format writes a start address's lines as soon as it is given
// them; the JSON document gathers everything and is written by finish().
class ReportWriter {
public:
    ReportWriter(OutputFormat format, LineOutput& output);

    void add(const StartAddressResult& result);
    // The run has ended, stopped or not; `dropped`: what the judgement left out, under --valid-only.
    void finish(bool interrupted, std::optional<DroppedAddresses> dropped = std::nullopt);

private:
    OutputFormat format_;
    LineOutput& output_;
    // The JSON document's content; of a streamed format, only the addresses written (the pages of
    // `addressPages` stay empty, as nothing reads them).
    RunReport report_;
};

} // namespace lumeno
