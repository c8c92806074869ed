#pragma once
// Reaches up into the application.
#include "core/app/conversion_run.hpp"
