# Tests read the shipped assets from the source tree; the game itself never
# knows where that is.
target_compile_definitions(wumbles_test_common PUBLIC WUMBLES_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# The rendering tests once more on an OpenGL ES 3.0 context, the only one
# phones have (Mesa gives it through EGL with SDL's offscreen driver).
add_test(NAME render.gles
         COMMAND wumbles_tests --gtest_filter=RenderTest.*:RendererTest.*:ModelRender.*:RenderContext.*)
set_tests_properties(render.gles PROPERTIES ENVIRONMENT
  "WUMBLES_GLES=1;MESA_GLES_VERSION_OVERRIDE=3.0;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

# `cmake --install` into a temporary prefix, then the installed game started
# from there on GL 3.3 and on GLES 3.0, its save folder, and the desktop
# entry and AppStream metadata through their validators where installed.
if(Python3_FOUND)
  add_test(NAME install
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/install/check_install.py
                   --cmake ${CMAKE_COMMAND} --build-dir ${CMAKE_BINARY_DIR} --app-id ${WUMBLES_APP_ID})
  set_tests_properties(install PROPERTIES TIMEOUT 600)
endif()
