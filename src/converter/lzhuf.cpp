#include "converter/lzhuf.hpp"

#include <algorithm>
#include <array>
#include <memory>

namespace kormalt::converter {
namespace {

constexpr int N = 4096;      // ring buffer
constexpr int F = 60;        // look-ahead, also the longest match
constexpr int THRESHOLD = 2; // a match must be longer than this
constexpr int NIL = N;
constexpr int N_CHAR = 256 - THRESHOLD + F;
constexpr int T = N_CHAR * 2 - 1;
constexpr int R = T - 1;
constexpr unsigned MAX_FREQ = 0x4000;
// A table of this size would list some twenty million files.
constexpr std::uint32_t kMaxDecodedTable = std::uint32_t(1) << 30;

// Prefix code for the upper six bits of a match position, assigned canonically by length.
struct PositionCodes {
    std::array<std::uint8_t, 64> length{};
    std::array<std::uint8_t, 64> code{};
    std::array<std::uint8_t, 256> decodeUpper{};
    std::array<std::uint8_t, 256> decodeLength{};
};

constexpr PositionCodes makePositionCodes() {
    PositionCodes c{};
    constexpr int runs[][2] = {{3, 1}, {4, 3}, {5, 8}, {6, 12}, {7, 24}, {8, 16}};
    int u = 0;
    unsigned next = 0;
    int previousLength = 3;
    for (const auto& run : runs) {
        for (int i = 0; i < run[1]; ++i, ++u) {
            next <<= (run[0] - previousLength);
            previousLength = run[0];
            c.length[u] = std::uint8_t(run[0]);
            c.code[u] = std::uint8_t(next << (8 - run[0]));
            ++next;
        }
    }
    for (int v = 0; v < 64; ++v) {
        const int span = 1 << (8 - c.length[v]);
        for (int b = 0; b < span; ++b) {
            c.decodeUpper[c.code[v] + b] = std::uint8_t(v);
            c.decodeLength[c.code[v] + b] = c.length[v];
        }
    }
    return c;
}

constexpr PositionCodes kPositionCodes = makePositionCodes();

// The adaptive Huffman tree, shared by both directions so that they stay in step.
class HuffmanModel {
public:
    HuffmanModel() {
        for (int i = 0; i < N_CHAR; ++i) {
            m_freq[i] = 1;
            m_son[i] = i + T;
            m_parent[i + T] = i;
        }
        for (int i = 0, j = N_CHAR; j <= R; i += 2, ++j) {
            m_freq[j] = m_freq[i] + m_freq[i + 1];
            m_son[j] = i;
            m_parent[i] = m_parent[i + 1] = j;
        }
        m_freq[T] = 0xFFFF;
        m_parent[R] = 0;
    }

    void update(int symbol) {
        if (m_freq[R] == MAX_FREQ) {
            rebuild();
        }
        int c = m_parent[symbol + T];
        do {
            const unsigned k = ++m_freq[c];
            int l = c + 1;
            if (k > m_freq[l]) {
                while (k > m_freq[++l]) {
                }
                --l;
                m_freq[c] = m_freq[l];
                m_freq[l] = k;
                const int i = m_son[c];
                m_parent[i] = l;
                if (i < T) {
                    m_parent[i + 1] = l;
                }
                const int j = m_son[l];
                m_son[l] = i;
                m_parent[j] = c;
                if (j < T) {
                    m_parent[j + 1] = c;
                }
                m_son[c] = j;
                c = l;
            }
            c = m_parent[c];
        } while (c != 0);
    }

    int son(int node) const { return m_son[node]; }
    int parent(int node) const { return m_parent[node]; }

private:
    void rebuild() {
        int j = 0;
        for (int i = 0; i < T; ++i) {
            if (m_son[i] >= T) {
                m_freq[j] = (m_freq[i] + 1) / 2;
                m_son[j] = m_son[i];
                ++j;
            }
        }
        for (int i = 0, n = N_CHAR; n < T; i += 2, ++n) {
            const unsigned f = m_freq[i] + m_freq[i + 1];
            m_freq[n] = f;
            int k = n - 1;
            while (f < m_freq[k]) {
                --k;
            }
            ++k;
            for (int m = n; m > k; --m) {
                m_freq[m] = m_freq[m - 1];
                m_son[m] = m_son[m - 1];
            }
            m_freq[k] = f;
            m_son[k] = i;
        }
        for (int i = 0; i < T; ++i) {
            const int k = m_son[i];
            if (k >= T) {
                m_parent[k] = i;
            } else {
                m_parent[k] = m_parent[k + 1] = i;
            }
        }
    }

    std::array<unsigned, T + 1> m_freq{};
    std::array<int, T> m_son{};
    std::array<int, T + N_CHAR> m_parent{};
};

class BitWriter {
public:
    explicit BitWriter(Bytes& out) : m_out(out) {}
    void put(unsigned bits, int count) { // the low `count` bits, most significant first
        for (int i = count - 1; i >= 0; --i) {
            m_acc = std::uint8_t((m_acc << 1) | ((bits >> i) & 1));
            if (++m_used == 8) {
                m_out.push_back(m_acc);
                m_acc = 0;
                m_used = 0;
            }
        }
    }
    void flush() {
        if (m_used != 0) {
            m_out.push_back(std::uint8_t(m_acc << (8 - m_used)));
            m_acc = 0;
            m_used = 0;
        }
    }

private:
    Bytes& m_out;
    std::uint8_t m_acc = 0;
    int m_used = 0;
};

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bits) : m_bits(bits) {}
    // The next bit, most significant of each byte first; a table of thousands of names takes
    // millions, so the current byte is kept rather than looked up for each.
    unsigned bit() {
        if (m_left == 0) {
            m_byte = m_next < m_bits.size() ? m_bits[m_next] : 0;
            ++m_next;
            m_left = 8;
        }
        --m_left;
        return (m_byte >> m_left) & 1u;
    }
    unsigned bits(int count) {
        unsigned v = 0;
        for (int i = 0; i < count; ++i) {
            v = (v << 1) | bit();
        }
        return v;
    }
    // The game's reader pads with zero bits; a sound stream never needs more than its last byte.
    bool overrun() const { return m_next * 8 - m_left > m_bits.size() * 8; }

private:
    std::span<const std::uint8_t> m_bits;
    std::size_t m_next = 0; // the byte after the current one
    unsigned m_byte = 0;
    unsigned m_left = 0; // bits of the current byte not yet taken
};

// The binary search trees of the encoder: one tree per first byte over the strings that start
// in the ring buffer.
struct MatchFinder {
    std::array<std::uint8_t, N + F - 1> text{};
    std::array<int, N + 1> left{};
    std::array<int, N + 257> right{};
    std::array<int, N + 1> dad{};
    int matchPosition = 0;
    int matchLength = 0;

    MatchFinder() {
        for (int i = N + 1; i <= N + 256; ++i) {
            right[i] = NIL;
        }
        for (int i = 0; i < N; ++i) {
            dad[i] = NIL;
        }
    }

    void insert(int r) {
        int cmp = 1;
        const std::uint8_t* key = &text[r];
        int p = N + 1 + key[0];
        right[r] = left[r] = NIL;
        matchLength = 0;
        for (;;) {
            if (cmp >= 0) {
                if (right[p] != NIL) {
                    p = right[p];
                } else {
                    right[p] = r;
                    dad[r] = p;
                    return;
                }
            } else {
                if (left[p] != NIL) {
                    p = left[p];
                } else {
                    left[p] = r;
                    dad[r] = p;
                    return;
                }
            }
            int i = 1;
            for (; i < F; ++i) {
                cmp = int(key[i]) - int(text[p + i]);
                if (cmp != 0) {
                    break;
                }
            }
            if (i > THRESHOLD) {
                const int position = ((r - p) & (N - 1)) - 1;
                if (i > matchLength) {
                    matchPosition = position;
                    matchLength = i;
                    if (matchLength >= F) {
                        break;
                    }
                }
                if (i == matchLength && position < matchPosition) {
                    matchPosition = position;
                }
            }
        }
        // An equal string replaces the older node, which keeps the trees small.
        dad[r] = dad[p];
        left[r] = left[p];
        right[r] = right[p];
        dad[left[p]] = r;
        dad[right[p]] = r;
        if (right[dad[p]] == p) {
            right[dad[p]] = r;
        } else {
            left[dad[p]] = r;
        }
        dad[p] = NIL;
    }

    void remove(int p) {
        if (dad[p] == NIL) {
            return;
        }
        int q;
        if (right[p] == NIL) {
            q = left[p];
        } else if (left[p] == NIL) {
            q = right[p];
        } else {
            q = left[p];
            if (right[q] != NIL) {
                do {
                    q = right[q];
                } while (right[q] != NIL);
                right[dad[q]] = left[q];
                dad[left[q]] = dad[q];
                left[q] = left[p];
                dad[left[p]] = q;
            }
            right[q] = right[p];
            dad[right[p]] = q;
        }
        dad[q] = dad[p];
        if (right[dad[p]] == p) {
            right[dad[p]] = q;
        } else {
            left[dad[p]] = q;
        }
        dad[p] = NIL;
    }
};

void encodeSymbol(HuffmanModel& model, BitWriter& out, int symbol) {
    // Collect the path from the leaf up and emit it root first; unlike the game's encoder this
    // has no 16-bit limit on the code length.
    std::array<std::uint8_t, T> path;
    int length = 0;
    int k = model.parent(symbol + T);
    do {
        path[length++] = std::uint8_t(k & 1);
        k = model.parent(k);
    } while (k != R);
    while (length > 0) {
        out.put(path[--length], 1);
    }
    model.update(symbol);
}

void encodePosition(BitWriter& out, int position) {
    const int upper = position >> 6;
    out.put(kPositionCodes.code[upper] >> (8 - kPositionCodes.length[upper]),
            kPositionCodes.length[upper]);
    out.put(unsigned(position & 0x3F), 6);
}

} // namespace

Bytes lzhufEncode(std::span<const std::uint8_t> input) {
    Bytes out;
    appendU32(out, std::uint32_t(input.size()));
    if (input.empty()) {
        return out;
    }
    auto model = std::make_unique<HuffmanModel>();
    auto finder = std::make_unique<MatchFinder>();
    auto& text = finder->text;
    BitWriter bits(out);

    std::size_t next = 0;
    int s = 0;
    int r = N - F;
    for (int i = s; i < r; ++i) {
        text[i] = ' ';
    }
    int len = 0;
    for (; len < F && next < input.size(); ++len) {
        text[r + len] = input[next++];
    }
    for (int i = 1; i <= F; ++i) {
        finder->insert(r - i);
    }
    finder->insert(r);
    do {
        if (finder->matchLength > len) {
            finder->matchLength = len;
        }
        if (finder->matchLength <= THRESHOLD) {
            finder->matchLength = 1;
            encodeSymbol(*model, bits, text[r]);
        } else {
            encodeSymbol(*model, bits, 255 - THRESHOLD + finder->matchLength);
            encodePosition(bits, finder->matchPosition);
        }
        const int lastMatchLength = finder->matchLength;
        int i = 0;
        for (; i < lastMatchLength && next < input.size(); ++i) {
            const std::uint8_t c = input[next++];
            finder->remove(s);
            text[s] = c;
            if (s < F - 1) {
                text[s + N] = c;
            }
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            finder->insert(r);
        }
        while (i++ < lastMatchLength) {
            finder->remove(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--len != 0) {
                finder->insert(r);
            }
        }
    } while (len > 0);
    bits.flush();
    return out;
}

std::uint64_t lzhufMaxDecodedSize(std::size_t streamSize) {
    if (streamSize <= 4) {
        return 0;
    }
    return std::uint64_t(streamSize - 4) * 8 / 10 * 60 + 60;
}

bool lzhufDecode(std::span<const std::uint8_t> stream, Bytes& output, std::string& error) {
    output.clear();
    if (stream.size() < 4) {
        error = "the compressed stream is shorter than its 4-byte size field";
        return false;
    }
    const std::uint32_t size = readU32(stream.data());
    if (size == 0) {
        return true;
    }
    const std::uint64_t limit = lzhufMaxDecodedSize(stream.size());
    if (size > limit) {
        error = "it claims " + std::to_string(size) + " bytes, more than its " +
                std::to_string(stream.size()) + " compressed bytes can hold";
        return false;
    }
    if (size > kMaxDecodedTable) {
        error = "it claims " + std::to_string(size) + " bytes, more than any archive's table";
        return false;
    }
    // Grown as the stream yields bytes, so that memory follows what the stream really holds.
    output.reserve(std::min<std::size_t>(size, std::size_t(1) << 20));
    auto model = std::make_unique<HuffmanModel>();
    std::array<std::uint8_t, N> ring{};
    for (int i = 0; i < N - F; ++i) {
        ring[i] = ' ';
    }
    int r = N - F;
    BitReader bits(stream.subspan(4));
    std::size_t count = 0;
    while (count < size) {
        int c = model->son(R);
        while (c < T) {
            c = model->son(c + int(bits.bit()));
        }
        c -= T;
        model->update(c);
        if (c < 256) {
            output.push_back(std::uint8_t(c));
            ++count;
            ring[r] = std::uint8_t(c);
            r = (r + 1) & (N - 1);
        } else {
            unsigned b = bits.bits(8);
            const unsigned upper = kPositionCodes.decodeUpper[b];
            for (int extra = kPositionCodes.decodeLength[b] - 2; extra > 0; --extra) {
                b = (b << 1) | bits.bit();
            }
            const int position = int((upper << 6) | (b & 0x3F));
            const int from = (r - position - 1) & (N - 1);
            const int length = c - 255 + THRESHOLD;
            if (std::size_t(length) > size - count) {
                error = "a match in the compressed stream runs past its declared size";
                return false;
            }
            for (int k = 0; k < length; ++k) {
                const std::uint8_t v = ring[(from + k) & (N - 1)];
                output.push_back(v);
                ++count;
                ring[r] = v;
                r = (r + 1) & (N - 1);
            }
        }
        if (bits.overrun()) {
            error = "the compressed stream ends before its declared size of " +
                    std::to_string(size) + " bytes";
            return false;
        }
    }
    return true;
}

} // namespace kormalt::converter
