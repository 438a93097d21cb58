// A stand-in for libFuzzer where the compiler has none (the default g++ build): it replays the
// seed corpus and then a fixed number of deterministic mutations of it, so every fuzz target
// runs briefly as an ordinary test. Arguments follow libFuzzer's: files or folders of seed
// inputs, -runs=N (mutations after the seeds), -seed=S, -max_len=L; other "-" options are
// ignored. When an input crashes the target, it is written to ./fuzz-crash-input first.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Defined by the fuzz target that is linked with this driver; C linkage keeps the name unmangled
// so that the two meet.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

// The input now inside the target, or null between runs. OnCrash has no other way to reach it,
// since a signal handler receives only the signal number.
const Input* g_current = nullptr;

void OnCrash(int signal) {
    // Only async-signal-safe calls from here on.
    if (g_current) {
        // O_TRUNC matters when an earlier, longer crash file exists: its tail would otherwise stay
        // behind the new bytes.
        const int fd = open("fuzz-crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] ssize_t n = write(fd, g_current->data(), g_current->size());
            close(fd);
        }
        // The length comes from sizeof, less one for the terminating NUL, so nothing has to be
        // formatted or measured inside the handler.
        static const char message[] = "fuzz driver: the target crashed; input saved to fuzz-crash-input\n";
        [[maybe_unused]] ssize_t n = write(2, message, sizeof message - 1);
    }
    // With the default action restored, raising the signal again ends the process by that same
    // signal, so whoever started the test still sees a crash and not a normal exit.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Holds the whole generator state, so equal seeds give equal sequences. The state must not be
// zero: shifts and XORs would keep it there and every draw would be 0.
struct Random {
    std::uint64_t state;
    std::uint64_t Next() {
        // xorshift64*
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ull;
    }
    // Returns a value in [0, n). For n = 0 it returns 0 without a draw, which avoids a division by
    // zero but is no valid index, so callers test for empty containers first.
    std::size_t Below(std::size_t n) { return n ? static_cast<std::size_t>(Next() % n) : 0; }
};

// Tokens that matter to the parsers under test, inserted whole.
constexpr std::string_view kTokens[] = {"\"",
                                        "{",
                                        "}",
                                        "[",
                                        "]",
                                        ",",
                                        ":",
                                        "null",
                                        "true",
                                        "-0",
                                        "1e999",
                                        "0.10",
                                        "\\u",
                                        "\\ud800",
                                        "\\",
                                        "=",
                                        "==",
                                        "\"data\":",
                                        "\"success\":200",
                                        "\xC3",
                                        "\xF0\x9F\x98\x80",
                                        "\xFF",
                                        std::string_view("\0", 1),
                                        "99999999999999999999"};

// Applies one to four random edits in place. Edits that need existing bytes do nothing on an empty
// input, while the inserting ones can make it grow from nothing.
void Mutate(Input& input, const std::vector<Input>& seeds, Random& random, std::size_t maxLength) {
    const int steps = 1 + static_cast<int>(random.Below(4));
    for (int step = 0; step < steps; ++step) {
        // Drawn anew for each step because the size changes. The + 1 allows the position just past
        // the end, where an insertion appends; the cases that read or erase at this position
        // exclude it themselves.
        const std::size_t at = random.Below(input.size() + 1);
        switch (random.Below(8)) {
            case 0:
                if (!input.empty())
                    input[random.Below(input.size())] ^= static_cast<std::uint8_t>(1u << random.Below(8));
                break;
            case 1:
                if (!input.empty())
                    input[random.Below(input.size())] = static_cast<std::uint8_t>(random.Next());
                break;
            case 2:
                input.insert(input.begin() + at, static_cast<std::uint8_t>(random.Next()));
                break;
            case 3:
                if (at < input.size()) {
                    // Limited to what is left after the position: with 10 bytes and at = 7, the
                    // length is 1 to 3.
                    const std::size_t length = 1 + random.Below(std::min<std::size_t>(16, input.size() - at));
                    input.erase(input.begin() + at, input.begin() + at + length);
                }
                break;
            case 4:
                if (at < input.size()) {
                    const std::size_t length = 1 + random.Below(std::min<std::size_t>(32, input.size() - at));
                    // The copy is needed because a vector may not insert a range of its own
                    // elements: growing or shifting would invalidate the source iterators.
                    const Input copy(input.begin() + at, input.begin() + at + length);
                    input.insert(input.begin() + random.Below(input.size() + 1), copy.begin(), copy.end());
                }
                break;
            case 5: {
                const std::string_view token = kTokens[random.Below(std::size(kTokens))];
                // Copies by the view's length, so the token that is a single NUL byte goes in too.
                input.insert(input.begin() + at, token.begin(), token.end());
                break;
            }
            case 6:
                if (!seeds.empty()) {
                    // Splices two inputs: the first part of this one up to the position, then the
                    // tail of a random seed. The input is itself a copy, so the seeds stay
                    // unchanged.
                    const Input& other = seeds[random.Below(seeds.size())];
                    const std::size_t from = random.Below(other.size() + 1);
                    input.resize(at);
                    input.insert(input.end(), other.begin() + from, other.end());
                }
                break;
            case 7:
                input.resize(at);
                break;
        }
    }
    // Applied once after all steps, so an input may exceed the limit in between. Seeds replayed
    // directly are not cut.
    if (input.size() > maxLength) input.resize(maxLength);
}

// The input must outlive the call, as OnCrash reads it through the pointer. An exception leaving
// the target ends in abort, so it is saved as well.
void Run(const Input& input) {
    g_current = &input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    g_current = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 2000;
    std::uint64_t seed = 1;
    std::size_t maxLength = 4096;
    std::vector<Input> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-runs=", 0) == 0) {
            runs = std::stol(arg.substr(6));
        } else if (arg.rfind("-seed=", 0) == 0) {
            seed = std::stoull(arg.substr(6));
        } else if (arg.rfind("-max_len=", 0) == 0) {
            maxLength = std::stoul(arg.substr(9));
        } else if (arg.rfind("-", 0) == 0) {
            // Has to follow the known options, because this test matches anything that starts with
            // a dash.
            continue;
        } else {
            std::vector<std::filesystem::path> files;
            if (std::filesystem::is_directory(arg)) {
                for (const auto& entry : std::filesystem::directory_iterator(arg))
                    if (entry.is_regular_file()) files.push_back(entry.path());
                // Directory order is unspecified. Sorting fixes each seed's index, without which
                // the same -seed could pick other files on another machine.
                std::sort(files.begin(), files.end());
            } else {
                files.emplace_back(arg);
            }
            for (const auto& file : files) {
                std::ifstream in(file, std::ios::binary);
                seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
    }
    // SIGABRT is in the list so that failed checks which call abort are recorded like memory
    // faults.
    for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(s, OnCrash);

    for (const Input& input : seeds) Run(input);
    // The empty input is tried even when no seeds were given.
    Run(Input{});
    // The odd multiplier spreads small seeds over all 64 bits, and the + 1 gives seed 0 the state
    // 1 rather than the stuck zero.
    Random random{seed * 0x9E3779B97F4A7C15ull + 1};
    for (long i = 0; i < runs; ++i) {
        // Each round starts from a fresh seed copy, so edits do not pile up. The generator does
        // carry on, so repeating round i needs the rounds before it.
        Input input = seeds.empty() ? Input{} : seeds[random.Below(seeds.size())];
        Mutate(input, seeds, random, maxLength);
        Run(input);
    }
    std::printf("fuzz driver: %zu seed inputs and %ld mutations ran without a crash\n", seeds.size(), runs);
    return 0;
}
