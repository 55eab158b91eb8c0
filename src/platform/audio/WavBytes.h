#pragma once
// Reading a WAV file's bytes that are already in memory (ReadWav reads the
// file and comes here); name stands for the file in messages.

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

[[nodiscard]] std::shared_ptr<AudioClip> ReadWavBytes(const std::vector<uint8_t>& bytes,
                                                      const std::string& name, std::string* error = nullptr);

}  // namespace platform
