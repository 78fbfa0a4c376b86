// Rasterises the game's SVG icon into the PNG sizes a desktop looks for, with the same SVG
// renderer the game draws its art with:
//   make_icons ICON.svg OUT_FOLDER SIZE...   writes OUT_FOLDER/<SIZE>x<SIZE>/kazekiri.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icons ICON.svg OUT_FOLDER SIZE...\n");
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "make_icons: size '%s' is not from 8 to 1024\n", argv[i]);
            return 2;
        }
        SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
        SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!icon || icon->w != size || icon->h != size) {
            std::fprintf(stderr, "make_icons: %s: cannot draw it at %d px: %s\n", argv[1], size, SDL_GetError());
            return 1;
        }
        const std::filesystem::path folder = std::filesystem::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size));
        std::filesystem::create_directories(folder);
        const std::string out = (folder / "kazekiri.png").string();
        if (IMG_SavePNG(icon, out.c_str()) != 0) {
            std::fprintf(stderr, "make_icons: cannot write %s: %s\n", out.c_str(), SDL_GetError());
            return 1;
        }
        SDL_FreeSurface(icon);
    }
    return 0;
}
