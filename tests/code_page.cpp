// Prints the ANSI code page Windows (or Wine) runs this program under, so
// that a test can tell that its locale took effect.
#include <windows.h>

#include <cstdio>

int main() {
    std::printf("%u\n", GetACP());
    return 0;
}
