#pragma once

// Random-access reading of an archive, either from a file or from memory, so that the same
// decoding code serves the program, the tests and the fuzzers.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace kormalt::converter {

using Bytes = std::vector<std::uint8_t>;

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads exactly `length` bytes at `offset`; false on a short read or an I/O failure.
    // Safe to call from several threads at once.
    virtual bool readAt(std::uint64_t offset, void* destination, std::size_t length) const = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    bool readAt(std::uint64_t offset, void* destination, std::size_t length) const override {
        if (offset > m_bytes.size() || length > m_bytes.size() - offset) {
            return false;
        }
        if (length != 0) {
            std::memcpy(destination, m_bytes.data() + offset, length);
        }
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

inline std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

inline std::uint16_t readU16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

inline void appendU32(Bytes& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 24));
}

inline void appendU16(Bytes& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

} // namespace kormalt::converter
