#pragma once
// Reaches into the log reader.
#include "core/log/log_session.hpp"
