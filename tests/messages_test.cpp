// The tool's messages: names escaped so that they cannot steer a terminal,
// and every message in Chinese through the forms of cli/message_forms.cpp,
// the reader's and the scan's included.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/messages.h"
#include "reader/chart_reader.h"
#include "reader/names.h"
#include "reader/periods.h"

namespace swingkit::test {
namespace {

using cli::MessageForm;

TEST(Messages, ControlCharactersInNamesAreShownEscaped) {
    const struct {
        // The name is a std::string because one case holds a NUL: the length 5 keeps the x behind
        // it. The C1 literal is split in two since a hex escape takes every hex digit that
        // follows, and would swallow the 2 of 2K.
        std::string name, shown;
    } cases[] = {
        {"sh600000.day", "sh600000.day"},
        {"贵州茅台.csv", "贵州茅台.csv"},
        {"a\rb", "a\\rb"},
        {"a\nb\tc", "a\\nb\\tc"},
        {"\x1b[2K\x1b[1A0 failed", "\\x1b[2K\\x1b[1A0 failed"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xC2\x9B"
         "2K \xC2\x85",
         "c1 \\u009b2K \\u0085"},
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},  // U+00A0 is no control
        {"gbk \xB9\xF3\xD6\xDD", "gbk \\xb9\\xf3\\xd6\\xdd"},
        {"cut \xE8\xB4", "cut \\xe8\\xb4"},
        {"stray \xFF end", "stray \\xff end"},
        {"C:\\data\\x.day", "C:\\data\\x.day"},
    };
    // The label is the escaped form; streaming the raw name would send its control bytes to the
    // terminal.
    for (const auto& c : cases) EXPECT_EQ(cli::EscapeControls(c.name), c.shown) << c.shown;
}

TEST(Messages, LinesNameTheToolAndTheKindInTheirLanguage) {
    // An error carries no word for its kind, while warnings and notes do. In Chinese the colons
    // are full-width, and a message that no form matches keeps its English words behind the
    // Chinese label.
    const struct {
        cli::Language language;
        cli::MessageKind kind;
        std::string message, line;
    } cases[] = {
        {cli::Language::English, cli::MessageKind::Error, "x.day: cannot open the file: y",
         "swingkit: x.day: cannot open the file: y\n"},
        {cli::Language::English, cli::MessageKind::Warning, "w\r", "swingkit: warning: w\\r\n"},
        {cli::Language::English, cli::MessageKind::Note, "n", "swingkit: note: n\n"},
        {cli::Language::Chinese, cli::MessageKind::Error,
         "a\x1b[8m.day: cannot open the file: No such file or directory",
         "swingkit：a\\x1b[8m.day：无法打开文件：没有那个文件或目录\n"},
        {cli::Language::Chinese, cli::MessageKind::Warning, "x.day: the file is empty",
         "swingkit：警告：x.day：文件是空的\n"},
        {cli::Language::Chinese, cli::MessageKind::Note, "untranslatable words",
         "swingkit：提示：untranslatable words\n"},
    };
    for (const auto& c : cases) {
        // MessageLine takes no language argument and reads the one set here, so this call has to
        // come first.
        cli::SetLanguage(c.language);
        EXPECT_EQ(cli::MessageLine(c.kind, c.message), c.line);
    }
    // The language outlives the test and the last case leaves it Chinese. The loop uses EXPECT,
    // not ASSERT, so a failed case still reaches this reset.
    cli::SetLanguage(cli::Language::English);
}

// How the forms read: the file's name, line and record in front of the
// reader's words, messages inside messages, words and reasons translated,
// and a name that holds the forms' own separators kept whole.
TEST(Messages, FormsTranslateWholeMessagesOnly) {
    // A text that a form uses more than once must be the same at each place: -q three times
    // matches, -q with -- -r does not. An unknown reason for a failed open is passed through in
    // English, but an unknown reason for a failed build rejects the whole message.
    const struct {
        std::string english;
        const char* chinese;  // nullptr: no form matches
    } cases[] = {
        {"sh600000.day: record 3: the high 1.5 is below the low 2",
         "sh600000.day 第 3 条记录：最高价 1.5 低于最低价 2"},
        {"C:\\行情\\a.csv:12: the close 'x' is not a number",
         "C:\\行情\\a.csv 第 12 行：收盘价“x”不是数字"},
        {"a: b.day: the file is empty", "a: b.day：文件是空的"},
        {"x.lc5: cannot build 1min bars from 5min bars: its minutes are not a multiple of theirs",
         "x.lc5：无法由 5min K 线构建 1min K 线：目标的分钟数不是它们的整数倍"},
        {"x.day: cannot open the file: Some new reason", "x.day：无法打开文件：Some new reason"},
        {"x.csv: the header names the column close/收盘 twice; skipped",
         "x.csv：表头两次写了列 close/收盘；已跳过"},
        {"-q: no such option; a file whose name starts with - is given after -- (-- -q) or as ./-q",
         "-q：没有这个选项；以 - 开头的文件名要写在 -- 之后（-- -q），或写成 ./-q"},
        {"-q: no such option; a file whose name starts with - is given after -- (-- -r) or as ./-q",
         nullptr},
        {"x.day: the sky is empty", nullptr},
        {"x.day: cannot build 1min bars from 5min bars: because", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        // A message without a form must leave the output string untouched, which this start value
        // makes visible.
        std::string chinese = "unchanged";
        EXPECT_EQ(cli::TranslateMessage(c.english, chinese), c.chinese != nullptr) << c.english;
        EXPECT_EQ(chinese, c.chinese != nullptr ? c.chinese : "unchanged") << c.english;
    }
}

// Each form's Chinese holds exactly the holes of its English, and uses the
// full-width punctuation of Chinese text.
TEST(Messages, EveryFormHoldsItsHolesInChinesePunctuation) {
    // Collects the names between braces. With kinds false one trailing mark of #*+~? is cut off,
    // so {a#} gives a; with kinds true it stays, so a mark left in the Chinese text makes the two
    // sets differ.
    const auto holes = [](const std::string& text, bool kinds) {
        std::multiset<std::string> found;
        for (std::size_t at = text.find('{'); at != std::string::npos;
             at = text.find('{', at + 1)) {
            // For {a#} at position 0 the closing brace is at 3, and 3 - 0 - 1 = 2 characters are
            // taken.
            std::string hole = text.substr(at + 1, text.find('}', at) - at - 1);
            if (!kinds && !hole.empty() &&
                std::string("#*+~?").find(hole.back()) != std::string::npos) {
                hole.pop_back();
            }
            found.insert(hole);
        }
        return found;
    };
    for (const MessageForm* table : {cli::kMessageForms, cli::kWords, cli::kReasons}) {
        // Each table ends with an entry whose English is null.
        for (const MessageForm* f = table; f->english != nullptr; ++f) {
            const std::string english = f->english, chinese = f->chinese;
            // Sets drop the repeats: a hole may stand twice in the English and once in the
            // Chinese, and in another order.
            std::set<std::string> once;
            for (const std::string& h : holes(english, false)) once.insert(h);
            std::set<std::string> used;
            for (const std::string& h : holes(chinese, true)) used.insert(h);
            EXPECT_EQ(once, used) << english;
            // Two holes with no fixed text between them would leave open where the first one ends.
            EXPECT_EQ(english.find("}{"), std::string::npos) << "holes side by side: " << english;
            // No ASCII comma, semicolon, parenthesis or quote, and a colon
            // only inside the English words (09:30, HH:MM).
            for (std::size_t i = 0; i < chinese.size(); ++i) {
                // Going byte by byte is enough, as no byte of a multi-byte UTF-8 character equals
                // an ASCII one.
                const char c = chinese[i];
                EXPECT_EQ(std::string(",;()\"").find(c), std::string::npos) << chinese;
                if (c == ':') {
                    // The cast is needed because std::isalnum is undefined for a negative char.
                    const auto ascii = [&](std::size_t k) {
                        return k < chinese.size() &&
                               std::isalnum(static_cast<unsigned char>(chinese[k]));
                    };
                    // The test of i comes first so that i - 1 cannot wrap around at a leading
                    // colon.
                    EXPECT_TRUE(i > 0 && ascii(i - 1) && ascii(i + 1)) << chinese;
                }
            }
        }
    }
}

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    // Empty fields between separators are kept, but one after a final separator is not: a line
    // ending in a tab gives no extra field.
    for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
    return fields;
}

// Every message the reader's table of good and bad files gives (each file
// read as it is and built into every period), in Chinese: a message that a
// later change adds without its form fails here.
TEST(Messages, EveryMessageOfTheReadersCasesHasAChineseForm) {
    const char* folder = std::getenv("SWINGKIT_READER_CASES");
    ASSERT_NE(folder, nullptr) << "SWINGKIT_READER_CASES names no folder";
    std::ifstream in(std::string(folder) + "/cases.tsv");
    std::set<std::string> untranslated;
    std::size_t messages = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = Split(line, '\t');
        ASSERT_GE(f.size(), 3u) << line;
        std::vector<reader::ReadOptions> ways(1);
        // The scale has to be set before the loop below, which copies this entry for each period.
        ways[0].priceScale = std::stoi(f[2]);
        for (const reader::Period p : reader::kBuildablePeriods) {
            ways.push_back(ways[0]);
            ways.back().period = p;
        }
        for (const reader::ReadOptions& options : ways) {
            reader::Chart chart;
            std::vector<std::string> said;
            std::string error;
            if (!reader::ReadChartFile(std::string(folder) + "/" + f[1], options, chart, said,
                                       error)) {
                // A failed read reports through the error string, which joins whatever warnings
                // came before it.
                said.push_back(error);
            }
            for (const std::string& message : said) {
                ++messages;
                std::string chinese;
                if (!cli::TranslateMessage(message, chinese)) untranslated.insert(message);
            }
        }
    }
    // Also catches a case table that could not be opened, since the loop above would then run zero
    // times.
    EXPECT_GT(messages, 100u) << "the reader's cases gave hardly any message";
    std::string list;
    for (const std::string& m : untranslated) list += "\n  " + m;
    EXPECT_TRUE(untranslated.empty()) << "messages without a Chinese form:" << list;
}

// The same for what a list of names (--names) says of its rows.
TEST(Messages, EveryMessageOfANamesListHasAChineseForm) {
    // A wording is covered only if some list here draws it out, so a new message about rows needs
    // a list of its own.
    const std::string lists[] = {
        "代码,名称\n60000,x\n",
        "代码,名称\nsh600000,\n",
        "代码,名称,市场\n600000,x,纽约\n",
        "代码,名称,市场\nsh600000,x,深圳\n",
        "代码,名称\nsh600000,甲\n\nSH600000,乙\n",
        "代码,名称\nsh600000,甲,乙\n",
        "600000 甲\n600001\n",
        "a\nb\nc\nd\ne\nf\n",
        "代码,名称\n",
        "代码,名称\n000001,x\n",
        "代码,名称\n000001,x\n000002,y\n600000,z\n",
        "代码,名称\n600000,\xFF\n",
    };
    std::set<std::string> untranslated;
    for (const std::string& text : lists) {
        reader::NameList list;
        std::vector<std::string> said;
        std::string error;
        if (!reader::ReadNameListBytes("names.csv",
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       text.size(), list, said, error)) {
            said.push_back(error);
        }
        for (const std::string& message : said) {
            std::string chinese;
            if (!cli::TranslateMessage(message, chinese)) untranslated.insert(message);
        }
    }
    std::string list;
    for (const std::string& m : untranslated) list += "\n  " + m;
    EXPECT_TRUE(untranslated.empty()) << "messages without a Chinese form:" << list;
}

}  // namespace
}  // namespace swingkit::test
