// swingkit: strokes and segments of the terminal's chart files, computed by
// the same formula code as the plug-in module. Each command is a file of its
// own (*_command.cpp); this one parses the arguments and runs the command.
#include <cstdio>
#include <exception>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command.h"
#include "cli/console.h"
#include "cli/files.h"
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
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (command == nullptr) {
            try {
                command = app.get_subcommand(word);
            } catch (const CLI::OptionNotFound&) {
            }
            continue;
        }
        if (word == "--") return false;
        if (word.size() < 2 || word[0] != '-') continue;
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

int Run(const std::vector<std::string>& arguments) {
    CLI::App app{"Strokes and segments of chart files, with the bits of the terminal's formulas.",
                 "swingkit"};
    app.require_subcommand(1);
    // Options start with - on every platform, so a path such as /data/vipdoc
    // is never taken for a Windows-style /option.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "swingkit " SWINGKIT_VERSION);
    std::vector<Command> commands;
    for (const AddCommand add : kCommands) commands.push_back(add(app));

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
        PrintError(err.str());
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
    RemoveTemporaryFilesOnSignal();
    try {
        return Run(arguments);
    } catch (const std::bad_alloc&) {
        Error("not enough memory");
    } catch (const std::exception& e) {
        Error(e.what());
    } catch (...) {
        Error("stopped by an unknown failure");
    }
    return 1;
}

}  // namespace

// The arguments as UTF-8: on Windows from the wide command line, which holds
// any name, where main's would be in the ANSI code page.
#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(reader::Utf8FromUtf16(argv[i]));
    return Main(arguments);
}
#else
int main(int argc, char** argv) { return Main(std::vector<std::string>(argv, argv + argc)); }
#endif
