// Reaches across into the CSV.
#include "core/csv/csv_file.hpp"
