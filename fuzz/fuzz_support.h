#pragma once

// Shared by the fuzz targets: a check that stops the run with a message, and
// the set-up every target needs once.

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace brimvale::fuzz {

/// Aborts (a libFuzzer finding) with the check that failed and what was seen.
[[noreturn]] inline void fail(const char *file, int line, const char *check, const std::string &detail) {
    std::fprintf(stderr, "\n%s:%d: check failed: %s\n", file, line, check);
    if (!detail.empty())
        std::fprintf(stderr, "  %s\n", detail.c_str());
    std::fflush(stderr);
    std::abort();
}

/// Qt's messages (the records log what they skip) would flood the fuzzer's
/// output and slow every run; they are dropped.
inline void quietQt() {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

/// Whether `bytes` is well-formed UTF-8: shortest forms only, no surrogates,
/// nothing above U+10FFFF.
inline bool isUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        char32_t min = 0;
        char32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1, min = 0x80, code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, min = 0x800, code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - i <= extra) // the sequence is cut off
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace brimvale::fuzz

#define FUZZ_CHECK(cond, detail)                                                                             \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::brimvale::fuzz::fail(__FILE__, __LINE__, #cond, (detail));                                     \
    } while (false)
