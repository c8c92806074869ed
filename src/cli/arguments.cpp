/*
 * Copies the program's arguments into owned UTF-8 strings, then builds an array of pointers into
 * those strings.
 */
#include "cli/arguments.hpp"

#ifdef _WIN32
#include <memory>

#include <windows.h>
#include <shellapi.h>
#endif

namespace strovik::cli {

namespace {

#ifdef _WIN32
std::string utf8(const wchar_t* wide) {
    // The length -1 makes the size count the terminating zero, so 1 means an empty text and 0 a
    // failure; both give an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.pop_back();  // the terminating zero
    return text;
}
#endif

}  // namespace

Utf8Arguments::Utf8Arguments([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    if (wide) {
        for (int i = 0; i < count; ++i) texts_.push_back(utf8(wide.get()[i]));
    } else {
        texts_.assign(argv, argv + argc);
    }
#else
    texts_.assign(argv, argv + argc);
#endif
    // Needs texts_ complete: a later push_back could move the strings and leave these pointers
    // dangling.
    for (std::string& text : texts_) pointers_.push_back(text.data());
}

}  // namespace strovik::cli
