# Shared target helpers: one static library per top folder of src/, sources found by glob so that
# adding a file never needs an edit here.

set(MIRELON_LIBRARIES "" CACHE INTERNAL "")

function(mirelon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(MIRELON_WERROR)
    # GCC 12 reports false -Wrestrict overlaps inside std::string at -O2 and above (its bug 105329);
    # they stay warnings so optimised builds keep working with -Werror.
    target_compile_options(${target} PRIVATE -Werror $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>)
  endif()
endfunction()

# Debug information is most of a build's size on disk; compressed sections keep a Debug and a
# sanitizer build within what a CI machine has free. gdb and the sanitizers' symbolizer read them.
if(MIRELON_COMPRESS_DEBUG)
  add_compile_options(-gz)
  add_link_options(-gz)
endif()

# Thin archives: a library names its objects instead of holding a second copy of each, which
# halves what the libraries take on disk. Programs link from them as from full archives.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")

# Optimised builds drop the functions and data nothing calls or reads: the client links far more
# library code than one program uses, and what stays is less code to map. Debug builds keep
# everything, so a debugger can still call any function.
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-ffunction-sections> $<$<NOT:$<CONFIG:Debug>>:-fdata-sections>)
add_link_options($<$<NOT:$<CONFIG:Debug>>:-Wl,--gc-sections>)

if(MIRELON_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Sources under src/ui/developer/ and tests/ui/developer/ exist only in a
# developer build; every other build leaves them out entirely.
function(mirelon_developer_sources list)
  if(NOT MIRELON_DEVELOPER_BUILD)
    set(kept ${${list}})
    list(FILTER kept EXCLUDE REGEX "/(src|tests)/ui/developer/")
    set(${list} ${kept} PARENT_SCOPE)
  endif()
endfunction()

# mirelon_library(<folder> USES <folder>... [LINKS <package target>...]): mirelon_<folder> from
# src/<folder>/**.cpp. USES names the client libraries whose headers the folder includes, each
# declared before it (so the graph has no cycle); scripts/checks/layering reads the same lines
# and refuses an include of a library not named here. LINKS names outside packages.
# Headers are included as "<folder>/<sub>/<File>.h" from src/.
function(mirelon_library folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;LINKS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "mirelon_library(${folder}): unexpected ${arg_UNPARSED_ARGUMENTS} (USES or LINKS first)")
  endif()
  set(uses "")
  foreach(used IN LISTS arg_USES)
    if(NOT TARGET mirelon_${used})
      message(FATAL_ERROR "mirelon_library(${folder}) uses ${used}, which no mirelon_library line above declares")
    endif()
    list(APPEND uses mirelon_${used})
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  mirelon_developer_sources(sources)
  set(target mirelon_${folder})
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # Public: a library's headers include those of the libraries it uses, so its users compile them too.
  target_link_libraries(${target} PUBLIC ${uses} ${arg_LINKS})
  target_compile_definitions(${target} PUBLIC MIRELON_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  if(MIRELON_DEVELOPER_BUILD AND folder STREQUAL "ui")
    target_compile_definitions(${target} PUBLIC MIRELON_DEVELOPER_BUILD=1)
  endif()
  mirelon_warnings(${target})
  set(MIRELON_LIBRARIES ${MIRELON_LIBRARIES} ${target} CACHE INTERNAL "")
endfunction()

# mirelon_test_folder(<folder> <link deps...>): one GoogleTest executable from tests/<folder>/*.cpp.
function(mirelon_test_folder folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  mirelon_developer_sources(sources)
  if(NOT sources)
    return()
  endif()
  set(target mirelon_${folder}_tests)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  mirelon_warnings(${target})
  set(properties LABELS ${folder})
  if(MIRELON_SANITIZE)
    # Fontconfig, under Cairo's text, keeps its configuration in allocations it never frees.
    list(APPEND properties ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
    # A whole client runs several times slower under the sanitizers, and the screen checks walk every
    # window or popup in one test: beside the rest of the set they take over five minutes.
    if(folder STREQUAL "integration")
      list(APPEND properties TIMEOUT 900)
    endif()
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
