#include "fuzz_targets.hpp"

#include "converter/archive_reader.hpp"
#include "converter/body.hpp"
#include "converter/chunks.hpp"
#include "converter/lzhuf.hpp"
#include "converter/names.hpp"

#include <cstdio>
#include <cstdlib>

namespace kormalt::converter::fuzz {
namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

void checkRecords(const std::vector<TableEntry>& entries, std::uint64_t archiveSize) {
    for (const auto& e : entries) {
        SafeName safe;
        std::string reason;
        if (makeSafeName(e.name, safe, reason)) {
            for (const auto& part : safe.parts) {
                require(!part.empty() && part != "." && part != "..", "unsafe part accepted");
                require(part.find_first_of("\\/:") == std::string::npos, "separator in a part");
            }
            require(!cp1251ToUtf8(e.name).empty(), "name lost in conversion");
        } else {
            require(!reason.empty(), "refusal without a reason");
        }
        std::string why;
        if (checkBodyBounds(e, archiveSize, why) && e.sizeCompressed != 0) {
            require(e.ptr + std::uint64_t(e.sizeCompressed) <= archiveSize, "body outside");
        }
    }
}

} // namespace

void fuzzChunks(const std::uint8_t* data, std::size_t size) {
    MemorySource source({data, size});
    std::vector<Chunk> chunks;
    std::string error;
    if (scanChunks(source, chunks, error)) {
        for (const auto& c : chunks) {
            require(c.offset + c.size <= size, "chunk outside the file");
        }
    } else {
        require(!error.empty(), "failure without a message");
    }
    for (FormatFlag flag : {FormatFlag::ru2947, FormatFlag::xdb}) {
        ArchiveContents contents;
        if (readArchive(source, flag, contents, error)) {
            checkRecords(contents.entries, size);
            std::string warning;
            gamedataPrefixOf(contents.entryPoint, warning);
        } else {
            require(!error.empty(), "failure without a message");
        }
    }
}

void fuzzTable(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    const TableKey key = TableKey(data[0] % 3);
    std::span<const std::uint8_t> payload(data + 1, size - 1);
    std::vector<TableEntry> entries;
    std::string error;
    if (decodeTable(payload, key, entries, error)) {
        checkRecords(entries, 1u << 20);
        // What parses serialises back to the very bytes it came from.
        Bytes work(payload.begin(), payload.end());
        TableCipher(key).decrypt(work);
        Bytes table;
        require(lzhufDecode(work, table, error), "second decode failed");
        require(serializeFileTable(entries) == table, "table does not serialise back");
        if (table.size() <= 4096) {
            Bytes again;
            require(lzhufDecode(lzhufEncode(table), again, error) && again == table,
                    "LZHUF round trip");
        }
    } else {
        require(!error.empty(), "failure without a message");
    }
    Bytes raw;
    if (lzhufDecode(payload, raw, error)) {
        require(raw.size() <= lzhufMaxDecodedSize(payload.size()), "decoded beyond its bound");
    }
}

void fuzzBody(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return;
    }
    TableEntry e;
    e.sizeReal = readU32(data);
    e.sizeCompressed = std::uint32_t(size - 4);
    e.ptr = 4;
    std::string reason;
    if (!checkBodyBounds(e, size, reason) || e.isStored()) {
        return;
    }
    Bytes out(e.sizeReal);
    if (decodeLzoBody({data + 4, size - 4}, out, reason)) {
        Bytes repacked = lzoCompress(out, LzoLevel::fast);
        Bytes back(out.size());
        require(decodeLzoBody(repacked, back, reason) && back == out, "LZO round trip");
    } else {
        require(!reason.empty(), "failure without a message");
    }
}

} // namespace kormalt::converter::fuzz
