// Fuzz target: the site description's JSON reader (torvelin-data --site) on
// arbitrary bytes. What must hold whatever the bytes: it ends, it says why
// when it refuses, and what it accepts is what the outputs can write: every
// number given has a text that moves by its decimal point to cm and back,
// in range, and the station's name is UTF-8 without control characters.
#include <cstdint>
#include <string>

#include "export/data_site.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tvdata::Site site;
    std::string why;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    if (!tvdata::parseSite(json, site, why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    if (!tvdata::validUtf8(site.stationName) || site.stationName.size() > 200) __builtin_trap();
    tvdata::eachCharacter(site.stationName, true, [](uint32_t, std::string_view, bool control) {
        if (control) __builtin_trap();
    });
    auto number = [](const tvdata::SiteNumber& n) {
        if (!n.given) return;
        if (n.text.empty() || !(n.value >= -500 && n.value <= 650000)) __builtin_trap();
        const std::string cm = tvdata::siteLevel(n, tvdata::LevelUnit::Centimetre);
        if (tvdata::exactDecimal(cm, 2) != tvdata::siteNumber(n)) __builtin_trap();
    };
    for (const tvdata::SitePlace* p : {static_cast<const tvdata::SitePlace*>(&site.station)}) {
        for (const auto* n : {&p->x, &p->y, &p->lat, &p->lon}) number(*n);
    }
    for (const tvdata::SiteWell& w : site.wells) {
        for (const auto* n : {&w.x, &w.y, &w.lat, &w.lon, &w.groundLevel, &w.screenTop, &w.screenBottom}) number(*n);
        if (w.x.given != w.y.given || w.lat.given != w.lon.given) __builtin_trap();
    }
    return 0;
}
