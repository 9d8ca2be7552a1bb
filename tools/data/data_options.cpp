/*
 * Turns a command's argument list into an Options value: each Option pairs a name, an alias and
 * the words it takes with a take function that checks the value and records it, and readOptions
 * matches every argument against the command's own Options plus HELP. A take function returns
 * false with a message in why, which ends the reading at once. The helpers degrees, attrName,
 * refuse and choose hold the checks that several take functions share. complete runs last, once
 * every argument is read, and tests the rules that span options and fills in defaults that depend
 * on them.
 */
#include "data_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tvdata {

namespace {

// Only signs, digits and a point may reach strtod, so exponents, hex, "inf" and "nan" are refused
// before parsing. The whole string must then parse and give a finite value within plus or minus
// limit. With limit 90, "52.1" gives 52.1, while "1e2", "91" and "52,1" are refused and out keeps
// its old value.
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
    // Names longer than 255 bytes are refused. A digit passes only after the first character, so
    // "x2" is a name and "2x" is not. Any byte outside the ASCII letters, digits and underscore
    // fails.
    if (n.empty() || n.size() > 255) return false;
    for (size_t i = 0; i < n.size(); ++i) {
        const char c = n[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

// "option --x takes what": the refusal of a value, with ", not 'v'" when one was given.
bool refuse(const Option& self, const std::string& what, const std::string* v, std::string& why) {
    // With v "xml" and what "takes text, json or csv", why becomes "option --format takes text,
    // json or csv, not 'xml'". With a null v the ", not" part is left out.
    why = std::string("option ") + self.name + " " + what + (v ? ", not '" + *v + "'" : "");
    return false;
}

// One of the words of self.takes ("text|json|csv"): its place among them in
// k. Else "option --format takes text, json or csv" (`verb` "takes" or "needs").
bool choose(const Option& self, const char* verb, const std::string* v, int& k, std::string& why) {
    const std::string words = self.takes;
    std::vector<std::string> list;
    // Splits takes at every '|', so "wide|long" gives {"wide", "long"}. The last word runs to the
    // end of the string.
    for (size_t from = 0;;) {
        const size_t bar = words.find('|', from);
        list.push_back(words.substr(from, bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    // A null v never matches and goes straight to the refusal. A match stores the word's index, so
    // "json" among "text|json|csv" gives k = 1.
    for (size_t i = 0; v && i < list.size(); ++i)
        if (*v == list[i]) return k = static_cast<int>(i), true;
    std::string said;
    // Joins the words for the message with commas and a final "or": three words give "text, json
    // or csv", two give "wide or long".
    for (size_t i = 0; i < list.size(); ++i) said += (i == 0 ? "" : i + 1 == list.size() ? " or " : ", ") + list[i];
    return refuse(self, verb + (" " + said), v, why);
}

// Used by takeCheckFormat in place of a null value, so a missing check --format is refused with ",
// not ''" in its message.
const std::string NONE;

bool takeHelp(const Option&, const std::string&, const std::string*, Options& o, std::string&) { return o.help = true; }

bool takeOutput(const Option&, const std::string& given, const std::string* v, Options& o, std::string& why) {
    // The message names the option as it was written (given): "-o", "--output" or "--output=".
    if (!v || v->empty()) return why = "option " + given + " needs a file name", false;
    o.out = *v;
    return o.hasOut = true;
}

bool takeForce(const Option&, const std::string&, const std::string*, Options& o, std::string&) {
    return o.force = true;
}

bool takeMax(const Option&, const std::string&, const std::string* v, Options& o, std::string& why) {
    if (!v) return why = "option --max needs a number", false;
    char* end = nullptr;
    errno = 0;
    // Works out n before the checks below. Those checks then look at end, errno and the sign.
    const long n = std::strtol(v->c_str(), &end, 10);
    // A value of digits only that overflows gets its own message naming LONG_MAX. A signed
    // overflow such as "-99999999999999999999" falls to the general refusal.
    const bool digits = !v->empty() && v->find_first_not_of("0123456789") == std::string::npos;
    if (digits && errno == ERANGE)
        return why = "option --max " + *v + " is too large; the largest is " + std::to_string(LONG_MAX), false;
    // The empty test is needed because strtol on "" leaves end at the terminator with errno 0.
    // "12x" fails on end, and "-1" parses but fails on n < 0.
    if (v->empty() || *end != '\0' || errno != 0 || n < 0)
        return why = "option --max needs a whole number of 0 or more, not '" + *v + "'", false;
    o.max = n;
    return true;
}

// check's --format: a missing value is refused as an empty one.
bool takeCheckFormat(const Option& self, const std::string&, const std::string* v, Options& o, std::string& why) {
    return choose(self, "takes", v ? v : &NONE, o.format, why);
}

// csv's --format: an empty value is refused as a missing one.
bool takeCsvFormat(const Option& self, const std::string&, const std::string* v, Options& o, std::string& why) {
    int k = 0;
    if (!choose(self, "needs", v && !v->empty() ? v : nullptr, k, why)) return false;
    // The words are "wide|long", so index 1 selects the long layout and anything else the wide
    // one.
    o.csv.longFormat = k == 1;
    return true;
}

bool takeSummaryFormat(const Option& self, const std::string&, const std::string* v, Options& o, std::string& why) {
    // A null v, meaning no value at the end of the line, is refused by choose without a ", not"
    // part.
    return choose(self, "takes", v, o.extra.summary.format, why);
}

bool takeCrlf(const Option&, const std::string&, const std::string*, Options& o, std::string&) {
    return o.csv.crlf = true;
}

bool takeMeta(const Option&, const std::string&, const std::string* v, Options& o, std::string& why) {
    if (!v || v->empty()) return why = "option --meta needs a file name", false;
    o.meta = *v;
    return o.hasMeta = true;
}

bool takeNoMeta(const Option&, const std::string&, const std::string*, Options& o, std::string&) {
    return o.noMeta = true;
}

bool takeDammed(const Option& self, const std::string&, const std::string* v, Options& o, std::string& why) {
    int k = 0;
    if (!choose(self, "takes", v, k, why)) return false;
    // The words are "recorded|spread", so only "spread" sets extra.spread.
    o.extra.spread = k == 1;
    return true;
}

bool takeAttr(const Option& self, const std::string&, const std::string* v, Options& o, std::string& why) {
    // The value is split at its first '=', so in "title=a=b" the name is "title" and the value
    // "a=b". An empty value, as in "title=", is kept.
    const size_t eq = v ? v->find('=') : std::string::npos;
    if (eq == std::string::npos) return refuse(self, "takes NAME=VALUE", v, why);
    const std::string name = v->substr(0, eq);
    if (!attrName(name))
        return why = "--attr " + name + ": a name is a letter or _ and then letters, digits or _", false;
    // Names the tool sets itself are refused, and so is any name beginning with an underscore.
    if (name == "Conventions" || name == "featureType" || name.rfind("_", 0) == 0)
        return why = "--attr " + name + ": the tool writes that attribute itself", false;
    // Unlike other options, --attr may repeat, but each name only once.
    for (auto& [n, val] : o.extra.attrs)
        if (n == name) return why = "--attr " + name + " given twice", false;
    // Attributes keep the order in which they were given.
    o.extra.attrs.emplace_back(name, v->substr(eq + 1));
    return true;
}

bool takeStation(const Option& self, const std::string&, const std::string* v, Options& o, std::string& why) {
    // STATION_LAT and STATION_LON share this function. The address of self tells which one called
    // it, and that choice sets both the limit (90 or 180) and the fields it fills.
    const bool lat = &self == &STATION_LAT;
    double d = 0;
    if (!v || !degrees(*v, lat ? 90 : 180, d))
        return refuse(self, lat ? "takes degrees north, -90 to 90" : "takes degrees east, -180 to 180", v, why);
    (lat ? o.extra.hasLat : o.extra.hasLon) = true;
    (lat ? o.extra.lat : o.extra.lon) = d;
    return true;
}

bool takeYear(const Option& self, const std::string&, const std::string* v, Options& o, std::string& why) {
    int k = 0;
    if (!choose(self, "takes", v, k, why)) return false;
    o.extra.yearSet = true;
    o.extra.hydrological = k == 1;
    return true;
}

bool takeYearStart(const Option& self, const std::string&, const std::string* v, Options& o, std::string& why) {
    // At most two digits and no sign, so atoi stays small. "07" gives 7, while "0", "13" and "+3"
    // fall to the refusal.
    const bool digits = v && !v->empty() && v->size() <= 2 && v->find_first_not_of("0123456789") == std::string::npos;
    const int m = digits ? std::atoi(v->c_str()) : 0;
    if (m < 1 || m > 12) return refuse(self, "takes a month, 1 to 12", v, why);
    o.extra.yearStartSet = true;
    o.extra.summary.startMonth = m;
    return true;
}

bool takeBy(const Option& self, const std::string&, const std::string* v, Options& o, std::string& why) {
    int k = 0;
    if (!choose(self, "takes", v, k, why)) return false;
    o.extra.summary.byMonth = k == 1;
    return true;
}

bool takeLevelUnit(const Option& self, const std::string&, const std::string* v, Options& o, std::string& why) {
    int k = 0;
    if (!choose(self, "takes", v, k, why)) return false;
    o.extra.levelUnit = k == 1 ? LevelUnit::Metre : LevelUnit::Centimetre;
    return true;
}

bool takeSite(const Option&, const std::string&, const std::string* v, Options& o, std::string& why) {
    if (!v || v->empty()) return why = "option --site needs a file name", false;
    // A second --site is refused here rather than replacing the first.
    if (o.extra.hasSite) return why = "only one --site file", false;
    o.extra.siteFile = *v;
    return o.extra.hasSite = true;
}

// What must hold when all options are read; false with why.
bool complete(Options& o, std::string& why) {
    // Runs only after every argument is read, so these rules do not depend on the order of the
    // options.
    if (o.files.size() > 1) return why = "one observation file at a time", false;
    if (o.noMeta && o.hasMeta) return why = "--meta and --no-meta together", false;
    ExtraOptions& x = o.extra;
    if (x.hasLat != x.hasLon) return why = "--station-lat and --station-lon go together", false;
    // --year-start with --year calendar is refused. --year-start alone is allowed.
    if (x.yearStartSet && x.yearSet && !x.hydrological)
        return why = "--year-start is for --year hydrological (a calendar year begins in January)", false;
    // The default start month follows --year: 4 for hydrological, 1 otherwise. An explicit
    // --year-start is kept.
    if (!x.yearStartSet) x.summary.startMonth = x.hydrological ? 4 : 1;
    return true;
}

}  // namespace

// The takes string serves two purposes: it is the value's name in the help and, where it holds
// '|', the list choose matches against. A null takes marks a flag that reads no value.
const Option HELP{"--help", "-h", nullptr, takeHelp};
const Option OUTPUT{"--output", "-o", "OUT", takeOutput};
const Option FORCE{"--force", nullptr, nullptr, takeForce};
const Option MAX{"--max", nullptr, "N", takeMax};
const Option CHECK_FORMAT{"--format", nullptr, "text|json|csv", takeCheckFormat};
const Option CSV_FORMAT{"--format", nullptr, "wide|long", takeCsvFormat};
const Option CRLF{"--crlf", nullptr, nullptr, takeCrlf};
const Option META{"--meta", nullptr, "JSON", takeMeta};
const Option NO_META{"--no-meta", nullptr, nullptr, takeNoMeta};
const Option DAMMED{"--dammed", nullptr, "recorded|spread", takeDammed};
const Option ATTR{"--attr", nullptr, "NAME=VALUE", takeAttr};
const Option STATION_LAT{"--station-lat", nullptr, "DEG", takeStation};
const Option STATION_LON{"--station-lon", nullptr, "DEG", takeStation};
const Option SUMMARY_FORMAT{"--format", nullptr, "text|csv|json", takeSummaryFormat};
const Option YEAR{"--year", nullptr, "calendar|hydrological", takeYear};
const Option YEAR_START{"--year-start", nullptr, "MM", takeYearStart};
const Option BY{"--by", nullptr, "year|month", takeBy};
const Option LEVEL_UNIT{"--level-unit", nullptr, "cm|m", takeLevelUnit};
const Option SITE{"--site", nullptr, "FILE", takeSite};

bool readOptions(const std::vector<std::string>& args, const std::vector<const Option*>& options, bool takesFile,
                 Options& o, std::string& why) {
    // Set by a first "--". From then on every argument is a file, even "-x" or a second "--".
    bool endOfOptions = false;
    // An option with a value counts once: of two, neither may silently win
    // (--attr is the one that repeats, a name at a time). A flag twice is
    // the same flag.
    std::vector<const Option*> valued;
    // Options without a value, and ATTR, always pass. Any other option given a second time stops
    // the reading with "<as> given twice".
    auto once = [&](const Option& opt, const std::string& as) {
        if (!opt.takes || &opt == &ATTR) return true;
        for (const Option* v : valued)
            if (v == &opt) return why = as + " given twice", false;
        valued.push_back(&opt);
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!endOfOptions && a == "--") {
            endOfOptions = true;
            continue;
        }
        bool taken = false;
        // The extra pass at k == options.size() tries HELP, so every command accepts --help and -h
        // without listing it.
        for (size_t k = 0; !endOfOptions && !taken && k <= options.size(); ++k) {
            const Option& opt = k < options.size() ? *options[k] : HELP;
            const std::string name = opt.name;
            if (a == name || (opt.alias && a == opt.alias)) {
                if (!once(opt, a)) return false;
                // The next argument is taken as the value even when it starts with '-', so "-o
                // --force" writes to a file named "--force". At the end of the line the value is
                // null, and the take function refuses it or not.
                const bool there = opt.takes && i + 1 < args.size();
                const std::string* value = there ? &args[++i] : nullptr;
                if (!opt.take(opt, a, value, o, why)) return false;
                taken = true;
            } else if (opt.takes && a.rfind(name + "=", 0) == 0) {
                // The value may be empty: "--output=" passes "" to takeOutput, which refuses it.
                const std::string value = a.substr(name.size() + 1);
                if (!once(opt, name)) return false;
                if (!opt.take(opt, name + "=", &value, o, why)) return false;
                taken = true;
            }
        }
        if (taken) continue;
        // A lone "-" is not taken as an option, so it falls through to the file check.
        if (!endOfOptions && a.size() > 1 && a[0] == '-') return why = "unknown option '" + a + "'", false;
        if (!takesFile) return why = "unexpected argument '" + a + "'", false;
        o.files.push_back(a);
    }
    // complete runs even when no argument was given, so its defaults are always filled in.
    return complete(o, why);
}

}  // namespace tvdata
