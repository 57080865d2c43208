# Shared compile settings for every Tallypup target.
function(tallypup_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # Each function and object in a section of its own, so the program's link
  # can drop the ones nothing calls (src/CMakeLists.txt): the whole program
  # file is resident in a running pet, dead code included.
  target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  if(TALLYPUP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Every string literal is explicit about its encoding; the sources are full of Chinese text.
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER QT_NO_FOREACH)
  # Sources are globbed: when a pull adds a header, the re-glob alone does not
  # wake moc in an existing build folder (Ninja tracks only the headers it
  # scanned before), and the new class links without its meta-object. So a
  # changed source list sends the target's moc step round again.
  get_target_property(sources ${target} SOURCES)
  list(JOIN sources "\n" listed)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_sources.txt)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL listed)
    file(WRITE ${list_file} "${listed}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()
