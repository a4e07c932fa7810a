// Runs a fuzz target once over each file named on the command line, for compilers without
// libFuzzer. A seed that trips the target's checks aborts, and the sanitizers report as usual.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const std::string read{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // Copied to exactly its size on the heap, as libFuzzer hands it over, so AddressSanitizer
        // reports a read one byte past its end (the string's spare capacity would hide it).
        const std::vector<std::uint8_t> seed(read.begin(), read.end());
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        std::printf("%s: ok\n", argv[i]);
    }
    return 0;
}
