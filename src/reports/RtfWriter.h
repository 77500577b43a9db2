#pragma once

#include "ReportOutput.h"

#include <QByteArray>
#include <QString>

class TReport;

// Renders a report as RTF on an A4 page: one paragraph per line, tables as
// RTF table rows, every character outside 7-bit ASCII as a Unicode escape.
// The output depends on the report alone (no dates, no machine names), so
// the same report always gives the same bytes.
[[nodiscard]] QByteArray RenderRtf(const TReport& report);

// Escapes a text for an RTF body: backslash and braces, tabs and line
// breaks as control words, other control characters dropped.
[[nodiscard]] QByteArray RtfEscape(const QString& text);

[[nodiscard]] TReportWriteResult WriteRtf(const TReport& report, const QString& path);
