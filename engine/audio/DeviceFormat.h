#pragma once
// A clip's samples in the open sound device's format: resampled to its rate (a loop wraps round
// at its seam), mapped to its channels and converted to its sample format, ready for the mixer.
#include <cstdint>
#include <string>
#include <vector>

#include "Synth.h"

namespace eng {

struct DeviceFormat {
    int frequency = 44100;
    uint16_t format = 0x8010;  // an SDL_AudioFormat; this one is signed 16-bit, little-endian
    int channels = 2;
};

/// SDL picks its sample converters the first time one is asked for, with no lock: this asks on
/// the calling thread (the main one, as the sound system opens), before any loading thread does.
void PrepareConverters();
/// The float samples as 16-bit ones, converted by the very routine that converts floats for a
/// 16-bit device, so that such a device plays them as they are (PlaysAsIs) bit for bit as it
/// played the floats. Pure CPU: safe on the loading thread.
PcmBuffer SixteenBitSamples(PcmBuffer pcm);
/// True when the device plays the clip's own 16-bit samples as they are (same rate and channels):
/// the mixer can read them in place, with no copy.
bool PlaysAsIs(const PcmBuffer& pcm, const DeviceFormat& device);
/// The device's bytes of `pcm` in `out`. False, with the reason in `error`, when it cannot be done.
bool ConvertForDevice(const PcmBuffer& pcm, const DeviceFormat& device, std::vector<uint8_t>& out, std::string& error);

}  // namespace eng
