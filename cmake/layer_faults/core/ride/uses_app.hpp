#pragma once
// Reaches into the application.
#include "core/app/app_state.hpp"
