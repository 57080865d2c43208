# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening flags (fortify, stack protector, relro and immediate
# binding), taken from dpkg-buildflags so they follow the distribution. Only
# the hardening flags are kept: optimisation and debug information stay the
# build type's, and the path maps would make every checkout compile apart.
# A sanitizer build goes without them: the sanitizers check what fortification
# would, and its checked calls would hide accesses from them.
option(TALLYPUP_HARDENING "Build with Debian's hardening flags" ON)

find_program(TALLYPUP_DPKG_BUILDFLAGS dpkg-buildflags)
if(TALLYPUP_HARDENING AND NOT TALLYPUP_SANITIZE AND TALLYPUP_DPKG_BUILDFLAGS)
  set(hardening_flags "")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${TALLYPUP_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    foreach(flag IN LISTS flags)
      if(flag MATCHES "^-(g|O)" OR flag MATCHES "^-f(file|debug|macro)-prefix-map")
        continue()
      endif()
      if(kind STREQUAL "LDFLAGS")
        add_link_options(${flag})
      elseif(flag MATCHES "^-D_FORTIFY_SOURCE")
        # Fortification needs an optimised build; a Debug build would warn on every file.
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
      else()
        add_compile_options(${flag})
      endif()
      list(APPEND hardening_flags ${flag})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES hardening_flags)
  message(STATUS "Hardening: ${hardening_flags}")
endif()
