/*
 * Turns finished English messages into Chinese by matching them against a table of forms, and
 * builds the escaped lines the tool prints. PiecesOf cuts each form into literals and holes,
 * ParsedForms keeps the result, and Translate tries the forms in turn: MatchFrom binds the holes,
 * calling Translate again for a message inside a message, and Fill writes the Chinese text. The
 * chosen language is one variable shared by all of this, so SetLanguage has to run before any text
 * that depends on it is made.
 */
#include "cli/messages.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "reader/utf8.h"

namespace swingkit::cli {
namespace {

Language language = Language::English;

// A form's English text as pieces: literal text, or a hole.
struct Piece {
    std::string_view text;  // literal when `hole` is 0
    // Holes are numbered from 1, which leaves 0 free to mark a literal.
    int hole = 0;
    char kind = 0;  // 0, '#', '*', '+', '~' or '?'
};

// Cuts "{1}: line {2#}" into hole 1 of kind 0, the literal ": line " and hole 2 of kind '#'. The
// literals are views into `form`, which must outlive them, and each { needs its }.
std::vector<Piece> PiecesOf(std::string_view form) {
    std::vector<Piece> pieces;
    std::size_t at = 0;
    while (at < form.size()) {
        const std::size_t open = form.find('{', at);
        if (open == std::string_view::npos) {
            pieces.push_back({form.substr(at)});
            break;
        }
        if (open > at) pieces.push_back({form.substr(at, open - at)});
        const std::size_t close = form.find('}', open);
        Piece hole;
        std::size_t k = open + 1;
        while (k < close && form[k] >= '0' && form[k] <= '9') {
            hole.hole = hole.hole * 10 + (form[k++] - '0');
        }
        if (k < close) hole.kind = form[k];
        pieces.push_back(hole);
        at = close + 1;
    }
    return pieces;
}

// Exact comparison, row by row up to the row of nulls; the first equal row wins, and null means
// there is none.
const char* Lookup(const MessageForm* table, std::string_view english) {
    for (const MessageForm* f = table; f->english != nullptr; ++f) {
        if (english == f->english) return f->chinese;
    }
    return nullptr;
}

// Bounds the recursion through {1*} and {1+}: a form that could match by one such hole alone would
// otherwise translate the same text again without end.
constexpr int kMaxDepth = 6;
// Size of the arrays indexed by hole number. Entry 0 is not used, so forms may number their holes
// 1 to 9; a form with {10} never matches.
constexpr int kMaxHoles = 10;

// Declared ahead because MatchFrom and Translate call each other.
bool Translate(std::string_view english, std::string& chinese, int depth, bool bodyOnly);

// Matches `text` from `at` against the pieces from `piece` on, binding each
// hole's text as it is (`raw`) and as the Chinese form takes it (`shown`).
// Holes take the shortest text that lets the rest match.
bool MatchFrom(const std::vector<Piece>& pieces, std::size_t piece, std::string_view text,
               std::size_t at, std::string_view (&raw)[kMaxHoles], std::string (&shown)[kMaxHoles],
               bool (&bound)[kMaxHoles], int depth) {
    // Text left over after the last piece is a mismatch, so a form matches a message whole or not
    // at all.
    if (piece == pieces.size()) return at == text.size();
    const Piece& p = pieces[piece];
    if (p.hole == 0) {
        // The rest is tried only once the literal matched, so `at` never passes the end of the
        // text, where substr would throw.
        return text.substr(at, p.text.size()) == p.text &&
               MatchFrom(pieces, piece + 1, text, at + p.text.size(), raw, shown, bound, depth);
    }
    if (p.hole >= kMaxHoles) return false;
    // A number met again must stand for the same English text; the raw text is compared, not its
    // translation.
    if (bound[p.hole]) {
        const std::string_view same = raw[p.hole];
        return text.substr(at, same.size()) == same &&
               MatchFrom(pieces, piece + 1, text, at + same.size(), raw, shown, bound, depth);
    }
    // A last hole takes all that remains. Any other ends where the next literal occurs, nearest
    // first: for "a: b: c" and "{1}: {2}", hole 1 is tried as "a", then as "a: b". Before another
    // hole `next` is empty, so the end moves one byte at a time. Searching from at + 1 keeps a
    // hole from being empty.
    const bool last = piece + 1 == pieces.size();
    const std::string_view next = last ? std::string_view() : pieces[piece + 1].text;
    for (std::size_t end = last ? text.size() : text.find(next, at + 1);
         end != std::string_view::npos && end > at;
         end = last ? std::string_view::npos : text.find(next, end + 1)) {
        const std::string_view value = text.substr(at, end - at);
        std::string translated;
        // `continue` in these cases rejects this end of the hole and goes on to a longer one.
        switch (p.kind) {
            case '#':
                if (value.find_first_not_of("0123456789") != std::string_view::npos) continue;
                translated = std::string(value);
                break;
            case '*':
            case '+':
                if (!Translate(value, translated, depth + 1, p.kind == '+')) continue;
                break;
            case '~':
                if (const char* word = Lookup(kWords, value)) {
                    translated = word;
                    break;
                }
                continue;
            case '?':
                // Unlike a word of '~', an unknown reason does not spoil the match.
                if (const char* reason = Lookup(kReasons, value)) {
                    translated = reason;
                } else {
                    translated = std::string(value);
                }
                break;
            default: translated = std::string(value);
        }
        raw[p.hole] = value;
        shown[p.hole] = std::move(translated);
        bound[p.hole] = true;
        if (MatchFrom(pieces, piece + 1, text, end, raw, shown, bound, depth)) return true;
        // Clearing the flag is enough to undo the binding: the texts are overwritten before the
        // hole counts as bound again.
        bound[p.hole] = false;
    }
    return false;
}

// The Chinese form with its holes filled.
std::string Fill(std::string_view form, const std::string (&shown)[kMaxHoles]) {
    std::string out;
    std::size_t at = 0;
    while (at < form.size()) {
        const std::size_t open = form.find('{', at);
        if (open == std::string_view::npos) {
            out.append(form.substr(at));
            break;
        }
        out.append(form.substr(at, open - at));
        const std::size_t close = form.find('}', open);
        int hole = 0;
        // Holes of the Chinese form are digits alone, as {2}; a kind letter here would be reckoned
        // as a digit.
        for (std::size_t k = open + 1; k < close; ++k) hole = hole * 10 + (form[k] - '0');
        // A hole the English form does not have comes out empty.
        if (hole < kMaxHoles) out += shown[hole];
        at = close + 1;
    }
    return out;
}

// The forms of kMessageForms as pieces, in the table's order.
const std::vector<std::vector<Piece>>& ParsedForms() {
    // Built on the first call and kept. Translate uses an index into this list for kMessageForms
    // too, so no row may be skipped.
    static const std::vector<std::vector<Piece>> parsed = [] {
        std::vector<std::vector<Piece>> forms;
        for (const MessageForm* f = kMessageForms; f->english != nullptr; ++f) {
            forms.push_back(PiecesOf(f->english));
        }
        return forms;
    }();
    return parsed;
}

// `bodyOnly` leaves out the forms that begin with a hole of text (a file's
// name, a message) rather than words or a number.
bool Translate(std::string_view english, std::string& chinese, int depth, bool bodyOnly) {
    if (depth > kMaxDepth || english.empty()) return false;
    const std::vector<std::vector<Piece>>& forms = ParsedForms();
    // The first form that matches wins, so a specific form must stand before a general one that
    // would also match.
    for (std::size_t k = 0; k < forms.size(); ++k) {
        const std::vector<Piece>& pieces = forms[k];
        if (bodyOnly && !pieces.empty() && pieces[0].hole != 0 && pieces[0].kind != '#') continue;
        std::string_view raw[kMaxHoles];
        std::string shown[kMaxHoles];
        bool bound[kMaxHoles] = {};
        if (MatchFrom(pieces, 0, english, 0, raw, shown, bound, depth)) {
            // Assigned only on a full match, which leaves the caller's string alone on failure.
            chinese = Fill(kMessageForms[k].chinese, shown);
            return true;
        }
    }
    return false;
}

// substr stops at the end of the text, so a text shorter than `start` simply compares unequal.
bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// A variable set to nothing counts as unset.
const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

Language CurrentLanguage() { return language; }

void SetLanguage(Language given) { language = given; }

// Case counts, and an unknown word leaves `given` as it was: main's LanguageOf relies on this to
// keep the user's language.
bool ParseLanguage(std::string_view word, Language& given) {
    if (StartsWith(word, "zh")) {
        given = Language::Chinese;
        return true;
    }
    if (StartsWith(word, "en")) {
        given = Language::English;
        return true;
    }
    return false;
}

Language UserLanguage() {
    Language chosen = Language::English;
    if (const char* forced = Environment("SWINGKIT_LANG")) {
        if (ParseLanguage(forced, chosen)) return chosen;
    }
#if defined(_WIN32)
    // The primary language drops the region, so simplified and traditional Chinese both count.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? Language::Chinese
                                                                     : Language::English;
#else
    // The first variable that is set decides, even when it is not Chinese: LC_ALL=C with
    // LANG=zh_CN.UTF-8 gives English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = Environment(name)) {
            return StartsWith(value, "zh") ? Language::Chinese : Language::English;
        }
    }
    return Language::English;
#endif
}

// The choice is made at the call; a pointer taken earlier does not follow a later SetLanguage.
const char* InLanguage(const char* english, const char* chinese) {
    return language == Language::Chinese ? chinese : english;
}

bool TranslateMessage(std::string_view english, std::string& chinese) {
    return Translate(english, chinese, 0, false);
}

std::string Localized(std::string_view english) {
    std::string chinese;
    if (language == Language::Chinese && TranslateMessage(english, chinese)) return chinese;
    return std::string(english);
}

std::string EscapeControls(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        bool whole = true;
        const std::size_t length = reader::Utf8Sequence(text, i, whole);
        // Bytes that form no whole sequence are escaped one by one, before any test that looks at
        // the character.
        if (!whole) {
            for (std::size_t k = 0; k < length; ++k) {
                const auto b = static_cast<unsigned char>(text[i + k]);
                out += "\\x";
                out += kHex[b >> 4];
                out += kHex[b & 15];
            }
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0080 to U+009F
            const auto code = static_cast<unsigned char>(text[i + 1]);
            out += "\\u00";
            out += kHex[code >> 4];
            out += kHex[code & 15];
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

// The message is localized before it is escaped, since the forms match the text as it was built.
// The line end is added last, or it would be escaped as well. An error gets no word of its own
// after the tool's name.
std::string MessageLine(MessageKind kind, std::string_view message) {
    const bool chinese = language == Language::Chinese;
    std::string line = chinese ? "swingkit：" : "swingkit: ";
    if (kind == MessageKind::Warning) line += chinese ? "警告：" : "warning: ";
    if (kind == MessageKind::Note) line += chinese ? "提示：" : "note: ";
    return line + EscapeControls(Localized(message)) + "\n";
}

}  // namespace swingkit::cli
