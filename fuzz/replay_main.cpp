// Replays fuzz inputs through the fuzz target's entry point, without
// libFuzzer, so that any compiler's normal build runs them as a test: every
// file under the folders given, in name order. A failing input traps.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char* argv[]) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        std::filesystem::recursive_directory_iterator it(argv[i], ec);
        if (ec) {
            std::cerr << "cannot read " << argv[i] << ": " << ec.message() << '\n';
            return 2;
        }
        for (const auto& entry : it)
            if (entry.is_regular_file() && entry.path().extension() != ".md") inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    for (const std::filesystem::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::cerr << "cannot read " << input << '\n';
            return 2;
        }
        std::cout << input.filename().string() << std::endl;  // the last one named is the one that failed
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << inputs.size() << " input(s) replayed\n";
    return inputs.empty() ? 1 : 0;
}
