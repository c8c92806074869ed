#pragma once
// Reaches up into the output buffer.
#include "core/output/output_buffer.hpp"
