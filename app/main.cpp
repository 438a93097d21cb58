#include <cstdio>

int main() {
    std::puts("tilestack: the engine is not built yet");
    return 0;
}
