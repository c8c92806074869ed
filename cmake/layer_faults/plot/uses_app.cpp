// Reaches into the application; the include set out of line is found too.
#include <vector>
// clang-format off
  #  include "core/app/messages.hpp"
// clang-format on
