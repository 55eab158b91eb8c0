# Where the game's files go when it is installed, and how a game run from
# the build folder finds its assets. The program finds its assets from its
# own location (platform/PlatformLinux.cpp): in an install, the prefix's data
# folder beside bin/; in the build folder, the link to the source tree's
# assets made here. No path of this machine is compiled into the program, so
# an installed prefix can be moved.

include(GNUInstallDirs)

set(WUMBLES_APP_ID org.wumbles.wumbles)
set(WUMBLES_ASSET_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/wumbles/assets)
# The assets' folder relative to the program's, as the program looks for it.
file(RELATIVE_PATH WUMBLES_INSTALLED_ASSETS ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${WUMBLES_ASSET_INSTALL_DIR})

# A game run from the build folder (the game, the tests, the benchmarks) reads
# the source tree's assets through this link beside it.
if(NOT ANDROID AND NOT IOS)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC)
endif()

# Called once the game's target exists.
function(wumbles_install_rules)
  if(ANDROID OR IOS)
    return()  # packed by Gradle and Xcode
  endif()
  install(TARGETS wumbles RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${WUMBLES_ASSET_INSTALL_DIR})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/${WUMBLES_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/${WUMBLES_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The icons the game has, at the sizes they are drawn at.
  foreach(size 192 512)
    install(FILES ${CMAKE_SOURCE_DIR}/assets/ui/icon/icon_${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${WUMBLES_APP_ID}.png)
  endforeach()
endfunction()
