// Reaches across into an output text.
#include "core/csv/column_groups.hpp"
