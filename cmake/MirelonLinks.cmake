# How programs link. Every test and benchmark program links nearly every library, so a link is the
# build's largest single job: several GB with GNU ld. Two settings keep a build within the machine
# it runs on, whatever is set outside the repository:
# - lld where it is installed, which links these programs in a fraction of GNU ld's time and memory;
# - a Ninja pool that runs only as many links side by side as the memory available at configure
#   time holds (compiles keep every core). scripts/test, run, bench and fuzz configure each time,
#   so the pool follows the machine as it is when the build starts.

option(MIRELON_USE_LLD "Link with lld where it is installed" ON)
set(MIRELON_LINK_JOBS "" CACHE STRING "Links run side by side (empty: from the memory available at configure time)")
set(MIRELON_LINK_JOB_MEMORY_MB "" CACHE STRING "Memory one link is counted at when sizing the pool, in MiB (empty: a default for the linker)")

include(CheckLinkerFlag)

# Looked for again at every configure, so a machine that gains lld uses it from the next build.
set(MIRELON_LINKER gnu)
if(MIRELON_USE_LLD)
  unset(MIRELON_HAS_LLD CACHE)
  check_linker_flag(CXX -fuse-ld=lld MIRELON_HAS_LLD)
  if(MIRELON_HAS_LLD)
    add_link_options(-fuse-ld=lld)
    set(MIRELON_LINKER lld)
  endif()
endif()

# Packed relative relocations: the loader reads a few kilobytes instead of the 0.6 MB relocation
# table a position-independent client has, which stayed resident for the whole run. Only GNU ld
# marks the program as needing the C library's support for them (lld 14 packs them unmarked, and
# the loader refuses such a program), so the shipped client links with GNU ld when it can pack
# them: one link, against the many test and benchmark programs that lld links.
unset(MIRELON_GNU_LD_PACKS_RELOCS CACHE)
set(CMAKE_REQUIRED_FLAGS -fuse-ld=bfd) # the check sets the link options itself
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" MIRELON_GNU_LD_PACKS_RELOCS)
unset(CMAKE_REQUIRED_FLAGS)
function(mirelon_packed_relocations target)
  if(MIRELON_GNU_LD_PACKS_RELOCS)
    target_link_options(${target} PRIVATE -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
  endif()
endfunction()

# The pool. A link's peak memory, measured on the integration tests (the largest program) with
# scripts/bench-build: 2.8 GiB with lld, 4.6 GiB with GNU ld in the Debug build; with headroom, as
# the sanitizer build's programs are larger still.
foreach(setting MIRELON_LINK_JOBS MIRELON_LINK_JOB_MEMORY_MB)
  if(NOT "${${setting}}" STREQUAL "" AND NOT "${${setting}}" MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "${setting} must be a positive whole number or empty, not '${${setting}}'")
  endif()
endforeach()
if(MIRELON_LINK_JOB_MEMORY_MB)
  set(link_mb ${MIRELON_LINK_JOB_MEMORY_MB})
elseif(MIRELON_LINKER STREQUAL lld)
  set(link_mb 4096)
else()
  set(link_mb 6144)
endif()
if(MIRELON_LINK_JOBS)
  set(link_jobs ${MIRELON_LINK_JOBS})
  set(link_why "as set")
else()
  # MemAvailable counts the page cache the kernel can give back, which CMake's own query
  # (free memory only) does not; a build that just ran has filled that cache.
  set(available_mb "")
  if(EXISTS /proc/meminfo)
    file(STRINGS /proc/meminfo available REGEX "^MemAvailable:")
    if(available MATCHES "([0-9]+) kB")
      math(EXPR available_mb "${CMAKE_MATCH_1} / 1024")
    endif()
  endif()
  if(NOT available_mb)
    cmake_host_system_information(RESULT available_mb QUERY AVAILABLE_PHYSICAL_MEMORY)
  endif()
  math(EXPR link_jobs "${available_mb} / ${link_mb}")
  if(link_jobs LESS 1)
    set(link_jobs 1)
  endif()
  set(link_why "${available_mb} MiB available, ${link_mb} MiB a link")
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS mirelon_link=${link_jobs})
set(CMAKE_JOB_POOL_LINK mirelon_link)
message(STATUS "Linker: ${MIRELON_LINKER}")
message(STATUS "Links side by side: ${link_jobs} (${link_why})")
