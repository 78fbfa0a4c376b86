// Reads a PNG through SDL_image and prints its size and how many distinct colours it holds, so a
// command-line test can tell a drawn screen from a blank one. Exit 1 when the picture cannot be
// read or has fewer than MIN colours.
//   png_colours FILE MIN
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_colours FILE MIN\n");
        return 2;
    }
    const long min = std::strtol(argv[2], nullptr, 10);
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "%s: cannot read it: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        std::fprintf(stderr, "%s: cannot convert it: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    std::unordered_set<uint32_t> colours;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            uint32_t px;
            std::memcpy(&px, row + static_cast<ptrdiff_t>(x) * 4, 4);
            colours.insert(px);
        }
    }
    SDL_UnlockSurface(rgba);
    std::printf("%s: %dx%d, %zu colours\n", argv[1], rgba->w, rgba->h, colours.size());
    SDL_FreeSurface(rgba);
    if (static_cast<long>(colours.size()) < min) {
        std::fprintf(stderr, "%s: fewer than %ld colours: a blank or nearly blank picture\n", argv[1], min);
        return 1;
    }
    return 0;
}
