#pragma once

// The part of liblzo2's LZO1X interface the converter uses, for cross builds whose target system
// has no liblzo2 (Debian ships none for MinGW). Streams are the standard LZO1X format: what one
// side writes the other reads, and the game's own archives decode here as with the library.

#include <cstddef>

using lzo_uint = std::size_t;

enum : int {
    LZO_E_OK = 0,
    LZO_E_ERROR = -1,
    LZO_E_INPUT_OVERRUN = -4,
    LZO_E_OUTPUT_OVERRUN = -5,
    LZO_E_LOOKBEHIND_OVERRUN = -6,
    LZO_E_EOF_NOT_FOUND = -7,
    LZO_E_INPUT_NOT_CONSUMED = -8,
};

// Work memory sizes callers allocate; this implementation keeps its tables itself.
constexpr std::size_t LZO1X_1_MEM_COMPRESS = 16;
constexpr std::size_t LZO1X_999_MEM_COMPRESS = 16;

int lzo_init();

// Decodes with every bound checked; *dst_len holds the capacity on entry, the size on return.
int lzo1x_decompress_safe(const unsigned char* src, lzo_uint src_len, unsigned char* dst,
                          lzo_uint* dst_len, void* wrkmem);

// Encode into dst, which must hold src_len + src_len / 16 + 67 bytes.
int lzo1x_1_compress(const unsigned char* src, lzo_uint src_len, unsigned char* dst,
                     lzo_uint* dst_len, void* wrkmem);
int lzo1x_999_compress(const unsigned char* src, lzo_uint src_len, unsigned char* dst,
                       lzo_uint* dst_len, void* wrkmem);

// Re-encodes a stream in place in the library; here the stream is only checked.
int lzo1x_optimize(unsigned char* src, lzo_uint src_len, unsigned char* dst, lzo_uint* dst_len,
                   void* wrkmem);
