// LZO1X streams: a checked decoder for the whole format and a greedy encoder over hash chains.
//
// An instruction byte t means, by its value and by what came before it:
//   t >= 64   near match, 3..8 bytes, up to 2048 back
//   t >= 32   match up to 16384 back, length in t's low 5 bits (0: extended)
//   t >= 16   match 16385..49151 back (distance 0: end of stream), length in t's low 3 bits
//   t < 16    after a match without trailing literals: a literal run of t + 3 (0: extended);
//             after a literal run of 4 or more: a 3-byte match 2049..3072 back;
//             after 1..3 trailing literals: a 2-byte match up to 1024 back.
// The low two bits of a match's last-but-one byte count the literals (0..3) that follow it.
// A first byte above 17 is a literal run of t - 17 at the very start.

#include "lzo/lzo1x.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Records what the last instruction was, because a byte below 16 means a literal run, a 3-byte
// match or a 2-byte match depending on it.
enum class After { matchOrStart, longLiterals, shortLiterals };

// Walks the stream with the read index ip and the write index op, checking each read and write
// against inLen and outCap. Every return goes through finish, so *outLen holds the bytes written
// so far even when decoding stops with an error.
int decode(const unsigned char* in, lzo_uint inLen, unsigned char* out, lzo_uint outCap,
           lzo_uint* outLen) {
    lzo_uint ip = 0;
    lzo_uint op = 0;
    auto finish = [&](int rc) {
        *outLen = op;
        return rc;
    };
    auto copyLiterals = [&](lzo_uint n) {
        // Written as subtractions because ip <= inLen and op <= outCap always hold here, so ip + n
        // can never wrap around.
        if (inLen - ip < n) {
            return LZO_E_INPUT_OVERRUN;
        }
        if (outCap - op < n) {
            return LZO_E_OUTPUT_OVERRUN;
        }
        std::memcpy(out + op, in + ip, n);
        ip += n;
        op += n;
        return LZO_E_OK;
    };
    // Length extension: zero bytes add 255 each, the first non-zero byte ends it.
    auto extended = [&](lzo_uint base, lzo_uint& length) {
        length = base;
        for (;;) {
            if (ip >= inLen) {
                return false;
            }
            const unsigned char b = in[ip++];
            if (b != 0) {
                length += b;
                return true;
            }
            length += 255;
            // A run of zero bytes that pushes the length past 2^40 stops decoding with the same
            // input-overrun result as a truncated stream.
            if (length > (lzo_uint(1) << 40)) {
                return false;
            }
        }
    };

    After state = After::matchOrStart;
    // A first byte of 20, for example, copies 3 literals; that run is shorter than 4, so a
    // following byte below 16 is read as a 2-byte match.
    if (inLen > 0 && in[0] > 17) {
        const lzo_uint t = in[ip++] - 17u;
        if (int rc = copyLiterals(t); rc != LZO_E_OK) {
            return finish(rc);
        }
        state = t < 4 ? After::shortLiterals : After::longLiterals;
    }
    for (;;) {
        if (ip >= inLen) {
            return finish(LZO_E_EOF_NOT_FOUND);
        }
        const unsigned t = in[ip++];
        lzo_uint length = 0;
        lzo_uint distance = 0;
        unsigned trailing = 0;
        // Example: the bytes 0, 0, 4 give 15 + 255 + 4 = 274, plus 3, so 277 literals. The next
        // byte below 16 is then a 3-byte match.
        if (t < 16 && state == After::matchOrStart) {
            lzo_uint run = t;
            if (t == 0 && !extended(15, run)) {
                return finish(LZO_E_INPUT_OVERRUN);
            }
            if (int rc = copyLiterals(run + 3); rc != LZO_E_OK) {
                return finish(rc);
            }
            state = After::longLiterals;
            continue;
        }
        if (t < 16) {
            if (ip >= inLen) {
                return finish(LZO_E_INPUT_OVERRUN);
            }
            const lzo_uint b = in[ip++];
            if (state == After::longLiterals) {
                // Example: t = 4 and b = 1 give 1 + 2048 + 1 + 4 = 2054 back, which is inside the
                // 2049..3072 window.
                distance = 1 + 0x0800 + (t >> 2) + (b << 2);
                length = 3;
            } else {
                distance = 1 + (t >> 2) + (b << 2);
                length = 2;
            }
            trailing = t & 3;
        } else if (t >= 64) {
            if (ip >= inLen) {
                return finish(LZO_E_INPUT_OVERRUN);
            }
            // Example: t = 109 and a next byte of 5 give distance 1 + 3 + 40 = 44, length 3 + 1 =
            // 4 and one trailing literal.
            distance = 1 + ((t >> 2) & 7) + (lzo_uint(in[ip++]) << 3);
            length = (t >> 5) + 1;
            trailing = t & 3;
        } else {
            // Bytes 16..31 are far matches with a 3-bit length, and 32..63 are matches with a
            // 5-bit length. A length field of zero takes an extension whose base is the field's
            // maximum, and 2 is added after.
            const bool far = t < 32;
            length = far ? (t & 7) : (t & 31);
            if (length == 0 && !extended(far ? 7 : 31, length)) {
                return finish(LZO_E_INPUT_OVERRUN);
            }
            length += 2;
            if (inLen - ip < 2) {
                return finish(LZO_E_INPUT_OVERRUN);
            }
            // The two bytes after the length carry a 14-bit distance part above the two
            // trailing-literal bits.
            const lzo_uint low = (in[ip] >> 2) + (lzo_uint(in[ip + 1]) << 6);
            trailing = in[ip] & 3;
            ip += 2;
            if (far) {
                // Bit 3 of t is bit 14 of the far distance. A distance of 0 is the end marker, and
                // anything left after it gives INPUT_NOT_CONSUMED.
                distance = (lzo_uint(t & 8) << 11) + low;
                if (distance == 0) {
                    return finish(ip == inLen ? LZO_E_OK : LZO_E_INPUT_NOT_CONSUMED);
                }
                distance += 0x4000;
            } else {
                distance = 1 + low;
            }
        }
        // A match may not reach back past the first byte written.
        if (distance > op) {
            return finish(LZO_E_LOOKBEHIND_OVERRUN);
        }
        if (outCap - op < length) {
            return finish(LZO_E_OUTPUT_OVERRUN);
        }
        // Byte by byte: a match may overlap the bytes it produces.
        for (lzo_uint i = 0; i < length; ++i, ++op) {
            out[op] = out[op - distance];
        }
        // Trailing literals of 1..3 make the next byte below 16 a 2-byte match. Without them, that
        // byte starts a literal run.
        if (trailing == 0) {
            state = After::matchOrStart;
        } else {
            if (int rc = copyLiterals(trailing); rc != LZO_E_OK) {
                return finish(rc);
            }
            state = After::shortLiterals;
        }
    }
}

// The largest distance the far form can write: 0x4000 + 0x7FFF.
constexpr lzo_uint kMaxDistance = 0xBFFF; // 49151
constexpr unsigned kHashBits = 15;

// Hashes the next three bytes by multiplying by a constant and keeping the top kHashBits bits of
// the 32-bit product.
unsigned hash3(const unsigned char* p) {
    const std::uint32_t v = p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
}

// Writes a length extension as one zero byte per 255 and a non-zero last byte. For example, 515
// becomes 0, 0, 5.
void putLength(std::vector<unsigned char>& out, lzo_uint rest) {
    while (rest > 255) {
        rest -= 255;
        out.push_back(0);
    }
    out.push_back(static_cast<unsigned char>(rest));
}

// A run of 1..3 literals is folded into the low two bits of the byte before the last one, which is
// the match just written, so there is no separate instruction. Only the very first run may use the
// 17 + n form.
void putLiterals(std::vector<unsigned char>& out, const unsigned char* from, lzo_uint n) {
    if (n == 0) {
        return;
    }
    if (out.empty() && n <= 238) {
        out.push_back(static_cast<unsigned char>(17 + n));
    } else if (n <= 3) {
        out[out.size() - 2] |= static_cast<unsigned char>(n);
    } else if (n <= 18) {
        out.push_back(static_cast<unsigned char>(n - 3));
    } else {
        out.push_back(0);
        putLength(out, n - 18);
    }
    out.insert(out.end(), from, from + n);
}

// Picks the shortest form that fits. Example: length 4 at distance 44 gives d = 43 and the bytes
// 108 and 5.
void putMatch(std::vector<unsigned char>& out, lzo_uint length, lzo_uint distance) {
    if (length <= 8 && distance <= 0x0800) {
        const lzo_uint d = distance - 1;
        out.push_back(static_cast<unsigned char>(((length - 1) << 5) | ((d & 7) << 2)));
        out.push_back(static_cast<unsigned char>(d >> 3));
        return;
    }
    lzo_uint d = 0;
    if (distance <= 0x4000) {
        d = distance - 1;
        if (length <= 33) {
            out.push_back(static_cast<unsigned char>(32 | (length - 2)));
        } else {
            out.push_back(32);
            putLength(out, length - 33);
        }
    } else {
        d = distance - 0x4000;
        // Example: distance 40000 gives d = 23616. Its bit 14 lands as 8 in the instruction byte.
        const auto high = static_cast<unsigned char>((d >> 11) & 8);
        if (length <= 9) {
            out.push_back(static_cast<unsigned char>(16 | high | (length - 2)));
        } else {
            out.push_back(static_cast<unsigned char>(16 | high));
            putLength(out, length - 9);
        }
    }
    // The low two bits are left at zero so that putLiterals can put the count of trailing literals
    // there.
    out.push_back(static_cast<unsigned char>((d << 2) & 0xFF));
    out.push_back(static_cast<unsigned char>((d >> 6) & 0xFF));
}

// Works greedily: at each position it takes the longest match among up to chainDepth earlier
// positions with the same hash, writes it, and otherwise moves on by one byte. A depth of 1 looks
// at the hash head only.
int encode(const unsigned char* in, lzo_uint inLen, unsigned char* dst, lzo_uint* dstLen,
           unsigned chainDepth) {
    std::vector<unsigned char> out;
    out.reserve(inLen + inLen / 16 + 67);
    std::vector<std::int64_t> head(std::size_t(1) << kHashBits, -1);
    // The chain links are only kept when more than one candidate is tried.
    std::vector<std::int64_t> chain(chainDepth > 1 ? inLen : 0, -1);
    auto insert = [&](lzo_uint at) {
        if (at + 3 > inLen) {
            return;
        }
        const unsigned h = hash3(in + at);
        if (!chain.empty()) {
            chain[at] = head[h];
        }
        head[h] = static_cast<std::int64_t>(at);
    };

    lzo_uint literalStart = 0;
    lzo_uint at = 0;
    while (at + 3 <= inLen) {
        lzo_uint bestLength = 0;
        lzo_uint bestDistance = 0;
        std::int64_t candidate = head[hash3(in + at)];
        // Candidates come newest first, so distances only grow. The first one beyond kMaxDistance
        // ends the search.
        for (unsigned tries = 0; candidate >= 0 && tries < chainDepth; ++tries) {
            const auto from = static_cast<lzo_uint>(candidate);
            const lzo_uint distance = at - from;
            if (distance > kMaxDistance) {
                break;
            }
            lzo_uint length = 0;
            // The match may run into bytes it covers itself, and it can go on to the end of the
            // input because putLength writes any length.
            while (at + length < inLen && in[from + length] == in[at + length]) {
                ++length;
            }
            if (length > bestLength) {
                bestLength = length;
                bestDistance = distance;
            }
            candidate = chain.empty() ? -1 : chain[from];
        }
        // A far match of three bytes takes three bytes to write: no gain.
        const bool worth = bestLength >= 4 || (bestLength == 3 && bestDistance <= 0x0800);
        // The byte stays in the pending literal run that starts at literalStart.
        if (!worth) {
            insert(at);
            ++at;
            continue;
        }
        // Pending literals go out before the match, so that short runs can attach to the match
        // written before them.
        putLiterals(out, in + literalStart, at - literalStart);
        putMatch(out, bestLength, bestDistance);
        // Each position inside the match is hashed, so later matches can start there.
        for (lzo_uint i = 0; i < bestLength; ++i) {
            insert(at + i);
        }
        at += bestLength;
        literalStart = at;
    }
    // Writes the remaining bytes, then the end marker 17, 0, 0: a far match of length 3 with
    // distance 0.
    putLiterals(out, in + literalStart, inLen - literalStart);
    out.push_back(16 | 1);
    out.push_back(0);
    out.push_back(0);
    // Copies the whole stream into the caller's buffer without checking it against any capacity.
    std::memcpy(dst, out.data(), out.size());
    *dstLen = out.size();
    return LZO_E_OK;
}

} // namespace

int lzo_init() {
    return LZO_E_OK;
}

int lzo1x_decompress_safe(const unsigned char* src, lzo_uint src_len, unsigned char* dst,
                          lzo_uint* dst_len, void* /*wrkmem*/) {
    // *dst_len is passed in by value as the capacity before decode overwrites it with the size.
    return decode(src, src_len, dst, *dst_len, dst_len);
}

int lzo1x_1_compress(const unsigned char* src, lzo_uint src_len, unsigned char* dst,
                     lzo_uint* dst_len, void* /*wrkmem*/) {
    // Looks at one candidate per position.
    return encode(src, src_len, dst, dst_len, 1);
}

int lzo1x_999_compress(const unsigned char* src, lzo_uint src_len, unsigned char* dst,
                       lzo_uint* dst_len, void* /*wrkmem*/) {
    // Follows up to 256 earlier positions per hash, trading speed for longer matches.
    return encode(src, src_len, dst, dst_len, 256);
}

int lzo1x_optimize(unsigned char* src, lzo_uint src_len, unsigned char* dst, lzo_uint* dst_len,
                   void* /*wrkmem*/) {
    // Decodes src into dst, with *dst_len as the capacity, and leaves src as it is.
    return decode(src, src_len, dst, *dst_len, dst_len);
}
