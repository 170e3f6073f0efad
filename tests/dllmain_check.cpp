// The load callback must report success for each of the four notifications.
#include <windows.h>

#include <cstdio>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID);

int main() {
    const DWORD reasons[] = {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH,
                             DLL_PROCESS_DETACH};
    int failures = 0;
    for (const DWORD reason : reasons) {
        const BOOL result = DllMain(nullptr, reason, nullptr);
        std::printf("DllMain reason %lu -> %d\n", static_cast<unsigned long>(reason), result);
        if (result != TRUE) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
