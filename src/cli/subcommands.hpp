#pragma once
// The subcommands of strovik-cli: each one's options and help, and what
// runs once it was chosen and its options were read.

#include <functional>
#include <ostream>
#include <vector>

#include "cli/exit_code.hpp"
#include "core/log/read_token.hpp"

namespace CLI {
class App;
}

namespace strovik::cli {

// What a chosen subcommand is run with.
struct RunContext {
    std::ostream& out;
    std::ostream& errors;
    bool showProgress;  // standard error is an open terminal
    ReadToken& token;   // stopped by Ctrl-C or a termination request
};

// A subcommand as its set-up made it.
struct Subcommand {
    CLI::App* command;
    std::function<CommandOutcome(const RunContext&)> run;
};

// Every subcommand, set up on `app` in the order the help lists them.
std::vector<Subcommand> setUpSubcommands(CLI::App& app);

}  // namespace strovik::cli
