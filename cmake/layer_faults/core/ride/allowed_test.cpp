// A ride test may run conversions: not a fault.
#include "core/app/conversion_run.hpp"
