#pragma once
// Reaches above the log reader.
#include "core/log/records.hpp"
#include "core/csv/csv_writer.hpp"
