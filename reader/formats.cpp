/*
 * Turns problems found in chart bars into messages, and feeds binary charts to their readers in
 * blocks. A check takes a Place, which At spells as the start of the message; a fault that ends
 * reading goes to `error` with a false result, while an open or close out of range goes to a
 * WarningList and reading goes on. FlushWarnings later moves that list to the caller's vector.
 * BlockSource hands out bytes held in memory or read from an open file through the same call, so a
 * record loop needs no second version.
 */
#include "reader/formats.h"

#include <charconv>
#include <cmath>

#include "reader/chart_reader.h"

namespace swingkit::reader::detail {

// The file name without its folder. Only the platform's own separators split
// a path: on Linux a backslash is part of a name.
std::string_view BaseName(std::string_view name) {
#if defined(_WIN32)
    const std::size_t slash = name.find_last_of("/\\");
#else
    const std::size_t slash = name.find_last_of('/');
#endif
    // A name without a separator comes back whole; one that ends in a separator gives an empty
    // view. The result points into `name` and lives no longer than its characters.
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::string At(const Place& place) {
    std::string text = place.name;
    if (place.number == 0) {
        text += ": ";
    } else if (place.line) {
        text += ':' + std::to_string(place.number) + ": ";
    } else {
        text += ": record " + std::to_string(place.number) + ": ";
    }
    return text;
}

void FlushWarnings(const std::string& name, WarningList& list, std::vector<std::string>& warnings) {
    for (std::string& w : list.listed) {
        warnings.push_back(std::move(w));
    }
    if (list.unlistedSlips != 0) {
        warnings.push_back(name + ": " + std::to_string(list.unlistedSlips) +
                           " more bars with an open or close outside the bar's low and high");
    }
    list.listed.clear();
    list.slips = 0;
    list.unlistedSlips = 0;
}

std::string FloatText(float value) {
    char buffer[32];
    // Without a precision, to_chars picks the shortest digits that read back as the same float, so
    // 0.1f prints as 0.1 and not 0.100000001. The 32 bytes are ample for this form.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Quote(std::string_view text) {
    constexpr std::size_t kMaxBytes = 40;
    std::string out = "'";
    std::size_t i = 0;
    // The limit is tested before a character is added, so a multi-byte one is not cut: with 40
    // bytes in `out`, a three-byte character still goes in and makes 43.
    while (i < text.size() && out.size() <= kMaxBytes) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (c >= 0x80) {
            // A whole UTF-8 sequence is kept; a broken one becomes '?'.
            length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
            bool whole = length != 0 && i + length <= text.size();
            for (std::size_t k = 1; whole && k < length; ++k) {
                whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            }
            if (!whole) {
                out += '?';
                // Just one byte is passed over, so a good character right after a broken one is
                // still kept.
                ++i;
                continue;
            }
            out.append(text.data() + i, length);
        } else {
            out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
        }
        i += length;
    }
    if (i < text.size()) {
        out += "...";
    }
    out += '\'';
    return out;
}

namespace {

bool CheckPrice(const Place& place, const char* what, float value, bool allowNonPositive,
                std::string& error) {
    if (std::isnan(value)) {
        error = At(place) + "the " + what + " is NaN";
        return false;
    }
    if (std::isinf(value)) {
        error = At(place) + "the " + what + " is infinite";
        return false;
    }
    if (!(value > 0.0f) && !allowNonPositive) {
        error = At(place) + "the " + what + " " + FloatText(value) + " is 0 or below";
        return false;
    }
    return true;
}

void CheckInRange(const Place& place, const char* what, float value, float high, float low,
                  WarningList& warnings) {
    if (value >= low && value <= high) {
        return;
    }
    // `slips` counts listed and unlisted ones alike, so it tells when the limit is passed; later
    // slips cost a count and no string.
    if (++warnings.slips > kMaxListedWarnings) {
        ++warnings.unlistedSlips;
        return;
    }
    warnings.listed.push_back(At(place) + "the " + what + " " + FloatText(value) +
                              " is outside the bar's low " + FloatText(low) + " and high " +
                              FloatText(high));
}

}  // namespace

bool CheckPrices(const Place& place, float open, float high, float low, float close,
                 WarningList& warnings, std::string& error, bool allowNonPositive) {
    const bool any = allowNonPositive;
    if (!CheckPrice(place, "open", open, any, error) ||
        !CheckPrice(place, "high", high, any, error) ||
        !CheckPrice(place, "low", low, any, error) ||
        !CheckPrice(place, "close", close, any, error)) {
        return false;
    }
    // No price is NaN by now, so a false result here does mean that the high is not below the low.
    // Equal values pass, as in a bar with a single price.
    if (high < low) {
        error = At(place) + "the high " + FloatText(high) + " is below the low " + FloatText(low);
        return false;
    }
    CheckInRange(place, "open", open, high, low, warnings);
    CheckInRange(place, "close", close, high, low, warnings);
    return true;
}

bool CheckAmount(const Place& place, float amount, std::string& error) {
    if (AmountFine(amount)) {
        return true;
    }
    error = At(place) + "the amount " + FloatText(amount) + " is not a finite number of 0 or more";
    return false;
}

bool CheckOrder(const Place& place, BarTime previous, std::size_t previousNumber, BarTime time,
                std::string& error) {
    if (previousNumber == 0 || previous < time) {
        return true;
    }
    const std::string unit = place.line ? "line " : "record ";
    if (previous == time) {
        error = At(place) + "the time " + FormatTime(time) + " repeats " + unit +
                std::to_string(previousNumber);
    } else {
        error = At(place) + "the time goes back from " + FormatTime(previous) + " (" + unit +
                std::to_string(previousNumber) + ") to " + FormatTime(time);
    }
    return false;
}

bool BlockSource::Next(const unsigned char*& data, std::size_t& size, std::string& error) {
    if (file_ == nullptr) {
        // Memory is handed out in place, without a copy. A block is 1048576 bytes, a multiple of
        // 32, so no record is split between blocks.
        size = static_cast<std::size_t>(left_ < kBlockBytes ? left_ : kBlockBytes);
        data = data_;
        data_ += size;
        left_ -= size;
        return true;
    }
    // No more than the size at opening: a file the terminal is still writing
    // is read as it was then.
    const auto want = static_cast<std::size_t>(left_ < kBlockBytes ? left_ : kBlockBytes);
    // The buffer is used again for the next block, so a caller must finish with `data` before it
    // calls Next again. At the end `want` is 0 and `size` comes back as 0.
    buffer_.resize(want);
    data = buffer_.data();
    if (!file_->Read(buffer_.data(), want, size, error)) {
        return false;
    }
    // A short read means the file has shrunk since it was opened; setting `left_` to 0 makes the
    // next call report the end.
    left_ = size < want ? 0 : left_ - size;
    return true;
}

bool CheckRecordCount(const std::string& name, std::uint64_t bytes, WarningList& warnings,
                      std::string& error) {
    // 100 bytes, for example, are 3 records and a tail of 4: a warning. 20 bytes are 0 records: an
    // error.
    const std::uint64_t records = bytes / kRecordBytes;
    const std::uint64_t tail = bytes % kRecordBytes;
    if (bytes == 0) {
        error = name + ": the file is empty";
        return false;
    }
    if (records == 0) {
        error = name + ": the file holds no complete record (" + std::to_string(bytes) +
                " bytes; a record is 32)";
        return false;
    }
    if (tail != 0) {
        // The terminal appends records while it downloads.
        warnings.listed.push_back(name + ": the last " + std::to_string(tail) +
                                  " bytes, after record " + std::to_string(records) +
                                  ", are a partial record and are left out");
    }
    return true;
}

bool IsZeroRecord(const unsigned char* record) {
    unsigned char any = 0;
    for (std::size_t i = 0; i < kRecordBytes; ++i) {
        any = static_cast<unsigned char>(any | record[i]);
    }
    return any == 0;
}

}  // namespace swingkit::reader::detail
