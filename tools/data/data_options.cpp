#include "data_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tvdata {

namespace {

// The value of `--name VALUE` or `--name=VALUE`; false when a's not it.
bool valueOf(const std::vector<std::string>& args, size_t& i, const char* name, std::string& v, bool& missing) {
    const std::string& a = args[i];
    const std::string n = name;
    missing = false;
    if (a == n) {
        if (i + 1 >= args.size()) return missing = true, true;
        v = args[++i];
        return true;
    }
    if (a.rfind(n + "=", 0) == 0) {
        v = a.substr(n.size() + 1);
        return true;
    }
    return false;
}

bool degrees(const std::string& v, double limit, double& out) {
    if (v.empty() || v.find_first_not_of("+-.0123456789") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(v.c_str(), &end);
    if (*end != '\0' || errno != 0 || !std::isfinite(d) || d < -limit || d > limit) return false;
    out = d;
    return true;
}

// A netCDF name: a letter or underscore, then letters, digits and underscores.
bool attrName(const std::string& n) {
    if (n.empty() || n.size() > 255) return false;
    for (size_t i = 0; i < n.size(); ++i) {
        const char c = n[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

}  // namespace

int parseExtra(const std::vector<std::string>& args, size_t& i, unsigned allow, ExtraOptions& x, std::string& why) {
    std::string v;
    bool missing = false;
    const std::string a = args[i];
    if ((allow & EXTRA_DAMMED) && valueOf(args, i, "--dammed", v, missing)) {
        if (missing || (v != "recorded" && v != "spread"))
            return why = "option --dammed takes recorded or spread" + (missing ? std::string() : ", not '" + v + "'"), 0;
        x.spread = v == "spread";
        return 1;
    }
    if ((allow & EXTRA_ATTR) && valueOf(args, i, "--attr", v, missing)) {
        const size_t eq = v.find('=');
        if (missing || eq == std::string::npos)
            return why = "option --attr takes NAME=VALUE" + (missing ? std::string() : ", not '" + v + "'"), 0;
        const std::string name = v.substr(0, eq);
        if (!attrName(name))
            return why = "--attr " + name + ": a name is a letter or _ and then letters, digits or _", 0;
        if (name == "Conventions" || name == "featureType" || name.rfind("_", 0) == 0)
            return why = "--attr " + name + ": the tool writes that attribute itself", 0;
        for (auto& [n, val] : x.attrs)
            if (n == name) return why = "--attr " + name + " given twice", 0;
        x.attrs.emplace_back(name, v.substr(eq + 1));
        return 1;
    }
    if ((allow & EXTRA_STATION) && (valueOf(args, i, "--station-lat", v, missing) ||
                                    valueOf(args, i, "--station-lon", v, missing))) {
        const bool lat = a.rfind("--station-lat", 0) == 0;
        double d = 0;
        if (missing || !degrees(v, lat ? 90 : 180, d))
            return why = std::string("option ") + (lat ? "--station-lat takes degrees north, -90 to 90"
                                                       : "--station-lon takes degrees east, -180 to 180") +
                         (missing ? "" : ", not '" + v + "'"),
                   0;
        (lat ? x.hasLat : x.hasLon) = true;
        (lat ? x.lat : x.lon) = d;
        return 1;
    }
    if (allow & EXTRA_SUMMARY) {
        if (valueOf(args, i, "--format", v, missing)) {
            if (missing || (v != "text" && v != "csv" && v != "json"))
                return why = "option --format takes text, csv or json" + (missing ? std::string() : ", not '" + v + "'"), 0;
            x.summary.format = v == "text" ? 0 : v == "csv" ? 1 : 2;
            return 1;
        }
        if (valueOf(args, i, "--year", v, missing)) {
            if (missing || (v != "calendar" && v != "hydrological"))
                return why = "option --year takes calendar or hydrological" + (missing ? std::string() : ", not '" + v + "'"), 0;
            x.yearSet = true;
            x.hydrological = v == "hydrological";
            return 1;
        }
        if (valueOf(args, i, "--year-start", v, missing)) {
            const bool digits = !v.empty() && v.size() <= 2 && v.find_first_not_of("0123456789") == std::string::npos;
            const int m = digits ? std::atoi(v.c_str()) : 0;
            if (missing || m < 1 || m > 12)
                return why = "option --year-start takes a month, 1 to 12" + (missing ? std::string() : ", not '" + v + "'"), 0;
            x.yearStartSet = true;
            x.summary.startMonth = m;
            return 1;
        }
        if (valueOf(args, i, "--by", v, missing)) {
            if (missing || (v != "year" && v != "month"))
                return why = "option --by takes year or month" + (missing ? std::string() : ", not '" + v + "'"), 0;
            x.summary.byMonth = v == "month";
            return 1;
        }
    }
    return -1;
}

bool checkExtra(ExtraOptions& x, std::string& why) {
    if (x.hasLat != x.hasLon) return why = "--station-lat and --station-lon go together", false;
    if (x.yearStartSet && x.yearSet && !x.hydrological)
        return why = "--year-start is for --year hydrological (a calendar year begins in January)", false;
    if (!x.yearStartSet) x.summary.startMonth = x.hydrological ? 4 : 1;
    return true;
}

}  // namespace tvdata
