package org.wumbles.wumbles;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity, loading SDL and the game (libmain.so,
 * built from src/app by the project's CMake), whose main() SDL then calls.
 */
public class WumblesActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }
}
