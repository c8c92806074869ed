// Reaches across into the window.
#include "gui/main_panel.hpp"
