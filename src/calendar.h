// Days of the proleptic Gregorian calendar as numbers, for the tools that
// address records by date (torvelin-data, torvelin-snap by date). The viewer
// itself never converts a date: it shows what each record holds.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace calendar {

// Days since 1970-01-01.
constexpr long dayNumber(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153L * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The year, month and day of day number `z`.
constexpr void civil(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// The days of month m (1..12) of year y.
constexpr int daysInMonth(int y, int m) {
    constexpr int DAYS[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    return m == 2 && leap ? 29 : DAYS[m];
}

// The day of a record's date field, YYYYMMDD (its 8 characters); false
// unless they are digits that make a real day.
inline bool fieldDay(const char* f, long& z) {
    int v[3] = {0, 0, 0};
    const int width[3] = {4, 2, 2};
    for (int part = 0, i = 0; part < 3; ++part)
        for (int k = 0; k < width[part]; ++k, ++i) {
            if (f[i] < '0' || f[i] > '9') return false;
            v[part] = v[part] * 10 + (f[i] - '0');
        }
    if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > daysInMonth(v[0], v[1])) return false;
    z = dayNumber(v[0], v[1], v[2]);
    return true;
}

// A day written YYYY-MM-DD; false unless it is a real day.
inline bool parseIso(std::string_view t, long& z) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    const char f[8] = {t[0], t[1], t[2], t[3], t[5], t[6], t[8], t[9]};
    return fieldDay(f, z);
}

// "1950-03-01" of a day number.
inline std::string iso(long z) {
    int y, m, d;
    civil(z, y, m, d);
    char b[24];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
    return b;
}

}  // namespace calendar
