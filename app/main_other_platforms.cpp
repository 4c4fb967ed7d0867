// Vantrel is a Windows program; elsewhere it only says so.
#include <cstdio>

int main() {
    std::puts("Vantrel is Windows-only.");
    return 1;
}
