// The Python module's compiled half (torvelin._torvelin): torvelin-data's
// own reader, cells, spread, balance, check and netCDF maker (src/export),
// each handing back the text or bytes the command would write. The package's
// __init__.py turns them into pandas and xarray objects; nothing of the
// record's layout is repeated in Python.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/data_check.h"
#include "export/data_export.h"
#include "export/data_extra.h"
#include "export/data_site.h"
#include "export/data_spread.h"
#include "export/data_summary.h"
#include "export/sha256.h"

namespace py = pybind11;

namespace {

// A file that cannot be read or used, in the words torvelin-data says it
// with: raised in Python as torvelin.RecordError (a ValueError).
struct RecordFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void open(tvdata::ObsReader& f, const std::string& path) {
    std::string why;
    if (!f.open(path, why)) throw RecordFailure(why);
}

// A read that failed on the way (the file shrank, an I/O error).
void finished(const tvdata::ObsReader& f) {
    if (!f.error().empty()) throw RecordFailure(f.error());
}

tvdata::LevelUnit levelUnit(const std::string& unit) {
    if (unit == "cm") return tvdata::LevelUnit::Centimetre;
    if (unit == "m") return tvdata::LevelUnit::Metre;
    throw std::invalid_argument("level_unit must be \"cm\" or \"m\", not \"" + unit + "\"");
}

std::shared_ptr<const tvdata::Site> site(const std::string& path) {
    if (path.empty()) return nullptr;
    auto s = std::make_shared<tvdata::Site>();
    std::string why;
    if (!tvdata::readSite(path, *s, why)) throw RecordFailure(why);
    return s;
}

// The CSV of `torvelin-data csv` (wide), its sidecar and what the command
// says on standard error.
py::tuple csv(const std::string& path, bool spread, const std::string& unit, const std::string& sitePath) {
    tvdata::CsvOptions o;
    o.spread = spread;
    o.levelUnit = levelUnit(unit);
    o.site = site(sitePath);
    std::string text, sidecar, report;
    {
        py::gil_scoped_release unlocked;
        tvdata::ObsReader f;
        open(f, path);
        tvdata::Sha256 hash;
        f.hashInto(&hash);
        tvdata::ExportFacts facts;
        tvdata::SpreadFacts spreadFacts;
        tvdata::writeCsv(
            f,
            [&](std::string_view piece) {
                text.append(piece);
                return true;
            },
            o, facts, spreadFacts);
        finished(f);
        sidecar = tvdata::csvSidecar(o, facts, {f.name(), hash.hex(), f.size()}, "");
        report = tvdata::exportReport("csv", facts, f.name()) +
                 (spread ? tvdata::spreadReport("csv", spreadFacts) : std::string());
    }
    return py::make_tuple(py::bytes(text), py::bytes(sidecar), py::bytes(report));
}

// The bytes of the file `torvelin-data netcdf` writes, and what it says.
py::tuple netcdf(const std::string& path, const std::string& unit, const std::string& sitePath,
                 const std::vector<std::pair<std::string, std::string>>& attrs, py::object lat, py::object lon) {
    tvdata::ExtraOptions x;
    x.levelUnit = levelUnit(unit);
    x.attrs = attrs;
    x.site = site(sitePath);
    if (lat.is_none() != lon.is_none()) throw std::invalid_argument("station_lat and station_lon go together");
    if (!lat.is_none()) {
        if (x.site && x.site->station.lat.given)
            throw std::invalid_argument(
                "the station's position is given twice: by station_lat/station_lon and by "
                "the site file's station lat and lon (give one)");
        x.hasLat = x.hasLon = true;
        x.lat = lat.cast<double>();
        x.lon = lon.cast<double>();
    }
    std::string bytes, report;
    {
        py::gil_scoped_release unlocked;
        if (!tvdata::haveNetcdf()) throw std::runtime_error(tvdata::noNetcdf());
        tvdata::ObsReader f;
        open(f, path);
        tvdata::ExportFacts facts;
        tvdata::SpreadFacts spreadFacts;
        std::string why;
        const bool made = tvdata::makeNetcdf(
            f, x, facts, spreadFacts,
            [&](std::string_view piece) {
                bytes.append(piece);
                return true;
            },
            why);
        finished(f);
        if (!made) throw std::runtime_error(why);
        report = tvdata::exportReport("netcdf", facts, f.name()) + tvdata::spreadReport("netcdf", spreadFacts);
    }
    return py::make_tuple(py::bytes(bytes), py::bytes(report));
}

// check's findings as `torvelin-data check --format csv` writes them, its
// counts (standard error there) and its status (0 clean, 1 faults).
py::tuple check(const std::string& path, long maxPerKind) {
    std::string text, counts;
    int status = 0;
    {
        py::gil_scoped_release unlocked;
        tvdata::ObsReader f;
        open(f, path);
        tvdata::Layout layout;
        std::string why;
        if (!tvdata::scanLayout(f.name(), layout, why)) throw RecordFailure(why);
        status = tvdata::runCheck(
            f, maxPerKind,
            [&](std::string_view piece) {
                text.append(piece);
                return true;
            },
            2, layout, &counts);
        finished(f);
    }
    return py::make_tuple(py::bytes(text), py::bytes(counts), status);
}

// The water balance as `torvelin-data summary --format csv` writes it, and
// what it says on standard error.
py::tuple balance(const std::string& path, int startMonth, bool byMonth) {
    if (startMonth < 1 || startMonth > 12) throw std::invalid_argument("a year starts in month 1 to 12");
    tvdata::SummaryOptions o;
    o.format = 1;
    o.startMonth = startMonth;
    o.byMonth = byMonth;
    std::string text, report;
    {
        py::gil_scoped_release unlocked;
        tvdata::ObsReader f;
        open(f, path);
        tvdata::ExportFacts facts;
        tvdata::SpreadFacts spreadFacts;
        text = tvdata::makeSummary(f, o, facts, spreadFacts);
        finished(f);
        report = tvdata::summaryReport(facts, f.name()) + tvdata::spreadReport("summary", spreadFacts);
    }
    return py::make_tuple(py::bytes(text), py::bytes(report));
}

}  // namespace

PYBIND11_MODULE(_torvelin, m) {
    m.doc() = "torvelin-data's reader, cells, spread, balance, check and netCDF maker (use the torvelin package)";
    py::register_exception<RecordFailure>(m, "RecordError", PyExc_ValueError);
    m.def("csv", &csv, py::arg("path"), py::arg("spread"), py::arg("level_unit"), py::arg("site"));
    m.def("netcdf", &netcdf, py::arg("path"), py::arg("level_unit"), py::arg("site"), py::arg("attrs"),
          py::arg("station_lat"), py::arg("station_lon"));
    m.def("check", &check, py::arg("path"), py::arg("max_per_kind"));
    m.def("balance", &balance, py::arg("path"), py::arg("start_month"), py::arg("by_month"));
    m.def("have_netcdf", &tvdata::haveNetcdf);
}
