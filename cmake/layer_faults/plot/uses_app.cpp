// Reaches into the application.
#include <vector>
  #  include "core/app/messages.hpp"
