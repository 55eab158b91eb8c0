#pragma once
// The tests' precompiled headers: the game's, and GoogleTest.

#include <gtest/gtest.h>

#include "Precompiled.h"
