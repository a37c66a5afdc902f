// Locale-aware, case-insensitive comparison through ICU.

#include "platform/collation.hpp"
#include "platform/errors.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace kormalt::platform {

namespace {

// ICU turns the "C" and "POSIX" locales into en_US_POSIX, whose collation orders all capitals
// before all small letters as code points do. That is not a case-insensitive order at all, so
// such a locale falls back to the root collation, which every language's order refines.
icu::Locale collationLocale() {
    icu::Locale locale = icu::Locale::getDefault();
    if (std::strcmp(locale.getVariant(), "POSIX") == 0 || locale.isBogus()) {
        return icu::Locale::getRoot();
    }
    return locale;
}

std::unique_ptr<icu::Collator> makeCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(collationLocale(), status));
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (U_FAILURE(status) || !collator) {
        throw Error("The system's text collation is not available.");
    }
    // Secondary strength: letters and accents count, case does not.
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

// One collator per thread: ICU collators are cheap to use but costly to create.
icu::Collator& collator() {
    thread_local std::unique_ptr<icu::Collator> instance = makeCollator();
    return *instance;
}

void appendSortKey(std::string& keys, std::string_view name) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    std::size_t start = keys.size();
    keys.resize(start + 64 + text.length() * 4);
    auto* out = reinterpret_cast<uint8_t*>(keys.data() + start);
    auto capacity = static_cast<int32_t>(keys.size() - start);
    int32_t length = collator().getSortKey(text, out, capacity);
    if (length > capacity) {
        keys.resize(start + static_cast<std::size_t>(length));
        out = reinterpret_cast<uint8_t*>(keys.data() + start);
        length = collator().getSortKey(text, out, length);
    }
    // The key ends in a NUL byte that sorting does not need.
    keys.resize(start + static_cast<std::size_t>(length > 0 ? length - 1 : 0));
}

} // namespace

int collateNoCase(std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result =
        collator().compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                               icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status)) {
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

void sortNoCase(std::vector<std::string>& names) {
    if (names.size() < 2) {
        return;
    }
    // One key per name, all in one buffer: comparing keys is a plain byte comparison.
    std::string keys;
    keys.reserve(names.size() * 24);
    std::vector<std::size_t> offsets(names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        offsets[i] = keys.size();
        appendSortKey(keys, names[i]);
    }
    offsets[names.size()] = keys.size();
    auto key = [&](std::size_t i) {
        return std::string_view(keys).substr(offsets[i], offsets[i + 1] - offsets[i]);
    };
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Names that compare equal keep a fixed order by their bytes, so that one input always gives
    // one output.
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        int c = key(x).compare(key(y));
        if (c != 0) {
            return c < 0;
        }
        return names[x] < names[y];
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (std::size_t i : order) {
        sorted.push_back(std::move(names[i]));
    }
    names = std::move(sorted);
}

} // namespace kormalt::platform
