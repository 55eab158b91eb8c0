# Phones: Android (android/, which Gradle builds with this project) and iOS
# (ios.toolchain.cmake with CMake's Xcode generator). Both build SDL2 from
# its source release and find the game's other libraries in a prefix built
# for the target, under the same package names as on the desktop. Neither
# is built or tested here: see README.md, "Phones".

set(WUMBLES_SDL2_SOURCE "" CACHE PATH "An SDL2 source release (2.26 or later) to build SDL from")
set(WUMBLES_DEPS_PREFIX "" CACHE PATH "A prefix with the other libraries built for the target (per ABI on Android)")

if(ANDROID OR IOS)
  if(NOT WUMBLES_SDL2_SOURCE OR NOT WUMBLES_DEPS_PREFIX)
    message(FATAL_ERROR "A phone build needs WUMBLES_SDL2_SOURCE and WUMBLES_DEPS_PREFIX (see README.md, \"Phones\")")
  endif()
  set(deps ${WUMBLES_DEPS_PREFIX})
  if(ANDROID)
    set(deps ${WUMBLES_DEPS_PREFIX}/${ANDROID_ABI})
  endif()
  # The toolchains search only their own roots for packages and libraries.
  list(APPEND CMAKE_FIND_ROOT_PATH ${deps})
  list(APPEND CMAKE_PREFIX_PATH ${deps})
  set(ENV{PKG_CONFIG_LIBDIR} "${deps}/lib/pkgconfig:${deps}/share/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
  set(SDL_TEST OFF CACHE BOOL "" FORCE)
  if(IOS)
    set(SDL_SHARED OFF CACHE BOOL "" FORCE)
    set(SDL_STATIC ON CACHE BOOL "" FORCE)
  endif()
  add_subdirectory(${WUMBLES_SDL2_SOURCE} ${CMAKE_BINARY_DIR}/SDL2 EXCLUDE_FROM_ALL)
  if(IOS AND NOT TARGET SDL2::SDL2)
    add_library(SDL2::SDL2 ALIAS SDL2-static)
  endif()
endif()

# The game's target as each system starts it.
function(wumbles_game_target name)
  if(ANDROID)
    # SDL's Java activity loads the game as libmain.so and calls its main().
    add_library(${name} SHARED ${ARGN})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME main)
  elseif(IOS)
    # An app bundle with the assets in its resources (PlatformIOS.cpp reads
    # them from <bundle>/assets) and SDL's UIKit start-up (SDL2main).
    file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
    foreach(file ${asset_files})
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${file})
      get_filename_component(folder ${relative} DIRECTORY)
      set_source_files_properties(${file} PROPERTIES MACOSX_PACKAGE_LOCATION Resources/${folder})
    endforeach()
    add_executable(${name} MACOSX_BUNDLE ${ARGN} ${asset_files})
    set_target_properties(${name} PROPERTIES
      MACOSX_BUNDLE_INFO_PLIST ${CMAKE_SOURCE_DIR}/cmake/ios/Info.plist.in
      MACOSX_BUNDLE_GUI_IDENTIFIER org.wumbles.wumbles
      MACOSX_BUNDLE_BUNDLE_NAME wumbles
      MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}
      MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
      XCODE_ATTRIBUTE_PRODUCT_BUNDLE_IDENTIFIER org.wumbles.wumbles
      XCODE_ATTRIBUTE_TARGETED_DEVICE_FAMILY "1,2")
    target_link_libraries(${name} PRIVATE SDL2::SDL2main)
  else()
    add_executable(${name} ${ARGN})
  endif()
endfunction()
