#pragma once
// The pattern of the managers whose state outlives scene changes: the first
// instance ever created keeps itself across loads, and every later copy (each
// scene brings one) destroys its whole object at once.

#include "platform/Object.h"

#include <string_view>

// Call first thing in Awake. Returns false for a duplicate, which is already
// on its way out: the caller's Awake must stop there. trailingBlank adds the
// blank after the closing tag that some managers' lines carry.
bool KeepFirstInstance(platform::Component& self, bool& created, std::string_view className,
                       bool trailingBlank = false);
