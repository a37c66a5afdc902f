/*
 * Checks, decodes and encodes LZO1X file bodies through the LZO library, whose one-time start-up
 * lzoReady guards for every call. checkBodyBounds is meant to run before a body is read, so that
 * decodeLzoBody only sees sizes that lie within the archive and within what the compressed bytes
 * could expand to.
 */
#include "converter/body.hpp"

#include <lzo/lzo1x.h>
#include <memory>
#include <mutex>

namespace kormalt::converter {
namespace {

bool lzoReady() {
    static std::once_flag once;
    static bool ok = false;
    // call_once makes lzo_init run a single time even with several threads decoding, and its
    // result is cached for later calls.
    std::call_once(once, [] { ok = lzo_init() == LZO_E_OK; });
    return ok;
}

} // namespace

std::uint64_t lzoMaxDecodedSize(std::uint64_t compressedSize) {
    // For example, 100 compressed bytes allow at most 100 × 255 + 64 = 25564 decoded bytes.
    return compressedSize * 255 + 64;
}

bool checkBodyBounds(const TableEntry& entry, std::uint64_t archiveSize, std::string& reason) {
    if (entry.sizeCompressed == 0 && entry.sizeReal != 0) {
        reason = "claims " + std::to_string(entry.sizeReal) + " bytes but stores none";
        return false;
    }
    // The first test keeps archiveSize - ptr from wrapping, and the subtraction avoids computing
    // ptr + size. With ptr 900 and 200 bytes in a 1000-byte archive the check fails, since 200 >
    // 100.
    if (entry.ptr > archiveSize || entry.sizeCompressed > archiveSize - entry.ptr) {
        reason = "its body (" + std::to_string(entry.sizeCompressed) + " bytes at offset " +
                 std::to_string(entry.ptr) + ") lies outside the archive of " +
                 std::to_string(archiveSize) + " bytes";
        return false;
    }
    if (!entry.isStored() && entry.sizeReal > lzoMaxDecodedSize(entry.sizeCompressed)) {
        reason = "claims " + std::to_string(entry.sizeReal) + " bytes, more than its " +
                 std::to_string(entry.sizeCompressed) + " compressed bytes can hold";
        return false;
    }
    return true;
}

bool decodeLzoBody(std::span<const std::uint8_t> body, std::span<std::uint8_t> output,
                   std::string& reason) {
    if (!lzoReady()) {
        reason = "the LZO library does not work on this system";
        return false;
    }
    // produced starts as the output's capacity, which is the limit the safe decoder writes up to,
    // and comes back as the count it wrote. Anything but the exact size fails, for example 4000
    // bytes where 4096 were claimed.
    lzo_uint produced = output.size();
    const int rc =
        lzo1x_decompress_safe(body.data(), body.size(), output.data(), &produced, nullptr);
    // Bytes left over after the end marker do not harm the file, and the game ignores them too.
    if ((rc != LZO_E_OK && rc != LZO_E_INPUT_NOT_CONSUMED) || produced != output.size()) {
        if (rc == LZO_E_OUTPUT_OVERRUN) {
            reason = "its compressed body yields more than the " + std::to_string(output.size()) +
                     " bytes it claims";
        } else if (rc == LZO_E_OK || rc == LZO_E_INPUT_NOT_CONSUMED) {
            reason = "its compressed body yields " + std::to_string(produced) + " bytes, not the " +
                     std::to_string(output.size()) + " it claims";
        } else {
            reason = "its compressed body is damaged (LZO error " + std::to_string(rc) + ")";
        }
        return false;
    }
    return true;
}

Bytes lzoCompress(std::span<const std::uint8_t> input, LzoLevel level) {
    Bytes out;
    if (!lzoReady()) {
        // An empty result stands for failure, either because the library did not start or because
        // compression failed.
        return out;
    }
    // This leaves room for LZO1X's worst case on data that does not compress; 1600 input bytes get
    // 1600 + 100 + 67 = 1767.
    out.resize(input.size() + input.size() / 16 + 64 + 3);
    lzo_uint produced = out.size();
    if (level == LzoLevel::best) {
        auto work = std::make_unique<std::uint8_t[]>(LZO1X_999_MEM_COMPRESS);
        if (lzo1x_999_compress(input.data(), input.size(), out.data(), &produced, work.get()) !=
            LZO_E_OK) {
            return {};
        }
        lzo_uint check = input.size();
        Bytes scratch(input.begin(), input.end());
        // lzo1x_optimize rewrites the stream in place and decodes into scratch, a buffer the size
        // of the input.
        lzo1x_optimize(out.data(), produced, scratch.data(), &check, nullptr);
    } else {
        auto work = std::make_unique<std::uint8_t[]>(LZO1X_1_MEM_COMPRESS);
        if (lzo1x_1_compress(input.data(), input.size(), out.data(), &produced, work.get()) !=
            LZO_E_OK) {
            return {};
        }
    }
    out.resize(produced);
    return out;
}

} // namespace kormalt::converter
