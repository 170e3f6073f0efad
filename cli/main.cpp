// swingkit: strokes and segments of the terminal's chart files, computed by
// the same formula code as the plug-in module. Each command is a file of its
// own (*_command.cpp); this one parses the arguments and runs the command.
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command.h"
#include "cli/console.h"
#include "cli/files.h"
#include "cli/messages.h"
#include "reader/utf8.h"

namespace {

using namespace swingkit;
using namespace swingkit::cli;

// The tool's commands, in the order of its help.
constexpr AddCommand kCommands[] = {AddVerticesCommand, AddEventsCommand, AddZonesCommand,
                                    AddScanCommand, AddChartCommand};

// A name that starts with - and is no option of the command is most likely a
// file: says how to give it, where the parser would only say that FILE is
// missing. Returns false when there is no such argument.
bool ExplainDashedName(const CLI::App& app, const std::vector<std::string>& arguments) {
    const CLI::App* command = nullptr;
    // Starts at 1 to pass over the program's name. Words up to the command's name are skipped,
    // because only the command tells which options are known.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (command == nullptr) {
            try {
                // get_subcommand throws for a word that is no command; the empty handler just
                // moves on to the next word.
                command = app.get_subcommand(word);
            } catch (const CLI::OptionNotFound&) {
            }
            continue;
        }
        if (word == "--") return false;
        // A lone - is a value that means stdout, not a misspelt option.
        if (word.size() < 2 || word[0] != '-') continue;
        // An option may carry its value after an equals sign: --format=json is looked up as
        // --format.
        const std::string name = word.substr(0, word.find('='));
        if (command->get_option_no_throw(name) != nullptr ||
            app.get_option_no_throw(name) != nullptr || name == "-h" || name == "--help") {
            continue;
        }
        Error(word + ": no such option; a file whose name starts with - is given after -- (-- " +
              word + ") or as ./" + word);
        return true;
    }
    return false;
}

// What a double-click shows: the tool runs from a command prompt.
const char kDoubleClickHelp[] =
    "swingkit 是命令行工具：请在命令提示符（cmd）或 PowerShell 中运行它，双击无法使用。\n"
    "它读取行情软件的数据文件（vipdoc 文件夹下的 .day、.lc1、.lc5 以及 CSV），\n"
    "用与 swingkit.dll 相同的公式代码算出笔和线段的顶点，并可画出图表。\n"
    "\n"
    "打开方法：在本文件夹窗口的地址栏输入 cmd 后回车，再输入命令，例如：\n"
    "  swingkit vertices D:\\行情\\vipdoc\\sh\\lday\\sh600000.day\n"
    "  swingkit scan D:\\行情\\vipdoc -o 扫描.csv\n"
    "  swingkit chart D:\\行情\\vipdoc\\sh\\lday\\sh600000.day -o 图表.html\n"
    "每个命令的说明：swingkit 命令 --help。安装公式插件请看 README-zh.txt。\n"
    "\n"
    "swingkit is a command-line tool: run it from a command prompt (cmd) or PowerShell;\n"
    "a double-click cannot use it. It reads the terminal's chart files (.day, .lc1, .lc5\n"
    "under the vipdoc folder, and CSV), computes their stroke and segment vertices with\n"
    "the formula code of swingkit.dll, and draws charts.\n"
    "\n"
    "To open a command prompt here, type cmd in this folder's address bar and press\n"
    "Enter; then type a command as in the examples above. Each command's options:\n"
    "swingkit COMMAND --help. To install the formula module, read README-en.txt.\n"
    "\n";

// The language asked for by --lang (before any --), else the user's.
Language LanguageOf(const std::vector<std::string>& arguments) {
    Language language = UserLanguage();
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "--") break;
        if (word == "--lang" && i + 1 < arguments.size()) {
            ParseLanguage(arguments[i + 1], language);
        } else if (word.rfind("--lang=", 0) == 0) {
            ParseLanguage(word.substr(7), language);
        }
    }
    return language;
}

// How many columns a text takes on a terminal: two for each character of
// the CJK ranges (three bytes in UTF-8), one for any other.
std::size_t Columns(const std::string& text) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        bool whole = true;
        const std::size_t length = reader::Utf8Sequence(text, i, whole);
        columns += length == 3 ? 2 : 1;
        i += length;
    }
    return columns;
}

// The help in Chinese: the parser's words, full-width colons after them, and
// the descriptions in line however wide the words before them are.
class ChineseHelp : public CLI::Formatter {
public:
    ChineseHelp() {
        for (const auto& [key, word] : {std::pair<const char*, const char*>{"Usage", "用法"},
                                        {"OPTIONS", "选项"},
                                        {"SUBCOMMAND", "命令"},
                                        {"SUBCOMMANDS", "命令"},
                                        {"Positionals", "参数"},
                                        {"REQUIRED", "必填"}}) {
            label(key, word);
        }
    }

    std::string make_usage(const CLI::App* app, std::string name) const override {
        return FullWidthColon(CLI::Formatter::make_usage(app, name), get_label("Usage"));
    }

    std::string make_group(std::string group, bool positional,
                           std::vector<const CLI::Option*> options) const override {
        return FullWidthColon(CLI::Formatter::make_group(group, positional, options), group);
    }

    std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override {
        return FullWidthColon(CLI::Formatter::make_subcommands(app, mode), app->get_group());
    }

    std::string make_option(const CLI::Option* option, bool positional) const override {
        const std::string name =
            "  " + make_option_name(option, positional) + make_option_opts(option);
        const std::size_t columns = Columns(name);
        std::string out = name;
        if (columns >= column_width_) {
            out += "\n" + std::string(column_width_, ' ');
        } else {
            out += std::string(column_width_ - columns, ' ');
        }
        for (const char c : make_option_desc(option)) {
            out += c;
            if (c == '\n') out += std::string(column_width_, ' ');
        }
        return out + "\n";
    }

private:
    // `text` with the colon after its first `word` full-width (and no space after it).
    static std::string FullWidthColon(std::string text, const std::string& word) {
        const std::size_t at = text.find(word + ":");
        if (at == std::string::npos) return text;
        const std::size_t colon = at + word.size();
        const bool space = colon + 1 < text.size() && text[colon + 1] == ' ';
        return text.replace(colon, space ? 2 : 1, "：");
    }
};

// The parser's words in the help, in Chinese, and the groups of options and
// commands named so.
void SpeakChinese(CLI::App& app) {
    app.formatter(std::make_shared<ChineseHelp>());
    app.option_defaults()->group("选项");
    app.group("命令");
}

// Prints what the parser says of bad arguments, each line in the tool's
// language, with what it quotes of them escaped.
void PrintParseError(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        PrintError(line.empty() ? "\n" : EscapeControls(Localized(line)) + "\n");
    }
}

int Run(const std::vector<std::string>& arguments) {
    SetLanguage(LanguageOf(arguments));
    CLI::App app{InLanguage("Strokes and segments of chart files, with the bits of the terminal's "
                            "formulas.",
                            "图表文件的笔和线段，与行情软件里公式画出的逐位相同。"),
                 "swingkit"};
    if (CurrentLanguage() == Language::Chinese) SpeakChinese(app);
    app.set_help_flag("-h,--help",
                      InLanguage("Print this help message and exit", "显示这份说明后退出"));
    app.require_subcommand(1);
    // Options start with - on every platform, so a path such as /data/vipdoc
    // is never taken for a Windows-style /option.
    app.allow_windows_style_options(false);
    // --lang may follow the command too.
    app.fallthrough();
    app.set_version_flag("--version", "swingkit " SWINGKIT_VERSION,
                         InLanguage("Print the version and exit", "显示版本后退出"));
    std::string language;
    app.add_option("--lang", language,
                   InLanguage("The language of the help and the messages: zh (Chinese) or en "
                              "(English); by default the system's (SWINGKIT_LANG sets it too)",
                              "说明和提示的语言：zh（中文）或 en（英文）；默认跟随系统"
                              "（也可用环境变量 SWINGKIT_LANG 指定）"))
        ->check(OneOf({"zh", "en"}));
    std::vector<Command> commands;
    for (const AddCommand add : kCommands) commands.push_back(add(app));
    // A command's help flag is made before the options' group reaches it.
    for (const Command& c : commands) c.app->get_help_ptr()->group(app.get_help_ptr()->get_group());

    if (arguments.size() == 1 && InOwnConsole()) {
        PrintOut(kDoubleClickHelp + app.help() +
                 "\n按任意键关闭窗口。Press any key to close this window.\n");
        WaitForKey();
        return 0;
    }
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        // --help and --version end here too, with status 0; bad arguments with 2.
        if (e.get_exit_code() != 0 && ExplainDashedName(app, arguments)) return kBadArguments;
        std::ostringstream out, err;
        const int status = app.exit(e, out, err);
        PrintOut(out.str());
        PrintParseError(err.str());
        return status == 0 ? 0 : kBadArguments;
    }
    for (const Command& c : commands) {
        if (*c.app) return c.run();
    }
    return kBadArguments;
}

// Nothing is thrown out of the entry point: a failure ends the run with its
// reason.
int Main(const std::vector<std::string>& arguments) {
    // Comes before Run, so that the handlers are in place when the first temporary file is made.
    RemoveTemporaryFilesOnSignal();
    try {
        // The handlers below go from the special to the general: bad_alloc is itself a
        // std::exception, and the first one that matches is used.
        return Run(arguments);
    } catch (const std::bad_alloc&) {
        Error("not enough memory");
    } catch (const std::exception& e) {
        Error(e.what());
    } catch (...) {
        Error("stopped by an unknown failure");
    }
    // Reached only after one of the handlers; a run that ends normally returns its own status
    // above.
    return 1;
}

}  // namespace

// The arguments as UTF-8: on Windows from the wide command line, which holds
// any name, where main's would be in the ANSI code page.
#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    // The program's name stays at index 0, where Run and ExplainDashedName expect it.
    for (int i = 0; i < argc; ++i) arguments.push_back(reader::Utf8FromUtf16(argv[i]));
    return Main(arguments);
}
#else
// The bytes are taken as they come, with no conversion to UTF-8.
int main(int argc, char** argv) { return Main(std::vector<std::string>(argv, argv + argc)); }
#endif
