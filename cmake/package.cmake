# A Debian package of the installed program: `cpack` in the build folder writes
# yubimaru_<version>_<arch>.deb. Included from cmake/install.cmake, after the install rules; adds
# the documents a Debian package carries.
set(YUBIMARU_PACKAGE_MAINTAINER "ゆびまる developers <yubimaru@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

# The documents every Debian package carries in share/doc/yubimaru: the copyright file in the
# machine-readable format, made from LICENSE so the two cannot disagree, and the changelog. The
# version has no Debian revision (the package is made here, with the program), so Debian counts
# it as a native package, whose changelog is named changelog.gz.
function(yubimaru_debian_copyright license template output)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license})
    file(READ ${license} text)
    if(NOT text MATCHES "^MIT License\n+Copyright \\(c\\) ([^\n]+)\n+(.*[^\n])\n*$")
        message(FATAL_ERROR "${license} is not the MIT licence with one copyright line; "
            "the Debian copyright file (${template}) declares it as Expat.")
    endif()
    set(YUBIMARU_COPYRIGHT "${CMAKE_MATCH_1}")
    # A license text in the copyright file is indented by one space, with " ." for an empty line.
    string(REPLACE "\n\n" "\n.\n" body "${CMAKE_MATCH_2}")
    string(REPLACE "\n" "\n " body "${body}")
    set(YUBIMARU_LICENSE_TEXT " ${body}")
    configure_file(${template} ${output} @ONLY)
endfunction()

set(yubimaru_debian_dir ${PROJECT_SOURCE_DIR}/packaging/debian)
yubimaru_debian_copyright(${PROJECT_SOURCE_DIR}/LICENSE ${yubimaru_debian_dir}/copyright.in
    ${PROJECT_BINARY_DIR}/packaging/copyright)
yubimaru_gzip(${yubimaru_debian_dir}/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Values reach CPack as written here, with no second round of escaping.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME yubimaru)
set(CPACK_PACKAGE_CONTACT "${YUBIMARU_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch-typing trainer with a Japanese interface")
set(CPACK_PACKAGE_DESCRIPTION [=[
ゆびまる drills the letters, the digits, the comma, the period and the minus
key one key at a time: a large character is shown, the user presses its key,
and a picture of the keyboard shows by colour which finger types it. A timed
mode shows per-key accuracy and answer times and keeps a ranking of the ten
best runs.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_folder_permissions.cmake)

# The shared libraries (Qt 6, the C++ runtime) come from dpkg-shlibdeps, with the versions the
# program was built against. libsndfile and libpulse are loaded by name when the first sound
# plays, and the fonts are looked up by name at run time, so they are listed here: the
# Japanese face and the one standing in for Courier New.
# Qt's X11 platform plugin is part of libqt6gui6 on Debian 12, so it needs no entry.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsndfile1 (>= 1.0.31), libpulse0 (>= 16.1), fonts-ipafont-gothic, fonts-liberation")
# Sounds are played through a PulseAudio server; without one the program runs silently. Qt's
# Wayland platform plugin lets the program run natively on a Wayland desktop (GNOME's default on
# Debian 12); without it Qt falls back to X11 through XWayland. MeCab (libmecab2) with its UTF-8
# dictionary gives a learner's own text its readings; it is loaded by name when a text is read,
# and without it the learner types every reading.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, qt6-wayland, libmecab2, mecab-ipadic-utf8")

# The `package_source` target: the sources without build folders and version control.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/" "/build-[^/]*/" "\\.swp$")

include(CPack)
