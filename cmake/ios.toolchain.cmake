# iOS with CMake's Xcode generator:
#   cmake -G Xcode -B build/ios -DCMAKE_TOOLCHAIN_FILE=cmake/ios.toolchain.cmake \
#         -DWUMBLES_SDL2_SOURCE=/path/to/SDL2-2.26.5 -DWUMBLES_DEPS_PREFIX=/path/to/ios-prefix \
#         -DWUMBLES_TESTS=OFF -DWUMBLES_BENCH=OFF
#   cmake --build build/ios --config Release -- -allowProvisioningUpdates
# CMake's own iOS support does the rest (the SDK, the flat bundle). Untested
# here: see README.md, "Phones".
set(CMAKE_SYSTEM_NAME iOS)
set(CMAKE_OSX_ARCHITECTURES arm64 CACHE STRING "")
# The UILaunchScreen key in Info.plist needs iOS 14.
set(CMAKE_OSX_DEPLOYMENT_TARGET 14.0 CACHE STRING "")
set(CMAKE_XCODE_ATTRIBUTE_ONLY_ACTIVE_ARCH NO)
set(CMAKE_XCODE_ATTRIBUTE_CODE_SIGN_STYLE Automatic)
# The signing team, from the environment of whoever builds it.
if(DEFINED ENV{WUMBLES_IOS_TEAM})
  set(CMAKE_XCODE_ATTRIBUTE_DEVELOPMENT_TEAM $ENV{WUMBLES_IOS_TEAM})
endif()
