#pragma once
// Reaches above the platform.
#include "core/text/messages.hpp"
