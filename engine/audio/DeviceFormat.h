#pragma once
// A clip's samples in the open sound device's format: resampled to its rate (a loop wraps round
// at its seam), mapped to its channels and converted to its sample format, ready for the mixer.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/Synth.h"

namespace eng {

struct DeviceFormat {
    int frequency = 44100;
    uint16_t format = 0x8010;  // an SDL_AudioFormat; this one is signed 16-bit, little-endian
    int channels = 2;
};

/// The device's bytes of `pcm` in `out`. False, with the reason in `error`, when it cannot be done.
bool ConvertForDevice(const PcmBuffer& pcm, const DeviceFormat& device, std::vector<uint8_t>& out, std::string& error);

}  // namespace eng
