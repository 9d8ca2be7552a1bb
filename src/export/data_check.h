// torvelin-data check: everything in an observation file that the viewer
// would show wrongly or not at all, one finding a line.
#pragma once

#include <functional>
#include <string_view>

#include "export/data_common.h"

namespace tvdata {

// Where check's text goes, a piece at a time; false stops it.
using CheckSink = std::function<bool(std::string_view)>;

// Writes check's findings as it reads and stops when `out` fails or a read
// fails (see f.error()). format: 0 text, 1 JSON Lines, 2 CSV. A layout with
// a verdict is reported in one line and the records are not read. With CSV
// the counts go to `counts` (standard error when null).
int runCheck(ObsReader& f, long maxPerKind, platform::OutFile& out, int format, const Layout& layout);
int runCheck(ObsReader& f, long maxPerKind, const CheckSink& out, int format, const Layout& layout,
             std::string* counts = nullptr);

}  // namespace tvdata
