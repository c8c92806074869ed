#pragma once
// Reaches up into the column model.
#include "core/columns/column_table.hpp"
