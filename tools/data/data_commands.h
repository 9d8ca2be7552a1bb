// torvelin-data's own commands beside the export code it shares with the
// front ends and the Python module (export/): the sample.
#pragma once

#include <string>

#include "export/data_check.h"

namespace tvdata {

// The bundled sample record, made from a fixed seed.
std::string makeSample();

}  // namespace tvdata
