// The program's entry point.
#include <cstdio>

int main() {
    std::puts("Quillmoor: the engine is being assembled; nothing to show yet.");
    return 0;
}
