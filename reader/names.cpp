/*
 * Reads a text list of security codes and names, and finds a name by code. ReadNameList loads a
 * file whole and passes its bytes to ReadNameListBytes, which checks the encoding, settles the
 * separator and columns on the first lines and then takes the rows one by one. Names are kept
 * under market and code, such as sh600000, or under the code alone when no market is known. Find
 * looks up those keys, and both it and the reader ask MarketsUsing whether a code alone is
 * ambiguous. A failed read can leave part of a list behind, so use the list after a true result.
 */
#include "reader/names.h"

#include <memory>
#include <utility>

#include "reader/ascii.h"
#include "reader/csv_lines.h"
#include "reader/export_title.h"
#include "reader/formats.h"
#include "reader/input_file.h"
#include "reader/price_scale.h"
#include "reader/text_encoding.h"
#include "reader/utf8.h"

namespace swingkit::reader {
namespace {

using detail::Place;
using detail::Quote;

// A list of names is far smaller than this; a larger file is some other one.
constexpr std::uint64_t kMaxListBytes = std::uint64_t{64} << 20;

constexpr std::size_t kMaxColumns = 256;

// Lines before a header, such as a title.
constexpr std::size_t kMaxTitleLines = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSixDigits(std::string_view text) {
    if (text.size() != 6) return false;
    for (const char c : text) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

// "sh", "sz" or "bj" for a market's two letters in any case, else "".
std::string MarketOf(std::string_view letters) {
    // The market comes back in the table's lower case, so SH and sh lead to the same key.
    for (const char* market : {"sh", "sz", "bj"}) {
        if (EqualsIgnoringCase(letters, market)) return market;
    }
    return std::string();
}

// A code as lists write it: 600000, sh600000, SH#600000, 600000.SH, or any of
// them as a spreadsheet keeps its leading zeros (="600000"). False for
// anything else.
bool ParseCode(std::string_view text, std::string& market, std::string& code) {
    // For ="600000" the size is 9; dropping two characters in front and one behind leaves the 6
    // digits.
    if (text.size() >= 3 && text.substr(0, 2) == "=\"" && text.back() == '"') {
        text = text.substr(2, text.size() - 3);
    }
    market.clear();
    if (text.size() == 6) {
        code.assign(text.data(), text.size());
        return IsSixDigits(text);
    }
    // The market comes first here, with or without a mark: the first two characters are the
    // letters and the last six the digits, so sh600000, SH#600000 and SH.600000 all give sh and
    // 600000.
    if (text.size() == 8 || (text.size() == 9 && (text[2] == '#' || text[2] == '.'))) {
        market = MarketOf(text.substr(0, 2));
        code.assign(text.substr(text.size() - 6));
        return !market.empty() && IsSixDigits(code);
    }
    if (text.size() == 9 && text[6] == '.') {
        market = MarketOf(text.substr(7));
        code.assign(text.substr(0, 6));
        return !market.empty() && IsSixDigits(code);
    }
    return false;
}

// A market column's value: sh, sz, bj in any case, their exchanges' names,
// or nothing (no market).
bool ParseMarket(std::string_view text, std::string& market) {
    static const struct {
        const char* word;
        const char* market;
    } kWords[] = {{"上海", "sh"}, {"沪", "sh"}, {"上证", "sh"}, {"sse", "sh"},
                  {"深圳", "sz"}, {"深", "sz"}, {"深证", "sz"}, {"szse", "sz"},
                  {"北京", "bj"}, {"京", "bj"}, {"北证", "bj"}, {"bse", "bj"}};
    // Two bytes are tried as a market's letters; a Chinese character of the table takes three
    // bytes in UTF-8, so the two cannot be confused. An empty text is a true result with no
    // market, which leaves the choice to the caller.
    market = text.size() == 2 ? MarketOf(text) : std::string();
    if (!market.empty() || text.empty()) return true;
    for (const auto& w : kWords) {
        if (EqualsIgnoringCase(text, w.word)) {
            market = w.market;
            return true;
        }
    }
    return false;
}

// The list's own market, from its file name: sh.txt, SZ_names.csv, bj-codes.txt.
std::string ListMarket(std::string_view path) {
    const std::string_view base = detail::BaseName(path);
    if (base.size() < 2) return std::string();
    const std::string market = MarketOf(base.substr(0, 2));
    if (market.empty() || base.size() == 2) return market;
    // The letters count as a market when the name ends there or a character follows that cannot
    // continue a word: sh.txt gives sh, while shares.csv and a name with a Chinese character after
    // sh give none.
    const char next = base[2];
    const bool letterOrDigit =
        IsDigit(next) || (LowerAscii(next) >= 'a' && LowerAscii(next) <= 'z');
    return letterOrDigit || static_cast<unsigned char>(next) >= 0x80 ? std::string() : market;
}

enum class Role { Ignored, Code, Name, Market };

Role RoleOf(std::string_view field) {
    static const struct {
        const char* name;
        Role role;
    } kNames[] = {{"code", Role::Code},     {"symbol", Role::Code},     {"代码", Role::Code},
                  {"证券代码", Role::Code}, {"股票代码", Role::Code},   {"name", Role::Name},
                  {"名称", Role::Name},     {"简称", Role::Name},       {"证券简称", Role::Name},
                  {"股票简称", Role::Name}, {"证券名称", Role::Name},   {"股票名称", Role::Name},
                  {"market", Role::Market}, {"exchange", Role::Market}, {"市场", Role::Market},
                  {"交易所", Role::Market}};
    for (const auto& k : kNames) {
        if (EqualsIgnoringCase(field, k.name)) return k.role;
    }
    return Role::Ignored;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The defaults describe a list without a header: the code first, the name second and no market. A
// `count` of 0 also turns off the comparison of a row's field count with the header's.
struct Columns {
    std::size_t count = 0;  // 0 without a header
    std::size_t code = 0, name = 1, market = kNone;
};

// Whether the fields name a code and a name column; `columns` then has them.
bool IsHeader(const std::vector<std::string_view>& fields, std::size_t count, Columns& columns) {
    // The columns are gathered apart, so `columns` stays as it was when the line is not a header.
    Columns found;
    found.code = found.name = kNone;
    found.count = count;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::size_t* slot = nullptr;
        switch (RoleOf(fields[i])) {
            case Role::Code: slot = &found.code; break;
            case Role::Name: slot = &found.name; break;
            case Role::Market: slot = &found.market; break;
            case Role::Ignored: break;
        }
        // The first column with a role keeps it: of the headings code, symbol, name the second is
        // passed over, and the columns are 0 and 2.
        if (slot != nullptr && *slot == kNone) *slot = i;
    }
    if (found.code == kNone || found.name == kNone) return false;
    columns = found;
    return true;
}

}  // namespace

// A result of more than one market is what makes a code ambiguous for Find and the reader. The
// order sh, sz, bj also sets the order in the warning about such codes. Text other than six digits
// gives an empty result.
std::vector<std::string> MarketsUsing(std::string_view code) {
    std::vector<std::string> markets;
    if (!IsSixDigits(code)) return markets;
    for (const char* market : {"sh", "sz"}) {
        if (PriceScaleOf(std::string(market) + std::string(code)) != 0) markets.push_back(market);
    }
    // Beijing's codes start with 4, 8 or 9 (its table knows no other bound).
    if (code[0] == '4' || code[0] == '8' || code[0] == '9') markets.push_back("bj");
    return markets;
}

// Tries the exact key first, then a bare one, then, for a symbol without a market, the markets in
// turn. The pointer leads into the list, so it must not outlive the entry.
const std::string* NameList::Find(std::string_view symbol) const {
    std::string market, code;
    if (symbol.size() == 8) {
        market = MarketOf(symbol.substr(0, 2));
        code.assign(symbol.substr(2));
        if (market.empty() || !IsSixDigits(code)) return nullptr;
    } else if (IsSixDigits(symbol)) {
        code.assign(symbol);
    } else {
        return nullptr;
    }
    const bool shared = MarketsUsing(code).size() > 1;
    if (!market.empty()) {
        const auto found = names_.find(market + code);
        if (found != names_.end()) return &found->second;
    }
    // An entry without a market cannot say which of several securities it names, so for a shared
    // code just the exact key counts.
    if (shared) return nullptr;
    const auto bare = names_.find(code);
    if (bare != names_.end()) return &bare->second;
    // A symbol with a market must not receive the name another market gives to the same code.
    if (!market.empty()) return nullptr;
    // A code alone: the list's entry with a market, when it has one only.
    const std::string* only = nullptr;
    for (const char* m : {"sh", "sz", "bj"}) {
        const auto found = names_.find(m + code);
        if (found == names_.end()) continue;
        // With entries for both sh and bj, say, the code alone has no single answer.
        if (only != nullptr) return nullptr;
        only = &found->second;
    }
    return only;
}

bool ReadNameListBytes(const std::string& name, const unsigned char* data, std::size_t size,
                       NameList& list, std::vector<std::string>& warnings, std::string& error) {
    using namespace detail;
    list.names_.clear();
    if (size > kMaxListBytes) {
        error = name + ": the file is too large for a list of names (" + std::to_string(size) +
                " bytes; at most " + std::to_string(kMaxListBytes) + ")";
        return false;
    }
    const bool marked = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
    std::string_view text(reinterpret_cast<const char*>(data) + (marked ? 3 : 0),
                          size - (marked ? 3 : 0));
    // One '\n' in the text is enough to make it the line end, so CR LF files are split at '\n';
    // '\r' serves for text with no '\n' at all.
    const char lineEnd = text.find('\n') != std::string_view::npos ? '\n' : '\r';
    std::string decoded;
    if (!CheckTextEncoding(name, text, lineEnd, error) ||
        !DecodeText(name, text, decoded, marked, error)) {
        return false;
    }
    const std::string listMarket = ListMarket(name);
    LineCursor lines(text.data(), text.size(), lineEnd);
    Line line{};
    std::vector<std::string_view> fields;
    std::size_t count = 0;
    Columns columns;
    char separator = 0;  // 0 until the header or the first row
    std::size_t titles = 0, firstTitle = 0;
    std::unordered_map<std::string, std::size_t> lineOf;  // where each key was named
    std::size_t sharedCodes = 0, firstSharedLine = 0;
    std::string firstShared;
    while (lines.Next(line)) {
        if (IsBlank(line.text) || IsClosingLine(line.text)) continue;
        const Place place{name, true, line.number};
        if (separator == 0) {
            // The header, or the first row of a list without one, after at
            // most a few title lines.
            const char s = DetectSeparator(line.text);
            if (!SplitFields(place, line.text, s, kMaxColumns, fields, count, error)) return false;
            if (IsHeader(fields, count, columns)) {
                separator = s;
                continue;
            }
            // These two serve to test the line: the row is parsed again below, where a market
            // column and the file name also have a say.
            std::string market, code;
            if (count < 2 || !ParseCode(fields[0], market, code)) {
                // Up to 4 lines that are neither header nor row pass as titles; the fifth ends the
                // read, with the message pointing at the first of them.
                if (titles++ == 0) firstTitle = line.number;
                if (titles <= kMaxTitleLines) continue;
                error = name + ":" + std::to_string(firstTitle) +
                        ": not a list of codes and names: no header naming code/代码 and "
                        "name/名称, and no line of a code and a name";
                return false;
            }
            separator = s;
            columns = Columns();
        } else if (!SplitFields(place, line.text, separator, kMaxColumns, fields, count, error)) {
            return false;
        }
        if (columns.count != 0 && count != columns.count) {
            error = At(place) + std::to_string(count) + " fields where the header has " +
                    std::to_string(columns.count);
            return false;
        }
        // Columns 0 and 1 are read below, so a row without a header needs both; further fields are
        // ignored.
        if (columns.count == 0 && count < 2) {
            error = At(place) + "not a code and a name (such as 600000 or sh600000, then the name)";
            return false;
        }
        std::string market, code, given;
        if (!ParseCode(fields[columns.code], market, code)) {
            error = At(place) + "the code " + Quote(fields[columns.code]) +
                    " is not a six-digit code (600000, sh600000, SH#600000 or 600000.SH)";
            return false;
        }
        if (columns.market != kNone && !ParseMarket(fields[columns.market], given)) {
            error = At(place) + "the market " + Quote(fields[columns.market]) +
                    " is not one of sh, sz, bj (上海, 深圳, 北京)";
            return false;
        }
        // The two must agree when both are given: sh600000 beside 深圳 is an error.
        if (!market.empty() && !given.empty() && market != given) {
            error = At(place) + "the code " + Quote(fields[columns.code]) +
                    " is not of the market " + Quote(fields[columns.market]);
            return false;
        }
        // The code's own market comes first, then the column's, then the one in the file name. The
        // file name is a default and no check: sz000001 in sh.txt stays in sz.
        if (market.empty()) market = given.empty() ? listMarket : given;
        const std::string_view security = fields[columns.name];
        if (security.empty()) {
            error = At(place) + "the name of " + market + code + " is empty";
            return false;
        }
        const std::string key = market + code;
        const auto known = list.names_.find(key);
        if (known != list.names_.end()) {
            // The same name again is skipped; a different one is an error, since nothing tells
            // which is right. `lineOf` has the key, as both maps are filled together.
            if (known->second != security) {
                error = At(place) + key + " is named " + Quote(security) + ", and " +
                        Quote(known->second) + " on line " + std::to_string(lineOf[key]);
                return false;
            }
            continue;
        }
        list.names_.emplace(key, std::string(security));
        lineOf.emplace(key, line.number);
        // The entry is kept, but Find does not return it for a shared code, so a warning is due.
        // Repeated rows were skipped above and are not counted twice.
        if (market.empty() && MarketsUsing(code).size() > 1) {
            if (sharedCodes++ == 0) {
                firstShared = code;
                firstSharedLine = line.number;
            }
        }
    }
    if (list.names_.empty()) {
        error = titles != 0 ? name + ":" + std::to_string(firstTitle) +
                                  ": not a list of codes and names: no header naming code/代码 "
                                  "and name/名称, and no line of a code and a name"
                            : name + ": the file names no code";
        return false;
    }
    if (sharedCodes != 0) {
        std::string spelled;  // sh000001, sz000001
        for (const std::string& m : MarketsUsing(firstShared)) {
            spelled += (spelled.empty() ? "" : ", ") + m + firstShared;
        }
        const std::string at = name + ":" + std::to_string(firstSharedLine) + ": ";
        warnings.push_back(
            sharedCodes == 1
                ? at + "the code " + firstShared +
                      " has no market and more than one market uses it, so it names no chart; "
                      "give its market (" +
                      spelled + ") or a market column"
                : at + std::to_string(sharedCodes) + " codes, such as " + firstShared +
                      ", have no market and more than one market uses them, so they name no "
                      "chart; give their market (" +
                      spelled + ") or a market column");
    }
    return true;
}

bool ReadNameList(const std::filesystem::path& location, NameList& list,
                  std::vector<std::string>& warnings, std::string& error) {
    const std::string path = Utf8FromPath(location);  // names the file in messages
    detail::InputFile file;
    if (!file.Open(location, error)) return false;
    // Tested before the buffer is allocated. The limit of 67108864 bytes also lets the cast to
    // size_t below keep the value on 32-bit systems.
    if (file.Size() > kMaxListBytes) {
        error = path + ": the file is too large for a list of names (" +
                std::to_string(file.Size()) + " bytes; at most " + std::to_string(kMaxListBytes) +
                ")";
        return false;
    }
    const auto expected = static_cast<std::size_t>(file.Size());
    const std::unique_ptr<unsigned char[]> data(new unsigned char[expected == 0 ? 1 : expected]);
    std::size_t got = 0;
    if (!file.Read(data.get(), expected, got, error)) return false;
    // `got` is passed and not `expected`, because the file can have shrunk since it was opened.
    return ReadNameListBytes(path, data.get(), got, list, warnings, error);
}

}  // namespace swingkit::reader
