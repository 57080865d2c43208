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
