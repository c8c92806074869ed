/*
 * Turns a few plain parameters into generator options and streams the resulting log straight to a
 * file.
 */
#include "gui/ride/generated_logs.hpp"

#include <fstream>

#include "log_generator.hpp"

namespace strovik::gui::testing {

void writeGeneratedLog(const std::string& path, int model, bool charge, double seconds, std::uint64_t seed) {
    loggen::GeneratorOptions o = loggen::typicalOptions(model,
                                                        charge ? loggen::RideKind::Charge : loggen::RideKind::Drive);
    o.durationSeconds = seconds;
    o.seed = seed;
    // Binary keeps Windows from writing each line feed as two bytes.
    std::ofstream out(path, std::ios::binary);
    loggen::generateLog(o, out);
}

}  // namespace strovik::gui::testing
