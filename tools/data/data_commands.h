// torvelin-data's own commands beside the export code it shares with the
// front ends (export/): the sample and check.
#pragma once

#include <string>

#include "export/data_common.h"

namespace tvdata {

// The bundled sample record, made from a fixed seed.
std::string makeSample();
// Writes check's findings as it reads and stops when `out` fails or a read
// fails (see f.error()). format: 0 text, 1 JSON Lines, 2 CSV. A layout with
// a verdict is reported in one line and the records are not read.
int runCheck(ObsReader& f, long maxPerKind, platform::OutFile& out, int format, const Layout& layout);

}  // namespace tvdata
