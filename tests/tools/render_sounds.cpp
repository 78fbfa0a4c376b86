// Renders every clip of a sound folder (FOLDER/*.json under the content root) through the game's
// synthesiser and writes each as a 16-bit WAV file, as the sound device plays it, for
// tools/sound_check.py to measure. Exit 1 on a content error (the file and JSON path named).
//   render_sounds CONTENT_ROOT FOLDER OUT_DIR      e.g. render_sounds content audio/game /tmp/wav
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "core/ComponentRegistry.h"
#include "core/World.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_sounds CONTENT_ROOT FOLDER OUT_DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1], out = argv[3];
    const std::string folder = argv[2];
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root / folder, ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    if (ec || names.empty()) {
        std::fprintf(stderr, "%s: no clips there\n", (root / folder).c_str());
        return 1;
    }
    std::sort(names.begin(), names.end());
    fs::create_directories(out, ec);
    eng::ComponentRegistry registry;
    eng::World world{registry, {.contentRoot = root, .seed = 1}};
    try {
        for (const std::string& name : names) {
            const auto clip = world.GetResources().Load<eng::AudioClip>(folder + "/" + name);
            std::string error;
            if (!clip->WriteWav((out / (name + ".wav")).string(), &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            std::printf("%s\n", name.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content error: %s\n", e.what());
        return 1;
    }
    return 0;
}
