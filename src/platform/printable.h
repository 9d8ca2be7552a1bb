// A name as it may stand in a message: a file name can hold any byte but the
// slash, and its control characters must not reach a terminal (ESC starts a
// command there, BEL rings, a line end splits the message).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `s` with C0 controls, DEL, the C1 controls (U+0080..U+009F) and bytes that
// are not UTF-8 written as \xNN (the C1 controls by their code), the line and
// paragraph separators as \u2028 and \u2029; every other character as it is.
inline std::string printable(std::string_view s) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string r;
    r.reserve(s.size());
    auto hex = [&](unsigned v) {
        r += "\\x";
        r += HEX[(v >> 4) & 15];
        r += HEX[v & 15];
    };
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) {
            hex(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            r += static_cast<char>(c);
            ++i;
            continue;
        }
        // The length of a well-formed UTF-8 sequence starting here, or 0.
        size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (n && i + n > s.size()) n = 0;
        for (size_t k = 1; n && k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) n = 0;
        if (n == 3) {
            const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
            if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F)) n = 0;  // overlong, surrogate
        } else if (n == 4) {
            const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
            if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F)) n = 0;
        }
        if (n == 0) {
            hex(c);
            ++i;
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
            hex(static_cast<unsigned char>(s[i + 1]));  // a C1 control
            i += 2;
        } else if (n == 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
            r += static_cast<unsigned char>(s[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 3;
        } else {
            r.append(s.substr(i, n));
            i += n;
        }
    }
    return r;
}

}  // namespace platform
