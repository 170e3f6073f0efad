/*
 * Turns two line-based text formats, formula cases and zone cases, into vectors of structs. Both
 * readers go through ReadKeyedLines, which splits off the keys and puts the position in front of a
 * fault, while a lambda for each format decides what a key means and fills in the case begun last.
 * Series values and zone prices all end in ParseValue, so both formats share one notation. Reading
 * stops at the first fault, and the caller's vector is replaced only once the whole file has
 * passed.
 */
#include "harness/case_file.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "harness/float_bits.h"
#include "plugin/formula_list.h"

namespace swingkit::harness {
namespace {

// Succeeds only if the whole token is used up, so "1.5x" fails although it starts with a number. A
// number out of float's range, such as 1e60, fails too.
bool ParseValue(const std::string& token, float& value) {
    // The bits form needs exactly eight digits: 0x3F800000 gives 1.0f. A shorter one such as 0x1
    // falls through to the decimal parse, which stops at the 'x' and so rejects it.
    if (token.size() == 10 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        uint32_t bits = 0;
        const auto result =
            std::from_chars(token.data() + 2, token.data() + token.size(), bits, 16);
        if (result.ec != std::errc() || result.ptr != token.data() + token.size()) {
            return false;
        }
        value = FloatOf(bits);
        return true;
    }
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    return result.ec == std::errc() && result.ptr == token.data() + token.size();
}

// Parses "value" or "value*k" and appends the value(s) to `series`.
bool ParseToken(const std::string& token, std::vector<float>& series, std::string& error) {
    // For "2.5*3" the star is at 3, so the value text is "2.5" and the count text "3". Without a
    // star, npos makes substr take the whole token.
    const std::size_t star = token.find('*');
    const std::string valueText = token.substr(0, star);
    float value = 0.0f;
    if (!ParseValue(valueText, value)) {
        error = "'" + valueText + "' is not a number or 0x-bits value";
        return false;
    }
    long repeat = 1;
    if (star != std::string::npos) {
        const std::string countText = token.substr(star + 1);
        const auto result =
            std::from_chars(countText.data(), countText.data() + countText.size(), repeat);
        // An empty count, as in "1*", fails in from_chars. The upper bound keeps a mistyped count
        // from asking for a huge allocation.
        if (result.ec != std::errc() || result.ptr != countText.data() + countText.size() ||
            repeat < 1 || repeat > 1000000) {
            error = "'" + token + "' has a bad repeat count";
            return false;
        }
    }
    series.insert(series.end(), static_cast<std::size_t>(repeat), value);
    return true;
}

// "'formula 1', 'formula 2' or 'formula 3'", from the formula list.
std::string FormulaChoices() {
    std::string choices;
    for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
        // Looks one entry ahead to put " or " before the last choice. That entry exists, because
        // the loop ends at the entry numbered 0 and f is still before it.
        if (f != kFormulaList) choices += (f + 1)->number == 0 ? " or " : ", ";
        choices += "'formula " + std::to_string(f->number) + "'";
    }
    return choices;
}

// Checks that need the whole case, since its lines may come in any order. It runs once a case can
// get no more lines: at the next 'case' line or at the end of the file.
bool FinishCase(FormulaCase& c, std::string& error) {
    if (FindFormula(c.formula) == nullptr) {
        error = "case '" + c.name + "' needs " + FormulaChoices();
        return false;
    }
    if (c.inA.empty()) {
        error = "case '" + c.name + "' has no inA values";
        return false;
    }
    const std::size_t count = c.inA.size();
    // Must come before the size check below, which takes `out` as present in every case.
    if (c.outBefore.empty()) {
        c.outBefore.assign(count, 0.0f);
    }
    // inB and inC count only if their line was given, while a case without an expect line fails
    // here with 0 values. The series are references, so nothing is copied.
    const struct {
        const char* name;
        const std::vector<float>& series;
        bool present;
    } sized[] = {
        {"inB", c.inB, c.hasB},
        {"inC", c.inC, c.hasC},
        {"out", c.outBefore, true},
        {"expect", c.expected, true},
    };
    for (const auto& s : sized) {
        if (s.present && s.series.size() != count) {
            error = "case '" + c.name + "': " + s.name + " has " + std::to_string(s.series.size()) +
                    " values, inA has " + std::to_string(count);
            return false;
        }
    }
    return true;
}

// Reads the case file at `path` a line at a time: each line without its
// comment (from '#'), split into its first word, the key, and the rest, is
// handed to `take(key, words, where)`, which returns "" or what is wrong with
// the line. Blank lines are skipped. False with `error` = "PATH:LINE: fault"
// (or "PATH: ..." when it cannot be opened) at the first fault.
template <typename Take>
bool ReadKeyedLines(const std::string& path, std::string& error, Take take) {
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot open the case file";
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string key;
        // Skips lines that hold only blanks or only a comment, but they have been counted already,
        // so positions match the file.
        if (!(words >> key)) continue;
        const std::string where = path + ":" + std::to_string(lineNumber);
        // The key is already taken from `words`, so the callback reads on from the first word
        // after it.
        const std::string problem = take(key, words, where);
        if (!problem.empty()) {
            error = where + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace

bool ReadCaseFile(const std::string& path, std::vector<FormulaCase>& cases, std::string& error) {
    std::vector<FormulaCase> read;
    const bool lines =
        ReadKeyedLines(path, error,
                       [&](const std::string& key, std::istringstream& words,
                           const std::string& where) -> std::string {
                           std::string problem;
                           if (key == "case") {
                               // A new 'case' line closes the case before it, which has to be
                               // checked before emplace_back makes another one the last.
                               if (!read.empty() && !FinishCase(read.back(), problem))
                                   return problem;
                               read.emplace_back();
                               if (!(words >> read.back().name)) return "'case' needs a name";
                               read.back().where = where;
                               return "";
                           }
                           if (read.empty()) return "'" + key + "' before the first 'case' line";
                           // This reference stays valid for the rest of the call, as the vector
                           // grows only in the 'case' branch, which has returned by now.
                           FormulaCase& c = read.back();
                           std::vector<float>* series = nullptr;
                           if (key == "formula") {
                               return words >> c.formula ? "" : "'formula' needs a number";
                           } else if (key == "inA") {
                               series = &c.inA;
                           } else if (key == "inB") {
                               series = &c.inB;
                               // Set apart from the values, so that an inB line without values is
                               // a size fault and not an absent input.
                               c.hasB = true;
                           } else if (key == "inC") {
                               series = &c.inC;
                               c.hasC = true;
                           } else if (key == "out") {
                               series = &c.outBefore;
                           } else if (key == "expect") {
                               series = &c.expected;
                           } else {
                               return "unknown key '" + key + "'";
                           }
                           // A second line would append to the first and show up only as a wrong
                           // count, so it is refused by name.
                           if (!series->empty())
                               return "'" + key + "' given twice in case '" + c.name + "'";
                           std::string token;
                           while (words >> token) {
                               if (!ParseToken(token, *series, problem)) return problem;
                           }
                           return "";
                       });
    if (!lines) return false;
    if (read.empty()) {
        error = path + ": no cases in the file";
        return false;
    }
    std::string problem;
    // No 'case' line follows the last case, so it is checked here, and the position comes from the
    // case itself.
    if (!FinishCase(read.back(), problem)) {
        error = read.back().where + ": " + problem;
        return false;
    }
    cases = std::move(read);
    return true;
}

namespace {

bool ParseZone(std::istringstream& words, Zone& zone, std::string& error) {
    // The prices are read as words, not floats, so that ParseValue can take 0x bits, inf and nan
    // as it does in a series.
    std::string level, exit, bound[4];
    if (!(words >> level >> zone.firstBar >> zone.lastBar >> bound[0] >> bound[1] >> bound[2] >>
          bound[3] >> zone.moves >> exit)) {
        error = "'zone' needs LEVEL FIRST LAST TOP BOTTOM HIGH LOW MOVES EXIT";
        return false;
    }
    if (level != "stroke" && level != "segment") {
        error = "a zone's level is stroke or segment, not '" + level + "'";
        return false;
    }
    zone.level = level == "stroke" ? VertexLevel::Stroke : VertexLevel::Segment;
    // Same order as the words TOP BOTTOM HIGH LOW, so bound[k] goes to prices[k].
    float* prices[] = {&zone.top, &zone.bottom, &zone.high, &zone.low};
    for (int k = 0; k < 4; ++k) {
        if (!ParseValue(bound[k], *prices[k])) {
            error = "'" + bound[k] + "' is not a number or 0x-bits value";
            return false;
        }
    }
    if (exit == "up" || exit == "down" || exit == "open") {
        zone.exit = exit == "up" ? ZoneExit::Up : exit == "down" ? ZoneExit::Down : ZoneExit::Open;
        return true;
    }
    error = "a zone's exit is up, down or open, not '" + exit + "'";
    return false;
}

}  // namespace

// A case needs only a series to be complete, so that one check waits until all lines are read.
// Zones are kept in file order.
bool ReadZoneCaseFile(const std::string& path, std::vector<ZoneCase>& cases, std::string& error) {
    std::vector<ZoneCase> read;
    const bool lines = ReadKeyedLines(
        path, error,
        [&](const std::string& key, std::istringstream& words,
            const std::string& where) -> std::string {
            std::string problem;
            if (key == "case") {
                read.emplace_back();
                if (!(words >> read.back().name)) return "'case' needs a name";
                read.back().where = where;
                return "";
            }
            if (read.empty()) return "'" + key + "' before the first 'case' line";
            ZoneCase& c = read.back();
            if (key == "series") {
                std::string token;
                while (words >> token) {
                    // Unlike in a formula case, a further series line appends: "series 1 2" and
                    // then "series 3" give three values, so a long series can span lines.
                    if (!ParseToken(token, c.series, problem)) return problem;
                }
            } else if (key == "levels") {
                std::string levels;
                words >> levels;
                if (levels == "strokes") {
                    c.levels = VertexLevels::Strokes;
                } else if (levels == "segments") {
                    c.levels = VertexLevels::Segments;
                } else if (levels == "all") {
                    c.levels = VertexLevels::All;
                } else {
                    return "'levels' is strokes, segments or all, not '" + levels + "'";
                }
            } else if (key == "zone") {
                // A fresh zone for each line, added only after it parsed in full, since ParseZone
                // may fail with some fields already set.
                Zone zone{};
                if (!ParseZone(words, zone, problem)) return problem;
                c.zones.push_back(zone);
            } else {
                return "unknown key '" + key + "'";
            }
            return "";
        });
    if (!lines) return false;
    for (const ZoneCase& c : read) {
        if (c.series.empty()) {
            error = c.where + ": case '" + c.name + "' has no series";
            return false;
        }
    }
    if (read.empty()) {
        error = path + ": no cases in the file";
        return false;
    }
    cases = std::move(read);
    return true;
}

}  // namespace swingkit::harness
