// Reaches up into the CSV writer.
#include "core/columns/column_model.hpp"
#include "core/csv/csv_writer.hpp"
