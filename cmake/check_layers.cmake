# Fails when a source includes a layer above its own. Run as a test:
#   cmake -DSOURCE_DIR=<repo>/src -P check_layers.cmake
# Each rule: a folder under src, then the include prefixes its files may
# not use. From the bottom up:
#   platform, text       the system and the log's texts; nothing above
#   log                  the log reader; the platform only
#   format               number and field formatting, the printed value
#   columns              the column model, its values and their texts
#   csv, sheet           the two kinds of output text, side by side
#   output               the output buffer, block turns and the row sinks
#   catalogue            the file catalogue: the log and the platform only
#   ride, health         beside the output: they read the columns' values,
#                        never an output's text; health reads the ride
#   report               the page made of the book and the health figures
#   app                  the conversion run, the folder scan, the selection
#   plot                 below the front ends, beside the application
# and the core knows no front end.
#
# The tests of a folder above the log may reach higher (the ride's tests
# check the ride against the conversion's own CSV, so they run
# conversions); the tests of the bottom folders are held to their rule.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers.cmake: SOURCE_DIR not given")
endif()

set(front_ends "(gui|cli|plot)/")
set(rules
  "core/platform|core/(log|format|columns|csv|sheet|output|catalogue|ride|health|report|app|text)/|${front_ends}|tests"
  "core/text|core/(log|format|columns|csv|sheet|output|catalogue|ride|health|report|app)/|${front_ends}|tests"
  "core/log|core/(format|columns|csv|sheet|output|catalogue|ride|health|report|app|text)/|${front_ends}|tests"
  "core/format|core/(columns|csv|sheet|output|catalogue|ride|health|report|app)/|${front_ends}|tests"
  "core/columns|core/(csv|sheet|output|catalogue|ride|health|report|app)/|${front_ends}|sources"
  "core/csv|core/(sheet|output|catalogue|ride|health|report|app)/|${front_ends}|sources"
  "core/sheet|core/(csv|output|catalogue|ride|health|report|app)/|${front_ends}|sources"
  "core/output|core/(catalogue|ride|health|report|app)/|${front_ends}|sources"
  "core/catalogue|core/(format|columns|csv|sheet|output|ride|health|report|app)/|${front_ends}|sources"
  "core/ride|core/(csv|sheet|output|health|report|app)/|${front_ends}|sources"
  "core/health|core/(csv|sheet|output|report|app)/|${front_ends}|sources"
  "core/report|core/app/|${front_ends}|sources"
  "core|${front_ends}|sources"
  "plot|core/app/|(gui|cli)/|sources"
  "cli|gui/|sources"
  "gui|cli/|sources")

set(faults "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  # The regex alternations hold bars too: the folder is the first part, the
  # scope the last, the forbidden prefixes all in between.
  list(GET parts 0 folder)
  list(GET parts -1 scope)
  list(REMOVE_AT parts 0 -1)
  list(JOIN parts "|" forbidden)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.hpp" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(path IN LISTS files)
    if(scope STREQUAL "sources" AND path MATCHES "_test\\.cpp$")
      continue()
    endif()
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
      if(included MATCHES "^(${forbidden})")
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${path}")
        string(APPEND faults "  ${shown} includes ${included}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that reach above their layer:\n${faults}")
endif()
