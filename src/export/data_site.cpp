/*
 * Reads a site description from JSON text into a Site. A strict recursive-descent Parser first
 * turns the text into a tree of Value. parseSite then walks that tree with members, which sends
 * each member name to a Field range check or to a callback, and with pairs, which checks that
 * coordinate halves come together. Errors come back as one line: the parser's line and column plus
 * a message, or a member path such as "site.wells.PbA.x" with what the member must be. Numbers
 * keep the text they were written in, and siteLevel and siteNumber hand that text to exactDecimal.
 */
#include "export/data_site.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/file.h"

namespace tvdata {

namespace {

// A JSON value as the reader holds it.
struct Value {
    enum Type { Object, Array, String, Number, Boolean, Null } type = Null;
    // An object's members, in order: their names and their values (a vector
    // may hold a type not yet complete, a pair may not).
    std::vector<std::string> names;
    // names[k] is the name of members[k], so both grow together. An array's items are parsed only
    // to check them and are not kept, so members stays empty for an array.
    std::vector<Value> members;
    std::string text;  // a string's characters, or a number as written
    // Set only for a Number, next to text, which keeps the exact spelling.
    double number = 0;
};

// Phrases for error messages, e.g. "site.station.x: a string, not a number of metres east ...".
const char* typeName(Value::Type t) {
    switch (t) {
    case Value::Object: return "an object";
    case Value::Array: return "an array";
    case Value::String: return "a string";
    case Value::Number: return "a number";
    case Value::Boolean: return "true or false";
    default: return "null";
    }
}

// Strict JSON (RFC 8259): one value and nothing after it but white space.
class Parser {
public:
    // Holds only a view, so the text must outlive the parser. i_ is never reset, so document is
    // meant for one call per Parser.
    explicit Parser(std::string_view s) : s_(s) {}

    // On failure, why is "line L, column C: message", with the position taken from wherever i_
    // stopped.
    bool document(Value& v, std::string& why) {
        // A byte order mark, as some Windows editors write one.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        if (!value(v, 0)) return why = where() + ": " + error_, false;
        space();
        if (i_ < s_.size()) return why = where() + ": text after the end of the JSON value", false;
        return true;
    }

private:
    // Counts up to i_. Bytes of the form 10xxxxxx (UTF-8 continuation bytes) add no column, so a
    // two-byte "é" counts as one column, and a tab counts as one.
    std::string where() const {
        int line = 1, column = 1;
        for (size_t k = 0; k < i_ && k < s_.size(); ++k) {
            if (s_[k] == '\n') ++line, column = 1;
            else if ((static_cast<unsigned char>(s_[k]) & 0xC0) != 0x80) ++column;
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }
    // Only records the message. The position reported is i_ at the time of failure, which is why
    // some callers move i_ back to the start of a token before calling fail.
    bool fail(const std::string& what) {
        error_ = what;
        return false;
    }
    // Only the four white-space characters that JSON allows.
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    bool literal(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) return fail("not JSON here");
        i_ += word.size();
        return true;
    }

    // The root is parsed at depth 0 and each object or array adds one, so a value inside 17 nested
    // containers is refused. This bounds the recursion.
    bool value(Value& v, int depth) {
        if (depth > 16) return fail("nested too deep");
        space();
        if (i_ >= s_.size()) return fail("the text ends where a value should be");
        const char c = s_[i_];
        if (c == '{') return object(v, depth);
        if (c == '[') return array(v, depth);
        // The comma operator sets the type first, then the string is parsed into text.
        if (c == '"') return v.type = Value::String, string(v.text);
        if (c == 't' || c == 'f') return v.type = Value::Boolean, literal(c == 't' ? "true" : "false");
        if (c == 'n') return v.type = Value::Null, literal("null");
        if (c == '-' || (c >= '0' && c <= '9')) return number(v);
        return fail(std::string("not JSON here") + (c == '\'' ? " (JSON strings are in double quotes)" : ""));
    }

    // Entered with i_ on '{'. After a ',' the next token must be a quoted name, so a trailing
    // comma before '}' fails at the name check.
    bool object(Value& v, int depth) {
        v.type = Value::Object;
        ++i_;
        space();
        if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
        for (;;) {
            space();
            if (i_ >= s_.size() || s_[i_] != '"') return fail("a name in double quotes expected");
            std::string name;
            const size_t at = i_;
            if (!string(name)) return false;
            // This is a linear search over the names read so far. On a duplicate, i_ goes back to
            // the name's opening quote, so the error points at the second occurrence.
            for (const std::string& m : v.names)
                if (m == name) return i_ = at, fail("\"" + name + "\" given twice");
            space();
            if (i_ >= s_.size() || s_[i_] != ':') return fail("':' expected after a name");
            ++i_;
            // The member is parsed into a local and pushed only on success, so names and members
            // never differ in length.
            Value member;
            if (!value(member, depth + 1)) return false;
            v.names.push_back(name);
            v.members.push_back(std::move(member));
            space();
            if (i_ < s_.size() && s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
            return fail("',' or '}' expected");
        }
    }

    // Entered with i_ on '['. A trailing comma is refused because value() then meets ']' and
    // reports "not JSON here".
    bool array(Value& v, int depth) {
        v.type = Value::Array;
        ++i_;
        space();
        if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
        for (;;) {
            Value item;
            if (!value(item, depth + 1)) return false;
            space();
            if (i_ < s_.size() && s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
            return fail("',' or ']' expected");
        }
    }

    // Encodes a code point as 1 to 4 bytes. For example, 0xE9 becomes 0xC3 0xA9. string() passes
    // only values up to 0xFFFF from hex4, or combined surrogates up to 0x10FFFF.
    static void utf8(std::string& out, uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // Reads exactly four hex digits in either case and leaves i_ after them. For example, "00e9"
    // gives 233.
    bool hex4(uint32_t& v) {
        v = 0;
        for (int k = 0; k < 4; ++k, ++i_) {
            if (i_ >= s_.size()) return fail("the text ends inside a \\u escape");
            const char c = s_[i_];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0) return fail("a \\u escape needs four hexadecimal digits");
            v = v * 16 + static_cast<uint32_t>(d);
        }
        return true;
    }

    // Entered with i_ on the opening quote and left after the closing one. Bytes other than the
    // quote, the backslash and control bytes are copied unchanged, with no UTF-8 check here.
    bool string(std::string& out) {
        ++i_;
        for (;;) {
            if (i_ >= s_.size()) return fail("the text ends inside a string");
            const unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') return ++i_, true;
            if (c < 0x20) return fail("a control character inside a string (write it as an escape)");
            if (c != '\\') {
                out += static_cast<char>(c);
                ++i_;
                continue;
            }
            // i_ now moves past the backslash and the escape letter.
            if (++i_ >= s_.size()) return fail("the text ends inside a string");
            const char e = s_[i_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t v = 0;
                if (!hex4(v)) return false;
                if (v >= 0xDC00 && v <= 0xDFFF) return fail("a lone low surrogate in a \\u escape");
                if (v >= 0xD800 && v <= 0xDBFF) {
                    uint32_t low = 0;
                    if (s_.substr(i_, 2) != "\\u") return fail("a high surrogate without its low one");
                    i_ += 2;
                    if (!hex4(low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return fail("a high surrogate without its low one");
                    v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                }
                utf8(out, v);
                break;
            }
            // i_ steps back so the error points at the escape letter.
            default: return --i_, fail(std::string("\\") + e + " is no JSON escape");
            }
        }
    }

    // Follows JSON's number grammar. "01", "-", "1." and "1e" are refused, and '+' never reaches
    // here because value() dispatches only on '-' or a digit.
    bool number(Value& v) {
        v.type = Value::Number;
        const size_t start = i_;
        // True only if at least one digit was consumed.
        auto digits = [&] {
            const size_t from = i_;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
            return i_ > from;
        };
        if (s_[i_] == '-') ++i_;
        if (i_ < s_.size() && s_[i_] == '0') {
            ++i_;
            if (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') return fail("a number with a leading zero");
        } else if (!digits()) {
            return fail("a number needs digits");
        }
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            if (!digits()) return fail("a number needs digits after its point");
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!digits()) return fail("a number needs digits in its exponent");
        }
        // The exact spelling is kept, so "2.150" stays "2.150" for later output.
        v.text = std::string(s_.substr(start, i_ - start));
        const auto r = std::from_chars(v.text.data(), v.text.data() + v.text.size(), v.number);
        // from_chars reports an error for a value too large for a double, such as "1e400", and i_
        // returns to the number's start for the message.
        if (r.ec != std::errc() || !std::isfinite(v.number))
            return i_ = start, fail("a number out of range: " + v.text);
        return true;
    }

    std::string_view s_;
    size_t i_ = 0;
    std::string error_;
};

// The members of the site file, each with what it must be.
struct Field {
    const char* name;
    double lo, hi;
    const char* what;
};
const Field X{"x", 0, 300000, "metres east in RD New (EPSG:28992), 0 to 300000"};
const Field Y{"y", 300000, 650000, "metres north in RD New (EPSG:28992), 300000 to 650000"};
const Field LAT{"lat", -90, 90, "degrees north (WGS 84, EPSG:4326), -90 to 90"};
const Field LON{"lon", -180, 180, "degrees east (WGS 84, EPSG:4326), -180 to 180"};
const Field GROUND{"ground_level", -10, 400, "metres NAP, -10 to 400"};
const Field TOP{"screen_top", -500, 400, "metres NAP, -500 to 400"};
const Field BOTTOM{"screen_bottom", -500, 400, "metres NAP, -500 to 400"};

// The type is checked first, then the range, with both ends allowed. For example, y = 200000 gives
// "site.station.y is 200000, not metres north ...".
bool takeNumber(const Value& v, const Field& f, const std::string& path, SiteNumber& out, std::string& why) {
    if (v.type != Value::Number) return why = path + ": " + typeName(v.type) + ", not a number of " + f.what, false;
    if (!(v.number >= f.lo && v.number <= f.hi)) return why = path + " is " + v.text + ", not " + f.what, false;
    out.given = true;
    out.text = v.text;
    out.value = v.number;
    return true;
}

// Members of `v` (an object at `path`), each taken by the first of `fields`
// of its name or by `other`; an unknown name is refused with the names it takes.
bool members(const Value& v, const std::string& path, const std::vector<std::pair<const Field*, SiteNumber*>>& fields,
             const std::vector<std::string>& others, std::string& why,
             const std::function<bool(const std::string&, const Value&, const std::string&)>& other = {}) {
    // A member whose name matches both a field and an entry of others is handled by both. A caller
    // that lists names in others must also pass other.
    if (v.type != Value::Object) return why = path + ": " + typeName(v.type) + ", not an object", false;
    for (size_t k = 0; k < v.names.size(); ++k) {
        const std::string& name = v.names[k];
        const Value& m = v.members[k];
        // Paths grow one name at a time. The root is "site", so the station's x is
        // "site.station.x".
        const std::string at = path + "." + name;
        bool known = false;
        for (const auto& [f, n] : fields)
            if (name == f->name) {
                if (!takeNumber(m, *f, at, *n, why)) return false;
                known = true;
            }
        for (const std::string& o : others)
            if (name == o) {
                if (!other(name, m, at)) return false;
                known = true;
            }
        // The first unknown name stops the walk. The message lists every accepted name, fields
        // first, e.g. "site.stations: unknown name (site takes station, wells)".
        if (!known) {
            std::string names;
            for (const auto& [f, n] : fields) names += std::string(names.empty() ? "" : ", ") + f->name;
            for (const std::string& o : others) names += (names.empty() ? "" : ", ") + o;
            return why = at + ": unknown name (" + path + " takes " + names + ")", false;
        }
    }
    return true;
}

// Each coordinate pair must be given whole or not at all. It is checked after all members are
// read, because the two halves may come in either order.
bool pairs(const SitePlace& p, const std::string& path, std::string& why) {
    if (p.x.given != p.y.given) return why = path + ": x and y go together", false;
    if (p.lat.given != p.lon.given) return why = path + ": lat and lon go together", false;
    return true;
}

}  // namespace

// Uses exact, case-sensitive matching against WELLS. An index k here is also the index into wells.
const SiteWell* Site::well(std::string_view series) const {
    for (size_t k = 0; k < WELLS.size(); ++k)
        if (series == WELLS[k]) return wells[k].given ? &wells[k] : nullptr;
    return nullptr;
}

// The checks run from cheapest to most costly: size, then UTF-8, then parsing, then the walk.
// Callbacks write to failed, which is copied into why only at the end. After a failure, site may
// keep the members read before the faulty one.
bool parseSite(std::string_view json, Site& site, std::string& why) {
    // Clears any values left from an earlier call on the same Site.
    site = Site{};
    // Refused before parsing, so the parser's work is bounded. SITE_MAX_BYTES / 1024 appears as
    // "64" in the message.
    if (json.size() > SITE_MAX_BYTES)
        return why =
                   "larger than " + std::to_string(SITE_MAX_BYTES / 1024) + " KiB, more than a site description takes",
               false;
    // Done before parsing, so string() can copy raw bytes already known to be valid UTF-8.
    if (!validUtf8(json)) return why = "not valid UTF-8 text (save it as UTF-8)", false;
    Value root;
    if (!Parser(json).document(root, why)) return false;
    std::string failed;
    // The station takes the four coordinates as fields and "name" through the inner callback.
    auto station = [&](const std::string&, const Value& v, const std::string& path) {
        SitePlace& p = site.station;
        const bool ok =
            members(v, path, {{&X, &p.x}, {&Y, &p.y}, {&LAT, &p.lat}, {&LON, &p.lon}}, {"name"}, failed,
                    [&](const std::string&, const Value& n, const std::string& at) {
                        if (n.type != Value::String)
                            return failed = at + ": " + typeName(n.type) + ", not a string", false;
                        bool control = false;
                        // control becomes true if the callback's flag is set for any character of
                        // the name.
                        eachCharacter(n.text, true, [&](uint32_t, std::string_view, bool c) { control |= c; });
                        // The limit of 200 is compared with the byte length of the UTF-8 text.
                        if (n.text.empty() || n.text.size() > 200 || control)
                            return failed = at +
                                            ": a name of 1 to 200 characters without control "
                                            "characters",
                                   false;
                        site.stationName = n.text;
                        return true;
                    });
        return ok && pairs(p, path, failed);
    };
    // Each well name reaches the callback only because it is listed in others, which is a copy of
    // WELLS.
    auto wells = [&](const std::string&, const Value& v, const std::string& path) {
        std::vector<std::string> names(Site::WELLS.begin(), Site::WELLS.end());
        return members(v, path, {}, names, failed, [&](const std::string& name, const Value& w, const std::string& at) {
            size_t k = 0;
            while (Site::WELLS[k] != name) ++k;
            SiteWell& well = site.wells[k];
            // Marked before its members are checked. If they fail, parseSite returns false anyway.
            well.given = true;
            if (!members(w, at,
                         {{&X, &well.x},
                          {&Y, &well.y},
                          {&LAT, &well.lat},
                          {&LON, &well.lon},
                          {&GROUND, &well.groundLevel},
                          {&TOP, &well.screenTop},
                          {&BOTTOM, &well.screenBottom}},
                         {}, failed) ||
                !pairs(well, at, failed))
                return false;
            // Checked only when both values are given, and equal values pass. For example, top
            // -3.5 with bottom -2.0 is refused.
            if (well.screenTop.given && well.screenBottom.given && well.screenBottom.value > well.screenTop.value)
                return failed = at + ": screen_bottom " + well.screenBottom.text + " lies above screen_top " +
                                well.screenTop.text,
                       false;
            // Together with the check above, this keeps bottom ≤ top ≤ ground when all three are
            // given. Ground against bottom is not compared on its own.
            if (well.groundLevel.given && well.screenTop.given && well.screenTop.value > well.groundLevel.value)
                return failed = at + ": screen_top " + well.screenTop.text + " lies above ground_level " +
                                well.groundLevel.text,
                       false;
            return true;
        });
    };
    // Both root members are optional, so "{}" yields an empty Site.
    if (!members(root, "site", {}, {"station", "wells"}, failed,
                 [&](const std::string& name, const Value& v, const std::string& at) {
                     return name == "station" ? station(name, v, at) : wells(name, v, at);
                 }))
        return why = failed, false;
    return true;
}

// Each error is prefixed with the file name, so why reads "... site file NAME: reason".
bool readSite(const std::string& name, Site& site, std::string& why) {
    platform::InFile f;
    std::string reason;
    if (!f.open(name, reason)) return why = "cannot open the site file " + name + ": " + reason, false;
    if (!f.regular()) return why = "cannot read the site file " + name + ": not a regular file", false;
    // Checked before allocating, so an oversized file is never read. parseSite checks the size
    // again on the bytes actually read.
    if (f.size() > static_cast<int64_t>(SITE_MAX_BYTES))
        return why = "the site file " + name + ": larger than " + std::to_string(SITE_MAX_BYTES / 1024) +
                     " KiB, more than a site description takes",
               false;
    std::string text(static_cast<size_t>(f.size()), '\0');
    size_t got = 0;
    if (!f.readFully(text.data(), text.size(), 0, got, reason))
        return why = "cannot read the site file " + name + ": " + reason, false;
    // Shrinks the buffer to the bytes read, in case fewer arrived than size() reported.
    text.resize(got);
    if (!parseSite(text, site, reason)) return why = "the site file " + name + ": " + reason, false;
    return true;
}

// Centimetre passes -2 to exactDecimal and every other unit passes 0. The decimal text is used
// rather than value, so no binary rounding enters.
std::string siteLevel(const SiteNumber& n, LevelUnit unit) {
    return exactDecimal(n.text, unit == LevelUnit::Centimetre ? -2 : 0);
}

// Uses the number's own text with no shift, so positions come out as written in the file.
std::string siteNumber(const SiteNumber& n) { return exactDecimal(n.text, 0); }

}  // namespace tvdata
