/*
 * Picks the code, name, period and adjustment out of free-form title lines. A line is cut into
 * words at blanks, each word is split again at a closing pair of parentheses, and the pieces are
 * tried as code, period and adjustment in that order; what matches none becomes part of the name.
 * An ExportTitle is filled across calls, and the first value found for a field wins. Matching
 * compares bytes, so the lines must be UTF-8.
 */
#include "reader/export_title.h"

#include <vector>

namespace swingkit::reader::detail {
namespace {

bool IsCode(std::string_view word) {
    if (word.size() != 6) return false;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// substr shortens the piece when `text` is the shorter one, so the comparison then fails without a
// size check.
bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool EndsWith(std::string_view text, std::string_view end) {
    // The size test must come first: the unsigned subtraction would wrap for a shorter `text`, and
    // substr would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Words between runs of ASCII spaces, tabs and ideographic spaces (U+3000).
std::vector<std::string_view> Words(std::string_view line) {
    static const std::string_view kWideSpace = "\xE3\x80\x80";
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (line[pos] == ' ' || line[pos] == '\t') {
            ++pos;
        } else if (StartsWith(line.substr(pos), kWideSpace)) {
            pos += kWideSpace.size();
        } else {
            const std::size_t start = pos;
            // Advancing by single bytes is enough: in valid UTF-8 the three bytes of the wide
            // space can't match from the middle of another character.
            while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' &&
                   !StartsWith(line.substr(pos), kWideSpace)) {
                ++pos;
            }
            words.push_back(line.substr(start, pos - start));
        }
    }
    return words;
}

// A word in parentheses, ASCII or full-width, is split from what comes
// before it: "浦发银行(600000)" gives "浦发银行" and "600000".
void SplitParentheses(std::string_view word, std::vector<std::string_view>& out) {
    static const struct {
        std::string_view open, close;
    } kPairs[] = {{"(", ")"}, {"\xEF\xBC\x88", "\xEF\xBC\x89"}};
    for (const auto& pair : kPairs) {
        const std::size_t open = word.find(pair.open);
        // The closing mark must end the word and be of the same kind as the opening one, so
        // "a(b)c" stays whole. The last condition keeps the two marks from overlapping.
        if (open != std::string_view::npos && EndsWith(word, pair.close) &&
            open + pair.open.size() <= word.size() - pair.close.size()) {
            // Nothing is added for an empty front part: "(600000)" gives the code alone. "()" does
            // give an empty word, which ReadTitleLine skips.
            if (open > 0) out.push_back(word.substr(0, open));
            const std::size_t start = open + pair.open.size();
            out.push_back(word.substr(start, word.size() - pair.close.size() - start));
            return;
        }
    }
    out.push_back(word);
}

bool PeriodOf(std::string_view word, Period& period) {
    static const struct {
        std::string_view word;  // without a trailing 线
        Period period;
    } kWords[] = {
        {"日", Period::Day},          {"周", Period::Week},         {"月", Period::Month},
        {"季", Period::Quarter},      {"年", Period::Year},         {"1分钟", Period::Minute1},
        {"5分钟", Period::Minute5},   {"15分钟", Period::Minute15}, {"30分钟", Period::Minute30},
        {"60分钟", Period::Minute60},
    };
    static const std::string_view kLine = "线";
    std::string_view stem = word;
    // Removing the suffix lets "日线" and "日" share one entry. The rest must match an entry in full,
    // so "15分钟" is not mistaken for "5分钟", and "线" alone matches nothing.
    if (EndsWith(stem, kLine)) stem = stem.substr(0, stem.size() - kLine.size());
    for (const auto& k : kWords) {
        if (stem == k.word) {
            period = k.period;
            return true;
        }
    }
    return false;
}

// `adjustment` is written only on a match. "不复权" gives None, which differs from Unstated, so a
// later word can't replace it.
bool AdjustmentOf(std::string_view word, Adjustment& adjustment) {
    static const struct {
        std::string_view word;
        Adjustment adjustment;
    } kWords[] = {{"不复权", Adjustment::None},
                  {"前复权", Adjustment::Forward},
                  {"后复权", Adjustment::Backward}};
    for (const auto& k : kWords) {
        if (word == k.word) {
            adjustment = k.adjustment;
            return true;
        }
    }
    return false;
}

}  // namespace

void ReadTitleLine(std::string_view line, ExportTitle& title) {
    std::vector<std::string_view> words;
    // All words are split before any is classified, so a code in parentheses is seen as a word of
    // its own.
    for (std::string_view word : Words(line)) SplitParentheses(word, words);
    std::string name;
    for (std::string_view word : words) {
        Period period = Period::Day;
        Adjustment adjustment = Adjustment::Unstated;
        if (word.empty()) continue;
        if (IsCode(word)) {
            // A second code is dropped; it does not fall through into the name.
            if (title.code.empty()) title.code.assign(word.data(), word.size());
        } else if (PeriodOf(word, period)) {
            if (!title.hasPeriod) {
                title.hasPeriod = true;
                title.period = period;
                title.periodWord.assign(word.data(), word.size());
            }
        } else if (AdjustmentOf(word, adjustment)) {
            if (title.adjustment == Adjustment::Unstated) title.adjustment = adjustment;
        } else {
            // Name words are joined by one space, whatever stood between them in the line.
            if (!name.empty()) name += ' ';
            name.append(word.data(), word.size());
        }
    }
    // The name is gathered locally so that several words of one line can join, while a later line
    // can't add to a name already set.
    if (title.name.empty()) title.name = std::move(name);
}

// Compares the start of the line after ASCII blanks, so any source may follow the words.
bool IsClosingLine(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    return StartsWith(line.substr(pos), "数据来源");
}

}  // namespace swingkit::reader::detail
