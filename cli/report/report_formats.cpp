#include "report_formats.h"

namespace lumeno {

std::string formattedReport(OutputFormat format, const RunReport& report) {
    switch (format) {
    case OutputFormat::Csv:
        return csvReport(report);
    case OutputFormat::Json:
        return jsonReport(report);
    case OutputFormat::Text:
        break;
    }
    return textReport(report);
}

} // namespace lumeno
