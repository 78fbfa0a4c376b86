#include "render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cmath>
#include <regex>

#include "core/ContentError.h"
#include "core/Resources.h"
#include "render/Texture.h"

namespace eng {
namespace {

std::atomic<float> gRasterPpu{64.0f};

// The picture's own size from the root element: width/height attributes, else the viewBox.
bool SvgSize(const std::string& text, float& w, float& h) {
    std::smatch root;
    if (!std::regex_search(text, root, std::regex(R"(<svg\b[^>]*>)"))) return false;
    const std::string tag = root.str();
    std::smatch m;
    const std::regex width(R"(\bwidth\s*=\s*["']\s*([0-9.]+)\s*(px)?\s*["'])");
    const std::regex height(R"(\bheight\s*=\s*["']\s*([0-9.]+)\s*(px)?\s*["'])");
    if (std::regex_search(tag, m, width)) {
        w = std::stof(m[1].str());
        if (std::regex_search(tag, m, height)) {
            h = std::stof(m[1].str());
            return w > 0 && h > 0;
        }
    }
    const std::regex viewBox(R"(\bviewBox\s*=\s*["']\s*[-0-9.]+[\s,]+[-0-9.]+[\s,]+([0-9.]+)[\s,]+([0-9.]+)\s*["'])");
    if (std::regex_search(tag, m, viewBox)) {
        w = std::stof(m[1].str());
        h = std::stof(m[2].str());
        return w > 0 && h > 0;
    }
    return false;
}

}  // namespace

void Sprite::SetRasterPixelsPerUnit(float ppu) { gRasterPpu = std::max(16.0f, std::round(ppu / 8.0f) * 8.0f); }
float Sprite::RasterPixelsPerUnit() { return gRasterPpu; }

std::shared_ptr<Sprite> Sprite::LoadResource(Resources& res, const std::string& path) {
    const std::string file = path + ".svg";
    const std::string full = (res.Root() / file).string();
    const std::string text = res.ReadText(file);
    float svgW = 0, svgH = 0;
    if (!SvgSize(text, svgW, svgH)) throw ContentError(full, "", "the <svg> element needs width and height (or a viewBox)");

    auto sprite = std::make_shared<Sprite>();
    sprite->name_ = path;
    float ppu = 64;
    const std::string meta = path + ".sprite.json";
    if (res.Exists(meta)) {
        const nlohmann::json j = res.ReadJson(meta);
        const std::string metaFull = (res.Root() / meta).string();
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "pivot" && it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
                sprite->pivot_ = {(*it)[0].get<float>(), (*it)[1].get<float>()};
            } else if (it.key() == "pixelsPerUnit" && it->is_number() && it->get<float>() > 0) {
                ppu = it->get<float>();
            } else {
                throw ContentError(metaFull, "$." + it.key(), "expected \"pivot\": [x, y] or \"pixelsPerUnit\": n > 0");
            }
        }
    }
    sprite->size_ = {svgW / ppu, svgH / ppu};
    sprite->svg_ = text;
    if (!sprite->Rasterise(RasterPixelsPerUnit()))
        throw ContentError(full, "", std::string("cannot rasterise the SVG: ") + IMG_GetError());
    return sprite;
}

bool Sprite::Rasterise(float raster) const {
    const int pw = std::max(1, static_cast<int>(std::lround(size_.x * raster)));
    const int ph = std::max(1, static_cast<int>(std::lround(size_.y * raster)));
    SDL_RWops* rw = SDL_RWFromConstMem(svg_.data(), static_cast<int>(svg_.size()));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, pw, ph);
    SDL_RWclose(rw);
    if (!surface) return false;
    bool ok = true;
    if (texture_) ok = texture_->ReplacePixels(surface);
    else ok = (const_cast<Sprite*>(this)->texture_ = Texture::FromSurface(surface)) != nullptr;
    SDL_FreeSurface(surface);
    if (ok) rasterPpu_ = raster;
    return ok;
}

const Texture& Sprite::GetTexture() const {
    if (!svg_.empty()) {
        const float want = RasterPixelsPerUnit();
        if (want != rasterPpu_ && !Rasterise(want)) rasterPpu_ = want;  // keep the old pixels; do not retry each frame
    }
    return *texture_;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit, Vec2 pivot) {
    auto s = std::make_shared<Sprite>();
    s->size_ = {static_cast<float>(texture->Width()) / pixelsPerUnit, static_cast<float>(texture->Height()) / pixelsPerUnit};
    s->texture_ = std::move(texture);
    s->pivot_ = pivot;
    return s;
}

}  // namespace eng
