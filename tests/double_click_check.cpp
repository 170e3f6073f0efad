// Runs the tool as a double-click starts it, in a console made for it alone
// and with no arguments: it must show its help in Chinese and English and
// wait for a key before it closes. Started with no console of its own (from
// a script), it must print the usual error and not wait.
//   double_click_check TOOL
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Run {
    std::string output;   // stdout and stderr, as far as read
    bool waited = false;  // still running once its prompt was read
    DWORD status = 0;
};

bool Fail(const char* what) {
    std::fprintf(stderr, "double_click_check: %s (error %lu)\n", what, GetLastError());
    return false;
}

// Starts TOOL with no arguments, reads its output up to `prompt` or its end,
// then sends a key and waits for it to close.
bool Start(const char* tool, DWORD flags, const std::string& prompt, Run& run) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite;
    if (!CreatePipe(&inRead, &inWrite, &inherit, 0) ||
        !CreatePipe(&outRead, &outWrite, &inherit, 0)) {
        return Fail("cannot make pipes");
    }
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = outWrite;
    std::string command = std::string("\"") + tool + "\"";
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(tool, command.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup, &process)) {
        return Fail("cannot start the tool");
    }
    CloseHandle(inRead);
    CloseHandle(outWrite);
    char buffer[4096];
    DWORD got = 0;
    while (run.output.find(prompt) == std::string::npos &&
           ReadFile(outRead, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        run.output.append(buffer, got);
    }
    run.waited = WaitForSingleObject(process.hProcess, 1000) == WAIT_TIMEOUT;
    DWORD written = 0;
    WriteFile(inWrite, "\r\n", 2, &written, nullptr);
    CloseHandle(inWrite);
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 99);
        return Fail("the tool did not close after a key");
    }
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(outRead);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

bool Holds(const Run& run, const char* what, const std::string& text) {
    if (run.output.find(text) != std::string::npos) return true;
    std::fprintf(stderr, "double_click_check: %s: no '%s' in:\n%s\n", what, text.c_str(),
                 run.output.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: double_click_check TOOL\n");
        return 2;
    }
    bool ok = true;
    Run clicked;
    if (!Start(argv[1], CREATE_NEW_CONSOLE, "Press any key", clicked)) return 1;
    ok &= Holds(clicked, "double-clicked", "swingkit 是命令行工具") &&
          Holds(clicked, "double-clicked", "swingkit is a command-line tool") &&
          Holds(clicked, "double-clicked", "vertices") &&
          Holds(clicked, "double-clicked", "按任意键关闭窗口");
    if (!clicked.waited) {
        std::fprintf(stderr, "double_click_check: double-clicked, the tool closed without a key\n");
        ok = false;
    }
    if (clicked.status != 0) {
        std::fprintf(stderr, "double_click_check: double-clicked, exit status %lu\n",
                     clicked.status);
        ok = false;
    }
    Run scripted;
    if (!Start(argv[1], 0, "Press any key", scripted)) return 1;
    ok &= Holds(scripted, "from a script", "A subcommand is required");
    if (scripted.waited || scripted.status == 0) {
        std::fprintf(stderr, "double_click_check: from a script, the tool %s (status %lu)\n",
                     scripted.waited ? "waited for a key" : "succeeded", scripted.status);
        ok = false;
    }
    return ok ? 0 : 1;
}
