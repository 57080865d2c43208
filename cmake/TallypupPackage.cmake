# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of the install (`cpack -G DEB` in the build folder).
# dpkg-shlibdeps finds the libraries the program links; Depends and Recommends
# name what it loads or reads at run time, which linking cannot show.
set(CPACK_PACKAGE_NAME tallypup)
set(CPACK_PACKAGE_VENDOR "Tallypup")
set(CPACK_PACKAGE_CONTACT "Tallypup maintainers <maintainers@tallypup.app>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop pet that follows your stock holdings")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tallypup (豆丁伙伴) is a small animated pet on the desktop whose mood follows
the day's return of A-share, Hong Kong and US holdings. It shows quotes,
intraday charts, news flashes and price alerts, and imports holdings from a
broker-app screenshot recognised on this computer.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tallypup.app")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries are split by what needs them: what the program links is
# Depends; what only its modules and its recogniser program link (speech, the
# audio route, text recognition: loaded or started on first use, which says so
# when they cannot) is Recommends. dpkg-shlibdeps runs at packaging time (cmake/TallypupShlibs.cmake),
# over the files the build made.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
# The package carries the program, not its debugging symbols.
set(CPACK_STRIP_FILES ON)
# Nor the compilers' version notes: every installed ELF file loses its
# .comment section, as Debian's own packages do (runs after every install rule).
install(CODE "set(TALLYPUP_OBJCOPY \"${CMAKE_OBJCOPY}\")\nset(TALLYPUP_MODULE_DIR \"${TALLYPUP_MODULE_DIR}\")")
install(CODE [[
  file(GLOB_RECURSE elf_files LIST_DIRECTORIES false
       "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/*" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TALLYPUP_MODULE_DIR}/*")
  foreach(file IN LISTS elf_files)
    execute_process(COMMAND "${TALLYPUP_OBJCOPY}" --remove-section=.comment "${file}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
]])
# Read or loaded at run time, so the library scan cannot find them. The pet
# needs the New York time zone for US sessions, the fonts it names (Noto Sans
# CJK for text, DejaVu for figures and symbols), Qt's Chinese translations for
# its own dialogs and Qt's SVG image plugin for the icons. Speech needs the Qt
# plugin, the dispatcher and its Mandarin voice; WebP pet sheets and
# screenshots the image plugins; links a browser opener. (Text recognition's
# models are in the package; the OpenCV libraries its program links come
# from the library scan.)
set(TALLYPUP_PACKAGE_DEPENDS tzdata fonts-noto-cjk fonts-dejavu-core qt6-translations-l10n libqt6svg6)
set(TALLYPUP_PACKAGE_RECOMMENDS qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng
    qt6-image-formats-plugins xdg-utils)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/TallypupShlibsInput.cmake CONTENT
"set(TALLYPUP_SHLIBS_PROGRAM \"$<TARGET_FILE:tallypup>\")
set(TALLYPUP_SHLIBS_MODULES \"$<TARGET_FILE:tallypup-recognizer>;$<TARGET_FILE:tallypup-speech>;$<TARGET_FILE:tallypup-audio-route>\")
set(TALLYPUP_SHLIBS_DEPENDS \"${TALLYPUP_PACKAGE_DEPENDS}\")
set(TALLYPUP_SHLIBS_RECOMMENDS \"${TALLYPUP_PACKAGE_RECOMMENDS}\")
")
set(CPACK_TALLYPUP_SHLIBS_INPUT ${CMAKE_BINARY_DIR}/TallypupShlibsInput.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/TallypupShlibs.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)
