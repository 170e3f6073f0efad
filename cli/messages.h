// The tool's words for people: the language of its help and messages,
// messages translated from the English forms they are built in (by the
// tool, the reader and the scan) in one place, and names in messages made
// safe to print.
#pragma once

#include <string>
#include <string_view>

namespace swingkit::cli {

enum class Language { English, Chinese };

// The language the tool speaks: set once at start (main.cpp), English until then.
Language CurrentLanguage();
void SetLanguage(Language language);

// "zh" or "en" (also "zh_CN.UTF-8", "en-US": the start decides); false for
// any other word.
bool ParseLanguage(std::string_view word, Language& language);

// The language of the user: SWINGKIT_LANG when it names one, else the
// system's (the user's UI language on Windows; LC_ALL, LC_MESSAGES or LANG
// elsewhere), English when that is not Chinese.
Language UserLanguage();

// The text of the current language, of two given.
const char* InLanguage(const char* english, const char* chinese);

// `english` as the current language shows it: in Chinese, through the forms
// of kMessageForms, or as it is when none matches.
std::string Localized(std::string_view english);

// `english` in Chinese through the forms of kMessageForms; false (and
// `chinese` unchanged) when no form matches it whole.
bool TranslateMessage(std::string_view english, std::string& chinese);

// `text` with what would steer a terminal shown instead as escapes: C0
// controls (\r, \n, \t, \x1b, ...), DEL (\x7f), C1 controls (\u009b, ...)
// and bytes that are not UTF-8 (\xff). Everything else is kept.
std::string EscapeControls(std::string_view text);

// One line of the tool on stderr: "swingkit: " (in Chinese "swingkit："),
// then `kind` ("warning", "note" or nothing) and the message, localized,
// escaped, with a line end.
enum class MessageKind { Error, Warning, Note };
std::string MessageLine(MessageKind kind, std::string_view message);

// A form of a message: the English text with holes {1}, {2}, ... and the
// Chinese text that holds the same holes in its own order. A hole of the
// English text may carry a kind: {1} any text, kept; {1#} digits, kept;
// {1*} a message itself, translated by these forms; {1+} the same by the
// forms that begin with words or a number (what follows a file's name);
// {1~} a word of kWords,
// translated; {1?} a system's reason, translated by kReasons where it has
// one and kept otherwise. A number used twice must hold the same text.
// Literal braces are not used. Each table ends with a row of nulls.
struct MessageForm {
    const char* english;
    const char* chinese;
};
extern const MessageForm kMessageForms[];
extern const MessageForm kWords[];
extern const MessageForm kReasons[];

}  // namespace swingkit::cli
