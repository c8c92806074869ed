#pragma once
// The program's arguments as UTF-8 text, in the argc/argv form the parser
// takes. On Windows, main's argv holds them in the ANSI code page, which
// loses every character outside it, so they are read again from the wide
// command line; elsewhere they are main's own.

#include <string>
#include <vector>

namespace strovik::cli {

class Utf8Arguments {
public:
    Utf8Arguments(int argc, char** argv);
    Utf8Arguments(const Utf8Arguments&) = delete;
    Utf8Arguments& operator=(const Utf8Arguments&) = delete;

    int argc() const { return static_cast<int>(pointers_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

}  // namespace strovik::cli
