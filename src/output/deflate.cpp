/*
 * Implements a deflate compressor (LZ77 matching on hash chains plus Huffman coding) together with
 * CRC-32 and Adler-32 checksums. A Deflater takes bytes through add, which buffers them and runs
 * compress. compress turns positions into literal or match tokens and passes each one to emit. In
 * Blocks mode emit gathers tokens, and block writes each batch with either its own code or the
 * fixed code. In OneFixedBlock mode emit writes every token at once with the fixed code. All
 * output goes through bits and code into pending bytes that flush hands to the sink; finish must
 * be called once to end the stream.
 */
#include "deflate.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

// The table is built once, on first use; a function-local static is initialised only once in
// C++11.
const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Index l stands for literal/length symbol 257 + l: the length is the base plus the value in that
// many extra bits.
constexpr int LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Index d is the distance symbol: the distance is the base plus the value in that many extra bits.
constexpr int DIST_BASE[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                               193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DIST_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the lengths of the code-length code.
constexpr int CL_ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr int WINDOW = 32768;
constexpr int MIN_MATCH = 3;
constexpr int MAX_MATCH = 258;
constexpr int HASH_BITS = 15;
constexpr int MAX_CHAIN = 48;
// A position is matched once this many bytes stand after it (or the stream
// ends): the longest match and the hashes of its last positions.
constexpr int64_t LOOKAHEAD = MAX_MATCH + MIN_MATCH;
// In Blocks mode a block is written each time this many tokens have been gathered.
constexpr size_t BLOCK_SYMBOLS = 32768;

// Packs three bytes and keeps the top HASH_BITS bits of their product, which indexes head_ (2^15
// entries).
uint32_t hash3(const uint8_t* p) {
    const uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    return (v * 2654435761u) >> (32 - HASH_BITS);
}

// Finds the highest symbol whose base does not exceed the length; length 20 stops at base 19,
// symbol 12, extra value 1.
int lengthSymbol(int length) {
    int l = 28;
    while (LENGTH_BASE[l] > length) --l;
    return l;
}
int distSymbol(int distance) {
    int d = 29;
    while (DIST_BASE[d] > distance) --d;
    return d;
}

// The fixed code's length of a literal/length symbol.
int fixedLength(int sym) { return sym < 144 ? 8 : sym < 256 ? 9 : sym < 280 ? 7 : 8; }

}  // namespace

// Package-merge: this gives each symbol with a non-zero frequency a code length of at most limit.
// For example, frequencies 1, 1, 2 with limit 2 give the list A, B, C, AB. Taking 2·3−2 = 4 items
// counts A and B twice and C once, so the lengths are 2, 2, 1.
std::vector<uint8_t> huffmanLengths(const std::vector<uint32_t>& freq, int limit) {
    struct Node {
        uint64_t weight;
        int leaf;  // the symbol, or -1 for a package
        int left, right;
    };
    // pool holds the leaves first, then every package; lists refer to nodes by index.
    std::vector<Node> pool;
    std::vector<int> leaves;
    for (size_t s = 0; s < freq.size(); ++s)
        if (freq[s]) {
            pool.push_back({freq[s], static_cast<int>(s), -1, -1});
            leaves.push_back(static_cast<int>(pool.size()) - 1);
        }
    // By weight, then by symbol: one order whatever the sort.
    std::sort(leaves.begin(), leaves.end(), [&](int a, int b) {
        return pool[a].weight != pool[b].weight ? pool[a].weight < pool[b].weight : pool[a].leaf < pool[b].leaf;
    });
    // Level one's list is the sorted leaves.
    std::vector<int> list = leaves;
    for (int level = 1; level < limit; ++level) {
        std::vector<int> packages;
        // Adjacent pairs become packages; an odd item left at the end is dropped.
        for (size_t k = 0; k + 1 < list.size(); k += 2) {
            pool.push_back({pool[list[k]].weight + pool[list[k + 1]].weight, -1, list[k], list[k + 1]});
            packages.push_back(static_cast<int>(pool.size()) - 1);
        }
        std::vector<int> merged;
        size_t a = 0, b = 0;
        // The fresh leaves and the packages are merged by weight, and a leaf wins a tie.
        while (a < leaves.size() || b < packages.size()) {
            if (b == packages.size() || (a < leaves.size() && pool[leaves[a]].weight <= pool[packages[b]].weight))
                merged.push_back(leaves[a++]);
            else merged.push_back(packages[b++]);
        }
        list.swap(merged);
    }
    std::vector<uint8_t> lengths(freq.size(), 0);
    // Each taken item adds one to the length of every leaf beneath it.
    const size_t take = 2 * leaves.size() - 2;
    std::vector<int> stack;
    for (size_t k = 0; k < take && k < list.size(); ++k) {
        stack.push_back(list[k]);
        while (!stack.empty()) {
            const Node& n = pool[stack.back()];
            stack.pop_back();
            if (n.leaf >= 0) {
                ++lengths[static_cast<size_t>(n.leaf)];
            } else {
                stack.push_back(n.left);
                stack.push_back(n.right);
            }
        }
    }
    return lengths;
}

namespace {

// Gives frequency 1 to the first unused symbols until two are used: a code
// of one symbol or none is not complete, and some inflaters refuse it.
void atLeastTwo(std::vector<uint32_t>& freq) {
    size_t used = 0;
    for (uint32_t f : freq) used += f != 0;
    for (size_t s = 0; used < 2 && s < freq.size(); ++s)
        if (freq[s] == 0) freq[s] = 1, ++used;
}

// The canonical codes of a set of lengths (RFC 1951, 3.2.2).
std::vector<uint32_t> canonical(const std::vector<uint8_t>& lengths) {
    std::array<uint32_t, 16> count{}, next{};
    for (uint8_t l : lengths) ++count[l];
    // Unused symbols (length 0) must not shift the codes of the used ones.
    count[0] = 0;
    uint32_t c = 0;
    for (int b = 1; b < 16; ++b) {
        c = (c + count[static_cast<size_t>(b - 1)]) << 1;
        next[static_cast<size_t>(b)] = c;
    }
    std::vector<uint32_t> codes(lengths.size(), 0);
    for (size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
}

// A run of code lengths as the code-length alphabet says it: 0..15 a
// length, 16 the last one again 3..6 times, 17 zeros 3..10 times, 18 zeros
// 11..138 times (with the count in the extra bits).
struct LengthSymbol {
    int sym, extra;
};
// Twenty zeros become {18, 9}; eight 5s become 5, {16, 3}, 5; 140 zeros become {18, 127}, 0, 0.
std::vector<LengthSymbol> runLengths(const std::vector<uint8_t>& all) {
    std::vector<LengthSymbol> out;
    for (size_t i = 0; i < all.size();) {
        const uint8_t v = all[i];
        size_t r = 1;
        while (i + r < all.size() && all[i + r] == v) ++r;
        i += r;
        if (v == 0) {
            while (r >= 11) {
                const size_t n = std::min<size_t>(r, 138);
                out.push_back({18, static_cast<int>(n - 11)});
                r -= n;
            }
            if (r >= 3) {
                out.push_back({17, static_cast<int>(r - 3)});
                r = 0;
            }
        } else {
            out.push_back({v, 0});
            --r;
            while (r >= 3) {
                const size_t n = std::min<size_t>(r, 6);
                out.push_back({16, static_cast<int>(n - 3)});
                r -= n;
            }
        }
        // A remainder too short for a repeat symbol is written as plain lengths.
        for (; r > 0; --r) out.push_back({v, 0});
    }
    return out;
}

}  // namespace

// Because the value is inverted on the way in and out, passing an earlier result continues that
// checksum over more bytes.
uint32_t crc32(std::string_view bytes, uint32_t crc) {
    const auto& t = crcTable();
    crc = ~crc;
    for (unsigned char b : bytes) crc = t[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t adler32(std::string_view bytes, uint32_t adler) {
    // The low half of adler is the byte sum and the high half is the sum of sums; an earlier
    // result can be passed in to continue.
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    size_t i = 0;
    while (i < bytes.size()) {
        // 5552 bytes keep the sums below 2^32 before reducing them.
        const size_t end = std::min(bytes.size(), i + 5552);
        for (; i < end; ++i) {
            a += static_cast<unsigned char>(bytes[i]);
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

// head_ has one entry per hash value and prev_ one per window position; -1 means no earlier
// position.
Deflater::Deflater(Codes codes, std::function<void(std::string_view)> sink)
    : codes_(codes), sink_(std::move(sink)), head_(size_t(1) << HASH_BITS, -1), prev_(WINDOW, -1) {}

void Deflater::add(std::string_view bytes) {
    if (finished_) return;
    // in_ counts every byte accepted, before any compression.
    in_ += bytes.size();
    // A piece at a time, so that the window stays the only bytes held
    // however much comes at once.
    constexpr size_t PIECE = 65536;
    for (size_t at = 0; at < bytes.size(); at += PIECE) {
        const std::string_view piece = bytes.substr(at, PIECE);
        buf_.insert(buf_.end(), piece.begin(), piece.end());
        compress(false);
    }
}

void Deflater::finish() {
    if (finished_) return;
    // With last set, compress consumes all buffered bytes, including the final ones that lack
    // lookahead.
    compress(true);
    // In Blocks mode the remaining tokens, even none, become the final block.
    if (codes_ == Codes::OneFixedBlock) code(0, 7);  // end of block: symbol 256
    else block(true);
    // The last partial byte is padded with zero bits and handed to the sink.
    flush(true);
    finished_ = true;
}

// Bits out least significant first, as deflate packs them.
void Deflater::bits(uint32_t value, int count) {
    // acc_ holds fewer than 8 bits between calls, so a value of up to 32 bits still fits in 64.
    acc_ |= static_cast<uint64_t>(value) << n_;
    n_ += count;
    while (n_ >= 8) {
        pending_.push_back(static_cast<char>(acc_ & 0xFF));
        acc_ >>= 8;
        n_ -= 8;
    }
    // Pending output goes to the sink in pieces of about 64 KiB.
    if (pending_.size() >= 65536) flush(false);
}

// A Huffman code: its bits go most significant first.
void Deflater::code(uint32_t c, int length) {
    // Reverses the code's bits; code 110 of length 3 is sent as 011.
    uint32_t r = 0;
    for (int i = 0; i < length; ++i) r |= ((c >> i) & 1u) << (length - 1 - i);
    bits(r, length);
}

void Deflater::flush(bool all) {
    if (all && n_ > 0) {
        pending_.push_back(static_cast<char>(acc_ & 0xFF));
        acc_ = 0;
        n_ = 0;
    }
    if (pending_.empty()) return;
    // out_ counts the bytes handed out, even when there is no sink.
    out_ += pending_.size();
    if (sink_) sink_(pending_);
    pending_.clear();
}

void Deflater::compress(bool last) {
    // In OneFixedBlock mode, the single block's header is written before its first symbol.
    if (!started_) {
        started_ = true;
        if (codes_ == Codes::OneFixedBlock) {
            bits(1, 1);  // the last block
            bits(1, 2);  // fixed Huffman codes
        }
    }
    // Positions are counted from the start of the stream; base_ is the position of buf_[0].
    const int64_t end = base_ + static_cast<int64_t>(buf_.size());
    const uint8_t* b = buf_.data();
    auto at = [&](int64_t i) { return b[i - base_]; };
    // Hash chains: head_[h] the latest position with hash h, prev_[i % WINDOW] the one before i.
    auto insert = [&](int64_t i) {
        if (i + MIN_MATCH > end) return;
        const uint32_t h = hash3(b + (i - base_));
        prev_[static_cast<size_t>(i % WINDOW)] = head_[h];
        head_[h] = i;
    };
    // Without last, a position waits until LOOKAHEAD bytes follow it, so its match cannot be cut
    // short by the end of the buffer.
    while (pos_ < end && (last || pos_ + LOOKAHEAD <= end)) {
        const int64_t i = pos_;
        int bestLen = 0, bestDist = 0;
        if (i + MIN_MATCH <= end) {
            // A match may not run past the buffered bytes or beyond 258 bytes.
            const int limit = static_cast<int>(std::min<int64_t>(MAX_MATCH, end - i));
            int64_t cand = head_[hash3(b + (i - base_))];
            for (int chain = 0; cand >= 0 && i - cand <= WINDOW && chain < MAX_CHAIN; ++chain) {
                // The candidate is skipped unless it matches at the current best length, since
                // only then can it do better.
                if (at(cand + bestLen) == at(i + bestLen)) {
                    int len = 0;
                    while (len < limit && at(cand + len) == at(i + len)) ++len;
                    if (len > bestLen) {
                        bestLen = len;
                        bestDist = static_cast<int>(i - cand);
                        if (len == limit) break;
                    }
                }
                const int64_t next = prev_[static_cast<size_t>(cand % WINDOW)];
                if (next >= cand) break;  // overwritten by a newer position
                cand = next;
            }
        }
        if (bestLen >= MIN_MATCH) {
            emit({static_cast<uint16_t>(bestLen), static_cast<uint16_t>(bestDist)});
            // Every covered position goes into the chains so that later matches can start inside
            // this one.
            for (int k = 0; k < bestLen; ++k) insert(i + k);
            pos_ += bestLen;
        } else {
            emit({at(i), 0});
            insert(i);
            ++pos_;
        }
    }
    // Keep the window behind the next position; drop the rest now and then.
    const int64_t keep = pos_ - WINDOW;
    // Bytes are dropped only once four windows have built up, so the buffer is not shifted on
    // every call.
    if (keep - base_ >= 4 * WINDOW) {
        buf_.erase(buf_.begin(), buf_.begin() + (keep - base_));
        base_ = keep;
    }
}

void Deflater::emit(Token t) {
    if (codes_ == Codes::Blocks) {
        tokens_.push_back(t);
        if (tokens_.size() >= BLOCK_SYMBOLS) block(false);
        return;
    }
    // One fixed block: every symbol as it comes.
    auto literal = [&](int sym) {
        // The four ranges get codes of 8, 9, 7 and 8 bits, the lengths fixedLength gives.
        if (sym < 144) code(0x30 + static_cast<uint32_t>(sym), 8);
        else if (sym < 256) code(0x190 + static_cast<uint32_t>(sym - 144), 9);
        else if (sym < 280) code(static_cast<uint32_t>(sym - 256), 7);
        else code(0xC0 + static_cast<uint32_t>(sym - 280), 8);
    };
    if (t.dist == 0) return literal(t.litlen);
    const int l = lengthSymbol(t.litlen);
    literal(257 + l);
    if (LENGTH_EXTRA[l]) bits(static_cast<uint32_t>(t.litlen - LENGTH_BASE[l]), LENGTH_EXTRA[l]);
    const int d = distSymbol(t.dist);
    // The fixed code gives every distance symbol 5 bits.
    code(static_cast<uint32_t>(d), 5);
    if (DIST_EXTRA[d]) bits(static_cast<uint32_t>(t.dist - DIST_BASE[d]), DIST_EXTRA[d]);
}

// The symbols gathered so far as one block: with codes of their own or the
// fixed ones, whichever takes fewer bits.
void Deflater::block(bool last) {
    // Counts symbol frequencies and works out what the fixed code would cost, then does the same
    // for a dynamic code and writes the cheaper one.
    std::vector<uint32_t> lit(286, 0), dist(30, 0);
    uint64_t extraBits = 0, fixedBits = 3 + 7;  // header, end of block
    for (const Token& t : tokens_) {
        if (t.dist == 0) {
            ++lit[t.litlen];
            fixedBits += static_cast<uint64_t>(fixedLength(t.litlen));
        } else {
            const int l = lengthSymbol(t.litlen), d = distSymbol(t.dist);
            ++lit[static_cast<size_t>(257 + l)];
            ++dist[static_cast<size_t>(d)];
            extraBits += static_cast<uint64_t>(LENGTH_EXTRA[l] + DIST_EXTRA[d]);
            fixedBits += static_cast<uint64_t>(fixedLength(257 + l) + 5);
        }
    }
    fixedBits += extraBits;
    // The end-of-block symbol is always used once.
    lit[256] = 1;
    atLeastTwo(lit);
    atLeastTwo(dist);
    const std::vector<uint8_t> litLen = huffmanLengths(lit, 15), distLen = huffmanLengths(dist, 15);
    // Trailing unused lengths are left out, down to the least the header can state: 257
    // literal/length codes and one distance code.
    size_t hlit = 286, hdist = 30;
    while (hlit > 257 && litLen[hlit - 1] == 0) --hlit;
    while (hdist > 1 && distLen[hdist - 1] == 0) --hdist;
    std::vector<uint8_t> all(litLen.begin(), litLen.begin() + static_cast<std::ptrdiff_t>(hlit));
    all.insert(all.end(), distLen.begin(), distLen.begin() + static_cast<std::ptrdiff_t>(hdist));
    const std::vector<LengthSymbol> runs = runLengths(all);
    std::vector<uint32_t> cl(19, 0);
    for (const LengthSymbol& r : runs) ++cl[static_cast<size_t>(r.sym)];
    atLeastTwo(cl);
    const std::vector<uint8_t> clLen = huffmanLengths(cl, 7);
    size_t hclen = 19;
    while (hclen > 4 && clLen[static_cast<size_t>(CL_ORDER[hclen - 1])] == 0) --hclen;
    // Header, HLIT, HDIST, HCLEN, three bits per code-length length, and the extra bits the tokens
    // carry under either code.
    uint64_t dynamicBits = 3 + 5 + 5 + 4 + 3 * hclen + extraBits;
    for (const LengthSymbol& r : runs)
        dynamicBits += clLen[static_cast<size_t>(r.sym)] + (r.sym == 16 ? 2 : r.sym == 17 ? 3 : r.sym == 18 ? 7 : 0);
    for (const Token& t : tokens_)
        dynamicBits += t.dist == 0 ? litLen[t.litlen]
                                   : litLen[static_cast<size_t>(257 + lengthSymbol(t.litlen))] +
                                         distLen[static_cast<size_t>(distSymbol(t.dist))];
    dynamicBits += litLen[256];

    // On a tie the fixed code is used, since it needs no tables.
    const bool dynamic = dynamicBits < fixedBits;
    bits(last ? 1 : 0, 1);
    bits(dynamic ? 2 : 1, 2);
    // Canonical codes of these fixed lengths are the fixed Huffman codes.
    std::vector<uint8_t> fixedLit(288), fixedDist(30, 5);
    for (size_t s = 0; s < 288; ++s) fixedLit[s] = static_cast<uint8_t>(fixedLength(static_cast<int>(s)));
    const std::vector<uint8_t>& ll = dynamic ? litLen : fixedLit;
    const std::vector<uint8_t>& dl = dynamic ? distLen : fixedDist;
    const std::vector<uint32_t> lc = canonical(ll), dc = canonical(dl);
    if (dynamic) {
        bits(static_cast<uint32_t>(hlit - 257), 5);
        bits(static_cast<uint32_t>(hdist - 1), 5);
        bits(static_cast<uint32_t>(hclen - 4), 4);
        for (size_t k = 0; k < hclen; ++k) bits(clLen[static_cast<size_t>(CL_ORDER[k])], 3);
        const std::vector<uint32_t> cc = canonical(clLen);
        for (const LengthSymbol& r : runs) {
            code(cc[static_cast<size_t>(r.sym)], clLen[static_cast<size_t>(r.sym)]);
            if (r.sym == 16) bits(static_cast<uint32_t>(r.extra), 2);
            if (r.sym == 17) bits(static_cast<uint32_t>(r.extra), 3);
            if (r.sym == 18) bits(static_cast<uint32_t>(r.extra), 7);
        }
    }
    for (const Token& t : tokens_) {
        if (t.dist == 0) {
            code(lc[t.litlen], ll[t.litlen]);
            continue;
        }
        const int l = lengthSymbol(t.litlen), d = distSymbol(t.dist);
        code(lc[static_cast<size_t>(257 + l)], ll[static_cast<size_t>(257 + l)]);
        if (LENGTH_EXTRA[l]) bits(static_cast<uint32_t>(t.litlen - LENGTH_BASE[l]), LENGTH_EXTRA[l]);
        code(dc[static_cast<size_t>(d)], dl[static_cast<size_t>(d)]);
        if (DIST_EXTRA[d]) bits(static_cast<uint32_t>(t.dist - DIST_BASE[d]), DIST_EXTRA[d]);
    }
    // Every block ends with symbol 256.
    code(lc[256], ll[256]);
    // The next block starts with no tokens.
    tokens_.clear();
}

// Compresses a whole buffer at once and returns the raw deflate stream; no header or checksum is
// added here.
std::string deflate(std::string_view raw, Deflater::Codes codes) {
    std::string out;
    Deflater d(codes, [&](std::string_view s) { out.append(s); });
    d.add(raw);
    d.finish();
    return out;
}

}  // namespace platform
