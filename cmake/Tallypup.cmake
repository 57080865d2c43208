# Shared compile settings for every Tallypup target.
function(tallypup_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(TALLYPUP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Every string literal is explicit about its encoding; the sources are full of Chinese text.
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER QT_NO_FOREACH)
endfunction()

# Collects the sources below src/<dir> for one layer. Widget code lives under
# src/Views and in folders named Widgets; platform code under src/Platform.
function(tallypup_collect_sources out)
  set(options CORE WIDGETS PLATFORM APP)
  cmake_parse_arguments(ARG "${options}" "" "" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
  set(result)
  foreach(f IN LISTS all)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${f})
    if(rel MATCHES "^App/")
      set(layer APP)
    elseif(rel MATCHES "^Platform/")
      set(layer PLATFORM)
    elseif(rel MATCHES "^Views/" OR rel MATCHES "/Widgets/")
      set(layer WIDGETS)
    else()
      set(layer CORE)
    endif()
    if(ARG_${layer})
      list(APPEND result ${f})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
