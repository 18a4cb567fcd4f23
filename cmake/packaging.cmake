# What `cmake --install` puts on a computer, and the Debian package made of
# it (`cpack -G DEB` in a build folder): the program, its desktop entry, its
# icons, its AppStream metainfo, the settings of the installation that the
# administrator edits, and the copyright and changelog. The demo server, the
# fake server, varnel-shot, the tests and the benchmarks are not installed.
include(GNUInstallDirs)

set(VARNEL_APP_ID az.varnel.rorozuv)
set(VARNEL_PACKAGE_NAME varnel-rorozuv)
set(VARNEL_MAINTAINER "Varnel <support@varnel-rorozuv.az>")
set(VARNEL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VARNEL_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)

# The icons of the hicolor theme, scaled from the logo when it changes. The
# logo is a picture (PNG), so there is no scalable icon. Written without the
# time stamps that the tool would add, so that two builds give the same files.
find_program(VARNEL_CONVERT convert REQUIRED)
set(VARNEL_ICON_SIZES 48 128 256)
set(VARNEL_ICONS "")
foreach(size IN LISTS VARNEL_ICON_SIZES)
  set(icon ${VARNEL_PACKAGING_OUT}/icons/${size}x${size}/${VARNEL_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VARNEL_PACKAGING_OUT}/icons/${size}x${size}
    COMMAND ${VARNEL_CONVERT} ${PROJECT_SOURCE_DIR}/assets/logo.png -resize ${size}x${size} -strip
      -define png:exclude-chunks=date,time ${icon}
    DEPENDS ${PROJECT_SOURCE_DIR}/assets/logo.png
    VERBATIM)
  list(APPEND VARNEL_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian wants the changelog compressed at the highest level, without a time
# stamp in the compressed file.
set(VARNEL_CHANGELOG ${VARNEL_PACKAGING_OUT}/changelog.gz)
add_custom_command(OUTPUT ${VARNEL_CHANGELOG}
  COMMAND gzip -9nc ${VARNEL_PACKAGING_DIR}/changelog > ${VARNEL_CHANGELOG}
  DEPENDS ${VARNEL_PACKAGING_DIR}/changelog)

# Made with the program, so that a build of the program can be packaged.
add_custom_target(varnel_package_files DEPENDS ${VARNEL_ICONS} ${VARNEL_CHANGELOG})
add_dependencies(varnel-rorozuv varnel_package_files)

install(TARGETS varnel-rorozuv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# It links the system's libraries only: no search path of its own.
set_target_properties(varnel-rorozuv PROPERTIES INSTALL_RPATH "")
install(FILES ${VARNEL_PACKAGING_DIR}/${VARNEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VARNEL_PACKAGING_DIR}/${VARNEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VARNEL_PACKAGING_DIR}/copyright ${VARNEL_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${VARNEL_PACKAGE_NAME})

# The settings of the installation, where the program looks for them when
# there are none beside it (installation.cpp). Put there only when there is
# no file yet, so that installing again keeps what the administrator wrote;
# the package keeps it as a conffile.
set(VARNEL_SETTINGS_DIR /etc/${VARNEL_PACKAGE_NAME})
install(CODE "
  if(NOT EXISTS \"\$ENV{DESTDIR}${VARNEL_SETTINGS_DIR}/installation.json\")
    file(INSTALL DESTINATION \"${VARNEL_SETTINGS_DIR}\" TYPE FILE
      FILES \"${VARNEL_PACKAGING_DIR}/installation.json\")
  endif()")
file(WRITE ${VARNEL_PACKAGING_OUT}/conffiles "${VARNEL_SETTINGS_DIR}/installation.json\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VARNEL_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR Varnel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VARNEL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pawnshop client: contracts, customers, cash desk, reports")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Varnel Rorozuv is a desktop client for running a pawnshop with one or several
branches: pawn-loan contracts against gold and other pledges, customers and
appraisers, deposits and advance accounts, the cash desk, expenses, a finance
panel, reports and the administration of branches, staff and settings.
.
Staff sign in online or, on a computer where they signed in before, offline.
Changes made while the server cannot be reached are kept in a local database
and sent in order when it answers again.")
# The settings file lies outside the prefix: the files are put in the package's
# tree as in the root of a computer (DESTDIR), under /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries it links, found by dpkg-shlibdeps; beside them what it loads
# while it runs, which no tool can see: the QML modules of its screens, and
# the GStreamer elements that Qt Multimedia uses for the webcam.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, \
qml6-module-qtquick, qml6-module-qtquick-window, qml6-module-qtquick-layouts, qml6-module-qtquick-templates, \
qml6-module-qtquick-controls, qml6-module-qtquick-dialogs, qml6-module-qt-labs-folderlistmodel, \
qml6-module-qtquick-shapes, qml6-module-qtmultimedia")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gstreamer1.0-plugins-good)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${VARNEL_PACKAGING_OUT}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
