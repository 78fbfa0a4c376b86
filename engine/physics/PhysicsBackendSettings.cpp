// Settings and the layer matrix: gravity, which layers collide, and the file that sets both.
#include "physics/PhysicsBackend.h"

#include <array>
#include <string>

#include "core/ContentError.h"
#include "core/LayerTable.h"
#include "core/Resources.h"

namespace eng {

// Decides by the layer matrix instead of Box2D's category and mask bits. Box2D does not ask again
// about a contact it already has until a fixture is refiltered, which is why changes to the matrix
// call Refilter.
bool PhysicsBackend::Filter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    return b_.Collides(b_.colliders_[SlotOf(a)].layer, b_.colliders_[SlotOf(b)].layer);
}

// Reads the whole file into locals and applies them only at the end, so a file that fails a check
// leaves gravity and matrix as they were. A missing key means its default, not the current value:
// without "ignore", all layers collide again.
void PhysicsBackend::LoadSettings(Resources& res, const std::string& file) {
    const nlohmann::json j = res.ReadJson(file);
    const std::string full = (res.Root() / file).string();
    auto fail = [&](const std::string& at, const std::string& what) { throw ContentError(full, at, what); };
    if (!j.is_object()) fail("$", "expected { \"gravity\": [x, y], \"ignore\": [[layer, layer], ...] }");
    // A misspelt key is an error here; otherwise it would quietly leave the default in force.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "gravity" && it.key() != "ignore") fail("$." + it.key(), "unknown key of the physics settings");

    Vec2 gravity{0, -9.81f};
    if (auto it = j.find("gravity"); it != j.end()) {
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            fail("$.gravity", "expected [x, y] in world units per second squared");
        gravity = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    }
    // Bit b of row a says whether layers a and b meet; all start set and "ignore" clears some.
    std::array<uint32_t, 32> matrix;
    matrix.fill(0xFFFFFFFFu);
    if (auto it = j.find("ignore"); it != j.end()) {
        if (!it->is_array()) fail("$.ignore", "expected an array of layer pairs");
        for (size_t k = 0; k < it->size(); ++k) {
            const nlohmann::json& pair = (*it)[k];
            const std::string at = "$.ignore[" + std::to_string(k) + "]";
            if (!pair.is_array() || pair.size() != 2) fail(at, "expected a pair of layers, [\"LayerA\", \"LayerB\"]");
            int layers[2];
            for (size_t s = 0; s < 2; ++s) {
                const nlohmann::json& v = pair[s];
                const std::string here = at + "[" + std::to_string(s) + "]";
                if (v.is_string()) {
                    layers[s] = res.Layers().Find(v.get<std::string>());
                    if (layers[s] < 0) fail(here, "no layer is named \"" + v.get<std::string>() + "\"");
                } else if (v.is_number_integer()) {
                    const auto n = v.get<int64_t>();
                    // Checked while still 64 bits wide: 4294967296 narrowed to int first would
                    // pass as layer 0.
                    if (n < 0 || n >= LayerTable::kCount) fail(here, "layers are numbered 0 to 31");
                    layers[s] = static_cast<int>(n);
                } else {
                    // fail always throws, so both entries of layers are set when the loop ends.
                    fail(here, "expected a layer name or number");
                }
            }
            // Both rows change to keep the matrix symmetric: [2, 5] clears bit 5 of row 2 and bit
            // 2 of row 5. A pair such as [3, 3] clears the same bit twice, which does no harm.
            matrix[static_cast<size_t>(layers[0])] &= ~LayerTable::Mask(layers[1]);
            matrix[static_cast<size_t>(layers[1])] &= ~LayerTable::Mask(layers[0]);
        }
    }
    SetGravity(gravity);
    // Refiltering makes Box2D look at every fixture's contacts again, so an unchanged matrix skips
    // it. Own triggers have no fixture to refilter; the sweep asks Collides afresh.
    if (matrix != matrix_) {
        matrix_ = matrix;
        for (ColliderRec& r : colliders_)
            if (r.fixture) r.fixture->Refilter();
    }
}

Vec2 PhysicsBackend::Gravity() const { return {sim_.GetGravity().x, sim_.GetGravity().y}; }

void PhysicsBackend::SetGravity(Vec2 g) {
    sim_.SetGravity({g.x, g.y});
    for (b2Body* b = sim_.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);  // resting bodies must feel it
}

// Sets or clears the pair in both rows and ignores layers outside 0..31 without an error.
void PhysicsBackend::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= LayerTable::kCount || b < 0 || b >= LayerTable::kCount) return;
    const uint32_t before = matrix_[static_cast<size_t>(a)];
    if (collide) {
        matrix_[static_cast<size_t>(a)] |= LayerTable::Mask(b);
        matrix_[static_cast<size_t>(b)] |= LayerTable::Mask(a);
    } else {
        matrix_[static_cast<size_t>(a)] &= ~LayerTable::Mask(b);
        matrix_[static_cast<size_t>(b)] &= ~LayerTable::Mask(a);
    }
    // Comparing row a is enough, since the two rows are always written together.
    if (matrix_[static_cast<size_t>(a)] == before) return;
    // Only colliders on the two layers can gain or lose a contact, so the others are left alone.
    for (ColliderRec& r : colliders_)
        if (r.fixture && (r.layer == a || r.layer == b)) r.fixture->Refilter();
}

bool PhysicsBackend::LayersCollide(int a, int b) const {
    // Keeps a layer such as -1 or 32 from indexing past the matrix; it collides with nothing.
    if (a < 0 || a >= LayerTable::kCount || b < 0 || b >= LayerTable::kCount) return false;
    return Collides(a, b);
}

}  // namespace eng
