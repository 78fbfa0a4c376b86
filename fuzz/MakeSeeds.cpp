// Writes a starting corpus for the decoder fuzz target: the plaintexts of a few records.
#include <cstdio>
#include <fstream>
#include <string>

#include "data/GameDataCodec.h"

namespace {

// Replaces a file of the same name. The stream is a temporary, so it is closed when the statement
// ends. It creates the file but not the folder, which must exist beforehand.
void Write(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    kz::GameDataClass g = kz::GameDataClass::Fresh();
    Write(folder, "fresh", kz::EncodeGameData(g));

    g.SoundMute = true;
    // Needs more than 32 bits, as does MaxPoint below with its negative value.
    g.PlayCt = 0x123456789ull;
    g.MovieMitaCt = -40;
    g.TutorialSt = -1;
    g.ReviewCt = 300;
    g.MaxPoint = -5000000000ll;
    g.Point = g.ChPoint = kz::Decimal{.lo = 0xFFFFFFFFu, .mid = 7, .hi = 1, .flags = 0x80030000u};
    (*g.LvData)[0] = 999;
    (*g.StageWaveClearNo)[98] = 70000;
    g.ChallengeClear = true;
    Write(folder, "varied", kz::EncodeGameData(g));

    // Builds on the varied record, so its other changes stay; here one field is absent and
    // ChLvData holds 20 ones.
    g.ChStageClearNo.reset();
    g.ChLvData = std::vector<int32_t>(20, 1);
    Write(folder, "old-file", kz::EncodeGameData(g));
    Write(folder, "empty-map", {0x80});
    return 0;
}
