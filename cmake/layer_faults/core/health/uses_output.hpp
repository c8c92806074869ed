#pragma once
// Reaches across into the row sinks.
#include "core/output/row_sink.hpp"
