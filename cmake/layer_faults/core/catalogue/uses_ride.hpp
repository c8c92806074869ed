#pragma once
// Reaches up into the ride.
#include "core/ride/ride_book.hpp"
