#include "DeviceFormat.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {
namespace {

// Catmull-Rom between b and c.
float Cubic(float a, float b, float c, float d, float t) {
    return b + 0.5f * t * (c - a + t * (2 * a - 5 * b + 4 * c - d + t * (3 * (b - c) + d - a)));
}

// 16-bit samples are what a 16-bit device at their own rate plays: copied as they are (a mono
// clip on both channels of a stereo device), they give the bytes the float path would.
bool CopiesAsIs(const PcmBuffer& pcm, const DeviceFormat& device) {
    return pcm.Is16Bit() && device.format == AUDIO_S16SYS && pcm.sampleRate == device.frequency &&
           (pcm.channels == device.channels || (pcm.channels == 1 && device.channels == 2)) && device.channels <= 2;
}

}  // namespace

void PrepareConverters() {
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 2, 44100, AUDIO_S16SYS, 2, 44100);
}

PcmBuffer SixteenBitSamples(PcmBuffer pcm) {
    if (pcm.Is16Bit() || pcm.samples.empty()) return pcm;
    SDL_AudioCVT cvt;
    const auto ch = static_cast<Uint8>(pcm.channels);
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, ch, pcm.sampleRate, AUDIO_S16SYS, ch, pcm.sampleRate) != 1 || cvt.len_mult != 1)
        return pcm;
    // In place, in the floats' own buffer, as the device copy is converted in its own.
    cvt.buf = reinterpret_cast<Uint8*>(pcm.samples.data());
    cvt.len = static_cast<int>(pcm.samples.size() * sizeof(float));
    if (SDL_ConvertAudio(&cvt) != 0 || static_cast<size_t>(cvt.len_cvt) != pcm.samples.size() * sizeof(int16_t)) {
        pcm.samples.clear();  // the floats are half overwritten: nothing to play rather than noise
        return pcm;
    }
    pcm.samples16.resize(pcm.samples.size());
    std::memcpy(pcm.samples16.data(), pcm.samples.data(), pcm.samples16.size() * sizeof(int16_t));
    std::vector<float>().swap(pcm.samples);  // the floats' memory goes, not only their values
    return pcm;
}

bool PlaysAsIs(const PcmBuffer& pcm, const DeviceFormat& device) {
    return CopiesAsIs(pcm, device) && pcm.channels == device.channels;
}

bool ConvertForDevice(const PcmBuffer& pcm, const DeviceFormat& device, std::vector<uint8_t>& out, std::string& error) {
    const size_t srcFrames = pcm.Frames();
    const int srcCh = pcm.channels;
    const int dstCh = device.channels;
    const int dstRate = device.frequency;
    if (srcFrames == 0 || srcCh < 1 || dstCh < 1) {
        error = "no samples";
        return false;
    }
    if (CopiesAsIs(pcm, device)) {
        out.resize(srcFrames * static_cast<size_t>(dstCh) * sizeof(int16_t));
        auto* dst = out.data();
        for (size_t i = 0; i < srcFrames; ++i)
            for (int c = 0; c < dstCh; ++c, dst += sizeof(int16_t))
                std::memcpy(dst, &pcm.samples16[i * static_cast<size_t>(srcCh) + static_cast<size_t>(std::min(c, srcCh - 1))],
                            sizeof(int16_t));
        return true;
    }

    // Resample (loops wrap round at the seam) and map channels, in float.
    const size_t frames = pcm.sampleRate == dstRate
                              ? srcFrames
                              : std::max<size_t>(1, static_cast<size_t>(std::llround(static_cast<double>(srcFrames) * dstRate / pcm.sampleRate)));
    const double step = static_cast<double>(pcm.sampleRate) / dstRate;
    const auto last = static_cast<int64_t>(srcFrames) - 1;
    auto at = [&](int64_t k, int c) {
        if (pcm.loop) k = ((k % (last + 1)) + (last + 1)) % (last + 1);
        else k = std::clamp<int64_t>(k, 0, last);
        return pcm.Sample(static_cast<size_t>(k) * static_cast<size_t>(srcCh) + static_cast<size_t>(c));
    };
    SDL_AudioCVT cvt;
    const int need = SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(dstCh), dstRate, device.format,
                                       static_cast<Uint8>(dstCh), dstRate);
    if (need < 0) {
        error = SDL_GetError();
        return false;
    }
    // The float samples go straight into the output and are converted there, in place.
    const size_t floatBytes = frames * static_cast<size_t>(dstCh) * sizeof(float);
    out.assign(floatBytes * static_cast<size_t>(std::max(1, cvt.len_mult)), 0);
    auto* mixed = reinterpret_cast<float*>(out.data());
    for (size_t i = 0; i < frames; ++i) {
        float ch[2];
        for (int c = 0; c < std::min(srcCh, 2); ++c) {
            if (pcm.sampleRate == dstRate) {
                ch[c] = pcm.Sample(i * static_cast<size_t>(srcCh) + static_cast<size_t>(c));
                continue;
            }
            const double pos = static_cast<double>(i) * step;
            const auto k = static_cast<int64_t>(pos);
            const auto t = static_cast<float>(pos - static_cast<double>(k));
            ch[c] = Cubic(at(k - 1, c), at(k, c), at(k + 1, c), at(k + 2, c), t);
        }
        if (srcCh == 1) ch[1] = ch[0];
        float* o = mixed + i * static_cast<size_t>(dstCh);
        if (dstCh == 1) {
            o[0] = 0.5f * (ch[0] + ch[1]);
        } else {
            o[0] = ch[0];
            o[1] = ch[1];
        }
    }

    size_t length = floatBytes;
    if (need == 1) {
        cvt.buf = out.data();
        cvt.len = static_cast<int>(floatBytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            error = SDL_GetError();
            return false;
        }
        length = static_cast<size_t>(cvt.len_cvt);
    }
    out.resize(length);
    out.shrink_to_fit();  // 16-bit devices need half of what the floats took
    return true;
}

}  // namespace eng
